"""What the "Harmonizer" should do to a steady note, worked out independently from the
harmony table: the note's period in detector samples, folded into the octave above the
key's tonic, looked up in the scale's 13-point map by the track mode."""

import numpy as np

REFERENCE_PITCH = 440.0  # key 0 is A

# Harmony interval in signed semitones (below: negative) for the note k semitones above the
# tonic (k = 0 .. 12), by "Harmony Scale" list index 0 .. 9, written out by hand from the scale
# definitions; 10 is "Custom Scale".
SCALE_INTERVALS = [
    [-4, -4, -4, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4],  # "Natural Minor -3rd"
    [-4, -4, -3, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4],  # "Harm. Minor -3rd"
    [-3, -4, -3, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4],  # "Melodic Minor -3rd"
    [-5, -4, -4, -3, -3, -3, -4, -4, -3, -3, -3, -4, -4],  # "Minor Triad -"
    [-4, -4, -4, -5, -3, -3, -4, -4, -3, -3, -3, -4, -4],  # "Rel. Major Triad -"
    [3, 3, 3, 4, 3, 3, 3, 3, 4, 4, 4, 3, 3],  # "Natural Minor +3rd"
    [3, 3, 3, 4, 3, 3, 3, 4, 4, 4, 4, 3, 3],  # "Harm. Minor +3rd"
    [3, 3, 3, 4, 3, 4, 3, 3, 3, 3, 4, 3, 3],  # "Melodic Minor +3rd"
    [3, 3, 3, 4, 3, 3, 3, 5, 4, 4, 4, 3, 3],  # "Minor Triad +"
    [3, 3, 3, 4, 3, 3, 3, 3, 4, 4, 5, 3, 3],  # "Rel. Major Triad +"
]
CUSTOM_SCALE = 10

LINEAR, CURVE, STEPPED = 0, 1, 2


def scale_map(scale, custom_shifts=None):
    """Harmony ratios y[0 .. 12] of a "Harmony Scale" index (custom: twelve signed shifts)."""
    semitones = custom_shifts if scale == CUSTOM_SCALE else SCALE_INTERVALS[scale][:12]
    y = [2.0 ** (s / 12.0) for s in semitones]
    return np.array(y + [y[0]])


def map_pitch(p, y, mode):
    """Harmony ratio for a pitch p in [1, 2] relative to the tonic."""
    x = 2.0 ** (np.arange(13) / 12.0)
    if mode == STEPPED:
        k = max(1, int(np.searchsorted(x, p)))
        return y[k] if abs(p - x[k - 1]) > abs(p - x[k]) else y[k - 1]
    j = min(11, max(0, int(np.searchsorted(x, p)) - 1))
    t = (p - x[j]) / (x[j + 1] - x[j])
    f = t if mode == LINEAR else 3 * t * t - 2 * t ** 3
    return y[j] + f * (y[j + 1] - y[j])


def fold(p):
    while p > 2.0:
        p *= 0.5
    while p < 1.0:
        p *= 2.0
    return p


def harmony_ratio(period, detector_rate, key, y, mode):
    """The ratio for a note whose period is `period` detector samples (a whole number)."""
    tonic_period = detector_rate / (REFERENCE_PITCH * 2.0 ** (key / 12.0))
    return map_pitch(fold(tonic_period / period), y, mode)


def effective_ratio(ratio, rate_multiple=1, base_window=256, frame=2048):
    """The ratio the engine applies ("Responsive" sizes by default): its synthesis window
    length L (base_window samples at ratio 1, growing with the ratio up to the frame size
    at 8) over a whole number of output samples."""
    if ratio <= 1.0:
        length = base_window * rate_multiple
    elif ratio >= 8.0:
        length = frame * rate_multiple
    else:
        length = int(np.floor(base_window * ratio + 0.5)) * rate_multiple
    return length / np.floor(length / ratio + 0.5)
