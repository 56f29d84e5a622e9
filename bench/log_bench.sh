#!/bin/sh
# Builds the core library optimised, compiles bench/log_bench.cpp against it and
# prints the log file's figures. Usage: bench/log_bench.sh [directory for the test files]
# BUILD_DIR chooses the build directory (default: build-bench beside the sources).
set -eu
. "$(dirname "$0")/build-bench.sh"
build_bench minzaro_core
g++ -std=c++20 -O2 -Wall -Wextra -I"$source_dir/src" "$source_dir/bench/log_bench.cpp" \
    "$lib_dir/libminzaro_core.a" -o "$build_dir/log_bench"
"$build_dir/log_bench" "$@"
