#!/usr/bin/env bash
# Prepares the web build: emscripten and headless Chromium from Debian, and
# the libraries the game links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and
# their codecs, SQLite, tinyxml2) built from Debian's source packages as static
# wasm libraries.
#
# The libraries go into a cache outside the clone, one directory per set of
# inputs (source package versions, toolchain versions, this script and
# tools/web_libs/), so a machine builds them once. When that directory is
# complete the script only checks and takes about a second.
#
# Prints the library directory on stdout; everything else goes to stderr.
# The directory holds prefix/ (include/, lib/) and tindrakel-web-libs.cmake,
# which a web CMake project includes for its imported targets.
#
# Environment:
#   TK_WEB_CACHE  cache root (default ${XDG_CACHE_HOME:-$HOME/.cache}/tindrakel-web)
#   TK_WEB_JOBS   compile jobs in all, across the builds that run at once (default 8)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
recipes=$here/web_libs
cache_root=${TK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindrakel-web}
total_jobs=${TK_WEB_JOBS:-8}
# Up to four builds run at once; each gets its share of the jobs.
jobs=$(( total_jobs / 4 > 0 ? total_jobs / 4 : 1 ))

# Optimisation for every library; part of the cache key through this file.
# For size: the program crosses a phone's network on a first visit, and
# the libraries' speed does not decide a frame's (the drawing does).
opt_flags="-Oz -flto -DNDEBUG"

packages=(
  emscripten cmake ninja-build make build-essential dpkg-dev tcl python3
  chromium chromium-driver
)
source_packages=(
  libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer
  freetype libpng1.6 zlib libogg libvorbis sqlite3 tinyxml2
)
# The toolchain whose versions decide what the libraries compile to.
toolchain_packages=(emscripten clang-14 lld-14 llvm-14 binaryen cmake)

# The machine's node is not Debian's: emscripten's optimiser finds acorn only
# through NODE_PATH, and without the second setting the compiled test
# programs that configure steps run under node try fetch() on a file path.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

log() { echo "web_setup: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# apt-get source needs deb-src entries; they mirror the Debian archive's deb
# entries, in whichever of apt's two formats the machine uses.
ensure_deb_src() {
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  if ! grep -qsE '^(Types:.*deb-src|deb-src[[:space:]])' "${lists[@]}"; then
    log "adding deb-src entries for the Debian archive"
    local stanzas one_line
    stanzas=$(awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/) types = $i
          if ($i ~ /^URIs:/) uris = $i
          if ($i ~ /^Enabled:/) enabled = tolower($i)
        }
        if (types !~ /[: ]deb( |$)/ || enabled ~ /no/) next
        if (uris !~ /\/debian(-security)?\/?( |$)/) next
        for (i = 1; i <= NF; i++) print ($i ~ /^Types:/ ? "Types: deb-src" : $i)
        print ""
      }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    one_line=$(awk '/^deb[[:space:]]/ && /\/debian(-security)?\/?[[:space:]]/ { sub(/^deb/, "deb-src"); print }' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
    if [ -z "$stanzas" ] && [ -z "$one_line" ]; then
      log "no Debian archive entry found in apt's sources to mirror as deb-src"
      return 1
    fi
    if [ -n "$stanzas" ]; then
      printf '%s\n' "$stanzas" | as_root tee /etc/apt/sources.list.d/tindrakel-src.sources >/dev/null
    fi
    if [ -n "$one_line" ]; then
      printf '%s\n' "$one_line" | as_root tee /etc/apt/sources.list.d/tindrakel-src.list >/dev/null
    fi
  fi
  if ! apt-cache showsrc --only-source zlib >/dev/null 2>&1; then
    as_root apt-get update -qq
  fi
}

# Every version of each source package apt knows, as one line per package:
# "package newest ... oldest", in Debian's version order.
source_versions() {
  local known pkg
  known=$(apt-cache showsrc --only-source "${source_packages[@]}" 2>/dev/null |
    awk '/^Package:/ { pkg = $2 } /^Version:/ { print pkg, $2 }' | sort -u)
  for pkg in "${source_packages[@]}"; do
    echo "$pkg $(awk -v pkg="$pkg" '$1 == pkg { print $2 }' <<<"$known" | newest_first | tr '\n' ' ')"
  done
}

