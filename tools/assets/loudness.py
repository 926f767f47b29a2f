"""Loudness of a mono sound by EBU R128 (ITU-R BS.1770-4): the signal is
K-weighted, cut into 400 ms blocks every 100 ms, and the blocks above the
absolute gate (-70 LUFS) and the relative gate (10 LU under their mean)
give the integrated loudness in LUFS.

A sound shorter than one block is measured as one block with silence after
it: the ear takes in about that long, so a short click counts for its
energy over 400 ms, not for its peak.
"""

import math

import numpy as np

BLOCK_S = 0.4
STEP_S = 0.1
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def biquad(x, b, a):
    """Direct form I filter with a[0] == 1."""
    b0, b1, b2 = b
    _a0, a1, a2 = a
    y = np.empty_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x.tolist()):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def k_weighting(rate):
    """The two stages of the K filter for a sample rate: a high shelf of
    +4 dB above about 1.5 kHz (the head), then a high-pass at 38 Hz."""
    g, q, fc = 4.0, 1 / math.sqrt(2), 1500.0
    A = 10 ** (g / 40)
    w0 = 2 * math.pi * fc / rate
    al = math.sin(w0) / (2 * q)
    cw, sa = math.cos(w0), 2 * math.sqrt(A) * al
    a0 = (A + 1) - (A - 1) * cw + sa
    shelf = ([A * ((A + 1) + (A - 1) * cw + sa) / a0, -2 * A * ((A - 1) + (A + 1) * cw) / a0,
              A * ((A + 1) + (A - 1) * cw - sa) / a0],
             [1.0, 2 * ((A - 1) - (A + 1) * cw) / a0, ((A + 1) - (A - 1) * cw - sa) / a0])
    q, fc = 0.5, 38.0
    w0 = 2 * math.pi * fc / rate
    al = math.sin(w0) / (2 * q)
    cw = math.cos(w0)
    a0 = 1 + al
    high_pass = ([(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0], [1.0, -2 * cw / a0, (1 - al) / a0])
    return shelf, high_pass


def block_loudness(z):
    return -0.691 + 10 * np.log10(np.maximum(z, 1e-20))


def integrated(signal, rate):
    """Integrated loudness in LUFS (-inf for silence)."""
    x = np.asarray(signal, np.float64)
    for b, a in k_weighting(rate):
        x = biquad(x, b, a)
    block, step = int(round(BLOCK_S * rate)), int(round(STEP_S * rate))
    if len(x) < block:
        x = np.concatenate([x, np.zeros(block - len(x))])
    starts = range(0, len(x) - block + 1, step)
    squares = np.concatenate([[0.0], np.cumsum(x * x)])
    z = np.array([(squares[s + block] - squares[s]) / block for s in starts])
    z = z[block_loudness(z) > ABSOLUTE_GATE]
    if len(z) == 0:
        return float("-inf")
    gate = block_loudness(np.mean(z)) + RELATIVE_GATE
    z = z[block_loudness(z) > gate]
    return float(block_loudness(np.mean(z)))
