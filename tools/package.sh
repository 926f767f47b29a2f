#!/usr/bin/env bash
# Builds the Debian package of the desktop program into build-package/: the
# `package` workflow preset configures (Release under /usr), builds the
# program, its assets and the software centre's screenshots, and runs cpack.
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
# The screenshots are played headless: no display, no sound device.
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
cmake --workflow --preset package
shopt -s nullglob
packages=(build-package/tindrakel_*.deb)
if [ ${#packages[@]} -ne 1 ]; then
  echo "package: expected one package in build-package/, found ${#packages[@]}" >&2
  exit 1
fi
echo "package: $PWD/${packages[0]}"
