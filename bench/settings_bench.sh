#!/bin/sh
# Builds the Linux services optimised, compiles bench/settings_bench.cpp against them
# and prints what the settings store's writes and reads cost.
# Usage: bench/settings_bench.sh [directory for the test files]
# BUILD_DIR chooses the build directory (default: build-bench beside the sources).
set -eu
. "$(dirname "$0")/build-bench.sh"
build_bench minzaro_linux
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -fPIC -I"$source_dir/src" "$source_dir/bench/settings_bench.cpp" \
    "$lib_dir/libminzaro_linux.a" "$lib_dir/libminzaro_core.a" \
    $(pkg-config --cflags --libs Qt6Core) -o "$build_dir/settings_bench"
"$build_dir/settings_bench" "$@"
