#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: install the packages, build both bundles,
# install them into ~/.vst3 and render two short signals through Mirelo in the project's
# headless test host, printing the pitches that come out.
#
#   scripts/demo.sh                  build the bundles and the host, install, render (Mirelo.vst3
#                                    holds x86_64 and arm64 code)
#   scripts/demo.sh --render-only    only the renders, with an existing build
# BUILD_DIR (build), OUT_DIR (out), DEMO_HOST and DEMO_BUNDLE (the built host and the
# installed Mirelo.vst3) may be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=${OUT_DIR:-out}
VST3_DIR="${HOME}/.vst3"
HOST=${DEMO_HOST:-${BUILD_DIR}/tools/mirelo_host}
BUNDLE=${DEMO_BUNDLE:-${VST3_DIR}/Mirelo.vst3}
PYTHON=python3
[ -x /usr/bin/python3 ] && PYTHON=/usr/bin/python3 # Debian's, with python3-numpy

if [ "${1:-}" != "--render-only" ]; then
  echo "== Installing packages (apt)"
  scripts/install-deps.sh

  echo "== Building both bundles and the test host into ${BUILD_DIR}/ (scripts/test.sh builds the rest)"
  scripts/build.sh --bundles

  echo "== Installing the bundles into ${VST3_DIR}"
  mkdir -p "${VST3_DIR}"
  for name in "Mirelo" "Mirelo (SSE)"; do
    src="${BUILD_DIR}/bundles/${name}.vst3"
    if [ ! -f "${src}/Contents/x86_64-linux/${name}.so" ]; then
      echo "missing ${src}: the build did not produce it" >&2
      exit 1
    fi
    if [ "${name}" = "Mirelo" ] && [ ! -f "${src}/Contents/aarch64-linux/${name}.so" ]; then
      echo "missing the arm64 code of ${src}: the build did not produce it" >&2
      exit 1
    fi
    rm -rf "${VST3_DIR}/${name}.vst3"
    cp -R "${src}" "${VST3_DIR}/"
    echo "   ${VST3_DIR}/${name}.vst3"
  done
fi

# The shifter: 3 s of a 220 Hz harmonic tone, 48 kHz stereo, 32-bit float processing.
# "Control Start" is "+7" and "Control End" "+12"; "Control" sweeps from 0 to 100 in steps (0 s,
# 1 s, 2 s), so the "Vizav Eruzov" engine moves from a fifth up to an octave up. Mix stays at 100.
mkdir -p "${OUT_DIR}"
wav="${OUT_DIR}/demo.wav"
report="${OUT_DIR}/demo.json"
echo "== Rendering a 220 Hz harmonic tone (3 s, 48 kHz stereo) through ${BUNDLE}"
"${HOST}" render "${BUNDLE}" \
  --signal harmonic --freq 220 --amp 0.5 --seconds 3 \
  --rate 48000 --block 512 --in 2 --out 2 --precision 32 \
  --set 12=33/52 --set 13=38/52 \
  --set 14=0@0 --set 14=0.5@48000 --set 14=1@96000 \
  --output "${wav}" --dump "${OUT_DIR}/demo" --report "${report}"

# The harmonizer: a melody in A minor (A3 C4 E4 F4 D4 G4, 0.4 s each) through the "Harmonizer"
# with "Natural Minor +3rd" in A, "Stepped": every note gets its third above from the scale.
melody_in="${OUT_DIR}/melody.wav"
melody_out="${OUT_DIR}/melody_harmony.wav"
melody_report="${OUT_DIR}/melody.json"
"${PYTHON}" - "${melody_in}" <<'PY'
import sys
sys.path.insert(0, "tests/e2e")
from pitch_measure import harmonic_notes, write_wav
write_wav(sys.argv[1], harmonic_notes([220.0, 261.63, 329.63, 349.23, 293.66, 392.0], 0.4, 48000), 48000)
PY
echo "== Rendering a melody in A minor through the Harmonizer (Natural Minor +3rd, key A)"
"${HOST}" render "${BUNDLE}" --input "${melody_in}" --rate 48000 --block 512 --in 2 --out 2 \
  --set-text 10=Harmonizer --set 12=26/52 --set 14=0 --set 16=5/10 --set 17=2/2 \
  --output "${melody_out}" --dump "${OUT_DIR}/melody" --report "${melody_report}"

"${PYTHON}" - "${OUT_DIR}" <<'PY'
import json, os, sys
import numpy as np
sys.path.insert(0, "tests/e2e")
from pitch_measure import cents, fundamental

out_dir = sys.argv[1]


def load(name):
    r = json.load(open(os.path.join(out_dir, name + ".json")))
    n = r["numSamples"]
    x = np.fromfile(os.path.join(out_dir, name + ".in.f64")).reshape(r["inputChannels"], n)
    y = np.fromfile(os.path.join(out_dir, name + ".out.f64")).reshape(r["outputChannels"], n)
    for suffix in (".in.f64", ".out.f64"):
        os.remove(os.path.join(out_dir, name + suffix))
    return r, x[0], y[0]


r, x, y = load("demo")
after = r["after"]
shown = {int(p["id"]): p for p in after["parameters"]}
text = lambda pid: shown[pid]["text"] if pid in shown else "?"  # noqa: E731
print("== Done")
print("   plug-in:        %s (%d Hz, %d-bit, %d in / %d out, blocks of %d)"
      % (r["plugin"], r["sampleRate"], r["precision"], r["inputChannels"], r["outputChannels"], r["blockSize"]))
print("   settings:       Type %s, Control Start %s, Control End %s, Control %s, Mix %s"
      % (text(10), text(12), text(13), text(14), text(19)))
print("   latency:        %d samples" % after["latency"])
rate = r["sampleRate"]
for second, semitones in enumerate((7, 9.5, 12)):
    part = y[int((second + 0.3) * rate):int((second + 0.9) * rate)]
    f = fundamental(part, rate, 200, 500)
    print("   %d..%d s:         %.1f Hz out (%+.2f semitones; expected %+.1f)"
          % (second, second + 1, f, cents(f / 220.0) / 100, semitones))
print("   output WAV:     %s" % r["outputWav"])

r, x, y = load("melody")
print("   Harmonizer, Natural Minor +3rd in A (%s):" % r["plugin"])
names = ["A3", "C4", "E4", "F4", "D4", "G4"]
note = int(0.4 * rate)
for i, name in enumerate(names):
    part = slice(i * note + 256 + int(0.12 * rate), i * note + 256 + int(0.38 * rate))
    f_in = fundamental(x[part], rate, 200, 420)
    f_out = fundamental(y[part], rate, 1.1 * f_in, 1.4 * f_in)
    print("     %s %6.1f Hz -> %6.1f Hz  (%+.2f semitones)" % (name, f_in, f_out, cents(f_out / f_in) / 100))
print("   output WAV:     %s" % r["outputWav"])
PY
