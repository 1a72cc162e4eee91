"""The plug-in's editor in a real host: mirelo_host opens it (JUCE embeds it with XEmbed and
offers its run loop) on a private Xvfb and xdotool plays the user. Each deliverable's editor
opens, draws, closes and opens again; a dragged knob, a typed value, a custom-note menu and a
factory preset chosen from the settings menu reach the host; an open list closes on Escape and
on a click outside the editor, choosing nothing; zoom 150 % from the settings menu makes the
host's window 780 x 465; Japanese text is drawn with the bundled CJK font. Screenshots
(the panel, the open menu, the about box) are kept in the build tree (MIRELO_E2E_ARTEFACTS)."""

import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import BUNDLE, FLAVOR, E2ETestCase
from editor_host import EditorHost, Xvfb

ARTEFACTS = os.environ.get("MIRELO_E2E_ARTEFACTS", "")

# Where the controls sit, in points of the 520 x 310 panel at 100 %: left, top, width, height.
CONTROL_KNOB = (121, 94, 46, 46)  # parameter 14
CONTROL_FIELD = (119, 145, 50, 20)  # its value field
CUSTOM_TONIC_MENU = (86, 219, 40, 20)  # parameter 20
PARAM_CONTROL_START = 12
PARAM_CONTROL_END = 13
PARAM_CONTROL = 14
PARAM_CUSTOM_TONIC = 20
PARAM_LANGUAGE = 43
PARAM_ZOOM = 45
CUSTOM_NOTE_NAMES = ["%+d" % n if n else "0" for n in range(-12, 13)]
# The settings menu's rows: eight sub-menus (presets first, zoom fourth), "Reset", "About".
MENU_ROW = 20
PRESETS_ENTRY, ZOOM_ENTRY, ABOUT_ENTRY = 0, 3, 9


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


def differing_pixels(first, second, crop):
    """How many pixels of the crop (left, top, width, height) differ between two screenshots."""
    geometry = "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1])
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%",
                           first + "[" + geometry + "]", second + "[" + geometry + "]", "null:"],
                          capture_output=True, text=True, timeout=60)
    if done.returncode > 1:
        raise AssertionError("compare failed: " + done.stderr)
    return int(float(done.stderr.split()[0]))


def bundle_without_cjk_font(directory):
    """A copy of the bundle whose fonts lack the CJK one: Japanese there is missing glyphs."""
    copy = os.path.join(directory, os.path.basename(BUNDLE))
    shutil.copytree(BUNDLE, copy)
    fonts = os.path.join(copy, "Contents", "Resources", "Fonts")
    for name in os.listdir(fonts):
        if name.lower().startswith("ipa"):
            os.remove(os.path.join(fonts, name))
    return copy


