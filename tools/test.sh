#!/usr/bin/env bash
# Sets up, builds and runs every test: the C++ formatting, the main build
# (warnings are errors), the Debian package installed into a throwaway root and played from there,
# the AddressSanitizer + UndefinedBehaviorSanitizer build, and the browser
# tests of the web build.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# Every C++ file as .clang-format lays it out (tools/format_check.sh).
./tools/format_check.sh

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

# The package, installed, validated, played, moved and removed (tools/package_test.sh).
CMAKE_BUILD_PARALLEL_LEVEL="$jobs" ./tools/package_test.sh

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The web host in a real browser (tools/web_test.sh).
./tools/web_test.sh
