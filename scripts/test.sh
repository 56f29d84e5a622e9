#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
# SANITIZE=1 builds into build-sanitize/ with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR="${BUILD_DIR:-build-sanitize}" BUILD_TYPE=Debug
  # Qt and fontconfig keep caches until exit that the leak checker would report.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  bash scripts/build.sh -DMINZARO_WERROR=ON -DMINZARO_SANITIZE=ON
else
  bash scripts/build.sh -DMINZARO_WERROR=ON
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 300
