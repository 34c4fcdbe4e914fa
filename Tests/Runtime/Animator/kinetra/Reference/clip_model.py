"""Writes a clip in the runtime's key-stream format, with dense and constant curves, and the values
scipy's CubicHermiteSpline gives for it at a sequence of times: forward at 1/60 s, backward, then
seeded jumps.

Each streamed curve has Hermite keys (time, value, in slope, out slope; some segments stepped). The
stream holds one block per key time with one key per curve keyed there, its coefficients those of
the segment to the curve's next key (c0 = v0, c1 = m0, c2 = (3D/h - 2 m0 - m1)/h,
c3 = (m0 + m1 - 2D/h)/h^2 with D = v1 - v0, h the segment's length; stepped: c1 = c2 = c3 = 0),
and ends with a block after the stop time. Floats are 8 hex digits of their float32 pattern.

  clip S D C stop
  stream words...
  dense frames rate begin | samples (frame after frame)
  constant | values
  T time | S + D + C values

Run with the system python3 (numpy and scipy): clip_model.py OUTPUT
"""
import struct
import sys

import numpy as np
from scipy.interpolate import CubicHermiteSpline

f32 = np.float32
rng = np.random.default_rng(31121)
S, D, C = 13, 3, 2
STOP = f32(2.0)
FRAMES, RATE, BEGIN = 20, f32(30.0), f32(0.1)


def bits(x):
    return struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def hexf(x):
    return '%08x' % bits(x)


def make_curve():
    grid = np.arange(1, 60) / f32(30.0)
    inner = np.sort(rng.choice(grid[grid < STOP], size=int(rng.integers(2, 12)), replace=False))
    times = np.concatenate(([0.0], inner, [STOP])).astype(f32)
    values = rng.uniform(-3, 3, size=len(times)).astype(f32)
    slopes_in = rng.uniform(-4, 4, size=len(times)).astype(f32)
    slopes_out = rng.uniform(-4, 4, size=len(times)).astype(f32)
    stepped = rng.random(len(times)) < 0.15
    return times, values, slopes_in, slopes_out, stepped


def segment_coefficients(curve, i):
    times, values, slopes_in, slopes_out, stepped = curve
    v0 = float(values[i])
    if i == len(times) - 1 or stepped[i]:
        return (0.0, 0.0, 0.0, v0)
    h = float(times[i + 1]) - float(times[i])
    m0, m1 = float(slopes_out[i]), float(slopes_in[i + 1])
    delta = float(values[i + 1]) - v0
    c2 = (3 * delta / h - 2 * m0 - m1) / h
    c3 = (m0 + m1 - 2 * delta / h) / (h * h)
    return (c3, c2, m0, v0)


def curve_value(curve, t):
    times, values, slopes_in, slopes_out, stepped = curve
    i = int(np.searchsorted(times, f32(t), side='right')) - 1
    if i >= len(times) - 1 or stepped[i]:
        return float(values[i])
    spline = CubicHermiteSpline(times[i:i + 2].astype(np.float64), values[i:i + 2].astype(np.float64),
                                [float(slopes_out[i]), float(slopes_in[i + 1])])
    return float(spline(float(t)))


def write_stream(curves):
    keyed = {}
    for index, curve in enumerate(curves):
        for i, t in enumerate(curve[0]):
            keyed.setdefault(bits(t), []).append((index, segment_coefficients(curve, i)))
    words = []
    for time_bits in sorted(keyed, key=lambda b: struct.unpack('<f', struct.pack('<I', b))[0]):
        keys = keyed[time_bits]
        words += [time_bits, len(keys)]
        for index, (c3, c2, c1, c0) in keys:
            words += [index, bits(c3), bits(c2), bits(c1), bits(c0)]
    words += [bits(STOP + 1), 0]
    return words


def dense_value(samples, j, t):
    x = f32((f32(t) - BEGIN) * RATE)
    fraction, whole = np.modf(x)
    i = int(whole)
    a = min(max(i, 0), FRAMES - 1)
    b = min(max(i + 1, 0), FRAMES - 1)
    return f32(samples[a, j] + (samples[b, j] - samples[a, j]) * f32(fraction))


def main(path):
    curves = [make_curve() for _ in range(S)]
    samples = rng.uniform(-2, 2, size=(FRAMES, D)).astype(f32)
    constants = rng.uniform(-2, 2, size=C).astype(f32)
    times = [f32(k / 60.0) for k in range(121)]
    times += list(reversed(times))
    times += [f32(t) for t in rng.uniform(0.0, float(STOP), size=200)]
    # Dense extrapolation before its first frame (between one interval before and the begin time).
    times += [f32(0.08), f32(0.095), f32(0.05)]
    lines = ['clip %d %d %d %s' % (S, D, C, hexf(STOP)),
             'stream ' + ' '.join('%08x' % w for w in write_stream(curves)),
             'dense %d %s %s | %s' % (FRAMES, hexf(RATE), hexf(BEGIN), ' '.join(hexf(v) for v in samples.flatten())),
             'constant | ' + ' '.join(hexf(v) for v in constants)]
    for t in times:
        values = [curve_value(curve, t) for curve in curves]
        values += [dense_value(samples, j, t) for j in range(D)]
        values += list(constants)
        lines.append('T %s | %s' % (hexf(t), ' '.join(hexf(v) for v in values)))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
