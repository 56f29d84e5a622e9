# The build every bench script starts with, sourced by each of them:
#   . "$(dirname "$0")/build-bench.sh"
#   build_bench target...
# source_dir is the checkout, build_dir the optimised build beside it (BUILD_DIR chooses
# another), lib_dir where that build puts the static libraries. build_bench configures
# it without the tests and builds only the targets named; the build's own output is
# shown only when it fails.
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-bench}
lib_dir=$build_dir/src

build_bench() {
    local log status=0
    log=$(mktemp)
    { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DMINZARO_TESTS=OFF &&
      cmake --build "$build_dir" -j2 --target "$@"; } >"$log" 2>&1 || status=$?
    [ "$status" = 0 ] || cat "$log" >&2
    rm -f "$log"
    return "$status"
}
