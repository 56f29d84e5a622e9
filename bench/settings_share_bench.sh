#!/bin/sh
# Builds the Linux services optimised, compiles bench/settings_share_bench.cpp against
# them and prints what an editor's saves beside the store's writes come to.
# Usage: bench/settings_share_bench.sh [saves of each kind] [directory for the test files]
# BUILD_DIR chooses the build directory (default: build-bench beside the sources).
set -eu
. "$(dirname "$0")/build-bench.sh"
build_bench minzaro_linux
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -fPIC -I"$source_dir/src" "$source_dir/bench/settings_share_bench.cpp" \
    "$lib_dir/libminzaro_linux.a" "$lib_dir/libminzaro_core.a" \
    $(pkg-config --cflags --libs Qt6Core Qt6DBus) -o "$build_dir/settings_share_bench"
"$build_dir/settings_share_bench" "$@"
