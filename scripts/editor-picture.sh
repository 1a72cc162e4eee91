#!/usr/bin/env bash
# Redraws docs/editor.png: the product editor in English at 100 %, drawn by the editor's own
# offscreen renderer (the layout test that writes build/test-artefacts/product_en_100.png).
# Run after scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
"$build/tests/editor_tests_avx" --gtest_filter='LanguagesAndZooms/ProductLayout.EveryControlSitsAtItsPlace/0' >/dev/null
mkdir -p docs
cp "$build/test-artefacts/product_en_100.png" docs/editor.png
echo "wrote docs/editor.png"
