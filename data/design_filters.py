#!/usr/bin/env python3
"""Designs the example filters and writes, for each, its filter file NAME.mul and its document NAME.md.

Every filter is a 4th-order Butterworth (two biquads), low-pass or high-pass, taken to the z-plane by
the pre-warped bilinear transform and rewritten in the form of the analyser's biquad section:

    T(z) = -(H (z-1)^2 + A B (z-1) + A C L) / ((z-1)^2 + A F (z-1) + A C)

The response table of each document is measured: a cosine of each frequency is run through the two
sections exactly as the analyser runs them, and the steady-state amplitude of the output is fitted by
least squares. It is checked against |T| evaluated from the coefficients as written to the file.

Usage: data/design_filters.py [OUTDIR]   (default: the folder of this script)
lowpass.mul and its document are written by hand and are not touched; passthrough.mul neither.
"""
import cmath
import math
import os
import sys

# name, kind, cut-off (Hz), sampling rate (Hz), frequencies of the response table, why it exists
FILTERS = [
    ("filter1", "low", 2000, 11025, [0, 500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 5512.5],
     """The filter window proposes "filter1.mul" as its filter file, so this is the filter a first
Apply uses. It is made for 11025 Hz because that is the generator's default sampling rate, and
its cut-off of 2000 Hz suits the generator's default signal: the two alternating tones (500 and
1000 Hz) and the lower parts of the three sweeps pass, while the sweeps and the noise above 2 kHz
are removed. Filtered and read again, the spectrogram of that signal shows the cut as a clear
edge at 2 kHz, which makes the effect of a filter plain to see."""),
    ("lowpass44100", "low", 1000, 44100, [0, 200, 500, 1000, 1500, 2000, 3000, 5000, 10000, 22050],
     """The low-pass of `lowpass.mul` (1000 Hz, for 11025 Hz) for recordings at 44100 Hz."""),
    ("lowpass48000", "low", 1000, 48000, [0, 200, 500, 1000, 1500, 2000, 3000, 5000, 10000, 24000],
     """The low-pass of `lowpass.mul` (1000 Hz, for 11025 Hz) for recordings at 48000 Hz."""),
    ("highpass11025", "high", 1000, 11025, [0, 100, 250, 500, 700, 1000, 1500, 2000, 3000, 5512.5],
     """The high-pass counterpart of `lowpass.mul`: it keeps what that filter removes."""),
    ("highpass44100", "high", 1000, 44100, [0, 100, 250, 500, 700, 1000, 1500, 2000, 5000, 22050],
     """A high-pass at 1000 Hz for recordings at 44100 Hz, the counterpart of `lowpass44100.mul`."""),
    ("highpass48000", "high", 1000, 48000, [0, 100, 250, 500, 700, 1000, 1500, 2000, 5000, 24000],
     """A high-pass at 1000 Hz for recordings at 48000 Hz, the counterpart of `lowpass48000.mul`."""),
]

QS = [1 / (2 * math.cos(math.pi / 8)), 1 / (2 * math.cos(3 * math.pi / 8))]


def prototype(kind, fc, fs, q):
    """The bilinear section (b0, b1, b2, a1, a2) of a 2nd-order Butterworth stage of quality q."""
    w0 = 2 * math.pi * fc / fs
    alpha = math.sin(w0) / (2 * q)
    if kind == "low":
        b0 = (1 - math.cos(w0)) / 2 / (1 + alpha)
        b1 = 2 * b0
    else:
        b0 = (1 + math.cos(w0)) / 2 / (1 + alpha)
        b1 = -2 * b0
    return b0, b1, b0, -2 * math.cos(w0) / (1 + alpha), (1 - alpha) / (1 + alpha)


