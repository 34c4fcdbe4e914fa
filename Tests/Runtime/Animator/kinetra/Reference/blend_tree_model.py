"""Writes seeded freeform blend-node cases with the child weights of a numpy transcription of the
two freeform types, their pair data made by the written rule: cartesian v_ij = P_j - P_i,
s_ij = 1 / |v_ij|^2; directional s_ij = 2 / (|P_i| + |P_j|), v_ij = (signed angle from P_i to P_j,
(|P_j| - |P_i|) s_ij); every child's neighbours are all the others, in index order.

  F type n | positions (x y per child) | parameter point (x y) | weights

Floats as 8 hex digits of their float32 pattern. Run with the system python3: blend_tree_model.py OUTPUT
"""
import math
import struct
import sys

import numpy as np

rng = np.random.default_rng(31114)
f32 = np.float32


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def signed_angle(a, b):
    """The angle from a to b, negative when b lies clockwise of a."""
    cosine = max(-1.0, min(1.0, (b[1] * a[1] + b[0] * a[0]) / (np.linalg.norm(a) * np.linalg.norm(b))))
    angle = math.acos(cosine)
    return -angle if b[1] * a[0] - b[0] * a[1] < 0 else angle


def pair_data(kind, p):
    n = len(p)
    mags = [float(np.linalg.norm(v)) for v in p]
    vec, scale = {}, {}
    for i in range(n):
        for j in range(n):
            if kind == 3:
                v = p[j] - p[i]
                ls = float(np.dot(v, v))
                vec[i, j], scale[i, j] = v, (1.0 / ls if ls > 0 else 0.0)
            else:
                total = mags[i] + mags[j]
                s = 2.0 / total if total > 0 else 0.0
                angle = 0.0 if not (p[i].any() and p[j].any()) else signed_angle(p[i], p[j])
                vec[i, j], scale[i, j] = np.array([angle, (mags[j] - mags[i]) * s]), s
    return mags, vec, scale


def normalise(w):
    total = sum(w)
    return [x / total for x in w] if total > 0 else [1.0 / len(w)] * len(w)


def cartesian(p, point, vec, scale):
    n = len(p)
    weights = []
    for i in range(n):
        u = point - p[i]
        w = 1.0
        for j in range(n):
            if j == i:
                continue
            h = 1.0 - scale[i, j] * float(np.dot(u, vec[i, j]))
            if h < 0:
                w = 0.0
                break
            w = min(w, h)
        weights.append(w)
    return normalise(weights)


def directional(p, point, mags, vec, scale):
    n = len(p)
    e = float(np.linalg.norm(point))
    centre = not point.any()
    u = []
    for i in range(n):
        ux = 0.0 if centre or not p[i].any() else signed_angle(p[i], point)
        u.append((ux, e - mags[i]))
    weights = []
    for i in range(n):
        w = 1.0 - abs(math.trunc(u[i][0])) / math.pi
        for j in range(n):
            if j == i:
                continue
            v, s = vec[i, j], scale[i, j]
            a, m, vx = u[i][0], u[i][1] * s, v[0]
            if not p[i].any():
                vx = u[j][0]
            elif not p[j].any():
                vx = u[i][0]
            elif v[0] == 0:
                a = 0.0
            elif centre:
                a = v[0]
            denominator = vx * vx + v[1] * v[1]
            h = 1.0 - (vx * a + v[1] * m) / denominator if denominator > 0 else 1.0
            w = min(w, h)
            if h <= 0:
                w = 0.0
                break
        weights.append(w)
    return normalise(weights)


def main(path):
    lines = []
    for case in range(600):
        kind = 2 if case % 2 == 0 else 3
        n = int(rng.integers(3, 8))
        if kind == 2:
            # Spread around the circle with jitter, so no two children are exactly opposite (the sign of a
            # half turn between them would be decided by rounding alone).
            angles = (np.arange(n) + rng.uniform(-0.3, 0.3, size=n)) * 2 * math.pi / n + rng.uniform(0, 1)
            # Distinct magnitudes: at the centre the smallest one wins, and a tie would be decided by
            # rounding alone.
            radii = rng.uniform(0.5, 2.0, size=n)
            p = [np.array([math.cos(a) * r, math.sin(a) * r]) for a, r in zip(angles, radii)]
            if case % 6 == 0:
                p[0] = np.zeros(2)
        else:
            p = [rng.uniform(-2, 2, size=2) for _ in range(n)]
        p = [v.astype(f32).astype(float) for v in p]
        if case % 5 == 0:
            point = p[int(rng.integers(0, n))].copy()
        elif case % 7 == 0:
            point = np.zeros(2)
        else:
            point = rng.uniform(-2.2, 2.2, size=2).astype(f32).astype(float)
        mags, vec, scale = pair_data(kind, p)
        weights = cartesian(p, point, vec, scale) if kind == 3 else directional(p, point, mags, vec, scale)
        lines.append('F %d %d | %s | %s | %s' % (kind, n, ' '.join(hexf(c) for v in p for c in v),
                                                ' '.join(hexf(c) for c in point), ' '.join(hexf(w) for w in weights)))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
