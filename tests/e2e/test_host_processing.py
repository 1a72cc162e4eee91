"""The plug-in in a real host (mirelo_host, JUCE's VST 3 hosting): what the host lists,
audio in every supported configuration, bypass fades, factory presets through the
program list, the state round trip through a reopened instance, an unsupported rate."""

import unittest

import numpy as np

import expected_parameters as expected
from e2e_support import (DEFAULT_PLAIN, PARAM_ID_PRESET, PROGRAM_NAMES, E2ETestCase, decode_state,
                         params_by_id, preset_plain, render, run_host)

# Settings under which the chain passes the signal through: no shift (Control Start and
# Control End at "0") and no wet signal (Mix 0). The chain still delays the signal by the
# engine's latency and the noise gate (its type is fixed at "Xover") is an all-pass, so the
# output matches the input in level and spectrum, not sample by sample.
PASS_THROUGH = ["--set", "12=26/52", "--set", "13=26/52", "--set", "19=0"]


def as_precision(x, bits):
    """The input as the plug-in received it (the host generates doubles)."""
    return x.astype(np.float32).astype(np.float64) if bits == 32 else x


def band_levels(x, rate, lo=200.0, hi=15000.0, bands=24):
    """RMS level in dB of log-spaced frequency bands of a windowed spectrum."""
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)))) ** 2
    freqs = np.fft.rfftfreq(len(x), 1.0 / rate)
    edges = np.geomspace(lo, hi, bands + 1)
    return np.array([10 * np.log10(spectrum[(freqs >= a) & (freqs < b)].mean()) for a, b in zip(edges[:-1], edges[1:])])


def dominant_frequency(x, rate):
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    return np.argmax(spectrum) * rate / len(x)


class HostViewTest(E2ETestCase):
    need_host = True

    def test_what_the_host_lists(self):
        info = run_host("info")
        self.assertEqual(info["name"], self.identity["name"])
        self.assertEqual(info["manufacturer"], "Quillmoor")
        self.assertEqual(info["version"], "1.0.2.11")
        self.assertEqual(info["category"], "Fx|Pitch Shift")
        self.assertEqual((info["inputChannels"], info["outputChannels"]), (2, 2))
        self.assertTrue(info["supportsDouble"])
        self.assertEqual(info["programs"], PROGRAM_NAMES)
        self.assertEqual(info["latency"], 0)
        self.assertAlmostEqual(info["tailSeconds"], 8192 / 48000, places=6)
        for layout, ok in info["layouts"].items():
            with self.subTest(layout=layout):
                self.assertEqual(ok, "5.1" not in layout)

    def test_parameters_as_the_host_sees_them(self):
        params = run_host("info")["parameters"]
        self.assertEqual(len(params), 33)
        by_id = params_by_id(params)
        for pid, title, flags, steps, default, strings in expected.PARAMETERS:
            with self.subTest(id=pid, title=title):
                p = by_id[pid]
                self.assertEqual(p["name"], title)
                self.assertEqual(p["automatable"], bool(flags & expected.K_CAN_AUTOMATE))
                self.assertEqual(p["bypass"], pid == 1)
                if strings is not None:  # the controller shows the processor's start values
                    self.assertEqual(p["text"], strings[int(DEFAULT_PLAIN[pid - 1])])


class PassThroughTest(E2ETestCase):
    """32 and 64 bit, mono and stereo, 44100 and 48000 Hz with the engines passing through."""

    need_host = True

    def test_every_configuration_passes_the_signal_through(self):
        for rate in (44100, 48000):
            reference = {}
            for bits in (32, 64):
                for ins, outs in ((1, 1), (2, 2), (1, 2), (2, 1)):
                    with self.subTest(rate=rate, bits=bits, ins=ins, outs=outs):
                        report, x, y = render("--signal", "noise", "--seconds", 0.5, "--rate", rate,
                                              "--block", 480, "--precision", bits,
                                              "--in", ins, "--out", outs, *PASS_THROUGH)
                        self.assertTrue(report["layoutAccepted"])
                        self.assertTrue(np.all(np.isfinite(y)))
                        for ch in range(1, outs):  # a stereo output carries the mono result twice
                            np.testing.assert_array_equal(y[ch], y[0])
                        # The input source is "Left": every layout processes the same signal.
                        first = reference.setdefault(bits, y[0])
                        np.testing.assert_array_equal(y[0], first)
                        # Same level and spectrum as the input, band by band.
                        settled = slice(int(0.15 * rate), int(0.5 * rate))
                        diff = band_levels(y[0][settled], rate) - band_levels(x[0][settled], rate)
                        self.assertLess(np.abs(diff).max(), 1.0, "band level differences %s" % np.round(diff, 2))
            # The two precisions give the same result within float rounding.
            self.assertLess(np.abs(reference[32] - reference[64]).max(), 1e-4)

    def test_unity_shift_keeps_the_pitch(self):
        # Full wet signal with no shift: the engine resynthesizes the tone at its own pitch.
        _, x, y = render("--signal", "harmonic", "--freq", 220, "--seconds", 0.6, "--rate", 48000,
                         "--set", "12=26/52", "--set", "13=26/52", "--set", "19=1")
        settled = slice(9600, 28800)
        self.assertTrue(np.all(np.isfinite(y)))
        self.assertAlmostEqual(dominant_frequency(y[0][settled], 48000), 220, delta=220 * 0.02)
        level = 20 * np.log10(np.std(y[0][settled]) / np.std(x[0][settled]))
        self.assertLess(abs(level), 3.0)


