#!/usr/bin/env bash
# Installs what is missing, builds the program and the tests in the same folder as
# scripts/run.sh and runs every test.
# SANITIZE=1 builds into build-sanitize/ with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
# Configures again when the run command made the folder before GoogleTest was there.
export CMAKE_ARGS="${CMAKE_ARGS:-} -DMINZARO_TESTS=ON"
if [ "${SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR="${BUILD_DIR:-build-sanitize}" BUILD_TYPE=Debug
  export CMAKE_ARGS="${CMAKE_ARGS:-} -DMINZARO_SANITIZE=ON"
  # Qt and fontconfig keep caches until exit that the leak checker would report.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
bash scripts/build.sh minzaro minzaro_tests
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 300
