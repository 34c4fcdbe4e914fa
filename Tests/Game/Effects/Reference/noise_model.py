"""Writes cases for the effects' coherent noise from an independent float32 transcription of the
gradient noise and its multifractal sums, over tables drawn from a fixed sequence of integers
that the test replays to the noise's constructor.

Lines: 'draws' and the integers in the order the constructor asks for them (each below the bound
it asks with: 512 for a gradient component, 256 for a swap); 'permutation' and its 514 entries;
'gradients1', 'gradients2', 'gradients3' and their floats row by row; then one line per point:
x y z ';' Noise1(x) Noise2(x, y) Noise3(x, y, z) and, for each setting of SETTINGS, the hybrid
(at the setting's offset), ridged (offset, gain) and Brownian sums at (x, y). Floats are 8 hex
digits of their bit pattern, integers decimal.

Run with the system python3 (numpy is needed): noise_model.py OUTPUT
"""
import struct
import sys

import numpy as np

F = np.float32
B = 256
POINTS = 10000
# H, lacunarity, octaves, offset of the hybrid and ridged sums, gain of the ridged sum. The second
# has weights of 1 and an offset of 1, so the hybrid's weight passes 1 wherever the noise is
# positive and must be cut back.
SETTINGS = [(1.27, 2.04, 8.36, 0.58, 2.0), (0.0, 2.0, 3.5, 1.0, 1.5)]


def hexf(v):
    return '%08x' % struct.unpack('<I', struct.pack('<f', float(v)))[0]


class Tables:
    def __init__(self, rng):
        self.draws = []

        def next_int(bound):
            v = int(rng.integers(0, bound))
            self.draws.append(v)
            return v

        def r():
            return F(F(next_int(2 * B) - B) / F(B))

        def direction(n):
            while True:
                v = [r() for _ in range(n)]
                squared = F(0)
                for c in v:
                    squared = F(squared + F(c * c))
                if squared != 0:
                    length = F(np.sqrt(squared))
                    return [F(c / length) for c in v]

        size = B + B + 2
        self.p = np.zeros(size, dtype=np.int64)
        self.g1 = np.zeros(size, dtype=F)
        self.g2 = np.zeros((size, 2), dtype=F)
        self.g3 = np.zeros((size, 3), dtype=F)
        for i in range(B):
            self.p[i] = i
            self.g1[i] = r()
            self.g2[i] = direction(2)
            self.g3[i] = direction(3)
        for i in range(B - 1, 0, -1):
            j = next_int(B)
            self.p[i], self.p[j] = self.p[j], self.p[i]
        for i in range(B + 2):
            self.p[B + i] = self.p[i]
            self.g1[B + i] = self.g1[i]
            self.g2[B + i] = self.g2[i]
            self.g3[B + i] = self.g3[i]


def setup(v):
    t = (v + F(4096)).astype(F)
    whole = np.trunc(t).astype(np.int64)
    b0 = whole & 255
    b1 = (b0 + 1) & 255
    r0 = (t - whole.astype(F)).astype(F)
    return b0, b1, r0, (r0 - F(1)).astype(F)


def s_curve(t):
    return (t * t * (F(3) - F(2) * t)).astype(F)


def lerp(t, a, b):
    return (a + t * (b - a)).astype(F)


def noise1(T, x):
    bx0, bx1, rx0, rx1 = setup(x)
    u = rx0 * T.g1[T.p[bx0]]
    v = rx1 * T.g1[T.p[bx1]]
    return lerp(s_curve(rx0), u, v)


def noise2(T, x, y):
    bx0, bx1, rx0, rx1 = setup(x)
    by0, by1, ry0, ry1 = setup(y)
    i, j = T.p[bx0], T.p[bx1]
    b00, b10, b01, b11 = T.p[i + by0], T.p[j + by0], T.p[i + by1], T.p[j + by1]
    sx, sy = s_curve(rx0), s_curve(ry0)

    def at(q, rx, ry):
        return (rx * T.g2[q, 0] + ry * T.g2[q, 1]).astype(F)

    a = lerp(sx, at(b00, rx0, ry0), at(b10, rx1, ry0))
    b = lerp(sx, at(b01, rx0, ry1), at(b11, rx1, ry1))
    return lerp(sy, a, b)


