"""The plug-in's editor in a real host: mirelo_host opens it (JUCE embeds it with XEmbed and
offers its run loop) on a private Xvfb and xdotool plays the user. Each deliverable's editor
opens, draws, closes and opens again; a dragged knob and a typed value reach the host; zoom
150 % from its settings menu makes the host's window 780 x 465. Screenshots are kept in the
build tree (MIRELO_E2E_ARTEFACTS)."""

import os
import subprocess
import unittest

from e2e_support import FLAVOR, E2ETestCase
from editor_host import EditorHost, Xvfb

ARTEFACTS = os.environ.get("MIRELO_E2E_ARTEFACTS", "")

# Where the controls sit, in points of the 520 x 310 panel at 100 %: left, top, width, height.
CONTROL_KNOB = (121, 94, 46, 46)  # parameter 14
CONTROL_FIELD = (119, 145, 50, 20)  # its value field
PARAM_CONTROL = 14
PARAM_ZOOM = 45


def centre(box, state, zoom=1.0):
    left, top, width, height = box
    return (state["editorX"] + int((left + width / 2) * zoom), state["editorY"] + int((top + height / 2) * zoom))


def changed_box(before, after):
    """The bounding box (left, top, width, height) of what differs between two screenshots."""
    done = subprocess.run(["convert", before, after, "-compose", "difference", "-composite",
                           "-threshold", "1%", "-trim", "-format", "%w %h %X %Y", "info:"],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("convert failed: " + done.stderr)
    width, height, left, top = done.stdout.split()
    return int(left), int(top), int(width), int(height)


def picture_spread(path, state):
    """Standard deviation of the editor's area in a screenshot: near 0 when nothing is drawn."""
    crop = "%dx%d+%d+%d" % (state["editorWidth"], state["editorHeight"], state["editorX"], state["editorY"])
    done = subprocess.run(["convert", path, "-crop", crop, "+repage", "-colorspace", "Gray",
                           "-format", "%[fx:standard_deviation]", "info:"],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("convert failed: " + done.stderr)
    return float(done.stdout)


class EditorTest(E2ETestCase):
    need_host = True

    def setUp(self):
        super().setUp()
        self.xvfb = Xvfb()
        self.addCleanup(self.xvfb.close)

    def open_editor(self, *options):
        host = EditorHost(self.xvfb, *options)
        self.addCleanup(host.close)
        if not host.ready["editor"]:
            self.fail("the plug-in's editor is missing: createView gave the host no view")
        return host

    def artefact(self, name):
        directory = ARTEFACTS or os.path.join(os.getcwd(), "artefacts")
        return os.path.join(directory, "editor_%s_%s.png" % (FLAVOR, name))

    def keep_screenshot(self, host, name):
        path = self.artefact(name)
        host.screenshot(path)
        return path

    def test_opens_at_its_size_and_draws(self):
        host = self.open_editor()
        state = host.state()
        self.assertEqual((state["editorWidth"], state["editorHeight"]), (520, 310))
        self.assertEqual((state["windowWidth"], state["windowHeight"]), (520, 310))
        path = self.keep_screenshot(host, "100")
        self.assertGreater(picture_spread(path, state), 0.02, "the editor's area is blank")
        self.assertEqual(host.close(), 0)

    def test_closed_and_opened_again(self):
        host = self.open_editor()
        for attempt in range(2):
            self.assertTrue(host.command("close")["ok"])
            state = host.command("open")
            self.assertTrue(state["editor"], "opened again, time %d" % (attempt + 1))
            self.assertEqual((state["editorWidth"], state["editorHeight"]), (520, 310))
        path = self.keep_screenshot(host, "reopened")
        self.assertGreater(picture_spread(path, state), 0.02, "the editor's area is blank")
        self.assertEqual(host.close(), 0)

    def test_zoom_150_from_the_settings_menu_resizes_the_host_window(self):
        host = self.open_editor()
        state = host.state()
        # A right click on the bare panel opens the settings menu there, one 20-point row per
        # entry: "Zoom" is the fourth; its sub-menu opens beside it with "150%" third.
        x, y = state["editorX"] + 12, state["editorY"] + 12
        before = self.artefact("menu_closed")
        opened = self.artefact("menu_open")
        self.xvfb.xdotool("mousemove", x, y)
        host.pump(200)
        host.screenshot(before)
        self.xvfb.xdotool("click", "3")
        host.pump(300)
        host.screenshot(opened)
        left, top, width, _ = changed_box(before, opened)
        self.assertLessEqual(abs(left - x), 2, "the menu opens at the pointer")
        self.xvfb.xdotool("mousemove", x + 20, top + 1 + 3 * 20 + 10, "click", "1")
        host.pump(300)
        self.keep_screenshot(host, "zoom_menu")
        self.xvfb.xdotool("mousemove", left + width + 15, top + 3 * 20 + 1 + 2 * 20 + 10, "click", "1")
        host.pump(800)  # the menu fades before the choice counts
        state = host.state()
        self.assertEqual(host.params()[PARAM_ZOOM]["value"], 0.5)
        self.assertEqual((state["editorWidth"], state["editorHeight"]), (780, 465))
        self.assertEqual((state["windowWidth"], state["windowHeight"]), (780, 465))
        path = self.keep_screenshot(host, "150")
        self.assertGreater(picture_spread(path, state), 0.02, "the editor's area is blank")

    def test_opens_at_the_saved_zoom(self):
        host = self.open_editor("--set", "%d=0.5" % PARAM_ZOOM)
        state = host.state()
        self.assertEqual((state["editorWidth"], state["editorHeight"]), (780, 465))
        self.assertEqual((state["windowWidth"], state["windowHeight"]), (780, 465))
        path = self.keep_screenshot(host, "150_at_open")
        self.assertGreater(picture_spread(path, state), 0.02, "the editor's area is blank")

    def test_dragging_a_knob_reaches_the_host(self):
        host = self.open_editor()
        state = host.state()
        before = host.params()[PARAM_CONTROL]["value"]
        x, y = centre(CONTROL_KNOB, state)
        moves = []
        for step in range(1, 7):
            moves += ["mousemove", x, y - 10 * step]
        self.xvfb.xdotool("mousemove", x, y, "mousedown", "1", *moves, "mouseup", "1")
        host.pump(300)
        after = host.params()[PARAM_CONTROL]["value"]
        self.assertGreater(after, before + 0.1, "a 60 pixel drag up turns the knob up")
        kinds = [c["kind"] for c in host.changes(PARAM_CONTROL)]
        self.assertIn("value", kinds)
        self.assertEqual(kinds[0], "begin", "the gesture begins before the first value")
        self.assertEqual(kinds[-1], "end")
        self.keep_screenshot(host, "knob_dragged")

    def test_typing_a_value_reaches_the_host(self):
        host = self.open_editor()
        state = host.state()
        x, y = centre(CONTROL_FIELD, state)
        host_focus = self.xvfb.xdotool("getwindowfocus", "-f")
        self.xvfb.xdotool("mousemove", x, y, "click", "1")  # edits with all the text selected
        host.pump(200)
        self.assertNotEqual(self.xvfb.xdotool("getwindowfocus", "-f"), host_focus,
                            "the editing field takes the keyboard")
        self.xvfb.xdotool("type", "37.5")
        self.xvfb.xdotool("key", "Return")
        host.pump(300)
        control = host.params()[PARAM_CONTROL]
        self.assertAlmostEqual(control["value"], 0.375, places=3)
        self.assertEqual(control["text"], "37.50")
        self.keep_screenshot(host, "value_typed")
        self.assertEqual(self.xvfb.xdotool("getwindowfocus", "-f"), host_focus,
                         "the keyboard goes back to the host after the edit")


if __name__ == "__main__":
    unittest.main()
