"""The "Harmonizer" through the built bundle in the host: a melody of steady notes in
A minor, note by note, against the harmony table; the track modes, a key change, the
custom scale and the factory presets that select harmonizer settings.

The notes have whole periods in detector samples at 48000 Hz (the detector decides whole
periods), within a few cents of the equal-tempered notes, so that the expected ratio of
every note is known exactly; the engine then applies that ratio quantised to its window
length (the "effective" ratio, up to 2.5 cents off)."""

import os
import tempfile
import unittest

import numpy as np

import harmony_reference as ref
from e2e_support import E2ETestCase, render
from pitch_measure import cents, fundamental, harmonic_notes, write_wav

RATE = 48000
NOTE_SECONDS = 0.4
ENGINE_LATENCY = 256  # "Responsive" at 48000 Hz

# A3 C4 E4 F4 D4 G4 as periods in samples at 48000 Hz (220.18, 262.30, 328.77, 350.36,
# 294.48 and 393.44 Hz).
MELODY = [218, 183, 146, 137, 163, 122]
# "Natural Minor +3rd" in A: A and E, D up a minor third, C, F and G up a major third.
NATURAL_MINOR_UP_IN_A = [3, 4, 3, 4, 3, 4]
# Between C and C# of key A (a fifth and seven tenths of the way), where the map's
# ratio falls from +4 to +3 semitones: the track modes differ there.
BETWEEN_NOTES = [181, 176]

SCALE_NATURAL_MINOR_UP = 5
SCALE_CUSTOM = 10
KEY_A, KEY_C = 0, 3

HARMONIZER = ["--set-text", "10=Harmonizer", "--set", "12=26/52", "--set", "14=0"]  # no "Control" shift


def settings(scale=None, mode=None, key=None, at=0):
    args = []
    for pid, value, steps in ((16, scale, 10), (17, mode, 2), (15, key, 11)):
        if value is not None:
            args += ["--set", "%d=%d/%d@%d" % (pid, value, steps, at)]
    return args


def custom_notes(shifts, at=0):
    """The twelve "Custom ..." parameters (20 .. 31) set to signed semitone shifts."""
    return sum((["--set", "%d=%d/24@%d" % (20 + i, s + 12, at)] for i, s in enumerate(shifts)), [])


def note_freqs(periods):
    return [RATE / p for p in periods]


class HarmonyRender:
    """One render of a note sequence; measures the ratio of every note, output over input,
    on its steady part (after the engine's latency, skipping the onset)."""

    def __init__(self, periods, *args, precision=32):
        self.periods = list(periods)
        signal = harmonic_notes(note_freqs(self.periods), NOTE_SECONDS, RATE)
        with tempfile.TemporaryDirectory(prefix="mirelo_e2e_") as tmp:
            path = os.path.join(tmp, "melody.wav")
            write_wav(path, signal, RATE)
            self.report, self.x, self.y = render("--input", path, "--rate", RATE, "--block", 512,
                                                 "--precision", precision, *HARMONIZER, *args)

    def note_start(self, index):
        return int(round(index * NOTE_SECONDS * RATE))

    def steady(self, index):
        start = self.note_start(index) + ENGINE_LATENCY
        return slice(start + int(0.12 * RATE), start + int(0.38 * RATE))

    def ratio_cents(self, index, lo_ratio=1.1, hi_ratio=1.4, channel=0):
        """Cents between the output's and the input's fundamental for note `index`; the output
        fundamental is searched between lo_ratio and hi_ratio times the input's (by default
        around a third above)."""
        f = RATE / self.periods[index]
        part = self.steady(index)
        f_in = fundamental(self.x[0][part], RATE, 0.95 * f, 1.05 * f)
        f_out = fundamental(self.y[channel][part], RATE, lo_ratio * f_in, hi_ratio * f_in)
        return cents(f_out / f_in)


def expected_cents(period, key, y, mode):
    return cents(ref.effective_ratio(ref.harmony_ratio(period, RATE, key, y, mode)))


class HarmonyTestCase(E2ETestCase):
    need_host = True

    def assert_notes(self, run, indices, key, y, mode, tolerance=1.0, lo_ratio=1.1, hi_ratio=1.4):
        for index in indices:
            period = run.periods[index]
            with self.subTest(note=index, period=period, key=key, mode=mode):
                measured = run.ratio_cents(index, lo_ratio, hi_ratio)
                self.assertAlmostEqual(measured, expected_cents(period, key, y, mode), delta=tolerance)


