#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing letterpath needs.
# Safe to run again: apt-get skips what is already there.
#
# Not installed here: the packages that rebuild the bonus-word dictionaries and the licence
# files (tools/content/build-dictionaries.py, tools/content/ship-licences.py). Their output is
# committed, so CI never needs them; a content builder installs them by hand:
#   wamerican wbritish wngerman wspanish wportuguese wbrazilian wdutch wpolish wswedish
#   hunspell hunspell-tools hunspell-fr-classical hunspell-de-de hunspell-es hunspell-pt-pt
#   hunspell-pt-br hunspell-nl hunspell-pl hunspell-ru hunspell-tr hunspell-id edict
#   mythes-fr mythes-de mythes-es mythes-pt-br mythes-pl mythes-ru mythes-id dasher-data
#   tesseract-ocr tesseract-ocr-eng tesseract-ocr-fra tesseract-ocr-deu tesseract-ocr-ind
#   tesseract-ocr-spa tesseract-ocr-por tesseract-ocr-nld tesseract-ocr-pol tesseract-ocr-swe
#   tesseract-ocr-rus tesseract-ocr-tur
set -euo pipefail

Packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libfontconfig-dev libicu-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  python3
  clang-14 libclang-rt-14-dev
)

# Node runs the local database server of the cloud tests; Debian's own when none is there.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  Packages+=(nodejs npm)
fi

Missing=()
for Package in "${Packages[@]}"; do
  dpkg-query -W -f='${Status}' "$Package" 2>/dev/null | grep -q "install ok installed" || Missing+=("$Package")
done
if [ ${#Missing[@]} -gt 0 ]; then
  Sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    Sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $Sudo apt-get update -q
  $Sudo apt-get install -y -q --no-install-recommends "${Missing[@]}"
fi

# The local database server (tools/cloudserver), exactly as its lock file pins it. Its native
# storage modules are not built: the server runs in memory.
CloudServer="$(dirname "$0")/../tools/cloudserver"
if [ ! -x "$CloudServer/node_modules/.bin/pouchdb-server" ] ||
   [ "$CloudServer/package-lock.json" -nt "$CloudServer/node_modules/.package-lock.json" ]; then
  (cd "$CloudServer" && npm ci --ignore-scripts --no-audit --no-fund)
fi