def section(kind, b0, b1, b2, a1, a2):
    """The six coefficients (A, C, F, L, B, H), each rounded to the 17 digits the file holds. A
    low-pass has L = -1 and B = -C exactly, a high-pass L = B = 0 (the identities of the design)."""
    c = 1 + a1 + a2
    if kind == "low":
        coef = (1.0, c, 2 + a1, -1.0, -c, -b0)
    else:
        coef = (1.0, c, 2 + a1, 0.0, 0.0, -b0)
    return tuple(float("%.17g" % v) + 0.0 for v in coef)


def transfer(sections, f, fs):
    z = cmath.exp(2j * math.pi * f / fs)
    t = 1
    for a, c, ff, l, b, h in sections:
        w = z - 1
        t *= -(h * w * w + a * b * w + a * c * l) / (w * w + a * ff * w + a * c)
    return abs(t)


def measure(sections, f, fs, settle=4000, length=8000):
    """Runs cos(2 pi f n / fs) through the sections as the analyser does; the output's amplitude."""
    u = [0.0] * len(sections)
    v = [0.0] * len(sections)
    w = 2 * math.pi * f / fs
    scc = sss = scs = syc = sys_ = 0.0
    for n in range(settle + length):
        x = math.cos(w * n)
        for j, (a, c, ff, l, b, h) in enumerate(sections):
            y = x + u[j] + ff * v[j]
            x = l * u[j] + b * v[j] - h * y
            u[j] = u[j] + c * v[j]
            v[j] = v[j] - a * y
        if n >= settle:
            cn, sn = math.cos(w * n), math.sin(w * n)
            scc += cn * cn
            sss += sn * sn
            scs += cn * sn
            syc += x * cn
            sys_ += x * sn
    if sss < 1e-9 * scc:
        return abs(syc / scc)  # 0 Hz or the Nyquist frequency: the cosine alone
    det = scc * sss - scs * scs
    p = (syc * sss - sys_ * scs) / det
    q = (sys_ * scc - syc * scs) / det
    return math.hypot(p, q)


def fmt(v):
    return "%.6g" % v


def db(g):
    if g <= 1e-12:
        return None
    d = 20 * math.log10(g)
    return "%.3f" % d if abs(d) >= 0.01 or d == 0 else "%.2g" % d


