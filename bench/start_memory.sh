#!/usr/bin/env bash
# What a long log costs the running program: resident memory and the CPU time of its
# first 8 seconds (start, automatic load of the log, first ticks), with an empty log and
# with logs of 10,000 and 100,000 entries, beside the bare Qt program's memory. Each
# start has a settings folder of its own; the windows go offscreen.
#
#   bench/start_memory.sh [path/to/minzaro] [rounds, 3] [path/to/bare_qt_idle]
#
# Without a path it builds both release-optimised in build-bench (bench/build-bench.sh).
#
# Bar: memory at most bare + 3 MB with an empty log and at most 13 MB more at 100,000
# entries; the first 8 s at 100,000 entries at most 250 ms of CPU more than with an
# empty log.
set -euo pipefail

if [[ -z "${1:-}" ]]; then
    . "$(dirname "$0")/build-bench.sh"
    build_bench minzaro bare_qt_idle
    set -- "$build_dir/minzaro" "${@:2}"
fi
binary=$(realpath "$1")
rounds=${2:-3}
bare=$(realpath "${3:-$(dirname "$binary")/bare_qt_idle}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A log of n entries in its stored form: Windows-1252 lines ended by CR LF, each byte
# scrambled by its place in its 5000-byte block and the key, the code of the name's
# first character.
make_log() {  # path entries
    python3 - "$1" "$2" <<'PY'
import datetime, random, sys
path, n = sys.argv[1], int(sys.argv[2])
random.seed(7)
day = datetime.date(2026, 12, 1) - datetime.timedelta(days=n // 4)
lines = []
for i in range(n):
    if i % 4 == 0 and i:
        day += datetime.timedelta(days=1)
    start = random.randrange(0, 20 * 3600)
    length = random.randrange(60, 3 * 3600)
    end = start + length
    traffic = random.uniform(10, 900)
    lines.append("%s   %02d:%02d:%02d   %02d:%02d:%02d   %02d:%02d %.2f %s" % (
        day.strftime("%d.%m.%Y"), start // 3600, start // 60 % 60, start % 60,
        end // 3600, end // 60 % 60, end % 60, length // 3600, length // 60 % 60,
        traffic, "KByte" if i % 3 else "MByte"))
plain = "".join(line + "\r\n" for line in lines).encode("cp1252")
key = ord(path[0])
out = bytearray(len(plain))
for offset, b in enumerate(plain):
    p = (offset % 5000 + 1) & 0xFF
    out[offset] = (((b ^ p) + p) & 0xFF) ^ key
open(path, "wb").write(out)
PY
}

cpu_ms() {  # pid -> user + system time in ms
    local stat
    read -r -a stat <"/proc/$1/stat"
    echo $(((stat[13] + stat[14]) * 1000 / $(getconf CLK_TCK)))
}
rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}

# Starts a program, waits 8 s, prints "cpu_ms rss_kb", stops it.
measure() {  # config-home command...
    local home=$1 pid
    shift
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    XDG_CONFIG_HOME=$home XDG_RUNTIME_DIR=$home/run HOME=$home "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 8
    echo "$(cpu_ms "$pid") $(rss_kb "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for n in 0 10000 100000; do
    make_log "$work/log-$n.log" "$n"
done

echo "program  entries  CPU first 8 s (ms)  RSS (MB)"
declare -A cpu rss
for n in 0 10000 100000; do
    cpus=() rsss=()
    for ((r = 0; r < rounds; r++)); do
        home="$work/home-$n-$r"
        mkdir -p "$home/traskel"
        printf '[General]\ndatei-name=%s\na-laden=1\n' "$work/log-$n.log" >"$home/traskel/minzaro.conf"
        read -r c m < <(measure "$home" "$binary")
        cpus+=("$c") rsss+=("$m")
    done
    cpu[$n]=$(printf '%s\n' "${cpus[@]}" | median)
    rss[$n]=$(printf '%s\n' "${rsss[@]}" | median)
    printf "minzaro  %7d  %18d  %8.1f\n" "$n" "${cpu[$n]}" "$(echo "${rss[$n]} / 1024" | bc -l)"
done
bares=()
for ((r = 0; r < rounds; r++)); do
    read -r _ m < <(measure "$work/bare-$r" "$bare")
    bares+=("$m")
done
bare_rss=$(printf '%s\n' "${bares[@]}" | median)
printf "bare-qt  %7s  %18s  %8.1f\n" "-" "-" "$(echo "$bare_rss / 1024" | bc -l)"
echo
printf "memory, empty log:        bare + %.1f MB (bar 3)\n" "$(echo "(${rss[0]} - $bare_rss) / 1024" | bc -l)"
printf "memory, 100,000 entries:  empty + %.1f MB (bar 13)\n" "$(echo "(${rss[100000]} - ${rss[0]}) / 1024" | bc -l)"
printf "CPU first 8 s, 100,000:   empty + %d ms (bar 250)\n" "$((cpu[100000] - cpu[0]))"
