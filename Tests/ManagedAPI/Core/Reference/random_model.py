"""Writes cases for the managed Random class from a model of its generator written apart from
the engine: Marsaglia's xorshift-128 step (t = x ^ (x << 11); x, y, z = y, z, w;
w = w ^ (w >> 19) ^ t ^ (t >> 8)), seeded with x = s and each next word 1812433253 times the
previous plus 1, and the members' formulas evaluated in float32 with numpy.

One line per case: family and inputs, ';', expected outputs, and for the families that use
trigonometric or power functions a third part with the absolute tolerance (numpy's float32
sin, cos and power need not round like the C library's). Floats are 8 hex digits of their bit
pattern, integers decimal.

Run with the system python3 (numpy is needed): random_model.py OUTPUT
"""
import struct
import sys

import numpy as np

M32 = 0xFFFFFFFF
F = np.float32
UNIT_SCALE = np.frombuffer(struct.pack('<I', 0x34000001), dtype=np.float32)[0]
TWO_PI = F(6.283185307179586)
INT_MIN = -(1 << 31)
INT_MAX = (1 << 31) - 1
TRIG_TOLERANCE = '2e-6'


class Xorshift128:
    def __init__(self, seed):
        self.x = seed & M32
        self.y = (self.x * 1812433253 + 1) & M32
        self.z = (self.y * 1812433253 + 1) & M32
        self.w = (self.z * 1812433253 + 1) & M32

    def step(self):
        t = (self.x ^ (self.x << 11)) & M32
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & M32
        return self.w

    def unit(self):
        return F(F(self.step() & 0x7FFFFF) * UNIT_SCALE)

    def range(self, lo, hi):
        u = self.unit()
        return F(F(F(lo) * u) + F(F(hi) * F(F(1) - u)))

    def range_int(self, lo, hi):
        if lo == hi:
            return lo
        if lo < hi:
            return lo + self.step() % (hi - lo)
        return lo - self.step() % (lo - hi)


def hexf(v):
    return '%08x' % struct.unpack('<I', struct.pack('<f', F(v)))[0]


def on_sphere(z, a):
    r = np.sqrt(F(F(1) - F(z * z)))
    return [F(r * np.cos(a)), F(r * np.sin(a)), z]


def members(g, name):
    if name == 'onUnitSphere':
        z = g.range(-1, 1)
        a = g.range(0, TWO_PI)
        return on_sphere(z, a)
    if name == 'insideUnitSphere':
        z = g.range(-1, 1)
        a = g.range(0, TWO_PI)
        radius = F(np.power(g.unit(), F(0.33333334)))
        return [F(c * radius) for c in on_sphere(z, a)]
    if name == 'insideUnitCircle':
        a = g.range(0, TWO_PI)
        r = np.sqrt(g.range(0, 1))
        return [F(r * np.cos(a)), F(r * np.sin(a))]
    if name == 'rotation':
        q = [g.range(-1, 1) for _ in range(4)]
        length = np.sqrt(F(F(F(F(q[0] * q[0]) + F(q[1] * q[1])) + F(q[2] * q[2])) + F(q[3] * q[3])))
        if length < F(0.00001):
            return [F(0), F(0), F(0), F(1)]
        q = [F(c / length) for c in q]
        return [F(-c) for c in q] if q[3] < 0 else q
    if name == 'rotationUniform':
        u = g.range(0, 1)
        a1 = g.range(0, TWO_PI)
        a2 = g.range(0, TWO_PI)
        s = np.sqrt(F(F(1) - u))
        c = np.sqrt(u)
        q = [F(s * np.sin(a1)), F(s * np.cos(a1)), F(c * np.sin(a2)), F(c * np.cos(a2))]
        return [F(-v) for v in q] if q[3] < 0 else q
    raise ValueError(name)


def main(path):
    lines = []
    seeds = [0, 1, 42, INT_MAX, -1, INT_MIN]
    for seed in seeds:
        g = Xorshift128(seed)
        words = [g.x, g.y, g.z, g.w]
        lines.append('seedwords %d ; %s' % (seed, ' '.join(str(w - (1 << 32) if w > INT_MAX else w) for w in words)))
        g = Xorshift128(seed)
        lines.append('value %d 1000 ; %s' % (seed, ' '.join(hexf(g.unit()) for _ in range(1000))))
    for seed in seeds:
        for lo, hi in [(0.0, 1.0), (-5.5, 3.25), (3.25, -5.5), (2.0, 2.0), (-1e6, 1e6)]:
            g = Xorshift128(seed)
            lines.append('range %d %s %s 50 ; %s' % (seed, hexf(lo), hexf(hi),
                                                     ' '.join(hexf(g.range(lo, hi)) for _ in range(50))))
        for lo, hi in [(INT_MIN, INT_MAX), (INT_MAX, INT_MIN), (0, 1), (3, -2), (5, 5), (-10, 10),
                       (INT_MIN, INT_MIN + 3), (INT_MAX - 3, INT_MAX), (0, INT_MAX), (INT_MIN, 0)]:
            g = Xorshift128(seed)
            lines.append('rangeint %d %d %d 50 ; %s' % (seed, lo, hi,
                                                        ' '.join(str(g.range_int(lo, hi)) for _ in range(50))))
        for name in ['onUnitSphere', 'insideUnitSphere', 'insideUnitCircle', 'rotation', 'rotationUniform']:
            g = Xorshift128(seed)
            values = []
            for _ in range(50):
                values.extend(members(g, name))
            lines.append('%s %d 50 ; %s ; %s' % (name, seed, ' '.join(hexf(v) for v in values), TRIG_TOLERANCE))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