class HarmonyScaleTest(HarmonyTestCase):
    def test_natural_minor_third_above_in_a(self):
        # "Stepped" holds the table's interval on each note.
        run = HarmonyRender(MELODY, *settings(SCALE_NATURAL_MINOR_UP, ref.STEPPED, KEY_A))
        self.assertTrue(np.all(np.isfinite(run.y)))
        for index, semitones in enumerate(NATURAL_MINOR_UP_IN_A):
            with self.subTest(note=index):
                measured = run.ratio_cents(index)
                # The window length quantises the ratio by up to 2.5 cents.
                self.assertAlmostEqual(measured, 100 * semitones, delta=3.0)
        self.assert_notes(run, range(len(MELODY)), KEY_A, ref.scale_map(SCALE_NATURAL_MINOR_UP), ref.STEPPED)
        np.testing.assert_array_equal(run.y[1], run.y[0])

    def test_track_modes_between_the_scale_notes(self):
        # On the scale's notes all three modes give the table's interval (a note's period
        # rounding moves the glides by a few cents); between C and C# of the key "Linear"
        # and "Curve" glide from +4 towards +3 semitones, "Stepped" keeps the nearer note's.
        y = ref.scale_map(SCALE_NATURAL_MINOR_UP)
        periods = MELODY[:2] + BETWEEN_NOTES
        between = {}
        for mode in (ref.LINEAR, ref.CURVE, ref.STEPPED):
            run = HarmonyRender(periods, *settings(SCALE_NATURAL_MINOR_UP, mode, KEY_A))
            self.assert_notes(run, range(len(periods)), KEY_A, y, mode)
            between[mode] = [run.ratio_cents(i) for i in (2, 3)]
        linear, curve, stepped = between[ref.LINEAR], between[ref.CURVE], between[ref.STEPPED]
        self.assertAlmostEqual(stepped[0], 400, delta=3.0)  # nearer to C
        self.assertAlmostEqual(stepped[1], 300, delta=3.0)  # nearer to C#
        self.assertTrue(stepped[0] - 10 > curve[0] > linear[0] + 5, between)  # 402, 386, 375 cents
        self.assertTrue(stepped[1] + 10 < curve[1] < linear[1] - 5, between)  # 298, 320, 331 cents

    def test_far_notes_fold_into_the_octave_of_the_key(self):
        # A2 and D3 (two and one octave below), C5 and C6 (one and two octaves above the
        # octave from A 440): the intervals of A, D and C.
        periods = [436, 327, 92, 46]  # 110.09, 146.79, 521.74, 1043.48 Hz
        run = HarmonyRender(periods, *settings(SCALE_NATURAL_MINOR_UP, ref.STEPPED, KEY_A))
        self.assertEqual([round(run.ratio_cents(i) / 100) for i in range(len(periods))], [3, 3, 4, 4])
        self.assert_notes(run, range(len(periods)), KEY_A, ref.scale_map(SCALE_NATURAL_MINOR_UP), ref.STEPPED)

    def test_control_interval_on_top_and_its_limit(self):
        # "Control Start" "+36" adds three octaves to the third; "+48" would give 16 times
        # the third, which is limited to 16.
        periods = [436, 218]  # A2, A3: a third up each
        for start, ratio in ((51, 8 * 2 ** (3 / 12)), (52, 16.0)):
            run = HarmonyRender(periods, *settings(SCALE_NATURAL_MINOR_UP, ref.STEPPED, KEY_A),
                                "--set", "12=%d/52" % start)
            for index in range(len(periods)):
                with self.subTest(control_start=start, note=index):
                    measured = run.ratio_cents(index, 0.95 * ratio, 1.05 * ratio)
                    self.assertAlmostEqual(measured, cents(ref.effective_ratio(ratio)), delta=1.0)

    def test_key_change_moves_the_tonic(self):
        # The melody twice, the key going from A to C at the start of the second pass:
        # A now takes +4, C +3, F and G +3.  In 64 bit, for the double frame.
        second = len(MELODY) * int(round(NOTE_SECONDS * RATE))
        run = HarmonyRender(MELODY * 2, *settings(SCALE_NATURAL_MINOR_UP, ref.STEPPED, KEY_A),
                            *settings(key=KEY_C, at=second), precision=64)
        y = ref.scale_map(SCALE_NATURAL_MINOR_UP)
        count = len(MELODY)
        self.assert_notes(run, range(count), KEY_A, y, ref.STEPPED)
        self.assert_notes(run, range(count, 2 * count), KEY_C, y, ref.STEPPED)
        in_c = [round(run.ratio_cents(i) / 100) for i in range(count, 2 * count)]
        self.assertEqual(in_c, [4, 3, 3, 3, 3, 3])

    def test_custom_scale(self):
        # Custom notes all "0" from the start: nothing changes while "Natural Minor +3rd" is
        # selected; selecting "Custom Scale" then keeps the input pitch on every note.
        second = len(MELODY) * int(round(NOTE_SECONDS * RATE))
        run = HarmonyRender(MELODY * 2, *settings(SCALE_NATURAL_MINOR_UP, ref.STEPPED, KEY_A),
                            *custom_notes([0] * 12), *settings(scale=SCALE_CUSTOM, at=second))
        count = len(MELODY)
        self.assert_notes(run, range(count), KEY_A, ref.scale_map(SCALE_NATURAL_MINOR_UP), ref.STEPPED)
        for index in range(count, 2 * count):
            with self.subTest(note=index):
                self.assertAlmostEqual(run.ratio_cents(index, 0.8, 1.25), 0.0, delta=1.0)