def row_centre(menu, row):
    """The centre's y of a row of a menu list whose rectangle starts at top menu[1]."""
    return menu[1] + 1 + row * MENU_ROW + MENU_ROW // 2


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

    def open_editor(self, *options, **where):
        host = EditorHost(self.xvfb, *options, **where)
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

    def open_menu_by_click(self, host, x, y, button, name):
        """Clicks at (x, y) on the screen; returns the rectangle (left, top, width, height) of
        what opened there and the screenshots before and after."""
        before = self.artefact(name + "_before")
        opened = self.artefact(name)
        self.xvfb.xdotool("mousemove", x, y)
        host.pump(200)
        host.screenshot(before)
        self.xvfb.xdotool("click", button)
        host.pump(300)
        host.screenshot(opened)
        return changed_box(before, opened), before, opened

    def open_settings_menu(self, host, name="menu_open"):
        """Right-clicks the bare panel near its top left."""
        state = host.state()
        x, y = state["editorX"] + 12, state["editorY"] + 12
        menu, before, opened = self.open_menu_by_click(host, x, y, "3", name)
        self.assertLessEqual(abs(menu[0] - x), 2, "the menu opens at the pointer")
        return menu, before, opened

    def choose_from_sub_menu(self, host, menu, entry, row, name):
        """Opens the settings menu's sub-menu `entry` and clicks its row `row`."""
        self.xvfb.xdotool("mousemove", menu[0] + 20, row_centre(menu, entry), "click", "1")
        host.pump(300)
        self.keep_screenshot(host, name)
        sub_menu_top = menu[1] + entry * MENU_ROW
        self.xvfb.xdotool("mousemove", menu[0] + menu[2] + 15, sub_menu_top + 1 + row * MENU_ROW + MENU_ROW // 2,
                          "click", "1")
        host.pump(800)  # the menu fades before the choice counts

    def test_zoom_150_from_the_settings_menu_resizes_the_host_window(self):
        host = self.open_editor()
        menu, _, _ = self.open_settings_menu(host)
        self.choose_from_sub_menu(host, menu, ZOOM_ENTRY, 2, "zoom_menu")  # "150%"
        state = host.state()
        self.assertEqual(host.params()[PARAM_ZOOM]["value"], 0.5)
        self.assertEqual((state["editorWidth"], state["editorHeight"]), (780, 465))
        self.assertEqual((state["windowWidth"], state["windowHeight"]), (780, 465))
        path = self.keep_screenshot(host, "150")
        self.assertGreater(picture_spread(path, state), 0.02, "the editor's area is blank")

    def test_a_factory_preset_chosen_from_the_settings_menu_reaches_the_host(self):
        host = self.open_editor()
        menu, _, _ = self.open_settings_menu(host)
        self.choose_from_sub_menu(host, menu, PRESETS_ENTRY, 0, "preset_menu")  # "Half Down"
        params = host.params()
        # Its row: Control Start list index 25 of 0..52 ("-1"), Control End 13 ("-13").
        self.assertAlmostEqual(params[PARAM_CONTROL_START]["value"] * 52, 25, places=3)
        self.assertAlmostEqual(params[PARAM_CONTROL_END]["value"] * 52, 13, places=3)
        self.assertEqual((params[PARAM_CONTROL_START]["text"], params[PARAM_CONTROL_END]["text"]), ("-1", "-13"))
        self.keep_screenshot(host, "preset_chosen")

    def test_the_about_box_opens_from_the_settings_menu(self):
        host = self.open_editor()
        menu, before, _ = self.open_settings_menu(host)
        self.xvfb.xdotool("mousemove", menu[0] + 20, row_centre(menu, ABOUT_ENTRY), "click", "1")
        host.pump(800)
        about = self.keep_screenshot(host, "about")
        state = host.state()
        panel = (state["editorX"], state["editorY"], state["editorWidth"], state["editorHeight"])
        self.assertGreater(differing_pixels(before, about, panel), 20000, "the about box covers the panel")

    def test_a_custom_note_menu_changed_by_mouse_reaches_the_host(self):
        host = self.open_editor()
        state = host.state()
        current = round(host.params()[PARAM_CUSTOM_TONIC]["value"] * 24)
        x, y = centre(CUSTOM_TONIC_MENU, state)
        menu, _, _ = self.open_menu_by_click(host, x, y, "1", "note_menu")
        # The 25 notes do not fit the panel: the list scrolls, a scroll row above its first
        # shown row, with the current note near its middle.
        shown = (menu[3] - 2) // MENU_ROW - 2
        first = max(0, min(25 - shown, current - shown // 2))
        self.xvfb.xdotool("mousemove", x, row_centre(menu, 1), "click", "1")
        host.pump(800)
        chosen = host.params()[PARAM_CUSTOM_TONIC]
        self.assertNotEqual(first, current, "the first shown row is another note")
        self.assertAlmostEqual(chosen["value"] * 24, first, places=3)
        self.assertEqual(chosen["text"], CUSTOM_NOTE_NAMES[first])
        self.keep_screenshot(host, "note_chosen")

    def test_an_open_list_takes_escape_and_a_click_outside_closes_it(self):
        # The list holds keyboard and pointer while open, as popup menus do; neither way of
        # closing it chooses anything.
        host = self.open_editor()
        state = host.state()
        x, y = centre(CUSTOM_TONIC_MENU, state)
        outside = (state["editorX"] + state["editorWidth"] + 100, state["editorY"] + state["editorHeight"] + 100)
        before = host.params()[PARAM_CUSTOM_TONIC]["value"]
        for ending in ("Escape", "outside"):
            menu, closed_look, _ = self.open_menu_by_click(host, x, y, "1", "note_menu_" + ending)
            if ending == "outside":
                self.xvfb.xdotool("mousemove", *outside, "click", "1")
            else:
                self.xvfb.xdotool("key", ending)
            host.pump(500)  # the fade
            after = self.keep_screenshot(host, "note_menu_closed_" + ending)
            self.assertLess(differing_pixels(closed_look, after, menu), 50, ending + ": the list is closed")
            self.assertEqual(host.params()[PARAM_CUSTOM_TONIC]["value"], before, ending + " chooses nothing")

    def test_japanese_text_is_drawn_with_real_glyphs(self):
        # The same menu drawn by a copy of the bundle without its CJK font shows missing-glyph
        # boxes; with the font, the Japanese titles must look different.
        host = self.open_editor("--set", "%d=1" % PARAM_LANGUAGE)
        menu, _, japanese = self.open_settings_menu(host, "menu_japanese")
        host.close()
        with tempfile.TemporaryDirectory() as directory:
            host = self.open_editor("--set", "%d=1" % PARAM_LANGUAGE, bundle=bundle_without_cjk_font(directory))
            _, _, missing = self.open_settings_menu(host, "menu_japanese_missing_glyphs")
            host.close()
        self.assertGreater(differing_pixels(japanese, missing, menu), 200,
                           "the Japanese titles are drawn as missing glyphs")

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
