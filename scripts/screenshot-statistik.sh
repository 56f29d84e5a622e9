#!/usr/bin/env bash
# Draws the "Statistik" window on a virtual X display into docs/statistik*.png:
# a month of data, an empty month, a log of several months without and with a
# billing day, and a month with a connection under way.
# Usage: scripts/screenshot-statistik.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  MINZARO_SCREENSHOTS="$PWD/docs" \
  "$build/minzaro_tests" --gtest_also_run_disabled_tests --gtest_filter='UsageWindow.DISABLED_screenshot'