class HarmonyPresetTest(HarmonyTestCase):
    """The factory presets that select the harmonizer, checked loosely: their scale's
    interval on every note of the melody ("Linear" track mode, key A, no control shift)."""

    def test_harmony_presets(self):
        arabic = [-4, -4, -4, -3, -4, -4, -4, -3, -3, -3, -3, -4]  # its "Custom ..." notes
        # "Flat Pitch" moves every note of the key to the tonic ("Control" in the middle of
        # -12 .. +12 adds nothing); "Linear" glides there as the notes are a few cents off.
        flat = [0, -1, -2, -3, -4, -5, -6, 5, 4, 3, 2, 1]
        # program -> (harmony map, output fundamental's range over the input's)
        cases = {
            4: (ref.scale_map(0), 0.7, 0.95),  # "Harmony -3rd": "Natural Minor -3rd"
            6: (ref.scale_map(SCALE_CUSTOM, arabic), 0.7, 0.95),  # "Arabic Scale -3rd"
            7: (ref.scale_map(SCALE_CUSTOM, flat), 0.6, 1.45),  # "Flat Pitch"
        }
        for program, (y, lo_ratio, hi_ratio) in cases.items():
            with self.subTest(program=program):
                run = HarmonyRender(MELODY, "--program", program)
                self.assert_notes(run, range(len(MELODY)), KEY_A, y, ref.LINEAR, tolerance=5.0,
                                  lo_ratio=lo_ratio, hi_ratio=hi_ratio)

    def test_third_above_mixed_with_the_input(self):
        # "Harmony +3rd Mix": Mix 50 keeps the dry note and the third above at full level
        # each (the same wet level as at Mix 100, the dry at the input's level).
        mixed = HarmonyRender(MELODY, "--program", 5)
        wet_only = HarmonyRender(MELODY, "--program", 5, "--set", "19=1")
        y = ref.scale_map(SCALE_NATURAL_MINOR_UP)
        for index, period in enumerate(MELODY):
            with self.subTest(note=index):
                part = mixed.steady(index)
                f = RATE / period
                # Fundamentals only: the harmonics of the two tones lie close together.
                dry = fundamental(mixed.y[0][part], RATE, 0.97 * f, 1.03 * f, harmonics=1)
                wet = fundamental(mixed.y[0][part], RATE, 1.1 * f, 1.4 * f, harmonics=1)
                self.assertAlmostEqual(cents(dry / f), 0.0, delta=2.0)
                self.assertAlmostEqual(cents(wet / dry), expected_cents(period, KEY_A, y, ref.LINEAR), delta=2.0)
                level = lambda signal, hz: peak_level(signal[part], hz)  # noqa: E731
                self.assertAlmostEqual(level(mixed.y[0], dry), level(mixed.x[0], dry), delta=0.5)
                self.assertAlmostEqual(level(mixed.y[0], wet), level(wet_only.y[0], wet), delta=0.5)


def peak_level(x, f):
    """Level in dB of the spectral peak at f Hz (zero-padded Hann spectrum)."""
    size = 8 * len(x)
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), size))
    i = int(round(f * size / RATE))
    return 20 * np.log10(spectrum[i - 4:i + 5].max())


if __name__ == "__main__":
    unittest.main()
