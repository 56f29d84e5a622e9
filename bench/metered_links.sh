#!/usr/bin/env bash
# What following NetworkManager costs the running program, and how soon a link it calls
# metered is tracked. NetworkManager is python-dbusmock's stand-in on a private system
# bus, the link a tun device "wwan0" in a private network namespace. Prints, for the
# program with NetworkManager on the bus and without one, its wake-ups per second (the
# context switches of all its threads) offline and online, and the milliseconds from
# NetworkManager calling the link metered to the journal holding the connection.
#
#   bench/metered_links.sh [path/to/minzaro] [seconds per state]
#
# Without a path (or with an empty one) it builds the program release-optimised in
# build-bench (see bench/build-bench.sh) and measures that.
#
# Needs root, /dev/net/tun, dbus-daemon, python3-dbusmock and gdbus.
set -euo pipefail

if [[ -z "${MINZARO_BENCH_INSIDE:-}" && -z "${1:-}" ]]; then
    . "$(dirname "$0")/build-bench.sh"
    build_bench minzaro
    set -- "$build_dir/minzaro" "${@:2}"
fi
binary=$(realpath "$1")
seconds=${2:-20}

if [[ -z "${MINZARO_BENCH_INSIDE:-}" ]]; then
    exec unshare --net env MINZARO_BENCH_INSIDE=1 "$0" "$binary" "$seconds"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --nofork --nopidfile --config-file="$work/bus.conf" 2>/dev/null &
pids+=($!)
bus="unix:path=$work/bus"
for _ in $(seq 100); do [[ -S $work/bus ]] && break; sleep 0.05; done

nm_call() { gdbus call --address "$bus" --dest org.freedesktop.NetworkManager "$@" >/dev/null; }

# Holds a tun device open (up, with a carrier) until killed.
hold_link() {
    /usr/bin/python3 - "$1" <<'EOF' &
import fcntl, os, struct, subprocess, sys, time
fd = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(fd, 0x400454ca, struct.pack("16sH", sys.argv[1].encode(), 0x0001 | 0x1000))
subprocess.run(["ip", "link", "set", sys.argv[1], "up"], check=True)
while True:
    time.sleep(3600)
EOF
    pids+=($!)
    link_pid=$!
}

# Context switches of all the process's threads.
switches() {
    local sum=0 n
    for status in /proc/"$1"/task/*/status; do
        n=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$status" 2>/dev/null || echo 0)
        sum=$((sum + n))
    done
    echo "$sum"
}
wakeups_per_second() {
    local before after
    before=$(switches "$1")
    sleep "$seconds"
    after=$(switches "$1")
    awk -v d=$((after - before)) -v s="$seconds" 'BEGIN {printf "%.2f", d / s}'
}

# Starts waiting until the journal holds a connection; watch_end then sets end to the
# moment, in ms since the epoch. Started before the change, so that Python's start-up is
# not counted.
watch_journal() {
    /usr/bin/python3 - "$1/traskel/minzaro.conf" >"$work/seen" <<'EOF' &
import sys, time
while True:
    try:
        for line in open(sys.argv[1], encoding="latin-1"):
            if line.startswith("tz=") and len(line.strip()) > 25:
                print(int(time.time() * 1000))
                sys.exit(0)
    except OSError:
        pass
    time.sleep(0.001)
EOF
    watcher=$!
    sleep 1
}
watch_end() {
    wait "$watcher"
    end=$(cat "$work/seen")
}

run() {
    local label=$1 with_nm=$2 home mock="" program
    home=$(mktemp -d -p "$work")
    if [[ $with_nm == 1 ]]; then
        DBUS_SYSTEM_BUS_ADDRESS=$bus /usr/bin/python3 -m dbusmock --system --template networkmanager \
            >/dev/null 2>&1 &
        mock=$!
        pids+=($mock)
        for _ in $(seq 100); do nm_call --object-path /org/freedesktop/NetworkManager \
            --method org.freedesktop.NetworkManager.GetDevices 2>/dev/null && break; sleep 0.1; done
        local device=/org/freedesktop/NetworkManager/Devices/mock_wwan0
        nm_call --object-path /org/freedesktop/NetworkManager \
            --method org.freedesktop.DBus.Mock.AddEthernetDevice mock_wwan0 wwan0 100
        nm_call --object-path "$device" --method org.freedesktop.DBus.Mock.AddProperty \
            org.freedesktop.NetworkManager.Device Metered '<uint32 2>'
    fi
    XDG_CONFIG_HOME=$home QT_QPA_PLATFORM=offscreen DBUS_SYSTEM_BUS_ADDRESS=$bus "$binary" \
        >/dev/null 2>&1 &
    program=$!
    pids+=($program)
    sleep 3
    hold_link wwan0
    sleep 2
    local offline online latency="-"
    offline=$(wakeups_per_second "$program")
    if [[ $with_nm == 1 ]]; then
        local asked answered end
        watch_journal "$home"
        asked=$(date +%s%3N)
        nm_call --object-path /org/freedesktop/NetworkManager/Devices/mock_wwan0 \
            --method org.freedesktop.DBus.Properties.Set \
            org.freedesktop.NetworkManager.Device Metered '<uint32 1>'
        answered=$(date +%s%3N)
        watch_end
        # From the signal (sent before the stand-in answers) and from the call's start,
        # which adds gdbus's own start-up.
        latency="$((end - answered)) (at most $((end - asked)))"
        sleep 2
        online=$(wakeups_per_second "$program")
    else
        # The same measure for a kernel link named in "dfue", for comparison.
        printf 'dfue=dial0\n' >>"$home/traskel/minzaro.conf"
        sleep 1
        local asked end
        watch_journal "$home"
        asked=$(date +%s%3N)
        hold_link dial0
        watch_end
        latency="$((end - asked)) (a link in dfue coming up, with the holder's start-up)"
        online="-"
    fi
    printf '%-30s wake-ups offline %5s/s, online %5s/s; tracked after %s ms\n' \
        "$label" "$offline" "$online" "$latency"
    kill "$program" "$link_pid" ${mock:+"$mock"} 2>/dev/null || true
    wait "$program" "$link_pid" 2>/dev/null || true
    sleep 1
}

run "NetworkManager on the bus" 1
run "no NetworkManager on the bus" 0
