#!/usr/bin/env bash
# Fails when an #include in src/ points up the layers. Each folder may include its own
# files and the folders below it, never one beside or above it:
#   platform < model < tariffs < log < limits < tracking < usage, platform/linux/* < ui/* < main
# The rooms of platform/linux/ stand beside each other; those of ui/ stand in a row:
#   ui/tray < ui/ticks, ui/statistik < ui/windows
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
        platform) echo 0 ;;
        model) echo 10 ;;
        tariffs) echo 20 ;;
        log) echo 30 ;;
        limits) echo 40 ;;
        tracking) echo 50 ;;
        usage | platform/linux/settings | platform/linux/links | platform/linux/desktop) echo 60 ;;
        ui/tray) echo 70 ;;
        ui/ticks | ui/statistik) echo 71 ;;
        ui/windows) echo 72 ;;
        .) echo 80 ;;
        *) echo "unknown folder: $1" >&2; exit 2 ;;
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
        if [ "$to_rank" -ge "$from_rank" ]; then
            echo "upward include: $file includes \"$target\""
            bad=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sort)

[ "$bad" = 0 ] && echo "includes point down the layers"
exit "$bad"
