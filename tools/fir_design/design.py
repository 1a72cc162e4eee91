#!/usr/bin/python3
"""Designs the converter-stage FIR kernels and the 147:160 polyphase table and writes them as
C++ source into dsp/conditioning/. Run by hand after changing a design:

    /usr/bin/python3 tools/fir_design/design.py [--check]

Needs python3-numpy and python3-scipy. --check prints the measured figures only.
"""
import os
import sys

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "dsp", "conditioning")

# (name, factor, kernel block B, family)
TYPES = [
    ("kResamplerUp2", 2, 64, "oversampling"),
    ("kResamplerUp4", 4, 128, "oversampling"),
    ("kResamplerUp8", 8, 256, "oversampling"),
    ("kResamplerRate16", 16, 512, "rate"),
    ("kResamplerRate8", 8, 256, "rate"),
    ("kResamplerRate4", 4, 128, "rate"),
    ("kResamplerRate2", 2, 64, "rate"),
]

# Per family, in units of the lower rate: the DC gain each kernel is scaled to, and for the
# linear-phase kernels the bounds a linear programme holds them to (hard: (from, to, lowest dB or
# None for a magnitude bound, highest dB)) while it pushes the stop band (soft: (from, to, dB))
# as far below its bound as it can. Hard bounds sit a little inside the figures they stand for.
FAMILY = {
    "rate": dict(dc_linear=0.99767, dc_minimum=0.99770,
                 hard=[(0, 0.40, -0.0204, 0.0049), (0.42, 0.42, -0.049, -0.031),
                       (0.4675, 0.4675, -3, 0.1), (0.4685, 0.4685, -20, -3),
                       (0.5, 0.5, -10.93, -10.87), (0.5, 0.55, None, -10.87),
                       (0.55, 0.6, None, -40.2)],
                 soft=[(0.6, 0.65, -80.3), (0.65, 0.8, -84), (0.8, None, -89)],
                 minimum_soft=[(0.6, 0.65, -76.5), (0.65, 0.8, -84), (0.8, None, -89)],
                 floor=-90.0),
    "oversampling": dict(dc_linear=0.99542, dc_minimum=1.0047,
                         hard=[(0, 0.40, -0.1095, 0.0445), (0.42, 0.42, -1, 0.139),
                               (0.4565, 0.4565, -3, 0.2), (0.4575, 0.4575, -20, -3),
                               (0.5, 0.5, -40.05, -39.95), (0.5, 0.55, None, -33.8),
                               (0.55, 0.6, None, -34.5)],
                         soft=[(0.6, 0.65, -37.6), (0.65, 0.8, -38.8), (0.8, None, -39.6)],
                         minimum_hard=[(0, 0.40, -0.05, 0.0445), (0.42, 0.42, -1, 0.139),
                                       (0.4565, 0.4565, -3, 0.2), (0.4575, 0.4575, -20, -3),
                                       (0.5, 0.5, -38.85, -38.75), (0.5, 0.55, None, -31.1),
                                       (0.55, 0.6, None, -34.3)],
                         minimum_soft=[(0.6, 0.65, -37.3), (0.65, 0.8, -38.8), (0.8, None, -40.0)],
                         floor=-45.0),
}

