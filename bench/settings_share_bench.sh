#!/bin/sh
# Builds the Linux services optimised, compiles bench/settings_share_bench.cpp against
# them and prints what an editor's saves beside the store's writes come to.
# Usage: bench/settings_share_bench.sh [saves of each kind] [directory for the test files]
# BUILD_DIR chooses the build directory (default: build-bench beside the sources).
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-bench}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DMINZARO_TESTS=OFF &&
       cmake --build "$build_dir" --target minzaro_linux -j2; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -fPIC -I"$source_dir/src" "$source_dir/bench/settings_share_bench.cpp" \
    "$build_dir/libminzaro_linux.a" "$build_dir/libminzaro_core.a" \
    $(pkg-config --cflags --libs Qt6Core Qt6DBus) -o "$build_dir/settings_share_bench"
"$build_dir/settings_share_bench" "$@"
