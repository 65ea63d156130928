#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build, the asset pipeline and the tests need.
# Only missing packages are installed; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev
  libsecret-1-dev libxml2-dev
  libexpat1-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin fluidsynth fluid-soundfont-gm vorbis-tools
  fonts-cherrybomb fonts-lato
  clang clang-format clang-tidy
  openssl lighttpd lighttpd-mod-webdav lighttpd-mod-openssl apache2
  ffmpeg python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# lighttpd and apache2 are only run by the tests, on ports of their own: keep the packages from starting the
# system's web server where no policy says so already.
policy=/usr/sbin/policy-rc.d
added_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod +x "$policy"
  added_policy=1
fi
status=0
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
[ -n "$added_policy" ] && $sudo rm -f "$policy"
exit $status
