#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: install the packages, build both bundles,
# install them into ~/.vst3 and render a short generated signal through Mirelo in the
# project's headless test host.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=${OUT_DIR:-out}
VST3_DIR="${HOME}/.vst3"

echo "== Installing packages (apt)"
scripts/install-deps.sh

echo "== Building both bundles, the tests and the test host into ${BUILD_DIR}/"
scripts/build.sh

echo "== Installing the bundles into ${VST3_DIR}"
mkdir -p "${VST3_DIR}"
for name in "Mirelo" "Mirelo (SSE)"; do
  src="${BUILD_DIR}/bundles/${name}.vst3"
  if [ ! -f "${src}/Contents/x86_64-linux/${name}.so" ]; then
    echo "missing ${src}: the build did not produce it" >&2
    exit 1
  fi
  rm -rf "${VST3_DIR}/${name}.vst3"
  cp -R "${src}" "${VST3_DIR}/"
  echo "   ${VST3_DIR}/${name}.vst3"
done

# 3 s of a 220 Hz harmonic tone, 48 kHz stereo, 32-bit float processing. "Control Start"
# is "+7" and "Control End" "+12"; "Control" sweeps from 0 to 100 in steps (0 s, 1 s, 2 s),
# so the "Vizav Eruzov" engine moves from a fifth up to an octave up. Mix stays at 100.
mkdir -p "${OUT_DIR}"
wav="${OUT_DIR}/demo.wav"
report="${OUT_DIR}/demo.json"
echo "== Rendering a 220 Hz harmonic tone (3 s, 48 kHz stereo) through ${VST3_DIR}/Mirelo.vst3"
"${BUILD_DIR}/tools/mirelo_host" render "${VST3_DIR}/Mirelo.vst3" \
  --signal harmonic --freq 220 --amp 0.5 --seconds 3 \
  --rate 48000 --block 512 --in 2 --out 2 --precision 32 \
  --set 12=33/52 --set 13=38/52 \
  --set 14=0@0 --set 14=0.5@48000 --set 14=1@96000 \
  --output "${wav}" --report "${report}"

python3 - "${report}" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
after = r["after"]
shown = {int(p["id"]): p for p in after["parameters"]}
def text(pid):
    return shown[pid]["text"] if pid in shown else "?"
print("== Done")
print("   plug-in:        %s (%d Hz, %d-bit, %d in / %d out, blocks of %d)"
      % (r["plugin"], r["sampleRate"], r["precision"], r["inputChannels"], r["outputChannels"], r["blockSize"]))
print("   settings:       Type %s, Control Start %s, Control End %s, Control %s, Mix %s"
      % (text(10), text(12), text(13), text(14), text(19)))
print("   latency:        %d samples" % after["latency"])
print("   output WAV:     %s" % r["outputWav"])
print("   report:         %s" % sys.argv[1])
PY
