#!/usr/bin/env bash
# The desktop program as a player's machine gets it. Builds the Debian
# package (tools/package.sh), installs it with dpkg into a throwaway root and
# plays the README's scripted demo headless with the installed program; checks
# the installed menu entry and metadata (desktop-file-validate, appstreamcli)
# and the package (lintian: errors fail, warnings and notes are listed);
# removes it again, and nothing of it may stay. Then a copy of the installed
# tree, moved elsewhere after the original is gone, plays the demo again, and
# so does `cmake --install` of the main build (build/, when configured) into a
# prefix of its own: the program finds its libraries and assets beside itself.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

package=$(./tools/package.sh | sed -n 's/^package: //p' | tail -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# dpkg as root of a root of its own; without root, fakeroot lets it set the
# files' owners. The root holds no libraries, so the dependencies are not
# there to be met.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
target="$work/root"
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
touch "$target/var/lib/dpkg/status"
# dpkg's account of the unmet dependencies is shown only when it fails.
dpkg_in_target() {
  if ! "${as_root[@]}" dpkg --root="$target" --log=/dev/null --force-depends "$@" > "$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log" >&2
    return 1
  fi
}

shots_expected=$(grep -c '^screenshot ' tools/demo.tks)
# The demo on a first launch, in a folder of its own: every command must
# succeed and every screenshot be written.
play_demo() {
  local program=$1 where
  where=$(mktemp -d "$work/demo.XXXXXX")
  if ! (cd "$where" && "$program" --script "$root/tools/demo.tks" --data-dir "$where/settings" --seed 1 \
          2> "$where/log"); then
    cat "$where/log" >&2
    echo "package_test: the demo failed under $program" >&2
    return 1
  fi
  local shots
  shots=$(find "$where" -maxdepth 1 -name '*.png' | wc -l)
  if [ "$shots" -ne "$shots_expected" ]; then
    echo "package_test: $program wrote $shots screenshots, not $shots_expected" >&2
    return 1
  fi
  echo "package_test: the demo played from $program ($shots screenshots)"
}

echo "package_test: installing $package into a throwaway root"
dpkg_in_target -i "$package"
program="$target/usr/games/tindrakel"
play_demo "$program"

echo "package_test: desktop-file-validate"
desktop-file-validate "$target"/usr/share/applications/*.desktop
echo "package_test: appstreamcli validate"
appstreamcli validate --no-net --pedantic "$target"/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$target"
echo "package_test: lintian"
lintian --fail-on error --pedantic --display-info "$package"

# A copy of the installed tree, taken before the package goes: once the
# original is removed, it can find nothing but what is beside it.
moved="$work/elsewhere/tindrakel"
mkdir -p "$moved"
cp -a "$target/usr/." "$moved/"

echo "package_test: removing the package"
dpkg_in_target -r tindrakel
left=$(find "$target" -mindepth 1 -path "$target/var" -prune -o -print)
if [ -n "$left" ]; then
  echo "package_test: removing the package left" >&2
  echo "$left" >&2
  exit 1
fi
play_demo "$moved/games/tindrakel"

if [ -f build/CMakeCache.txt ]; then
  cmake --install build --prefix "$work/prefix" > /dev/null
  play_demo "$work/prefix/bin/tindrakel"
fi
echo "package_test: done"
