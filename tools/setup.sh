#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: when all are
# present it only asks dpkg, which takes well under a second.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  libcurl4-openssl-dev libtinyxml2-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  openjdk-17-jdk-headless default-jdk-headless
  python3 python3-pil python3-numpy python3-fonttools pngquant
  fonts-motoya-l-maruberi fonts-lato
  vorbis-tools
  xvfb xauth x11-utils x11-apps xdotool openbox libx11-dev
  openssl libssl-dev
  desktop-file-utils appstream lintian fakeroot file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
