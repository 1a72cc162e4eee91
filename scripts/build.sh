#!/usr/bin/env bash
# Configures and builds everything (bundles, tests, test host, benchmarks) into build/, then
# the arm64 code into build/aarch64 and the same Mirelo.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
scripts/build-arm64.sh "$@"
