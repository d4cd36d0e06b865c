#!/usr/bin/env bash
# Builds the page into build/web/ with Debian's emscripten (its frozen cache: no ports).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
# Debian's emcc needs the system's node modules to link at -O2 and above.
export NODE_PATH=/usr/share/nodejs
# emcmake's default emulator flag is one Node 20 rejects.
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
  -DMERGEBOARD_TESTS=OFF -DMERGEBOARD_BENCH=OFF >/dev/null
cmake --build build/web-build -j "$jobs"
