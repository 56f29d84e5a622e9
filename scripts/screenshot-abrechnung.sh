#!/usr/bin/env bash
# Draws the "Abrechnung" dialog on a virtual X display into docs/abrechnung.png.
# Usage: scripts/screenshot-abrechnung.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  MINZARO_SCREENSHOT="$PWD/docs/abrechnung.png" \
  "$build/minzaro_tests" --gtest_also_run_disabled_tests --gtest_filter='BillingWindow.DISABLED_screenshot'
