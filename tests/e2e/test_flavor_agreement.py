"""The two deliverables, "Mirelo" (AVX2) and "Mirelo (SSE)", render the same input with
the same settings to nearly the same output: they differ in vector width, FFT back end
and the precision of the float engines' spectra, never in what the chain does.

Limits, from measurement (difference energy over output energy, whole render):
- 64 bit: both builds compute everything in double; only the order of rounding differs
  (FFT algorithm, 2- or 4-lane loops, SLEEF's vector functions), which leaves them some
  -250 dB apart (about -270 dB on the harmonized melody).
  -90 dB still catches any decision the two take differently.
- 32 bit: the AVX2 build computes the float engines' spectra in double, the SSE build in
  float. Float rounding of magnitudes and phases (24-bit mantissas, phases carried from
  frame to frame) puts the builds -70 to -95 dB apart; the harmonizer, whose detector and
  note decisions feed on those spectra, is the closest at about -70 dB. -55 dB leaves room
  for that and still fails on a real fault, e.g. a bin with a wrong phase (-20 to -50 dB)
  or a lost or misplaced block (about 0 dB)."""

import os
import subprocess
import tempfile
import unittest

import numpy as np

from e2e_support import HOST, tool_env
from pitch_measure import harmonic_notes, write_wav

BUNDLES = {"avx": os.environ.get("MIRELO_E2E_BUNDLE_AVX", ""),
           "sse": os.environ.get("MIRELO_E2E_BUNDLE_SSE", "")}
LIMIT_DB = {64: -90.0, 32: -55.0}

# "Vizav Eruzov" (the default "Type") with "Control Start" at +7 or -5 semitones, "Control" 0.
SHIFT_UP_FIFTH = ["--set", "12=33/52", "--set", "14=0"]
SHIFT_DOWN_FOURTH = ["--set", "12=21/52", "--set", "14=0"]
# "Harmonizer", "Natural Minor +3rd" in A, no "Control" shift.
HARMONIZER = ["--set-text", "10=Harmonizer", "--set", "12=26/52", "--set", "14=0", "--set", "16=5/10"]
# A3 C4 E4 F4 D4 G4, each with a whole period at 48000 Hz, as the harmony tests play them.
MELODY_HZ = [48000 / p for p in (218, 183, 146, 137, 163, 122)]


def tone(rate):
    """220 Hz with ten harmonics."""
    return harmonic_notes([220.0], 0.6, rate, harmonics=10)


def melody(rate):
    return harmonic_notes(MELODY_HZ, 0.25, rate, harmonics=10)


def noise_burst(rate, top_hz=None):
    """0.1 s of white noise between two silences, optionally band-limited to top_hz (the
    whole signal, so that the onset and end are band-limited too)."""
    x = np.zeros(int(0.4 * rate))
    x[int(0.1 * rate):int(0.2 * rate)] = np.random.default_rng(3).uniform(-0.3, 0.3, int(0.1 * rate))
    if top_hz is not None:
        spectrum = np.fft.rfft(x)
        spectrum[np.fft.rfftfreq(len(x), 1.0 / rate) > top_hz] = 0
        x = np.fft.irfft(spectrum, len(x))
    return x


def render_with(bundle, signal, rate, bits, settings):
    """Output channel 0 of `signal` rendered through `bundle`, as float64."""
    with tempfile.TemporaryDirectory(prefix="mirelo_e2e_") as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, signal, rate)
        prefix = os.path.join(tmp, "dump")
        args = [HOST, "render", bundle, "--input", wav, "--rate", rate, "--block", 512,
                "--precision", bits, *settings, "--dump", prefix, "--report", os.path.join(tmp, "report.json")]
        done = subprocess.run([str(a) for a in args], capture_output=True, text=True, env=tool_env(), timeout=120)
        if done.returncode != 0:
            raise AssertionError("mirelo_host render failed (%d): %s" % (done.returncode, done.stderr[-2000:]))
        y = np.fromfile(prefix + ".out.f64")
        return y[:len(y) // 2]  # planar: channel 0 first


def difference_db(reference, other):
    """Energy of the difference relative to the energy of the reference, in dB."""
    return 10 * np.log10(max(np.sum((reference - other) ** 2), 1e-300) / np.sum(reference ** 2))


class FlavorAgreementTest(unittest.TestCase):

    def setUp(self):
        if not HOST or not os.path.exists(HOST):
            self.fail("mirelo_host not built: %r" % HOST)
        for flavor, bundle in BUNDLES.items():
            if not bundle or not os.path.isdir(bundle):
                self.fail("bundle not built: %r (build mirelo_vst3_%s)" % (bundle, flavor))

    def check_agreement(self, cases):
        for name, signal, rate, settings in cases:
            for bits in (32, 64):
                with self.subTest(signal=name, rate=rate, bits=bits):
                    outputs = {flavor: render_with(bundle, signal, rate, bits, settings)
                               for flavor, bundle in BUNDLES.items()}
                    avx, sse = outputs["avx"], outputs["sse"]
                    self.assertTrue(np.all(np.isfinite(avx)) and np.all(np.isfinite(sse)))
                    self.assertGreater(np.std(avx), 0.01, "the render is (nearly) silent")
                    self.assertLess(difference_db(avx, sse), LIMIT_DB[bits])

    def test_shifted_tone(self):
        # Each "Process Mode" at 48000 Hz; 96000 Hz adds the converter stages around the engine.
        self.check_agreement([("tone", tone(48000), 48000, SHIFT_UP_FIFTH),
                              ("tone, Stable", tone(48000), 48000, SHIFT_UP_FIFTH + ["--set", "11=1/2"]),
                              ("tone, Maximum", tone(48000), 48000, SHIFT_UP_FIFTH + ["--set", "11=2/2"]),
                              ("tone", tone(96000), 96000, SHIFT_UP_FIFTH)])

    def test_harmonized_melody(self):
        self.check_agreement([("melody", melody(48000), 48000, HARMONIZER)])

    def test_noise_burst(self):
        # Broadband noise with an abrupt onset and end (attack, silent tail), shifted down;
        # shifted up once band-limited, so that nothing lies near the top of the band the
        # shift keeps (see below).
        self.check_agreement([("noise down", noise_burst(48000), 48000, SHIFT_DOWN_FOURTH),
                              ("noise up, below 8 kHz", noise_burst(48000, 8000.0), 48000, SHIFT_UP_FIFTH)])

    def test_noise_burst_shifted_up_across_the_kept_band(self):
        # Shifting up, the locked region that straddles the top of the kept band (highestBin)
        # can have its peak above it: that peak's phase must be fresh in every build, whatever
        # its vector width (it once differed by -18 dB in the SSE build's 64-bit engine).
        self.check_agreement([("noise up", noise_burst(48000), 48000, SHIFT_UP_FIFTH)])


if __name__ == "__main__":
    unittest.main()
