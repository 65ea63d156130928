#!/usr/bin/env bash
# Installs the browser build's toolchain and builds the SDL2 family for it.
#
# Everything comes from Debian: emscripten is Debian's package, and SDL2, SDL2_image, SDL2_ttf,
# SDL2_mixer, FreeType, libxml2 (the cloud save's WebDAV answers) and expat (the ads' VAST documents)
# are compiled with emcc from Debian's own source packages. PNG pictures and Ogg Vorbis sounds are
# read by the decoders SDL2_image and SDL2_mixer carry (stb_image, stb_vorbis), so libpng, zlib and
# libvorbis are not needed. emscripten's own port downloads are never used.
#
# The libraries land in build/web-deps/prefix; a stamp per library makes a second run instant.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deps=$root/build/web-deps
prefix=$deps/prefix
jobs=${MASKFALL_JOBS:-4}
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten dpkg-dev cmake ninja-build chromium nodejs npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # node and npm may come from elsewhere on a developer's machine; any working copy will do.
    if { [ "$p" = nodejs ] && command -v node >/dev/null; } || { [ "$p" = npm ] && command -v npm >/dev/null; }; then
      continue
    fi
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core drives Debian's Chromium in the browser tests; it downloads no browser of its own.
if [ ! -d tools/web/node_modules/playwright-core ]; then
  (cd tools/web && npm ci --no-audit --no-fund --loglevel=error)
fi

# Debian's source packages, by source name.
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype libxml2 expat)

have_all_stamps=1
for s in "${sources[@]}"; do [ -f "$deps/stamps/$s" ] || have_all_stamps=0; done
[ $have_all_stamps = 1 ] && exit 0

start=$(date +%s)
mkdir -p "$deps/src" "$deps/stamps" "$prefix"

# apt-get source needs a deb-src line for the archive the machine already installs from.
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  added=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in *maskfall-deb-src.sources) continue ;; esac
    if grep -q '^Types:.*\bdeb\b' "$f"; then
      sed -e 's/^Types:.*/Types: deb-src/' "$f" | $sudo tee -a /etc/apt/sources.list.d/maskfall-deb-src.sources >/dev/null
      echo | $sudo tee -a /etc/apt/sources.list.d/maskfall-deb-src.sources >/dev/null
      added=1
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/maskfall-deb-src.list >/dev/null
    added=1
  fi
  [ $added = 1 ] || { echo "no Debian archive found to take source packages from" >&2; exit 1; }
  $sudo apt-get update -qq
fi

# Unpacks a source package once; prints its folder.
unpack() {
  local name=$1
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n1)
  if [ -z "$dir" ]; then
    # The newest version first; when its files are not on the mirror (a security update's sources can
    # lag behind), the release's own.
    (cd "$deps/src" && { apt-get source -qq "$name" >/dev/null 2>&1 ||
      apt-get source -qq "$name/$(. /etc/os-release && echo "$VERSION_CODENAME")" >/dev/null 2>&1; }) ||
      { echo "apt-get source $name failed" >&2; return 1; }
    dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n1)
  fi
  echo "$dir"
}

# Debian's optimiser steps in emscripten need Debian's node modules even under another node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Only the system libraries Debian ships prebuilt: emscripten may neither build into its cache nor
# download a port.
export EM_FROZEN_CACHE=1
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW)

build() {
  local stamp=$1 dir=$2
  shift 2
  [ -f "$deps/stamps/$stamp" ] && return 0
  [ -f "$dir/CMakeLists.txt" ] || { echo "no source folder for $stamp" >&2; exit 1; }
  echo "Building $stamp for the browser from $(basename "$dir")"
  rm -rf "$deps/build/$stamp"
  emcmake cmake -S "$dir" -B "$deps/build/$stamp" "${common[@]}" "$@" >"$deps/build-$stamp.log" 2>&1 ||
    { tail -n 30 "$deps/build-$stamp.log" >&2; exit 1; }
  cmake --build "$deps/build/$stamp" -j "$jobs" >>"$deps/build-$stamp.log" 2>&1 ||
    { tail -n 30 "$deps/build-$stamp.log" >&2; exit 1; }
  cmake --install "$deps/build/$stamp" >>"$deps/build-$stamp.log" 2>&1
  touch "$deps/stamps/$stamp"
}

build libsdl2 "$(unpack libsdl2 libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build freetype "$(unpack freetype freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf "$(unpack libsdl2-ttf libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
build libsdl2-image "$(unpack libsdl2-image libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
build libsdl2-mixer "$(unpack libsdl2-mixer libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

# libxml2 2.9 cannot be built without threads where pthread.h exists; emscripten's single-threaded
# pthread stand-ins serve it.
build libxml2 "$(unpack libxml2 libxml2)" -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF \
  -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_THREADS=ON -DLIBXML2_WITH_HTTP=OFF \
  -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_MODULES=OFF

# No DTDs: the VAST documents have none, and 2.5.0's build cannot configure them for emcc.
build expat "$(unpack expat expat)/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
  -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF

echo "Built the browser libraries in $(( $(date +%s) - start )) s"
