#!/usr/bin/env bash
# Sets up, builds and starts the game. With a display ($DISPLAY or
# $WAYLAND_DISPLAY) it opens the window; without one it plays the short
# scripted demo of tools/demo.tks headless and prints where its screenshots
# are. Extra arguments go to the program (for example --lang ja).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./tools/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The same build folder and settings as tools/test.sh, so neither rebuilds the other's work.
cmake --preset dev
cmake --build --preset dev -j "$jobs" --target tindrakel

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/desktop/tindrakel "$@"
fi

echo "run: no display; playing the scripted demo (tools/demo.tks) headless"
shots="$root/build/demo"
rm -rf "$shots"
mkdir -p "$shots"
# A first launch every time: the demo's settings live only as long as it runs.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
(cd "$shots" && ../desktop/tindrakel --script "$root/tools/demo.tks" --data-dir "$data" --seed 1 "$@")
for shot in "$shots"/*.png; do
  echo "screenshot: $shot"
done
