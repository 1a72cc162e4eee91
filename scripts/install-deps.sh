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
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-liberation2 fonts-ipafont-gothic
  libxcb1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
  xvfb xdotool imagemagick x11-utils openbox
  # The arm64 code: cross compiler, arm64 libraries, emulation for its tests.
  g++-aarch64-linux-gnu qemu-user-static
  libsleef-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libfftw3-dev:arm64 libbenchmark-dev:arm64
  libcairo2-dev:arm64 libpango1.0-dev:arm64 libfontconfig-dev:arm64
  libxcb1-dev:arm64 libxcb-xkb-dev:arm64 libxkbcommon-dev:arm64 libxkbcommon-x11-dev:arm64
)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
  $SUDO apt-get update -qq
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
