"""Host rates of 88.2 kHz and above: the engines run at the host rate and their output
goes down to 44.1/48 kHz and back up through the converter stages. The pitch of a
shifted tone, the band limit of the pair, and the latency the host learns at every
supported rate, computed from the engine's window and the stages' kernels."""

import os
import tempfile
import unittest

import numpy as np

import harmony_reference as ref
from e2e_support import E2ETestCase, render
from pitch_measure import cents, fundamental, harmonic_notes, write_wav

RATES = [44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000]
# Latency of one converter stage in samples of the host rate, by the factor down to the
# processing rate: (linear phase, minimum phase); the peak tap of each kernel.
STAGE_LATENCY = {2: (31, 4), 4: (63, 9), 8: (127, 19), 16: (255, 38)}
# Engine latency at 44.1/48 kHz by "Process Mode"; it scales with the rate multiple.
ENGINE_LATENCY = {"Responsive": 256, "Stable": 512, "Maximum": 256}
PROCESS_MODES = ["Responsive", "Stable", "Maximum"]


def rate_multiple(rate):
    return rate // (48000 if rate % 1000 == 0 else 44100)


def expected_latency(rate, linear, mode="Responsive"):
    """What the processor reports: the engine's delay plus the two stages' delays, summed
    in single-precision seconds and turned back into host samples (rounded with linear
    phase, truncated with minimum phase)."""
    engine = ENGINE_LATENCY[mode] * rate_multiple(rate)
    factor = rate_multiple(rate)
    if factor == 1:
        return engine
    f32 = np.float32
    stage = f32(STAGE_LATENCY[factor][0 if linear else 1])
    seconds = f32(0.0)
    for _ in range(2):  # decimation (at the host rate, as no oversampling runs) and output stage
        seconds = f32(seconds + f32(stage / f32(rate)))
    x = f32(f32(rate) * seconds)
    if linear:
        x = f32(x + f32(0.49999997))
    return engine + int(x)


class LatencyAtEveryRateTest(E2ETestCase):
    """With "Latency Notification" on."""

    need_host = True

    def latency(self, rate, *args, reopen=False):
        report, _, _ = render("--signal", "silence", "--seconds", 0.02, "--rate", rate,
                              "--set", "48=1", *args, *(["--state-roundtrip"] if reopen else []))
        if reopen:
            self.assertEqual(report["after"]["latency"], report["reopened"]["latency"])
        return report["after"]["latency"]

    def test_every_rate_and_phase(self):
        # The figures of the table: 520 / 574 at 96000 Hz, 4172 / 4606 at 768000 Hz.
        self.assertEqual((expected_latency(96000, 0), expected_latency(96000, 1)), (520, 574))
        self.assertEqual((expected_latency(768000, 0), expected_latency(768000, 1)), (4172, 4606))
        for rate in RATES:
            for linear in (0, 1):
                with self.subTest(rate=rate, linear=linear):
                    self.assertEqual(self.latency(rate, "--set", "47=%d" % linear),
                                     expected_latency(rate, linear))

    def test_process_modes_and_engines(self):
        for rate, mode, kind in ((192000, "Stable", "Vizav Eruzov"), (192000, "Maximum", "Harmonizer"),
                                 (88200, "Stable", "Harmonizer"), (44100, "Stable", "Vizav Eruzov")):
            with self.subTest(rate=rate, mode=mode, type=kind):
                got = self.latency(rate, "--set", "47=1", "--set-text", "10=" + kind,
                                   "--set", "11=%d/2" % PROCESS_MODES.index(mode), reopen=True)
                self.assertEqual(got, expected_latency(rate, 1, mode))

    def test_bypass_reports_no_latency(self):
        self.assertEqual(self.latency(384000, "--set", "1=1"), 0)


class HighRatePitchTest(E2ETestCase):
    need_host = True

    def test_shifted_tone_keeps_its_pitch(self):
        # "Vizav Eruzov", a fifth up (+7) and a fourth down (-5) through the stage pair,
        # measured against the ratio as the engine's window length quantises it.
        # (rate, SRC Phase linear, "Control Start", semitones, precision): both phases and
        # both frames at each rate.
        cases = [(96000, 0, 33, 7, 32), (96000, 1, 21, -5, 64), (768000, 1, 33, 7, 32), (768000, 0, 21, -5, 64)]
        for rate, linear, start, semitones, bits in cases:
            with self.subTest(rate=rate, linear=linear, semitones=semitones, bits=bits):
                _, x, y = render("--signal", "harmonic", "--freq", 440, "--seconds", 0.35, "--rate", rate,
                                 "--precision", bits, "--set", "47=%d" % linear,
                                 "--set", "12=%d/52" % start, "--set", "14=0")
                self.assertTrue(np.all(np.isfinite(y)))
                part = slice(int(0.15 * rate), int(0.35 * rate))
                ratio = 2.0 ** (semitones / 12.0)
                f_in = fundamental(x[0][part], rate, 430, 450)
                f_out = fundamental(y[0][part], rate, 0.9 * ratio * f_in, 1.1 * ratio * f_in)
                expected = ref.effective_ratio(ratio, rate_multiple(rate))
                self.assertAlmostEqual(cents(f_out / f_in), cents(expected), delta=1.0)
                self.assertAlmostEqual(cents(expected), 100 * semitones, delta=3.0)

    def test_harmony_at_other_rates(self):
        # The detector works at 44100 or 48000 Hz whatever the host rate: notes with whole
        # periods there, "Stepped", "Natural Minor +3rd" in A: A3 up 3 semitones, C4 up 4.
        for rate in (44100, 96000, 176400):
            base = 48000 if rate % 1000 == 0 else 44100
            periods = [round(base / 220.0), round(base / 261.63)]
            with self.subTest(rate=rate):
                signal = harmonic_notes([base / p for p in periods], 0.4, rate)
                with tempfile.TemporaryDirectory(prefix="mirelo_e2e_") as tmp:
                    path = os.path.join(tmp, "notes.wav")
                    write_wav(path, signal, rate)
                    _, x, y = render("--input", path, "--rate", rate, "--set-text", "10=Harmonizer",
                                     "--set", "12=26/52", "--set", "14=0", "--set", "16=5/10", "--set", "17=2/2")
                note = int(0.4 * rate)
                for index, (period, semitones) in enumerate(zip(periods, (3, 4))):
                    part = slice(index * note + int(0.15 * rate), index * note + int(0.38 * rate))
                    f = base / period
                    f_in = fundamental(x[0][part], rate, 0.95 * f, 1.05 * f)
                    f_out = fundamental(y[0][part], rate, 1.1 * f_in, 1.4 * f_in)
                    expected = ref.effective_ratio(2.0 ** (semitones / 12.0), rate_multiple(rate))
                    self.assertAlmostEqual(cents(f_out / f_in), cents(expected), delta=1.0, msg="note %d" % index)


