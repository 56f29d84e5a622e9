#!/bin/sh
# Builds the fuzz targets with clang into their own build folder, replays the
# checked-in corpora and kept crash inputs, then fuzzes each target for a short,
# bounded time. Exits non-zero when a target breaks its property; the input is
# then left under the build folder's fuzz-artifacts/: keep it in
# tests/fuzz/crashes/<target>/, where the test suite replays it.
#
#   MINZARO_FUZZ_BUILD    build folder (default: build-fuzz)
#   MINZARO_FUZZ_SECONDS  fuzzing time per target (default: 6, so under a minute in all)
#   MINZARO_FUZZ_STRICT   1: a new finding of the fuzzing fails too, not only a replay
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${MINZARO_FUZZ_BUILD:-$root/build-fuzz}
seconds=${MINZARO_FUZZ_SECONDS:-6}
targets="split_fields number_readings log_load costs limit_watch tariff_ok calendar meter"

launcher=""
if command -v ccache >/dev/null 2>&1; then launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DMINZARO_FUZZ=ON -DMINZARO_TESTS=OFF $launcher >/dev/null
cmake --build "$build" --target fuzz_targets -j "${MINZARO_FUZZ_JOBS:-2}"

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
found=0
for target in $targets; do
    binary="$build/fuzz_$target"
    seeds="$here/corpus/$target"
    kept="$here/crashes/$target"
    replay="$seeds"
    if [ -d "$kept" ]; then replay="$seeds $kept"; fi
    # shellcheck disable=SC2086
    echo "== $target: replaying $(find $replay -type f | wc -l) inputs"
    # shellcheck disable=SC2086
    if ! "$binary" -runs=0 $replay >"$scratch/$target.replay" 2>&1; then
        tail -n 30 "$scratch/$target.replay"
        failed=1
        continue
    fi
    echo "== $target: fuzzing for ${seconds}s"
    mkdir -p "$scratch/$target"
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/$target-" "$scratch/$target" "$seeds" \
        >"$scratch/$target.log" 2>&1; then
        tail -n 30 "$scratch/$target.log"
        found=1
        continue
    fi
    grep -E '^Done [0-9]+ runs' "$scratch/$target.log" || tail -n 1 "$scratch/$target.log"
done
# A kept input that breaks its property again is a fault that came back: it fails.
# A new finding of this run's fuzzing is reported with its input kept; it fails only
# with MINZARO_FUZZ_STRICT=1, so that a chance find does not decide an unrelated change.
if [ "$found" = 1 ]; then
    echo "New findings are in $artifacts: keep each in tests/fuzz/crashes/<target>/ once understood."
    if [ "${MINZARO_FUZZ_STRICT:-0}" = 1 ]; then failed=1; fi
fi
exit $failed