def block_starts(total, block, splits):
    """Where the host starts its blocks: every `block` samples, restarting at each split."""
    starts, pos = [], 0
    while pos < total:
        starts.append(pos)
        end = min(total, pos + block)
        later = [s for s in splits if pos < s < end]
        pos = min(later) if later else end
    return starts


class BypassFadeTest(E2ETestCase):
    """Bypass on and off mid-stream: the output fades to zero over 10 ms from the toggle,
    stays silent to the end of that block, and fades in over 10 ms in the next block; in
    between, the bypassed output is the input itself."""

    need_host = True

    def check_toggle(self, rate, bits, block):
        on_at, off_at = int(rate * 0.1), int(rate * 0.3)
        common = ["--signal", "harmonic", "--seconds", 0.5, "--rate", rate, "--block", block,
                  "--precision", bits, *PASS_THROUGH]
        report, x, y = render(*common, "--bypass", "on@%d" % on_at, "--bypass", "off@%d" % off_at)
        # The same run without a bypass change (the repeated "off" splits the blocks alike).
        _, _, ref = render(*common, "--bypass", "off@%d" % on_at, "--bypass", "off@%d" % off_at)
        n = report["numSamples"]
        fade = int(round(rate * 0.01))
        starts = block_starts(n, block, [on_at, off_at])
        resume_on = next(s for s in starts if s > on_at)
        resume_off = next(s for s in starts if s > off_at)
        self.assertGreater(min(resume_on - on_at, resume_off - off_at), fade, "blocks too short for the test")
        x = np.vstack([as_precision(x[0], bits), as_precision(x[1], bits)])
        k = np.arange(fade)
        down, up = 1 - (k + 1) / fade, (k + 1) / fade
        tol = 2e-6 if bits == 64 else 2e-5

        np.testing.assert_array_equal(y[:, :on_at], ref[:, :on_at])
        np.testing.assert_allclose(y[:, on_at:on_at + fade], ref[:, on_at:on_at + fade] * down, rtol=0, atol=tol)
        np.testing.assert_array_equal(y[:, on_at + fade:resume_on], 0.0)
        np.testing.assert_allclose(y[:, resume_on:resume_on + fade], x[:, resume_on:resume_on + fade] * up,
                                   rtol=0, atol=tol)
        # Fully bypassed: each output channel is its input channel, sample for sample.
        np.testing.assert_array_equal(y[:, resume_on + fade:off_at], x[:, resume_on + fade:off_at])
        np.testing.assert_allclose(y[:, off_at:off_at + fade], x[:, off_at:off_at + fade] * down, rtol=0, atol=tol)
        np.testing.assert_array_equal(y[:, off_at + fade:resume_off], 0.0)
        # Processing again: the chain restarts from rest, so only the fade-in's bound is known.
        after = y[0, resume_off + fade:]
        peak = np.abs(after).max()
        self.assertGreater(peak, 0.05)
        self.assertTrue(np.all(np.abs(y[0, resume_off:resume_off + fade]) <= up * peak * 1.5 + tol))
        np.testing.assert_array_equal(y[1, resume_off:], y[0, resume_off:])

    def test_fades_10_ms_each_way(self):
        for rate, bits, block in ((48000, 32, 512), (44100, 64, 500)):
            with self.subTest(rate=rate, bits=bits, block=block):
                self.check_toggle(rate, bits, block)


