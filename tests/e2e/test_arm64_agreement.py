"""The arm64 code of "Mirelo", loaded through the raw interfaces by the probe built for arm64
and run under emulation, against the x86_64 builds on the same input: the pitch it puts out
matches the AVX2 code's within a cent, and its output is close to the SSE build's, whose
arithmetic (16-byte vectors, the packed FFT, float spectra in the float engines) it shares.

Limits, from measurement (difference energy over output energy, whole render, against the SSE
build): the double engines differ only in rounding (fused multiply-adds in the NEON kernels,
SLEEF's NEON functions), some -276 dB; -200 dB still fails on any decision taken differently.
The float engines differ by float rounding that accumulates in the carried phases: -95 dB on
the tone, -89 dB on the harmonized melody; -70 dB leaves room for that and fails on a wrong bin
or a lost block. (The AVX2 code is some -68 to -92 dB from both in 32 bit: its float engines
keep their spectra in double.)"""

import os
import unittest

import numpy as np

from e2e_support import EMULATOR, probe_render
from pitch_measure import cents, fundamental, harmonic_notes

ARM_BUNDLE = os.environ.get("MIRELO_E2E_BUNDLE", "")
SSE_BUNDLE = os.environ.get("MIRELO_E2E_BUNDLE_SSE", "")
NATIVE_PROBE = os.environ.get("MIRELO_E2E_NATIVE_PROBE", "")
RATE = 48000
LIMIT_DB = {64: -200.0, 32: -70.0}

# "Vizav Eruzov" with "Control Start" at +7 semitones, "Control" 0.
SHIFT_UP_FIFTH = ["--set", "12=33/52", "--set", "14=0"]
# "Harmonizer", "Natural Minor +3rd" in A, "Stepped", no "Control" shift.
HARMONIZER = ["--set", "10=1", "--set", "12=26/52", "--set", "14=0", "--set", "16=5/10",
              "--set", "17=2/2"]
MELODY_HZ = [220.0, 261.63, 329.63, 349.23, 293.66, 392.0]
NOTE_SECONDS = 0.4


def difference_db(a, b):
    return 10 * np.log10(np.sum((a - b) ** 2) / max(np.sum(b ** 2), 1e-300) + 1e-300)


class Arm64AgreementTest(unittest.TestCase):
    def setUp(self):
        for path in (ARM_BUNDLE, SSE_BUNDLE, NATIVE_PROBE):
            if not path or not os.path.exists(path):
                self.fail("missing %r: build both architectures (scripts/build.sh)" % path)
        if not os.path.exists(os.path.join(ARM_BUNDLE, "Contents", "aarch64-linux", "Mirelo.so")):
            self.fail("Mirelo.vst3 holds no arm64 code")

    def renders(self, x, settings, precision):
        """(arm64 under emulation, AVX2 code, SSE build) outputs of x."""
        args = ["--rate", RATE, "--block", 512, "--precision", precision] + settings
        arm, arm_latency = probe_render(x, *args)
        avx, avx_latency = probe_render(x, *args, probe=NATIVE_PROBE, bundle=ARM_BUNDLE, emulator=[])
        sse, _ = probe_render(x, *args, probe=NATIVE_PROBE, bundle=SSE_BUNDLE, emulator=[])
        self.assertEqual(arm_latency, avx_latency)
        self.assertTrue(np.all(np.isfinite(arm)))
        return arm, avx, sse

    def test_shifted_tone(self):
        x = harmonic_notes([220.0], 2.0, RATE)
        for precision in (32, 64):
            with self.subTest(precision=precision):
                arm, avx, sse = self.renders(x, SHIFT_UP_FIFTH, precision)
                part = slice(int(0.5 * RATE), int(1.9 * RATE))
                f_arm = fundamental(arm[part], RATE, 300, 360)
                f_avx = fundamental(avx[part], RATE, 300, 360)
                self.assertLess(abs(cents(f_arm / f_avx)), 1.0, (f_arm, f_avx))
                self.assertLess(difference_db(arm, sse), LIMIT_DB[precision])

    def test_harmonized_melody(self):
        x = harmonic_notes(MELODY_HZ, NOTE_SECONDS, RATE)
        note = int(NOTE_SECONDS * RATE)
        for precision in (32, 64):
            with self.subTest(precision=precision):
                arm, avx, sse = self.renders(x, HARMONIZER, precision)
                for i, f_in in enumerate(MELODY_HZ):
                    part = slice(i * note + 256 + int(0.12 * RATE), i * note + 256 + int(0.38 * RATE))
                    f_arm = fundamental(arm[part], RATE, 1.1 * f_in, 1.4 * f_in)
                    f_avx = fundamental(avx[part], RATE, 1.1 * f_in, 1.4 * f_in)
                    self.assertLess(abs(cents(f_arm / f_avx)), 1.0, (i, f_arm, f_avx))
                self.assertLess(difference_db(arm, sse), LIMIT_DB[precision])


if __name__ == "__main__":
    unittest.main()
