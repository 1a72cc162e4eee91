"""The demo's renders (scripts/demo.sh --render-only) with the bundle under test: the
script runs, writes its WAV files and prints the pitches it should."""

import os
import re
import subprocess
import tempfile
import unittest

from e2e_support import BUNDLE, HOST, E2ETestCase, tool_env

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "demo.sh")


class DemoTest(E2ETestCase):
    need_host = True

    def test_demo_renders(self):
        with tempfile.TemporaryDirectory(prefix="mirelo_demo_") as out:
            env = tool_env()
            env.update({"DEMO_HOST": HOST, "DEMO_BUNDLE": BUNDLE, "OUT_DIR": out})
            done = subprocess.run(["bash", DEMO, "--render-only"], capture_output=True, text=True,
                                  env=env, timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
            for name in ("demo.wav", "melody.wav", "melody_harmony.wav"):
                self.assertGreater(os.path.getsize(os.path.join(out, name)), 100000, name)
        text = done.stdout
        self.assertIn("Type Vizav Eruzov, Control Start +7, Control End +12, Control 100.00, Mix 100.00", text)
        # The "Control" steps: measured against the expected shift.
        steps = re.findall(r"\(([+-][0-9.]+) semitones; expected ([+-][0-9.]+)\)", text)
        self.assertEqual(len(steps), 3, text)
        for measured, expected in steps:
            self.assertAlmostEqual(float(measured), float(expected), delta=0.05)
        # The harmony of each note of the melody: thirds above from the scale.
        harmony = re.findall(r"^\s+([A-G]\d)\s.*\(([+-][0-9.]+) semitones\)$", text, re.M)
        self.assertEqual([note for note, _ in harmony], ["A3", "C4", "E4", "F4", "D4", "G4"], text)
        for (note, measured), semitones in zip(harmony, (3, 4, 3, 4, 3, 4)):
            self.assertAlmostEqual(float(measured), semitones, delta=0.05, msg=note)


if __name__ == "__main__":
    unittest.main()
