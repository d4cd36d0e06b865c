#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those still missing. `fuzz` adds the
# clang toolchain of the fuzz targets; `--web` installs those of the web build and its browser
# tests instead (emscripten, node and npm, chromium).
set -euo pipefail
if [ "${1:-}" = "--web" ]; then
  packages=(emscripten chromium python3 libglm-dev nlohmann-json3-dev libstb-dev
            fonts-league-spartan fonts-dosis fonts-dejavu-core)
  # A node of another origin (with its own npm) serves as well as Debian's.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
else
packages=(build-essential cmake pkg-config nlohmann-json3-dev libglm-dev libsqlite3-dev gnuplot-nox
          libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev zlib1g-dev
          libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri xvfb xauth libopenal-dev libstb-dev
          fonts-league-spartan fonts-dosis fonts-dejavu-core
          clang-format clickhouse-server clickhouse-client curl)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
