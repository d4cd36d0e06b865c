#!/usr/bin/env bash
# Builds the page into build/web/ with Debian's emscripten (its frozen cache: no ports): the
# game staged in build/web-build/stage, its icons drawn from the game itself in Chromium, then
# packaged (web/package.mjs: content-hashed names, the service worker's list, .br and .gz copies).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
# Debian's emcc needs the system's node modules to link at -O2 and above.
export NODE_PATH=/usr/share/nodejs
# emcmake's default emulator flag is one Node 20 rejects.
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
  -DMERGEBOARD_TESTS=OFF -DMERGEBOARD_BENCH=OFF >/dev/null
# The build shortens the scripts with the browser tests' npm terser (web/minify.mjs) and draws
# the icons with their playwright-core.
[ -d web/tests/node_modules/terser ] && [ -d web/tests/node_modules/playwright-core ] ||
  (cd web/tests && npm ci --no-audit --no-fund --silent)
cmake --build build/web-build -j "$jobs"
stage=build/web-build/stage
cp web/index.html web/settings.json "$stage/"
# The icons are drawn by the page itself; again only when the game changed.
if [ ! -f "$stage/icon-512.png" ] || [ "$stage/mergeboard.wasm" -nt "$stage/icon-512.png" ]; then
  node web/icons.mjs "$stage"
fi
node web/package.mjs "$stage" build/web