def document(name, kind, fc, fs, freqs, why, stages, sections, rows):
    lines = []
    title = "low-pass" if kind == "low" else "high-pass"
    lines.append("# %s.mul: 4th-order Butterworth %s, %s Hz, for %s Hz" % (name, title, fmt(fc), fmt(fs)))
    lines.append("")
    lines.append(why)
    lines.append("")
    lines.append("Two biquads in cascade, designed as `lowpass.md` explains for its filter (that document gives")
    lines.append("the derivation step by step). Written by `design_filters.py`, which also measured the table")
    lines.append("at the end. The section of the filter has the transfer function")
    lines.append("")
    lines.append("    T(z) = -(H (z-1)^2 + A B (z-1) + A C L) / ((z-1)^2 + A F (z-1) + A C)")
    lines.append("")
    lines.append("## 1. The analogue prototype and the digital sections")
    lines.append("")
    w0 = 2 * math.pi * fc / fs
    lines.append("Two 2nd-order Butterworth stages with Q1 = 1/(2 cos(pi/8)) = 0.5411961 and")
    lines.append("Q2 = 1/(2 cos(3 pi/8)) = 1.3065630, each taken to the z-plane by the bilinear transform,")
    lines.append("pre-warped so that the cut-off stays at fc = %s Hz (w0 = 2 pi fc / fs = %.6f rad," % (fmt(fc), w0))
    lines.append("fs = %s Hz, alpha = sin(w0) / (2 Q)):" % fmt(fs))
    lines.append("")
    lines.append("    H(z) = (b0 z^2 + b1 z + b2) / (z^2 + a1 z + a2)")
    if kind == "low":
        lines.append("    b0 = b2 = (1 - cos w0) / 2 / (1 + alpha),  b1 = 2 b0")
    else:
        lines.append("    b0 = b2 = (1 + cos w0) / 2 / (1 + alpha),  b1 = -2 b0")
    lines.append("    a1 = -2 cos w0 / (1 + alpha),  a2 = (1 - alpha) / (1 + alpha)")
    lines.append("")
    lines.append("## 2. Matching the section's form")
    lines.append("")
    lines.append("With w = z - 1 the section's numerator and denominator are compared term by term with")
    lines.append("b0 w^2 + (2 b0 + b1) w + (b0 + b1 + b2) and w^2 + (2 + a1) w + (1 + a1 + a2); A only scales")
    lines.append("the section's inner state, so A = 1:")
    lines.append("")
    lines.append("    F = 2 + a1            C = 1 + a1 + a2")
    lines.append("    H = -b0               B = -(2 b0 + b1)          L = -(b0 + b1 + b2) / C")
    lines.append("")
    if kind == "low":
        lines.append("For a low-pass, b0 + b1 + b2 = 1 + a1 + a2 (unit gain at 0 Hz), so L = -1 and B = -C.")
    else:
        lines.append("For a high-pass, b0 + b1 + b2 = 0 and 2 b0 + b1 = 0 (a double zero at 0 Hz), so L = 0 and")
        lines.append("B = 0: the numerator is H (z-1)^2 alone.")
    lines.append("")
    lines.append("| section | Q | b0 | a1 | a2 | C | F | L | B | H |")
    lines.append("|---|---|---|---|---|---|---|---|---|---|")
    for i, ((b0, b1, b2, a1, a2), (a, c, f, l, b, h)) in enumerate(zip(stages, sections)):
        lines.append("| %d | %.4f | %.7g | %.8f | %.8f | %.7g | %.8f | %s | %s | %.7g |" % (
            i + 1, QS[i], b0, a1, a2, c, f, "%.7g" % l, "%.7g" % b, h))
    lines.append("")
    lines.append("A = 1 in both sections; the file holds every coefficient with 17 significant digits.")
    lines.append("")
    lines.append("## 3. What the cascade does")
    lines.append("")
    lines.append("Gain of the two sections together, measured: a cosine of each frequency run through the")
    lines.append("sections as the analyser runs them, its steady-state amplitude after 4000 samples fitted over")
    lines.append("the next 8000. The values agree with |T(e^(j 2 pi f / fs))| computed from the coefficients to")
    lines.append("better than 1e-9.")
    lines.append("")
    lines.append("| f (Hz) | gain | dB |")
    lines.append("|---|---|---|")
    for f, g in rows:
        d = db(g)
        if d is None:
            where = "0 Hz" if f == 0 else "the Nyquist frequency"
            lines.append("| %s | 0 | (a zero at %s) |" % (fmt(f), where))
        else:
            lines.append("| %s | %s | %s |" % (fmt(f), fmt(g), d))
    lines.append("")
    return "\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, kind, fc, fs, freqs, why in FILTERS:
        stages = [prototype(kind, fc, fs, q) for q in QS]
        sections = [section(kind, *s) for s in stages]
        rows = []
        for f in freqs:
            g = measure(sections, f, fs)
            t = transfer(sections, f, fs)
            assert abs(g - t) < 1e-9, (name, f, g, t)
            rows.append((f, 0.0 if g < 1e-12 else g))
        with open(os.path.join(out, name + ".mul"), "w") as m:
            m.write("SR=%s\n" % fmt(fs))
            m.write("Biquads %d\n" % len(sections))
            for i, s in enumerate(sections, 1):
                m.write(" ".join("%s%d= %.17g" % (k, i, v) for k, v in zip("ACFLBH", s)) + "\n")
        with open(os.path.join(out, name + ".md"), "w") as d:
            d.write(document(name, kind, fc, fs, freqs, why, stages, sections, rows))


if __name__ == "__main__":
    main()
