#!/usr/bin/env bash
# Fails when an #include in src/ points up the layers. Each folder may include its own
# files and the folders below it, never one beside or above it:
#   model < platform < tariffs < log < limits < tracking < usage < ui/* < main
# model/ is the ground: values and texts, free of the operating system's interfaces.
# The Linux services stand apart: platform/linux/* includes only model/ and platform/
# (its rooms stand beside each other), and only ui/* and main.cpp include it.
# The rooms of ui/ stand in a row:
#   ui/style, ui/tray < ui/ticks, ui/statistik < ui/notices < ui/windows
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
        model) echo 0 ;;
        platform) echo 10 ;;
        platform/linux/settings | platform/linux/links | platform/linux/desktop) echo 15 ;;
        tariffs) echo 20 ;;
        log) echo 30 ;;
        limits) echo 40 ;;
        tracking) echo 50 ;;
        usage) echo 60 ;;
        ui/style | ui/tray) echo 70 ;;
        ui/ticks | ui/statistik) echo 71 ;;
        ui/notices) echo 72 ;;
        ui/windows) echo 73 ;;
        .) echo 80 ;;
        *) echo "unknown folder: $1" >&2; exit 2 ;;
    esac
}

# Who may include the Linux services: the windows and the program's start.
mayIncludeLinux() {
    case "$1" in
        ui/* | .) return 0 ;;
        *) return 1 ;;
    esac
}

bad=0
while IFS= read -r file; do
    from=$(dirname "$file")
    from=${from#./}
    from_rank=$(rank "$from")
    while IFS= read -r target; do
        to=$(dirname "$target")
        [ "$to" = "$from" ] && continue
        to_rank=$(rank "$to")
        if [[ "$to" == platform/linux/* ]] && ! mayIncludeLinux "$from"; then
            echo "Linux service included outside ui/ and main: $file includes \"$target\""
            bad=1
        elif [ "$to_rank" -ge "$from_rank" ]; then
            echo "upward include: $file includes \"$target\""
            bad=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sort)

[ "$bad" = 0 ] && echo "includes point down the layers"
exit "$bad"
