#!/usr/bin/env bash
# Builds the browser version into build/web: the toolchain and libraries first (cached in
# build/web-deps), the data folder from the desktop release tree, then the game with emcc.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${MASKFALL_JOBS:-4}
./tools/install-deps.sh
./tools/web/install-web-deps.sh
# Debian's emscripten runs its optimiser under node with Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Only the system libraries Debian ships prebuilt: emscripten may neither build into its cache nor
# download a port.
export EM_FROZEN_CACHE=1

cmake --preset release >/dev/null
cmake --build --preset release --target maskfall_data -j "$jobs"

# Warnings stay warnings: clang sees the game code differently from the desktop compiler.
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMASKFALL_TESTS=OFF -DMASKFALL_BENCH=OFF -DMASKFALL_WERROR=OFF -DMASKFALL_WEB_DATA_DIR="$PWD/build/release/gamedata" >/dev/null
cmake --build build/web-build --target maskfall -j "$jobs"
echo "The page is in build/web: serve that folder, e.g. python3 -m http.server -d build/web 8000"
