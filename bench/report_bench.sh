#!/bin/bash
# "minzaro --bericht --json" on a log of 100,000 entries beside "vnstat --json" on a
# database of 11 interfaces filled to vnstat's default retention (48 hours of 5-minute
# entries, 4 days of hours, 62 days, 25 months, 20 top days; years are kept without end,
# ten of them here): the median wall time and the largest resident set of several runs
# each, and their ratio. Usage: bench/report_bench.sh [runs] [another minzaro]
# Another program (an earlier build, say) is measured on the same log in the same run.
# BUILD_DIR chooses the build directory (default: build-bench beside the sources).
# Needs vnstat and sqlite3 (bash scripts/install-deps.sh bench).
set -euo pipefail
. "$(dirname "$0")/build-bench.sh"
runs=${1:-11}
other=${2:+$(realpath "$2")}
entries=100000
day=20.12.2026

build_bench minzaro minzaro_core
g++ -std=c++20 -O2 -Wall -Wextra -I"$source_dir/src" "$source_dir/bench/report_log.cpp" \
    "$lib_dir/libminzaro_core.a" -o "$build_dir/report_log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/vnstat"

# The program's settings: one tariff row all day, both limits on.
config="$work/home/.config/traskel"
mkdir -p "$config"
{
    printf '[General]\n'
    printf 'datei-name=%s\naktiv1=1\nzeit_von1=00:00\nzeit_bis1=00:00\npreis1=2.5\n' "$work/home/verbindungen.log"
    printf 'stunden=40\nzeit-aktiv=1\nstunden2=20480\ntraffic-aktiv=1\n'
    for c in 1 2 3 4 5 6 7; do printf 'wt1-%s=1\n' "$c"; done
} >"$config/minzaro.conf"
"$build_dir/report_log" "$work/home/verbindungen.log" "$entries" "$day"

# vnstat's database, made by vnstat itself, then filled to its retention limits.
vconf="$work/vnstat.conf"
printf 'DatabaseDir "%s"\n' "$work/vnstat" >"$vconf"
vnstatd --config "$vconf" --initdb >/dev/null
for i in $(seq 0 10); do vnstat --config "$vconf" --add -i "bench$i" --force >/dev/null; done
sqlite3 "$work/vnstat/vnstat.db" <<'SQL'
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 575)
INSERT INTO fiveminute(interface, date, rx, tx)
SELECT interface.id, datetime(strftime('%s', 'now') / 300 * 300 - i * 300, 'unixepoch', 'localtime'),
       1000000 + i * 37 + interface.id, 200000 + i * 11 FROM n, interface;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 95)
INSERT INTO hour(interface, date, rx, tx)
SELECT interface.id, datetime(strftime('%s', 'now') / 3600 * 3600 - i * 3600, 'unixepoch', 'localtime'),
       12000000 + i * 370, 2400000 + i * 110 FROM n, interface;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 61)
INSERT INTO day(interface, date, rx, tx)
SELECT interface.id, date('now', 'localtime', printf('-%d days', i)), 288000000 + i, 57600000 + i
FROM n, interface;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 24)
INSERT INTO month(interface, date, rx, tx)
SELECT interface.id, date('now', 'localtime', 'start of month', printf('-%d months', i)),
       8640000000 + i, 1728000000 + i FROM n, interface;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)
INSERT INTO year(interface, date, rx, tx)
SELECT interface.id, date('now', 'localtime', 'start of year', printf('-%d years', i)),
       103680000000 + i, 20736000000 + i FROM n, interface;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19)
INSERT INTO top(interface, date, rx, tx)
SELECT interface.id, date('now', 'localtime', printf('-%d days', i * 17)), 900000000 - i, 90000000
FROM n, interface;
UPDATE interface SET rxtotal = 1000000000000, txtotal = 200000000000;
SQL

# Median wall seconds (measured around each run) and the largest maximum resident set
# (KiB, from /usr/bin/time) of the runs.
measure() {
    local times=() rss=0 r start end
    for _ in $(seq "$runs"); do
        start=$EPOCHREALTIME
        /usr/bin/time -o "$work/time" -f '%M' "$@" >/dev/null
        end=$EPOCHREALTIME
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
        r=$(tail -1 "$work/time")
        [ "$r" -gt "$rss" ] && rss=$r
    done
    printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$rss"
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
# A first run of each checks that it works and brings its files into the page cache.
"$build_dir/minzaro" --bericht --json --stand "$day" >/dev/null
vnstat --config "$vconf" --json >/dev/null
read -r mt mr < <(measure "$build_dir/minzaro" --bericht --json --stand "$day")
read -r vt vr < <(measure vnstat --config "$vconf" --json)
printf 'minzaro --bericht --json (%d entries): %6.3f s  %6d KiB\n' "$entries" "$mt" "$mr"
printf 'vnstat --json (11 interfaces):          %6.3f s  %6d KiB\n' "$vt" "$vr"
awk -v a="$mt" -v b="$vt" -v c="$mr" -v d="$vr" \
    'BEGIN { printf "ratio: time %.2fx, memory %.2fx\n", (b > 0 ? a / b : 0), c / d }'
if [ -n "$other" ]; then
    "$other" --bericht --json --stand "$day" >/dev/null
    read -r ot or < <(measure "$other" --bericht --json --stand "$day")
    printf '%s:  %6.3f s  %6d KiB\n' "$other" "$ot" "$or"
    awk -v a="$ot" -v b="$vt" -v c="$or" -v d="$vr" \
        'BEGIN { printf "ratio: time %.2fx, memory %.2fx\n", (b > 0 ? a / b : 0), c / d }'
fi
