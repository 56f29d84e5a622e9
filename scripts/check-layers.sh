#!/usr/bin/env bash
# Fails when an #include in src/ points up the layers. Each folder may include its own
# files and the folders below it, never one beside or above it:
#   platform < model < tariffs < log < limits < tracking < usage, platform/linux < ui < main
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
        platform) echo 0 ;;
        model) echo 1 ;;
        tariffs) echo 2 ;;
        log) echo 3 ;;
        limits) echo 4 ;;
        tracking) echo 5 ;;
        usage | platform/linux) echo 6 ;;
        ui) echo 7 ;;
        .) echo 8 ;;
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
