#!/usr/bin/env bash
# Sets up, builds and runs every test: the main build (warnings are errors),
# the AddressSanitizer + UndefinedBehaviorSanitizer build, and the browser
# tests of the web build.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The same game in the browser: the site built with emscripten (the web
# libraries are built once per machine, outside the clone), then driven in
# Debian's headless chromium.
./tools/web.sh --build-only
(cd tests/web && npm ci --no-audit --no-fund --silent)
node --test tests/web/game.test.js tests/web/page.test.js
