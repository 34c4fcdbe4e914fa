"""Writes human root cases in float32 with numpy, the frame's rotation from scipy's Rotation: a
T-pose fixture with every body bone, three reduced rigs (no chest; no neck and shoulders; only
the required bones), each as built, jittered, and turned and moved as a whole. The masses of
unmapped bones move to their neighbours first.

  H mapped bits | 24 positions (x y z per bone) | root translation (x y z) | root rotation (x y z w)

Floats as 8 hex digits of their float32 pattern. Run with the system python3: human_model.py OUTPUT
"""
import struct
import sys

import numpy as np
from scipy.spatial.transform import Rotation

rng = np.random.default_rng(31131)
f32 = np.float32

(HIPS, LUL, RUL, LLL, RLL, LFOOT, RFOOT, SPINE, CHEST, NECK, HEAD, LSH, RSH, LUA, RUA, LLA, RLA, LHAND,
 RHAND, LTOES, RTOES, LEYE, REYE, JAW) = range(24)

MASS = [12, 10, 10, 4, 4, 0.8, 0.8, 2.5, 24, 1, 4, 0.5, 0.5, 2, 2, 1.5, 1.5, 0.5, 0.5, 0.2, 0.2, 0, 0, 0]

TPOSE = [(0, 1.0, 0), (-0.1, 0.95, 0), (0.1, 0.95, 0), (-0.1, 0.5, 0), (0.1, 0.5, 0), (-0.1, 0.08, 0),
         (0.1, 0.08, 0), (0, 1.1, 0), (0, 1.3, 0), (0, 1.55, 0), (0, 1.65, 0), (-0.05, 1.45, 0),
         (0.05, 1.45, 0), (-0.18, 1.45, 0), (0.18, 1.45, 0), (-0.45, 1.45, 0), (0.45, 1.45, 0),
         (-0.7, 1.45, 0), (0.7, 1.45, 0), (-0.1, 0.02, 0.12), (0.1, 0.02, 0.12), (-0.03, 1.7, 0.08),
         (0.03, 1.7, 0.08), (0, 1.6, 0.05)]

REQUIRED = {0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18}
RIGS = [set(range(24)), set(range(24)) - {CHEST}, set(range(24)) - {NECK, LSH, RSH}, REQUIRED]


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def words(values):
    return ' '.join(hexf(v) for v in values)


def masses(mapped):
    m = [f32(v) / f32(82.5) for v in MASS]
    for source, target in ((NECK, CHEST), (LSH, CHEST), (RSH, CHEST), (CHEST, SPINE), (LTOES, LFOOT),
                           (RTOES, RFOOT)):
        if source not in mapped:
            m[target] = f32(m[target] + m[source])
            m[source] = f32(0)
    return m


def centre(p, mapped, bone):
    half, third = f32(0.5), f32(0.333333343)
    pairs = {LUL: (LUL, LLL), RUL: (RUL, RLL), LLL: (LLL, LFOOT), RLL: (RLL, RFOOT), NECK: (NECK, HEAD),
             LSH: (LSH, LUA), RSH: (RSH, RUA), LUA: (LUA, LLA), RUA: (RUA, RLA), LLA: (LUA, LHAND),
             RLA: (RLA, RHAND)}
    if bone == HIPS:
        return (p[LUL] + p[RUL] + p[SPINE]) * third
    if bone in pairs:
        a, b = pairs[bone]
        return (p[a] + p[b]) * half
    if bone == SPINE:
        if CHEST in mapped:
            return (p[SPINE] + p[CHEST]) * half
        return p[SPINE] * f32(0.1) + (p[LUA] + p[RUA]) * f32(0.45)
    if bone == CHEST:
        if {NECK, LSH, RSH} <= mapped:
            return (p[CHEST] + p[NECK] + p[LSH] + p[RSH]) * f32(0.25)
        return (p[CHEST] + p[LUA] + p[RUA]) * third
    return p[bone]


def normalise(v):
    return (v / np.sqrt(np.dot(v, v))).astype(f32)


def root(p, mapped):
    m = masses(mapped)
    total, weighted = f32(0), np.zeros(3, f32)
    for bone in sorted(mapped):
        total = f32(total + m[bone])
        weighted = (weighted + centre(p, mapped, bone) * m[bone]).astype(f32)
    x = normalise((p[RUL] - p[LUL]) + (p[RUA] - p[LUA]))
    y = normalise((p[LUA] + p[RUA]) * f32(0.5) - (p[LUL] + p[RUL]) * f32(0.5))
    z = normalise(np.cross(x, y))
    x = np.cross(y, z)
    q = Rotation.from_matrix(np.column_stack([x, y, z]).astype(float)).as_quat()
    return weighted / total, q


def main(path):
    lines = []
    base = np.array(TPOSE, dtype=f32)
    for mapped in RIGS:
        bits = sum(1 << b for b in mapped)
        turn = Rotation.random(random_state=int(rng.integers(1 << 30)))
        variants = [base, (base + rng.uniform(-0.02, 0.02, size=base.shape)).astype(f32),
                    (turn.apply(base.astype(float)) + rng.uniform(-2, 2, size=3)).astype(f32)]
        for p in variants:
            t, q = root(p, mapped)
            lines.append('H %d | %s | %s | %s' % (bits, words(p.reshape(-1)), words(t), words(q)))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
