#!/usr/bin/env bash
# Lists the C++ files that clang-format (with .clang-format) would change and fails if
# there are any; --fix formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/install-deps.sh ci
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${bad[@]}"
  echo "bash scripts/check-format.sh --fix formats them"
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
