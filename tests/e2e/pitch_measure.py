"""Test signals written as WAV files for the host's --input, and a precise pitch
measurement of steady harmonic tones (a fraction of a cent on a few tenths of a second)."""

import struct

import numpy as np


def write_wav(path, x, rate):
    """Mono 32-bit float WAV (the host reads it into every input channel)."""
    data = np.asarray(x, dtype="<f4").tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 3, 1, rate, rate * 4, 4, 32)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def harmonic_notes(freqs, note_seconds, rate, amp=0.4, harmonics=5, ramp_seconds=0.005):
    """Steady harmonic tones (partials at 1/k) one after the other, each faded in and out
    over a few milliseconds so that the note changes do not click."""
    n = int(round(note_seconds * rate))
    k = np.arange(1, harmonics + 1)
    t = np.arange(n) / rate
    ramp = int(round(ramp_seconds * rate))
    envelope = np.ones(n)
    envelope[:ramp] = np.linspace(0.0, 1.0, ramp, endpoint=False)
    envelope[n - ramp:] = envelope[:ramp][::-1]
    notes = []
    for f in freqs:
        tone = (np.sin(2 * np.pi * f * np.outer(t, k)) / k).sum(axis=1)
        notes.append(amp * envelope * tone / np.abs(tone).max())
    return np.concatenate(notes)


def _peak_near(spectrum, bin_hz, f, width):
    """Frequency and magnitude of the largest bin within f +- width, refined by a parabola
    through the log magnitudes of its neighbours."""
    lo = max(1, int(np.floor((f - width) / bin_hz)))
    hi = min(len(spectrum) - 2, int(np.ceil((f + width) / bin_hz)))
    i = lo + int(np.argmax(spectrum[lo:hi + 1]))
    a, b, c = np.log(spectrum[i - 1:i + 2] + 1e-300)
    offset = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c < 0 else 0.0
    return (i + offset) * bin_hz, spectrum[i]


def fundamental(x, rate, lo, hi, harmonics=4, pad=8):
    """Fundamental of a steady harmonic tone whose fundamental lies in [lo, hi] Hz: the
    strongest peak there, refined with the peaks of its first harmonics (weighted by level),
    each searched within 2 % of its place."""
    n = len(x)
    size = 1 << int(np.ceil(np.log2(n * pad)))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(n), size))
    bin_hz = rate / size
    f1, level = _peak_near(spectrum, bin_hz, 0.5 * (lo + hi), 0.5 * (hi - lo))
    estimates, weights = [f1], [level]
    for k in range(2, harmonics + 1):
        if k * f1 > 0.45 * rate:
            break
        # Close to k * f1 only: a weak partial can have stronger neighbours a few Hz away.
        fk, level = _peak_near(spectrum, bin_hz, k * f1, 0.02 * k * f1)
        estimates.append(fk / k)
        weights.append(level)
    return float(np.average(estimates, weights=weights))


def cents(ratio):
    return 1200.0 * np.log2(ratio)
