#!/usr/bin/env bash
# Takes a screenshot of every screen and dialog on three phones (720x1280,
# 1080x2340, 1536x2048) in English and Japanese, for people to look at:
#   tools/screens.sh [BUILD_DIR]        (default: build)
# The pictures land in BUILD_DIR/tests/e2e/screens/ScreenTour/FRAME-LANG/,
# beside those of the other end-to-end tests. Narrow the tour with
# TK_TOUR_FRAMES=1080x2340 and TK_TOUR_LANGS=ja.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")  # the tour runs each program in a folder of its own
cmake --build "$build" --target tindrakel assets
export TINDRAKEL="$build/desktop/tindrakel" TK_E2E_SHOTS="$build/tests/e2e/screens" TK_SCREEN_TOUR=1
exec /usr/bin/python3 tests/e2e/e2e_screen_tour.py ScreenTour