# Taps the linear-phase kernels keep exactly (index: value), so that they stay the reference
# filters: the factor-2 rate-conversion kernel's outer and centre taps and the factor-2
# oversampling kernel's centre tap.
LINEAR_FIXED_TAPS = {
    ("rate", 2): {0: 3.601519164e-06, 1: -1.527337113e-05, 2: -0.0001420344913,
                  3: -0.0002385273456, 29: 0.01571450306, 30: 0.316641813, 31: 0.4839778704},
    ("oversampling", 2): {31: 0.4717891828},
}


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def linear_programme(taps, factor, hard, soft, dc, fixed):
    """Symmetric low-pass of odd length: amplitude c0 + 2 sum ck cos(k w) held within the hard
    bounds, DC gain and fixed taps exact, minimising the largest stop-band level relative to the
    soft bounds. Returns the taps and that level in dB relative to the bounds."""
    from scipy.optimize import linprog
    m = (taps - 1) // 2
    step = min(0.001, factor / taps / 16)
    k = np.arange(1, m + 1)

    def rows(x0, x1):
        xs = np.arange(x0, x1 + 1e-12, step) if x1 > x0 else np.array([x0])
        return np.hstack([np.ones((len(xs), 1)), 2 * np.cos(np.outer(2 * np.pi * xs / factor, k))])

    a_ub, b_ub = [], []
    for x0, x1, lo, hi in hard:
        r = rows(x0, x1)
        hi_a = db_to_gain(hi)
        lo_a = -hi_a if lo is None else db_to_gain(lo)
        s = 1 / max(abs(lo_a), hi_a)
        z = np.zeros((len(r), 1))
        a_ub += [np.hstack([r * s, z]), np.hstack([-r * s, z])]
        b_ub += [np.full(len(r), hi_a * s), np.full(len(r), -lo_a * s)]
    for x0, x1, hi in soft:
        r = rows(x0, factor / 2 if x1 is None else x1) / db_to_gain(hi)
        o = -np.ones((len(r), 1))
        a_ub += [np.hstack([r, o]), np.hstack([-r, o])]
        b_ub += [np.zeros(len(r))] * 2
    a_eq, b_eq = [np.concatenate([rows(0, 0)[0], [0]])], [dc]
    for index, value in fixed.items():
        e = np.zeros(m + 2)
        e[abs(m - index)] = 1
        a_eq.append(e)
        b_eq.append(value)
    c = np.zeros(m + 2)
    c[-1] = 1
    res = linprog(c, A_ub=np.vstack(a_ub), b_ub=np.concatenate(b_ub), A_eq=np.array(a_eq),
                  b_eq=np.array(b_eq), bounds=[(None, None)] * (m + 1) + [(0, None)],
                  method="highs")
    if res.status != 0:
        raise RuntimeError("no filter meets the bounds: " + res.message)
    half = res.x[:m + 1]
    return np.concatenate([half[::-1], half[1:]]), 20 * np.log10(max(res.x[-1], 1e-30))


# The minimum-phase kernels are the minimum-phase factor of a linear-phase prototype's squared
# magnitude plus a flat floor (the family's "floor", in dB): "minimum_hard" (else "hard") and
# "minimum_soft" bound the prototype. The floor keeps the factorisation exact (no zeros on the
# unit circle) and sets how deep the stop band is, which sets the delay (it also lifts the
# oversampling kernels' level at 0.50 from the prototype's -38.8 dB to -37.9 dB): -90 dB puts the largest
# tap of the rate-conversion kernels on the stage latencies (4, 9, 19, 38); -45 dB puts the
# oversampling kernels' on 2 and 5 (and 11 for factor 8, whose tap 10 is 2 % smaller).


def response(h, freqs):
    """|H| at frequencies given as fractions of the kernel's own rate."""
    w = 2 * np.pi * np.asarray(freqs)
    n = np.arange(len(h))
    return np.abs(np.exp(-1j * np.outer(w, n)) @ h)


