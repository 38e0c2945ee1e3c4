#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing letterpath needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

Packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libfontconfig-dev libicu-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  python3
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
