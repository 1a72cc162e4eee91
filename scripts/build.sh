#!/usr/bin/env bash
# Configures and builds everything (bundles, tests, test host, benchmarks) into build/, then
# the arm64 code into build/aarch64 and the same Mirelo.vst3.
#   scripts/build.sh [--bundles] [CMake arguments...]
# --bundles builds only what the demo runs: both bundles and the test host, and of the arm64
# build the plug-in. The configuration is the same either way, so a later full build only adds
# the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
mode=()
targets=()
if [ "${1:-}" = "--bundles" ]; then
  shift
  mode=(--bundles)
  targets=(--target mirelo_vst3_avx mirelo_vst3_sse mirelo_host)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
scripts/build-arm64.sh "${mode[@]}" "$@"