def minimum_phase(h, length, floor_db, n_fft=1 << 22):
    """Minimum-phase filter of the given length whose squared magnitude is |H|^2 of h plus a
    flat floor, by folding the real cepstrum (a long transform keeps the cepstrum from
    aliasing)."""
    power = np.abs(np.fft.rfft(h, n_fft)) ** 2 + 10.0 ** (floor_db / 10.0)
    cep = np.fft.irfft(0.5 * np.log(power), n_fft)
    fold = np.zeros(n_fft)
    fold[0] = cep[0]
    fold[1:n_fft // 2] = 2 * cep[1:n_fft // 2]
    fold[n_fft // 2] = cep[n_fft // 2]
    return np.fft.irfft(np.exp(np.fft.rfft(fold)), n_fft)[:length]


def packed_spectrum(taps, n):
    """Plain DFT of the taps zero-padded to n, packed: H(0), H(n/2), then Re/Im pairs."""
    spec = np.fft.rfft(taps, n)
    out = np.empty(n)
    out[0] = spec[0].real
    out[1] = spec[n // 2].real
    out[2::2] = spec[1:n // 2].real
    out[3::2] = spec[1:n // 2].imag
    return out


def design_kernel(factor, block, family, minimum):
    p = FAMILY[family]
    taps = block - 1
    if minimum:
        proto, _ = linear_programme(taps, factor, p.get("minimum_hard", p["hard"]),
                                    p["minimum_soft"], p["dc_minimum"], {})
        h = minimum_phase(proto, taps, p["floor"])
        h *= p["dc_minimum"] / h.sum()
    else:
        h, _ = linear_programme(taps, factor, p["hard"], p["soft"], p["dc_linear"],
                                LINEAR_FIXED_TAPS.get((family, factor), {}))
    return np.concatenate([h, [0.0]])


def figures(h, factor):
    grid = np.linspace(0, 0.5, 40001)
    mag = response(h, grid)
    db = 20 * np.log10(np.maximum(mag, 1e-30))
    x = grid * factor  # in units of the lower rate
    out = {"dc": h.sum()}
    pb = db[x <= 0.40]
    out["pass"] = (pb.min(), pb.max())
    out["at0.42"] = db[np.argmin(abs(x - 0.42))]
    out["at0.50"] = db[np.argmin(abs(x - 0.50))]
    out["-3dB"] = x[np.where(db < -3)[0][0]]
    for s in (0.5, 0.55, 0.6, 0.65, 0.8):
        out["max>=%g" % s] = db[x >= s].max()
    out["peak"] = int(np.argmax(np.abs(h)))
    w = 1e-4
    ph = np.unwrap(np.angle(np.exp(-1j * np.outer([0, w], np.arange(len(h)))) @ h))
    out["gd0"] = -(ph[1] - ph[0]) / w
    return out


def cpp_array(ctype, name, values, fmt):
    lines = ["alignas(32) const %s %s[%d] = {" % (ctype, name, len(values))]
    row = []
    for v in values:
        row.append(fmt(v))
        if len(row) == 4:
            lines.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        lines.append("    " + ", ".join(row) + ",")
    lines.append("};")
    return "\n".join(lines)


def fmt_double(v):
    return "%.17g" % v


def fmt_float(v):
    s = "%.9g" % np.float32(v)
    if "e" not in s and "." not in s:
        s += ".0"
    return s + "f"


HEADER = """// Generated by tools/fir_design/design.py; edit the generator, not this file.
// clang-format off
"""


def write_stage_tables(kernels):
    parts = [HEADER, '#include "dsp/conditioning/stage_fir_tables.h"\n',
             "namespace Mirelo {\n", "namespace {\n"]
    entries = []
    for (name, factor, block, family), pair in zip(TYPES, kernels):
        row = []
        for phase, h in zip(("Linear", "Minimum"), pair):
            base = "%s%s" % (name[1:], phase)
            spec = packed_spectrum(h, 2 * block)
            parts.append(cpp_array("double", base + "Taps", h, fmt_double))
            parts.append(cpp_array("float", base + "TapsFloat", h, fmt_float))
            parts.append(cpp_array("double", base + "Spectrum", spec, fmt_double))
            parts.append(cpp_array("float", base + "SpectrumFloat", spec, fmt_float))
            row.append("{%d, %sSpectrum, %sSpectrumFloat, %sTaps, %sTapsFloat}"
                       % (block, base, base, base, base))
        entries.append("    {" + ", ".join(row) + "},")
    parts.append("} // namespace\n")
    parts.append("const StageFirKernel kStageFirTables[kResamplerTypeCount][2] = {")
    parts.extend(entries)
    parts.append("};\n")
    parts.append("} // namespace Mirelo")
    with open(os.path.join(OUT_DIR, "stage_fir_tables.cpp"), "w") as f:
        f.write("\n".join(parts) + "\n")


# 147:160 class: designed at 147 times the input rate; figures relative to the output rate,
# 160 times below that.
POLY_LENGTH = 4704
POLY_CENTRE = 2351
POLY_DC = 0.9977
POLY_RATE = 160.0  # design rate in units of the output rate
# The taps are a sinc (cutoff in units of the output rate) times a cosine-series window whose
# POLY_TERMS + 1 coefficients a linear programme picks: hard bounds (from, to, lowest dB or
# None for a magnitude bound, highest dB) and stop-band bounds it pushes as far down as it can.
POLY_CUTOFF = 0.475
POLY_TERMS = 24
POLY_HARD = [(0, 0.385, -0.099, 0.0055), (0.387, 0.4, -0.129, -0.101), (0.464, 0.464, -3.05, -2.95),
             (0.475, 0.475, -6.05, -5.95), (0.5, 0.5, -22.2, -21.8), (0.5, 0.544, None, -21.8)]
POLY_SOFT = [(0.544, 0.64, -39, 1), (0.64, 1.6, -53, 1), (1.6, 8.3, -88, 4), (8.3, 80, -124, 16)]


def design_polyphase():
    from scipy.optimize import linprog
    taps = POLY_LENGTH - 1
    n = np.arange(taps) - POLY_CENTRE
    s = 2 * POLY_CUTOFF / POLY_RATE * np.sinc(2 * POLY_CUTOFF / POLY_RATE * n)
    basis = np.array([s * np.cos(np.pi * j * n / (POLY_CENTRE + 1.0))
                      for j in range(POLY_TERMS + 1)]).T
    n_fft = 1 << 20
    padded = np.zeros((n_fft, basis.shape[1]))
    padded[:taps] = basis
    amp = np.fft.rfft(np.roll(padded, -POLY_CENTRE, axis=0), axis=0).real  # zero-phase
    x = np.arange(amp.shape[0]) * POLY_RATE / n_fft

    def sel(x0, x1, stride=1):
        if x1 == x0:
            return np.array([int(round(x0 * n_fft / POLY_RATE))])
        return np.where((x >= x0 - 1e-12) & (x <= x1 + 1e-12))[0][::stride]

    nv = basis.shape[1]
    a_ub, b_ub = [], []
    for x0, x1, lo, hi in POLY_HARD:
        r = amp[sel(x0, x1)]
        hi_a = db_to_gain(hi)
        lo_a = -hi_a if lo is None else db_to_gain(lo)
        sc = 1 / max(abs(lo_a), hi_a)
        z = np.zeros((len(r), 1))
        a_ub += [np.hstack([r * sc, z]), np.hstack([-r * sc, z])]
        b_ub += [np.full(len(r), hi_a * sc), np.full(len(r), -lo_a * sc)]
    for x0, x1, hi, stride in POLY_SOFT:
        r = amp[sel(x0, x1, stride)] / db_to_gain(hi)
        o = -np.ones((len(r), 1))
        a_ub += [np.hstack([r, o]), np.hstack([-r, o])]
        b_ub += [np.zeros(len(r))] * 2
    c = np.zeros(nv + 1)
    c[-1] = 1
    res = linprog(c, A_ub=np.vstack(a_ub), b_ub=np.concatenate(b_ub),
                  A_eq=np.append(basis.sum(axis=0), 0)[None, :], b_eq=[POLY_DC],
                  bounds=[(None, None)] * nv + [(0, None)], method="highs")
    if res.status != 0:
        raise RuntimeError("no 147:160 filter meets the bounds: " + res.message)
    h = basis @ res.x[:nv]
    h = 0.5 * (h + h[::-1])  # exactly symmetric
    return np.concatenate([h, [0.0]])


def polyphase_figures(h):
    grid = np.concatenate([np.linspace(0, 2.0, 8001), np.linspace(2.0, 10.0, 4001)])
    db = 20 * np.log10(np.maximum(response(h, grid / 160.0), 1e-30))
    out = {"dc": h.sum(), "pass": (db[grid <= 0.4].min(), db[grid <= 0.4].max())}
    out["-3dB"] = grid[np.where(db < -3)[0][0]]
    out["-6dB"] = grid[np.where(db < -6)[0][0]]
    out["at0.5"] = db[np.argmin(abs(grid - 0.5))]
    for s in (0.544, 0.64, 1.6, 8.3):
        out["max>=%g" % s] = db[grid >= s].max()
    out["entry0"] = h[0]
    out["centre"] = h[POLY_CENTRE]
    return out


def write_polyphase_table(h):
    parts = [HEADER, '#include "dsp/conditioning/polyphase_tables.h"\n', "namespace Mirelo {\n",
             cpp_array("double", "kPolyphase147Taps", h, fmt_double).replace("alignas(32) ", ""),
             cpp_array("float", "kPolyphase147TapsFloat", h, fmt_float).replace("alignas(32) ", ""),
             "\n} // namespace Mirelo"]
    with open(os.path.join(OUT_DIR, "polyphase_tables.cpp"), "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    check = "--check" in sys.argv
    kernels = []
    for name, factor, block, family in TYPES:
        pair = [design_kernel(factor, block, family, m) for m in (False, True)]
        kernels.append(pair)
        for phase, h in zip(("linear", "minimum"), pair):
            f = figures(h, factor)
            print(name, phase, " ".join("%s=%s" % (k, np.round(v, 4)) for k, v in f.items()))
    ph = design_polyphase()
    print("147:160", " ".join("%s=%s" % (k, np.round(v, 12 if k in ("entry0", "centre") else 4))
                              for k, v in polyphase_figures(ph).items()))
    if not check:
        write_stage_tables(kernels)
        write_polyphase_table(ph)


if __name__ == "__main__":
    main()
