#!/usr/bin/env bash
# What the running program costs while it waits, beside two programs measured in the
# same minutes: vnstatd (a traffic accounting daemon, with its own database folder and
# config) and a bare Qt Widgets program (one label, timers of 1000 and 1020 ms, built
# with the same flags: the floor a Qt program cannot go below). For each: CPU time as
# a share of one core, wake-ups per second and resident memory, and the program's
# figures as multiples of the other two, in four states: its window hidden in the
# tray and shown, each offline and with a dial-up link up that carries 100 KB a second
# (hidden and online twice: the connection's first seconds, and the ones after). Also the wake-ups of the
# session bus daemon (the tray's tooltip is a message on it), how soon the program
# notices a link come up and go down, and how long it takes from the start of its
# process to its event loop running.
#
# The link is a tun device in a private network namespace, with all programs run
# inside it; needs root (or CAP_NET_ADMIN + CAP_SYS_ADMIN), /dev/net/tun, python3,
# iproute2 and vnstat. The windows go to an X server of their own (Xvfb) with a
# notification area (a StatusNotifierWatcher played by python3-dbusmock on a session
# bus of the bench's own); without Xvfb or dbusmock they go offscreen, where there is
# no notification area and the window cannot hide.
#
#   bench/idle_cpu.sh [path/to/minzaro] [seconds per state, 20] [path/to/bare_qt_idle]
#
# Without a path (or with an empty one) it builds both release-optimised in build-bench
# (see bench/build-bench.sh) and measures those.
#
# Bar: hidden and offline at most 0.3 wake-ups a second; hidden and online at most 1.5,
# and at most 0.5 of the session bus daemon; shown and online at most 1.2x the bare Qt
# window's CPU; a link's change noticed within 50 ms; the event loop running within
# 300 ms of the start; resident memory at rest within 5 MB of the bare Qt program's.
set -euo pipefail

if [[ -z "${MINZARO_BENCH_INSIDE:-}" && -z "${1:-}" ]]; then
    . "$(dirname "$0")/build-bench.sh"
    build_bench minzaro bare_qt_idle
    set -- "$build_dir/minzaro" "${@:2}"
fi
binary=$(realpath "$1")
seconds=${2:-20}
bare=$(realpath "${3:-$(dirname "$binary")/bare_qt_idle}")
link=dial0

if [[ -z "${MINZARO_BENCH_INSIDE:-}" ]]; then
    exec unshare --net env MINZARO_BENCH_INSIDE=1 "$0" "$binary" "$seconds" "$bare"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Holds a tun device open, the way a dial-up daemon holds its link: running while held.
# While the link is up, 100 KB a second come in over it (ten packets of 1000 bytes every
# 100 ms), so that the traffic figures change as on a link in use.
cat >"$work/hold_tun.py" <<'PY'
import fcntl, os, struct, sys, time
fd = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(fd, 0x400454CA, struct.pack("16sH", sys.argv[1].encode(), 0x0001 | 0x1000))  # TUNSETIFF, IFF_TUN | IFF_NO_PI
print("ready", os.getpid(), flush=True)
def checksum(data):
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    total = (total >> 16) + (total & 0xFFFF)
    return ~(total + (total >> 16)) & 0xFFFF
size = 1000
header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, size, 0, 0, 64, 17, 0,
                     bytes([10, 9, 0, 2]), bytes([10, 9, 0, 1]))
header = header[:10] + struct.pack("!H", checksum(header)) + header[12:]
packet = header + struct.pack("!HHHH", 9, 9, size - 20, 0) + bytes(size - 28)
while True:
    for _ in range(10):
        try:
            os.write(fd, packet)
        except OSError:
            break  # the link is down
    time.sleep(0.1)
PY

config="$work/config/traskel/minzaro.conf"
mkdir -p "$(dirname "$config")" "$work/vnstat"
printf '[General]\ndfue=dial*\n' >"$config"
printf 'DatabaseDir "%s"\nUseLogging 0\nAlwaysAddNewInterfaces 1\n' "$work/vnstat" >"$work/vnstat.conf"
ip link set lo up
# vnstatd needs an interface to count; the namespace has none of its own but lo.
ip link add vn0 type veth peer name vn1
ip link set vn0 up
ip link set vn1 up

