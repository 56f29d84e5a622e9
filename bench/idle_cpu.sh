#!/usr/bin/env bash
# What the running program costs while it waits: CPU time as a share of one core and
# wake-ups per second, offline and with a dial-up link up, and how soon it notices a
# link come up and go down. The link is a tun device in a private network namespace,
# with the program run inside it; needs root (or CAP_NET_ADMIN + CAP_SYS_ADMIN),
# /dev/net/tun, python3 and iproute2.
#
#   bench/idle_cpu.sh [path/to/minzaro] [seconds per state]
#
# Bar: under 0.5 % of one core and under 100 wake-ups a second in both states; a
# link's change noticed within 100 ms.
set -euo pipefail

binary=$(realpath "${1:-build/minzaro}")
seconds=${2:-60}
link=dial0

if [[ -z "${MINZARO_BENCH_INSIDE:-}" ]]; then
    exec unshare --net env MINZARO_BENCH_INSIDE=1 "$0" "$binary" "$seconds"
fi

work=$(mktemp -d)
holder_pid=""
program_pid=""
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n "$holder_pid" ]] && kill "$holder_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Holds a tun device open, the way a dial-up daemon holds its link: running while held.
cat >"$work/hold_tun.py" <<'PY'
import fcntl, os, struct, sys, time
fd = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(fd, 0x400454CA, struct.pack("16sH", sys.argv[1].encode(), 0x0001 | 0x1000))  # TUNSETIFF, IFF_TUN | IFF_NO_PI
print("ready", os.getpid(), flush=True)
while True:
    time.sleep(3600)
PY

config="$work/config/traskel/minzaro.conf"
mkdir -p "$(dirname "$config")"
printf '[General]\ndfue=dial*\n' >"$config"
ip link set lo up

ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of the whole process
    local stat
    stat=$(<"/proc/$program_pid/stat")
    stat=${stat##*) }
    local fields=($stat)
    echo $((fields[11] + fields[12]))
}

wakeups() {  # voluntary context switches, summed over the threads
    local total=0 file line
    for file in /proc/"$program_pid"/task/*/status; do
        while IFS= read -r line; do
            [[ "$line" == voluntary_ctxt_switches:* ]] && total=$((total + ${line##*:}))
        done <"$file" || true
    done
    echo "$total"
}

now_ns() { date +%s%N; }

measure() {  # label
    local ticks0 wakes0 t0 ticks1 wakes1 t1
    ticks0=$(cpu_ticks); wakes0=$(wakeups); t0=$(now_ns)
    sleep "$seconds"
    ticks1=$(cpu_ticks); wakes1=$(wakeups); t1=$(now_ns)
    awk -v l="$1" -v dt=$(((t1 - t0))) -v ticks=$((ticks1 - ticks0)) -v hz="$ticks_per_second" \
        -v wakes=$((wakes1 - wakes0)) 'BEGIN {
            s = dt / 1e9
            printf "%-8s CPU %.3f %% of one core, %.1f wake-ups/s (over %.1f s)\n", l, 100 * ticks / hz / s, wakes / s, s
        }'
}

journal() {  # the journal value "tz" as the settings file holds it now
    local line
    while IFS= read -r line; do
        [[ "$line" == tz=* ]] && { echo "${line#tz=}"; return; }
    done <"$config" 2>/dev/null || true
    echo ""
}

wait_for_journal() {  # open|closed -> milliseconds until the journal shows it
    local want=$1 start value
    start=$(now_ns)
    while :; do
        value=$(journal)
        if [[ $want == open && -n "$value" && "$value" != "-" ]] ||
           [[ $want == closed && "$value" == "-" ]]; then
            echo $((($(now_ns) - start) / 1000000))
            return
        fi
        (($(now_ns) - start > 10000000000)) && { echo "not within 10000"; return; }
        sleep 0.001
    done
}

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$binary" >"$work/program.log" 2>&1 &
program_pid=$!
sleep 3
kill -0 "$program_pid" || { echo "the program ended early:"; cat "$work/program.log"; exit 1; }

echo "minzaro: $binary, $seconds s per state"
measure offline

exec {holder_out}< <(python3 "$work/hold_tun.py" "$link"; echo "holder ended")
read -r -u "$holder_out" ready holder_pid
[[ "$ready" == ready ]] || { echo "cannot make the tun device: $ready"; exit 1; }
sleep 0.5
ip link set "$link" up
echo "link up   noticed after $(wait_for_journal open) ms"

measure online

ip link set "$link" down
echo "link down noticed after $(wait_for_journal closed) ms"
