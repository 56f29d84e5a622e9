#!/usr/bin/env bash
# Builds the given targets (all when none is given) in build/ (or $BUILD_DIR).
# The folder is configured once; later runs keep its settings, so the run and test
# commands share one build. $CMAKE_ARGS adds cmake settings (applied on every run,
# for CI's own build folders).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
read -r -a extra <<<"${CMAKE_ARGS:-}"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  settings=(-DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
  command -v ninja >/dev/null && settings+=(-G Ninja)
  command -v ccache >/dev/null && settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  echo "Configuring $build_dir"
  cmake --log-level=WARNING -S . -B "$build_dir" "${settings[@]}" "${extra[@]}"
elif [ ${#extra[@]} -gt 0 ]; then
  cmake --log-level=WARNING -S . -B "$build_dir" "${extra[@]}"
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
echo "Building ${*:-everything} in $build_dir"
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
