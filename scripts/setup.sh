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
  libfontconfig-dev libicu-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  python3
  clang-14 libclang-rt-14-dev
)

Missing=()
for Package in "${Packages[@]}"; do
  dpkg-query -W -f='${Status}' "$Package" 2>/dev/null | grep -q "install ok installed" || Missing+=("$Package")
done
if [ ${#Missing[@]} -eq 0 ]; then
  exit 0
fi

Sudo=""
if [ "$(id -u)" -ne 0 ]; then
  Sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$Sudo apt-get update -q
$Sudo apt-get install -y -q --no-install-recommends "${Missing[@]}"
