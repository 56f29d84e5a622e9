#!/usr/bin/env bash
# Draws the main window with a loaded log on a virtual X display into docs/main-window.png.
# Usage: scripts/screenshot-main-window.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
picture="$PWD/docs/main-window.png"
# The window's automatic load makes its log where it runs: not in the work tree.
cd "$(mktemp -d)"
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  MINZARO_SCREENSHOT="$picture" \
  "$build/minzaro_tests" --gtest_also_run_disabled_tests --gtest_filter='MainWindow.DISABLED_screenshot'