# Sorts versions (one a line) newest first by dpkg's comparison; a package
# has a handful at most.
newest_first() {
  local sorted=() v s placed inserted
  while read -r v; do
    placed=() inserted=0
    for s in "${sorted[@]}"; do
      if [ $inserted -eq 0 ] && dpkg --compare-versions "$v" gt "$s"; then
        placed+=("$v") inserted=1
      fi
      placed+=("$s")
    done
    [ $inserted -eq 1 ] || placed+=("$v")
    sorted=("${placed[@]}")
  done
  [ ${#sorted[@]} -eq 0 ] || printf '%s\n' "${sorted[@]}"
}

# What the cache key is made of, one input a line: the newest version of
# each source package stands for it.
cache_inputs() {
  local p f
  echo "script $(sha256sum "$here/web_setup.sh" | cut -d' ' -f1)"
  while IFS= read -r f; do
    echo "recipe ${f#"$here"/} $(sha256sum "$f" | cut -d' ' -f1)"
  done < <(find "$recipes" -type f | LC_ALL=C sort)
  for p in "${toolchain_packages[@]}"; do
    echo "tool $p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo missing)"
  done
  while read -r p versions; do
    [ -n "$versions" ] || { log "apt knows no source package $p"; return 1; }
    echo "source $p ${versions%% *}"
  done <<<"$available"
}

# Fetches and unpacks one source package, newest version first: a mirror can
# list a version whose files it does not serve yet.
fetch_source() {
  local pkg=$1 v dest=$work/src/$1
  for v in ${versions_of[$pkg]}; do
    rm -rf "$dest" && mkdir -p "$dest"
    if (cd "$dest" && apt-get source -qq "$pkg=$v") >>"$logs/fetch-$pkg.log" 2>&1; then
      echo "$pkg $v" >>"$lib_dir/sources.txt"
      return 0
    fi
    log "$pkg $v could not be fetched, trying an older version"
  done
  log "no version of $pkg could be fetched; see $logs/fetch-$pkg.log"
  return 1
}

# The unpacked tree of a fetched source package.
src_of() {
  find "$work/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

cmake_common() {
  printf '%s\n' -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=$opt_flags" "-DCMAKE_CXX_FLAGS_RELEASE=$opt_flags" \
    "-DCMAKE_INSTALL_PREFIX=$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    "-DCMAKE_FIND_ROOT_PATH=$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
}

# Configures, builds and installs one CMake project into the prefix.
# CMAKE_FIND_ROOT_PATH makes the prefix visible to find_package and
# find_library, which emscripten's toolchain file otherwise roots at its
# sysroot only.
build_cmake() {
  local name=$1 src=$2; shift 2
  local dir=$work/build/$name common
  mapfile -t common < <(cmake_common)
  mkdir -p "$dir"
  log "building $name"
  if ! (cd "$dir" && emcmake cmake "$src" "${common[@]}" "$@" &&
        cmake --build . -j "$jobs" && cmake --install .) >"$logs/$name.log" 2>&1; then
    fail "$name"
  fi
}

fail() {
  log "building $1 failed; the end of $logs/$1.log:"
  tail -n 30 "$logs/$1.log" >&2
  return 1
}

build_sdl2() {
  fetch_source libsdl2 || return 1
  build_cmake sdl2 "$recipes/sdl2" "-DSDL2_SOURCE=$(src_of libsdl2)"
}

# zlib's CMake file in Debian's source has no sources for its library
# ("No SOURCES given"), so zlib builds with its own configure script.
build_zlib() {
  local dir=$work/build/zlib
  fetch_source zlib || return 1
  log "building zlib"
  cp -a "$(src_of zlib)" "$dir"
  if ! (cd "$dir" && CFLAGS="$opt_flags" emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install) >"$logs/zlib.log" 2>&1; then
    fail zlib
  fi
}

build_libpng() {
  fetch_source libpng1.6 || return 1
  build_cmake libpng "$(src_of libpng1.6)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
}

# The game's font is a plain .ttf: no colour bitmaps (PNG), no compressed
# font formats but gzip, and only the TrueType modules. That uses the zlib built here, since freetype's own
# copy of zlib clashes with it at link time ("duplicate symbol: zcalloc").
build_freetype() {
  fetch_source freetype || return 1
  # The font modules: web_libs/freetype/ftmodule.h in place of FreeType's list.
  cp "$recipes/freetype/ftmodule.h" "$(src_of freetype)/include/freetype/config/ftmodule.h"
  build_cmake freetype "$(src_of freetype)" \
    -DFT_REQUIRE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
}

# CMake's check_type_size cannot read sizes out of emscripten's output, so
# libogg's size checks find nothing ("No 16 bit type found"). The sizes are
# wasm32's, fixed by the target; seeding them skips the checks.
build_libogg() {
  local sizes=() kv
  fetch_source libogg || return 1
  for kv in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 \
            SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
    sizes+=("-DHAVE_${kv%:*}_SIZE=TRUE" "-D${kv%:*}_SIZE=${kv#*:}")
  done
  build_cmake libogg "$(src_of libogg)" -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF "${sizes[@]}"
}

build_libvorbis() {
  fetch_source libvorbis || return 1
  build_cmake libvorbis "$(src_of libvorbis)" -DBUILD_TESTING=OFF
}

# SQLite's amalgamation is generated from its source tree by host tools (lemon,
# tclsh), so that step runs natively; the single sqlite3.c then compiles to wasm.
build_sqlite3() {
  local dir=$work/build/sqlite3-amalgamation
  fetch_source sqlite3 || return 1
  log "generating sqlite3.c"
  mkdir -p "$dir"
  if ! (cd "$dir" && "$(src_of sqlite3)/configure" --disable-tcl &&
        make -j "$jobs" sqlite3.c) >"$logs/sqlite3-amalgamation.log" 2>&1; then
    fail sqlite3-amalgamation
    return 1
  fi
  build_cmake sqlite3 "$recipes/sqlite3" "-DSQLITE3_AMALGAMATION=$dir"
}

build_tinyxml2() {
  fetch_source tinyxml2 || return 1
  build_cmake tinyxml2 "$(src_of tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF
}

# PNG is the only picture format the game ships.
build_sdl2_image() {
  local off=() f
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$f=OFF")
  done
  fetch_source libsdl2-image || return 1
  build_cmake sdl2_image "$(src_of libsdl2-image)" \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON "${off[@]}"
}

build_sdl2_ttf() {
  fetch_source libsdl2-ttf || return 1
  build_cmake sdl2_ttf "$(src_of libsdl2-ttf)" \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
}

# Ogg Vorbis through libvorbisfile, linked in: a web page cannot load a shared
# vorbisfile at run time ("SDL_LoadObject() not implemented").
build_sdl2_mixer() {
  fetch_source libsdl2-mixer || return 1
  build_cmake sdl2_mixer "$(src_of libsdl2-mixer)" \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF
}

# Runs the named steps one after another in the background; each step
# fetches its own source first. The pid joins the caller's array "running".
in_background() {
  ( for step in "$@"; do "$step" || exit 1; done ) &
  running+=($!)
}

wait_all() {
  local pid status=0
  for pid in "${running[@]}"; do wait "$pid" || status=1; done
  running=()
  return $status
}

build_all() {
  local running=()
  # SQLite is the longest single step and needs nothing else: it runs
  # beside both waves.
  in_background build_sqlite3
  local sqlite=("${running[@]}")
  running=()
  in_background build_sdl2 build_tinyxml2
  in_background build_zlib build_libpng build_freetype
  in_background build_libogg build_libvorbis
  wait_all || { wait "${sqlite[@]}" || true; return 1; }
  in_background build_sdl2_image
  in_background build_sdl2_ttf
  in_background build_sdl2_mixer
  running+=("${sqlite[@]}")
  wait_all
}

ensure_packages
ensure_deb_src

available=$(source_versions)
inputs=$(cache_inputs)
key=$(printf '%s\n' "$inputs" | sha256sum | cut -c1-16)
lib_dir=$cache_root/$key

mkdir -p "$cache_root"
# One build per machine at a time; a second caller waits and then finds the
# directory complete.
exec 9>"$cache_root/.lock"
flock 9

if [ -f "$lib_dir/complete" ]; then
  echo "$lib_dir"
  exit 0
fi

log "building the web libraries into $lib_dir (inputs changed or first run)"
started=$SECONDS
rm -rf "$lib_dir"
prefix=$lib_dir/prefix
work=$lib_dir/work
logs=$lib_dir/logs
mkdir -p "$prefix" "$work/src" "$work/build" "$logs"
printf '%s\n' "$inputs" >"$lib_dir/inputs.txt"

declare -A versions_of=()
while read -r pkg versions; do
  versions_of[$pkg]=$versions
done <<<"$available"

if ! build_all; then
  log "the web libraries were not built; logs are in $logs"
  exit 1
fi
sort -o "$lib_dir/sources.txt" "$lib_dir/sources.txt"
cp "$recipes/tindrakel-web-libs.cmake" "$recipes/sdl2-link.rsp" "$lib_dir/"
rm -rf "$work"
echo "$(( SECONDS - started ))" >"$lib_dir/build-seconds.txt"
touch "$lib_dir/complete"
log "web libraries built in $(( SECONDS - started )) s"
echo "$lib_dir"
