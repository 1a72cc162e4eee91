#!/usr/bin/env bash
# Cross-builds the arm64 code (the plug-in, its unit tests, the probe and the benchmarks) into
# BUILD_DIR/aarch64 and lays Contents/aarch64-linux/Mirelo.so into BUILD_DIR/bundles/Mirelo.vst3,
# next to the x86_64 code.
#   scripts/build-arm64.sh [--bundles] [CMake arguments...]
# --bundles builds the plug-in only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
targets=()
if [ "${1:-}" = "--bundles" ]; then
  shift
  targets=(--target mirelo_vst3_arm64)
fi
mkdir -p "$BUILD_DIR"
native=$(cd "$BUILD_DIR" && pwd)
cmake -S . -B "$native/aarch64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
  -DMIRELO_BUILD_TEST_HOST=OFF -DMIRELO_E2E_WITHOUT_HOST=ON -DMIRELO_BUNDLE_DIR="$native/bundles" \
  -DMIRELO_NATIVE_BUILD_DIR="$native" "$@" >/dev/null
cmake --build "$native/aarch64" -j "$JOBS" "${targets[@]}"
