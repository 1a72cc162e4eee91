#!/usr/bin/env bash
# Runs the arm64 unit tests and end-to-end comparison under qemu-user-static (both builds must
# exist: scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
cd "${BUILD_DIR:-build}/aarch64"
ctest --output-on-failure -j "${JOBS:-$(nproc)}"