now_ns() { date +%s%N; }

cpu_ns() {  # pid -> nanoseconds on a CPU, summed over the threads (clock ticks are too coarse)
    local total=0 file stat
    for file in /proc/"$1"/task/*/schedstat; do
        read -r stat _ <"$file" 2>/dev/null && total=$((total + stat))
    done
    echo "$total"
}

wakeups() {  # pid -> voluntary context switches, summed over the threads
    local total=0 file line
    for file in /proc/"$1"/task/*/status; do
        while IFS= read -r line; do
            [[ "$line" == voluntary_ctxt_switches:* ]] && total=$((total + ${line##*:}))
        done <"$file" || true
    done
    echo "$total"
}

thread_wakeups() {  # pid -> "name count" for each thread
    local dir line comm
    for dir in /proc/"$1"/task/*; do
        while IFS= read -r line; do
            if [[ "$line" == voluntary_ctxt_switches:* ]]; then
                comm=$(<"$dir/comm")
                echo "${comm// /-} ${line##*:}"
            fi
        done <"$dir/status" 2>/dev/null || true
    done
}

rss_kb() {  # pid -> resident memory in KB
    local line
    while IFS= read -r line; do
        [[ "$line" == VmRSS:* ]] && { line=${line#VmRSS:}; echo "${line%kB}" | tr -d ' '; return; }
    done <"/proc/$1/status"
}

names=(minzaro vnstatd bare-qt bus)
declare -A pid_of

measure() {  # state label: CPU, wake-ups and memory of all three over the same span
    local name t0 t1
    declare -A ticks0 wakes0
    for name in "${names[@]}"; do
        ticks0[$name]=$(cpu_ns "${pid_of[$name]}")
        wakes0[$name]=$(wakeups "${pid_of[$name]}")
    done
    local threads0
    threads0=$(thread_wakeups "${pid_of[minzaro]}")
    t0=$(now_ns)
    sleep "$seconds"
    t1=$(now_ns)
    # Where the program's wake-ups come from, thread by thread.
    awk -v s="$seconds" 'NR == FNR { before[$1] += $2; next } { after[$1] += $2 }
        END { line = "#"; for (n in after) line = line sprintf(" %s %.2f/s", n, (after[n] - before[n]) / s); print line }' \
        <(echo "$threads0") <(thread_wakeups "${pid_of[minzaro]}") >&2
    for name in "${names[@]}"; do
        local pid=${pid_of[$name]}
        echo "$1 $name $(($(cpu_ns "$pid") - ticks0[$name])) $(($(wakeups "$pid") - wakes0[$name])) $(rss_kb "$pid") $((t1 - t0))"
    done
}

report() {  # the lines of measure -> a table with the program's ratios
    awk '
        {
            s = $6 / 1e9
            cpu[$2] = 100 * $3 / 1e9 / s; wake[$2] = $4 / s; rss[$2] = $5 / 1024; state = $1
        }
        function ratio(a, b) { return b > 0 ? sprintf("%.1fx", a / b) : "-" }
        END {
            printf "%-8s %-8s %10s %12s %9s\n", state, "program", "CPU %", "wake-ups/s", "RSS MB"
            for (i = 1; i <= 3; ++i) {
                n = (i == 1 ? "minzaro" : i == 2 ? "vnstatd" : "bare-qt")
                printf "%-8s %-8s %10.3f %12.2f %9.1f\n", "", n, cpu[n], wake[n], rss[n]
            }
            printf "%-8s %-8s %10s %12s %9s\n", "", "/vnstatd", ratio(cpu["minzaro"], cpu["vnstatd"]),
                ratio(wake["minzaro"], wake["vnstatd"]), ratio(rss["minzaro"], rss["vnstatd"])
            printf "%-8s %-8s %10s %12s %+8.1f\n", "", "/bare-qt", ratio(cpu["minzaro"], cpu["bare-qt"]),
                ratio(wake["minzaro"], wake["bare-qt"]), rss["minzaro"] - rss["bare-qt"]
            printf "%-8s %-8s %10.3f %12.2f %9s\n", "", "bus", cpu["bus"], wake["bus"], "(daemon)"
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

# The windows' display and the desktop's session bus, with a notification area on it.
display_note="offscreen, no notification area: the window cannot hide"
dbus-daemon --session --nofork --print-address=1 --address="unix:dir=$work" >"$work/bus.address" &
pid_of[bus]=$!; pids+=($!)
for _ in $(seq 100); do [[ -s "$work/bus.address" ]] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
platform=offscreen
if command -v Xvfb >/dev/null && /usr/bin/python3 -c 'import dbusmock' 2>/dev/null; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
    cat >"$work/sni_watcher.py" <<'PY'
import dbus
BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False
def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {'IsStatusNotifierHostRegistered': True,
        'ProtocolVersion': dbus.Int32(0), 'RegisteredStatusNotifierItems': dbus.Array([], signature='s')})
    mock.AddMethods(MAIN_IFACE, [('RegisterStatusNotifierItem', 's', '', ''),
                                 ('RegisterStatusNotifierHost', 's', '', '')])
PY
    /usr/bin/python3 -m dbusmock --template "$work/sni_watcher.py" >"$work/watcher.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true && break
        sleep 0.05
    done
    platform=xcb
    display_note="Xvfb $DISPLAY with a StatusNotifierWatcher on a private session bus"
fi

vnstatd -n --config "$work/vnstat.conf" >"$work/vnstatd.log" 2>&1 &
pid_of[vnstatd]=$!; pids+=($!)
QT_QPA_PLATFORM=$platform "$bare" >"$work/bare.log" 2>&1 &
pid_of[bare-qt]=$!; pids+=($!)

# Started minimised: where there is a notification area the window stays hidden.
printf 'minimieren=1\n' >>"$config"
started_ms=$(($(now_ns) / 1000000))
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=$platform MINZARO_REPORT_SHOWN=1 \
    "$binary" >"$work/program.log" 2>&1 &
pid_of[minzaro]=$!; pids+=($!)
sleep 3
for name in "${names[@]}"; do
    kill -0 "${pid_of[$name]}" 2>/dev/null || { echo "$name ended early:"; cat "$work"/*.log; exit 1; }
done
shown_ms=$(awk '$1 == "shown" { print $2; exit }' "$work/program.log")

echo "minzaro: $binary"
echo "bare Qt: $bare; vnstatd: $(command -v vnstatd); $seconds s per state, all at once"
echo "display: $display_note"
if [[ -n "$shown_ms" ]]; then
    echo "event loop running $((shown_ms - started_ms)) ms after the start"
else
    echo "event loop running: not reported by this build"
fi
measure hidden-offline | report

exec {holder_out}< <(python3 "$work/hold_tun.py" "$link"; echo "holder ended")
read -r -u "$holder_out" ready holder_pid
[[ "$ready" == ready ]] || { echo "cannot make the tun device: $ready"; exit 1; }
pids+=("$holder_pid")
sleep 0.5
ip link set "$link" up
echo "link up   noticed after $(wait_for_journal open) ms"

measure hidden-online | report
# The connection's first seconds cost more: while the traffic text grows a digit or
# changes its unit (0.00 KByte, 86.96 KByte, 173.92 KByte, 1.02 MByte, within 12 s at this
# link's speed) the journal changes its length, and each such write replaces the
# settings file, on disk before it returns: some ten waits for the disk. After that the
# journal keeps its length for minutes, and each second is one wake-up; this shows it.
measure hidden-online-later | report

# A second start shows the first one's window.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=$platform "$binary" >>"$work/second.log" 2>&1 || true
sleep 1
measure shown-online | report

ip link set "$link" down
echo "link down noticed after $(wait_for_journal closed) ms"
sleep 1
measure shown-offline | report