class HighRateSignalTest(E2ETestCase):
    """White noise through the stage pair: its delay, its block-split independence, its
    band limit."""

    need_host = True

    def test_reported_latency_is_the_delay(self):
        # Mix 0: the dry signal, delayed by the engine's window, through the stage pair. With
        # linear-phase stages the delay is exact; the noise gate's all-pass (its crossover
        # cannot be switched off) moves the correlation peak by a few samples.
        for rate in (48000, 96000, 192000, 768000):
            with self.subTest(rate=rate):
                report, x, y = render("--signal", "noise", "--seconds", 0.25, "--rate", rate,
                                      "--set", "48=1", "--set", "47=1", "--set", "19=0")
                n = x.shape[1]
                freqs = np.fft.rfftfreq(n, 1.0 / rate)
                band = (freqs > 4000) & (freqs < 16000)
                cross = np.fft.rfft(y[0]) * np.conj(np.fft.rfft(x[0]))
                delay = int(np.argmax(np.fft.irfft(np.where(band, cross, 0), n)))
                self.assertAlmostEqual(delay, report["after"]["latency"], delta=2 + rate // 48000)

    def test_any_block_split_gives_the_same_output(self):
        # Minimum phase (the default, so no option fade at the start): the shifted signal
        # through the pair is the same, to rounding, whatever the host's block sizes.
        for rate, bits in ((96000, 32), (768000, 64)):
            outputs = {}
            for block in (512, 1, 7, 63, 511, 4096):
                if block == 1 and rate > 96000:
                    continue  # too slow to be worth it
                with self.subTest(rate=rate, bits=bits, block=block):
                    _, _, y = render("--signal", "noise", "--seconds", 0.1, "--rate", rate, "--block", block,
                                     "--precision", bits, "--set", "12=30/52", "--set", "14=0")
                    first = outputs.setdefault("first", y[0])
                    self.assertLess(np.abs(y[0] - first).max(), 1e-5 if bits == 32 else 1e-12)
        # Linear phase is switched on at the start: the stages restart where that option
        # fade ends, which falls on a block boundary, so the decimation phase may differ by
        # the split. Only the transition band above 0.4 of the processing rate may change.
        outputs = {}
        for block in (512, 63):
            _, _, y = render("--signal", "noise", "--seconds", 0.15, "--rate", 768000, "--block", block,
                             "--precision", 64, "--set", "47=1", "--set", "19=0")
            outputs[block] = y[0][int(0.05 * 768000):]
        n = len(outputs[512])
        freqs = np.fft.rfftfreq(n, 1.0 / 768000)
        spectra = {block: np.fft.rfft(y * np.hanning(n)) for block, y in outputs.items()}
        audible = freqs < 18000
        difference = np.sum(np.abs(spectra[63][audible] - spectra[512][audible]) ** 2)
        self.assertLess(10 * np.log10(difference / np.sum(np.abs(spectra[512][audible]) ** 2)), -70.0)

    def test_band_limited_to_the_processing_rate(self):
        # White noise, Mix 0: above 0.6 of the 48 kHz processing rate the pair leaves
        # nothing that matters; below 18 kHz the level is the input's.
        for rate, linear in ((96000, 1), (192000, 0), (768000, 1)):
            with self.subTest(rate=rate, linear=linear):
                _, x, y = render("--signal", "noise", "--seconds", 0.2, "--rate", rate,
                                 "--set", "47=%d" % linear, "--set", "19=0")
                part = slice(int(0.05 * rate), int(0.2 * rate))
                freqs = np.fft.rfftfreq(part.stop - part.start, 1.0 / rate)
                power_in = np.abs(np.fft.rfft(x[0][part] * np.hanning(part.stop - part.start))) ** 2
                power_out = np.abs(np.fft.rfft(y[0][part] * np.hanning(part.stop - part.start))) ** 2
                passband = (freqs > 1000) & (freqs < 18000)
                stopband = freqs > 0.6 * 48000
                gain = 10 * np.log10(power_out[passband].mean() / power_in[passband].mean())
                rejection = 10 * np.log10(power_out[stopband].mean() / power_in[stopband].mean())
                self.assertLess(abs(gain), 0.5)
                self.assertLess(rejection, -70.0)


if __name__ == "__main__":
    unittest.main()