class FactoryPresetTest(E2ETestCase):
    need_host = True

    def test_program_list_loads_factory_presets(self):
        # program -> plain values 1..49 the processor holds afterwards
        cases = {3: preset_plain(3), 7: preset_plain(7), 0: DEFAULT_PLAIN, 12: DEFAULT_PLAIN}
        for program, plain in cases.items():
            with self.subTest(program=program, name=PROGRAM_NAMES[program]):
                report, _, _ = render("--signal", "silence", "--seconds", 0.05, "--program", program)
                after = report["after"]
                self.assertEqual(after["currentProgram"], program)
                self.assertEqual(decode_state(after["componentState"]), plain)
                # The controller shows the same values to the host.
                shown = params_by_id(after["parameters"])
                for pid, title, flags, steps, default, strings in expected.PARAMETERS:
                    if pid == PARAM_ID_PRESET or pid >= 43:
                        continue
                    value = plain[pid - 1]
                    if steps:
                        norm = value / steps
                    else:
                        lo, hi = {8: (0, 100), 14: (0, 100), 18: (0, 100), 19: (0, 100)}[pid]
                        norm = (value - lo) / (hi - lo)
                    self.assertAlmostEqual(shown[pid]["value"], norm, places=5, msg=title)


class StateRoundTripTest(E2ETestCase):
    need_host = True

    def test_reopened_instance_has_the_same_state(self):
        report, _, _ = render("--signal", "harmonic", "--seconds", 0.1,
                              "--set-text", "10=Harmonizer", "--set", "19=0.37", "--set", "12=40/52",
                              "--set", "2=2/3", "--set", "43=1", "--set", "48=1", "--set", "20=3/24",
                              "--state-roundtrip")
        after, reopened = report["after"], report["reopened"]
        plain = decode_state(after["componentState"])
        for index, value in ((10, 1), (12, 40), (2, 2), (43, 1), (48, 1), (20, 3)):
            self.assertEqual(plain[index - 1], value, "parameter %d" % index)
        self.assertAlmostEqual(plain[19 - 1], 37, places=4)
        self.assertEqual(reopened["componentState"], after["componentState"])
        before = params_by_id(after["parameters"])
        for pid, p in params_by_id(reopened["parameters"]).items():
            with self.subTest(id=pid):
                self.assertAlmostEqual(p["value"], before[pid]["value"], places=6)


class LatencyTest(E2ETestCase):
    """The latency the host learns, with "Latency Notification" on: the engine's delay
    ("Responsive": 256 samples at 44.1/48 kHz) plus the converter stages above 65536 Hz."""

    need_host = True

    def test_reported_latency(self):
        # (rate, SRC Phase linear, latency) with "Vizav Eruzov" in "Responsive"
        cases = [(44100, 0, 256), (48000, 0, 256), (96000, 0, 8 + 512), (96000, 1, 62 + 512)]
        for rate, linear, latency in cases:
            with self.subTest(rate=rate, linear=linear):
                report, _, _ = render("--signal", "silence", "--seconds", 0.05, "--rate", rate,
                                      "--set", "48=1", "--set", "47=%d" % linear, "--state-roundtrip")
                self.assertEqual(report["latencyAtStart"], 0)  # notification off by default
                self.assertEqual(report["after"]["latency"], latency)
                self.assertEqual(report["reopened"]["latency"], latency)


class PitchShiftTest(E2ETestCase):
    """The demo's path: "Control Start" sets the shift while "Control" is 0."""

    need_host = True

    def test_control_start_shifts_the_tone(self):
        for start, ratio in ((38, 2.0), (33, 2 ** (7 / 12)), (14, 0.5)):  # "+12", "+7", "-12"
            with self.subTest(control_start=start):
                _, _, y = render("--signal", "sine", "--freq", 220, "--seconds", 0.6, "--rate", 48000,
                                 "--set", "12=%d/52" % start, "--set", "14=0")
                f = dominant_frequency(y[0][9600:28800], 48000)
                self.assertAlmostEqual(f / 220, ratio, delta=ratio * 0.02)


class UnsupportedRateTest(E2ETestCase):
    need_host = True

    def test_32000_hz_leaves_the_buffers_alone(self):
        # The host processes in place: a processor that writes nothing returns the input.
        # (The raw probe checks the same with separate, pre-filled output buffers.)
        for bits in (32, 64):
            with self.subTest(bits=bits):
                report, x, y = render("--signal", "noise", "--seconds", 0.1, "--rate", 32000,
                                      "--precision", bits, "--set", "19=0.5")
                np.testing.assert_array_equal(y, np.vstack([as_precision(x[0], bits), as_precision(x[1], bits)]))
                self.assertEqual(report["after"]["latency"], 0)


if __name__ == "__main__":
    unittest.main()