def noise3(T, x, y, z):
    bx0, bx1, rx0, rx1 = setup(x)
    by0, by1, ry0, ry1 = setup(y)
    bz0, bz1, rz0, rz1 = setup(z)
    i, j = T.p[bx0], T.p[bx1]
    b00, b10, b01, b11 = T.p[i + by0], T.p[j + by0], T.p[i + by1], T.p[j + by1]
    t, sy, sz = s_curve(rx0), s_curve(ry0), s_curve(rz0)

    def at(q, rx, ry, rz):
        return (rx * T.g3[q, 0] + ry * T.g3[q, 1] + rz * T.g3[q, 2]).astype(F)

    a = lerp(t, at(b00 + bz0, rx0, ry0, rz0), at(b10 + bz0, rx1, ry0, rz0))
    b = lerp(t, at(b01 + bz0, rx0, ry1, rz0), at(b11 + bz0, rx1, ry1, rz0))
    c = lerp(sy, a, b)
    a = lerp(t, at(b00 + bz1, rx0, ry0, rz1), at(b10 + bz1, rx1, ry0, rz1))
    b = lerp(t, at(b01 + bz1, rx0, ry1, rz1), at(b11 + bz1, rx1, ry1, rz1))
    d = lerp(sy, a, b)
    return lerp(sz, c, d)


def sums(T, setting, x, y):
    h, lacunarity, octaves, offset, gain = setting
    lac, oc, off, g = F(lacunarity), F(octaves), F(offset), F(gain)
    whole = int(oc)
    e = F(np.power(np.float64(lac), -np.float64(F(h))))
    remainder = F(oc - F(whole))

    # hybrid
    hx, hy = x.copy(), y.copy()
    result = ((noise2(T, hx, hy) + off) * e).astype(F)
    weight = result.copy()
    hx, hy = (hx * lac).astype(F), (hy * lac).astype(F)
    cuts = 0
    for _ in range(1, whole):
        cuts += int(np.count_nonzero(weight > F(1)))
        weight = np.minimum(weight, F(1))
        signal = ((noise2(T, hx, hy) + off) * e).astype(F)
        result = (result + weight * signal).astype(F)
        weight = (weight * signal).astype(F)
        hx, hy = (hx * lac).astype(F), (hy * lac).astype(F)
    hybrid = (result + (remainder * noise2(T, hx, hy)).astype(F) * e).astype(F)

    # ridged
    rx, ry = x.copy(), y.copy()
    signal = (off - np.abs(noise2(T, rx, ry))).astype(F)
    signal = (signal * signal).astype(F)
    result = signal.copy()
    for _ in range(1, whole):
        rx, ry = (rx * lac).astype(F), (ry * lac).astype(F)
        weight = np.clip((signal * g).astype(F), F(0), F(1))
        signal = (off - np.abs(noise2(T, rx, ry))).astype(F)
        signal = (signal * signal).astype(F)
        signal = (signal * weight).astype(F)
        result = (result + signal * e).astype(F)
    ridged = result

    # Brownian
    bx, by = x.copy(), y.copy()
    value = np.zeros_like(x)
    for _ in range(whole):
        value = (value + noise2(T, bx, by) * e).astype(F)
        bx, by = (bx * lac).astype(F), (by * lac).astype(F)
    brownian = (value + (remainder * noise2(T, bx, by)).astype(F) * e).astype(F)
    return hybrid, ridged, brownian, cuts


def main():
    rng = np.random.default_rng(131)
    T = Tables(rng)
    points = rng.uniform(-40.0, 40.0, size=(POINTS, 3)).astype(F)
    x, y, z = points[:, 0].copy(), points[:, 1].copy(), points[:, 2].copy()
    columns = [noise1(T, x), noise2(T, x, y), noise3(T, x, y, z)]
    for setting in SETTINGS:
        hybrid, ridged, brownian, cuts = sums(T, setting, x, y)
        if setting[3] == 1.0 and cuts == 0:
            raise SystemExit('no point cuts the hybrid weight')
        columns += [hybrid, ridged, brownian]
    with open(sys.argv[1], 'w') as out:
        out.write('draws ' + ' '.join(str(d) for d in T.draws) + '\n')
        out.write('permutation ' + ' '.join(str(int(v)) for v in T.p) + '\n')
        out.write('gradients1 ' + ' '.join(hexf(v) for v in T.g1) + '\n')
        out.write('gradients2 ' + ' '.join(hexf(v) for v in T.g2.reshape(-1)) + '\n')
        out.write('gradients3 ' + ' '.join(hexf(v) for v in T.g3.reshape(-1)) + '\n')
        for k in range(POINTS):
            out.write(' '.join(hexf(v) for v in points[k]) + ' ; ' + ' '.join(hexf(c[k]) for c in columns) + '\n')


if __name__ == '__main__':
    main()
