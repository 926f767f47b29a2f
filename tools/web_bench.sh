#!/usr/bin/env bash
# The web benchmark: builds the site and the benchmark's site (the game's
# program with its measures, and a bare SDL program built for the web), then
# prints every web figure in Debian's headless chromium, side by side in one
# browser: draw against a bare SDL loop, heap allocations per steady frame
# and motion sample, start-up against a page that only compiles the game's
# program and against the bare program, and the download of a 2x phone
# before the first frame.
# Exit status: 0 every goal met, 1 one missed, 2 a figure could not be taken.
#   tools/web_bench.sh [--no-build] [--profile]
# --profile prints, instead of the figures, where the game's start-up time
# goes (tests/web/startup_profile.js).
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
profile=0
for option in "$@"; do
  case "$option" in
    --no-build) build=0 ;;
    --profile) profile=1 ;;
    *) echo "usage: tools/web_bench.sh [--no-build] [--profile]" >&2; exit 2 ;;
  esac
done
if [ "$build" -eq 1 ]; then
  ./tools/web.sh --build-only
  export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
  cmake --build --preset web --target bench_site -j "${TK_WEB_JOBS:-8}"
fi
./tools/web_test_setup.sh

echo "== machine"
echo "cpu:      $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "system:   $(uname -sr); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "emcc:     $(emcc --version 2>/dev/null | head -1)"
cd tests/web
[ "$profile" -eq 1 ] && exec env -u NODE_OPTIONS node startup_profile.js
exec env -u NODE_OPTIONS node bench.js
