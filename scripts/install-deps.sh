#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and demo the plug-in.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 python3-numpy python3-scipy
  juce-modules-source-data libsleef-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfftw3-dev librubberband-dev libsoxr-dev libaubio-dev espeak-ng sox
  clang-14 libclang-rt-14-dev
  libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
