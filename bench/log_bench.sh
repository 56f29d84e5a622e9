#!/bin/sh
# Builds the core library optimised, compiles bench/log_bench.cpp against it and
# prints the log file's figures. Usage: bench/log_bench.sh [directory for the test files]
# BUILD_DIR chooses the build directory (default: build-bench beside the sources).
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-bench}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DMINZARO_TESTS=OFF &&
       cmake --build "$build_dir" --target minzaro_core -j2; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
g++ -std=c++20 -O2 -Wall -Wextra -I"$source_dir/src" "$source_dir/bench/log_bench.cpp" \
    "$build_dir/libminzaro_core.a" -o "$build_dir/log_bench"
"$build_dir/log_bench" "$@"
