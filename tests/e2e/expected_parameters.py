"""The 33 parameters the controller must publish, in order: (id, title, flags, step count,
default normalized value, value strings of list parameters)."""

K_CAN_AUTOMATE = 1
K_IS_LIST = 8
K_IS_PROGRAM_CHANGE = 1 << 15
K_IS_BYPASS = 1 << 16

AUTO_LIST = K_CAN_AUTOMATE | K_IS_LIST

INPUT_SOURCES = ["Left", "Right", "Avg L+R", "Sum L+R"]
EFFECT_TYPES = ["Vizav Eruzov", "Harmonizer"]
PROCESS_MODES = ["Responsive", "Stable", "Maximum"]
PITCH_STEPS = (["-48", "-36"] + ["%+d" % i if i else "0" for i in range(-24, 25)] + ["+36", "+48"])
HARMONY_KEYS = ["A (Rel. Major: C)", "A# (Rel. Major: C#)", "B (Rel. Major: D)", "C (Rel. Major: D#)",
                "C# (Rel. Major: E)", "D (Rel. Major: F)", "D# (Rel. Major: F#)", "E (Rel. Major: G)",
                "F (Rel. Major: G#)", "F# (Rel. Major: A)", "G (Rel. Major: A#)", "G# (Rel. Major: B)"]
HARMONY_SCALES = ["Natural Minor -3rd", "Harm. Minor -3rd", "Melodic Minor -3rd", "Minor Triad -",
                  "Rel. Major Triad -", "Natural Minor +3rd", "Harm. Minor +3rd", "Melodic Minor +3rd",
                  "Minor Triad +", "Rel. Major Triad +", "Custom Scale"]
TRACK_MODES = ["Linear", "Curve", "Stepped"]
CUSTOM_NOTES = ["%+d" % i if i else "0" for i in range(-12, 13)]
CUSTOM_TITLES = ["Custom Tonic", "Custom b2nd", "Custom 2nd", "Custom b3rd", "Custom 3rd", "Custom 4th",
                 "Custom b5th", "Custom 5th", "Custom b6th", "Custom 6th", "Custom b7th", "Custom 7th"]

PARAMETERS = [
    (0x70727374, "Factory Preset", K_IS_LIST | K_IS_PROGRAM_CHANGE, 23, 0.0, None),
    (1, "Bypass", K_CAN_AUTOMATE | K_IS_BYPASS, 1, 0.0, None),
    (2, "Input Source", AUTO_LIST, 3, 0.0, INPUT_SOURCES),
    (8, "Gate Threshold", K_CAN_AUTOMATE, 0, 0.5, None),
    (10, "Type", AUTO_LIST, 1, 0.0, EFFECT_TYPES),
    (11, "Process Mode", AUTO_LIST, 2, 0.0, PROCESS_MODES),
    (12, "Control Start", AUTO_LIST, 52, 0.0, PITCH_STEPS),
    (13, "Control End", AUTO_LIST, 52, 0.0, PITCH_STEPS),
    (14, "Control", K_CAN_AUTOMATE, 0, 0.0, None),
    (15, "Harmony Key", AUTO_LIST, 11, 0.0, HARMONY_KEYS),
    (16, "Harmony Scale", AUTO_LIST, 10, 0.0, HARMONY_SCALES),
    (17, "Track Mode", AUTO_LIST, 2, 0.0, TRACK_MODES),
    (18, "Attack Sens", K_CAN_AUTOMATE, 0, 0.5, None),
    (19, "Mix", K_CAN_AUTOMATE, 0, 1.0, None),
] + [(20 + i, title, AUTO_LIST, 24, 0.0, CUSTOM_NOTES) for i, title in enumerate(CUSTOM_TITLES)] + [
    (43, "Language", K_IS_LIST, 1, 0.0, ["English", "Japanese"]),
    (44, "Shows Tooltips", 0, 1, 0.0, None),
    (45, "Zoom", K_IS_LIST, 4, 0.0, ["100%", "125%", "150%", "175%", "200%"]),
    (46, "Knob Mode", K_IS_LIST, 1, 0.0, ["Linear", "Circular"]),
    (47, "SRC Phase", K_IS_LIST, 1, 0.0, ["Minimum Phase", "Linear Phase"]),
    (48, "Latency Notification", 0, 1, 0.0, None),
    (49, "Cyclic Clear Caches (during no input)", 0, 1, 0.0, None),
]

assert len(PARAMETERS) == 33
assert len(PITCH_STEPS) == 53 and PITCH_STEPS[2] == "-24" and PITCH_STEPS[26] == "0" and PITCH_STEPS[50] == "+24"
assert len(CUSTOM_NOTES) == 25 and CUSTOM_NOTES[12] == "0"
