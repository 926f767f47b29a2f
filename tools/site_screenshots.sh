#!/usr/bin/env bash
# The web site's manifest screenshots, taken from the real game: the desktop
# program headless at a phone's 1080x1920, running tools/site_screenshots.tks.
#   tools/site_screenshots.sh PROGRAM OUT_DIR
# Taken again only when the program, its assets or the script are newer
# than the last set (OUT_DIR/.stamp), so the site is not laid out anew for
# nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
out=$2
script="$here/site_screenshots.tks"
assets="$(dirname "$(dirname "$program")")/assets"
stamp="$out/.stamp"
if [ -f "$stamp" ] && [ ! "$program" -nt "$stamp" ] && [ ! "$script" -nt "$stamp" ] \
    && { [ ! -f "$assets/.stamp" ] || [ ! "$assets/.stamp" -nt "$stamp" ]; }; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No network: the version check goes to a port nothing listens on.
(cd "$work" && "$program" --headless --frame 1080x1920 --lang en --seed 5 --consent-status 2 \
  --version-url http://127.0.0.1:9/none --data-dir "$work/data" --script "$script" >"$work/log" 2>&1) || {
  echo "site_screenshots: the game's run failed:" >&2
  cat "$work/log" >&2
  exit 1
}
rm -rf "$out"
mkdir -p "$out"
cp "$work"/*.png "$out"/
touch "$stamp"
echo "site_screenshots: $(ls "$out"/*.png | wc -l) screenshots in $out"
