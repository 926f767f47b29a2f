#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ and serves it at
# http://127.0.0.1:8080/ (localhost is a secure context, so the motion
# sensors work there). The first run on a machine also builds the web
# libraries (tools/web_setup.sh), which takes a few minutes once.
#
#   tools/web.sh               set up, build, serve
#   tools/web.sh --build-only  set up and build
#
# Environment: TK_WEB_PORT (default 8080), TK_WEB_JOBS (default 8),
# TK_DESKTOP_BUILD (default build: the desktop build whose program takes the
# manifest's screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
case "${1:-}" in
  --build-only) build_only=1 ;;
  "") ;;
  *) echo "usage: tools/web.sh [--build-only]" >&2; exit 2 ;;
esac

./tools/setup.sh
libs=$(./tools/web_setup.sh)
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
# The manifest's screenshots come from the real game, where the desktop
# program is built (tools/test.sh builds it before the web).
desktop="${TK_DESKTOP_BUILD:-build}/desktop/tindrakel"
shots=""
if [ -x "$desktop" ]; then
  shots="$PWD/build-web/screenshots"
  ./tools/site_screenshots.sh "$desktop" "$shots"
else
  echo "web: no desktop program at $desktop: the site's manifest gets no screenshots" >&2
fi
emcmake cmake --preset web -DTK_WEB_LIBS="$libs" -DTK_SITE_SCREENSHOTS="$shots" >/dev/null
cmake --build --preset web -j "${TK_WEB_JOBS:-8}"
echo "web: the site is in build-web/site/"
[ "$build_only" -eq 1 ] && exit 0
exec /usr/bin/python3 tools/web_serve.py --root build-web/site --port "${TK_WEB_PORT:-8080}"
