"""Writes seeded skeleton cases with answers from scipy's Rotation: global poses of random local
poses (parents before children; positive scales), Euler angles applied x, then y, then z, and
reachable two-bone limb goals with the middle joint's interior angle by the law of cosines.

  G count | parents | local poses (t.xyz q.xyzw s.xyz per node) | global poses (same layout)
  E x y z | quaternion (x y z w)
  L a b | top t | top q (xyzw) | middle bend (radians, about z) | goal | interior angle

Floats as 8 hex digits of their float32 pattern. Run with the system python3: skeleton_model.py OUTPUT
"""
import math
import struct
import sys

import numpy as np
from scipy.spatial.transform import Rotation

rng = np.random.default_rng(31141)
f32 = np.float32


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def words(values):
    return ' '.join(hexf(v) for v in values)


def main(path):
    lines = []
    for case in range(50):
        count = int(rng.integers(1, 12))
        parents = [-1] + [int(rng.integers(0, i)) for i in range(1, count)]
        local = []
        for i in range(count):
            t = rng.uniform(-2, 2, size=3).astype(f32).astype(float)
            q = Rotation.random(random_state=int(rng.integers(1 << 30))).as_quat().astype(f32).astype(float)
            s = rng.uniform(0.5, 2.0, size=3).astype(f32).astype(float)
            local.append((t, q, s))
        glob = []
        for i in range(count):
            t, q, s = local[i]
            if parents[i] < 0:
                glob.append((t, q, s))
                continue
            pt, pq, ps = glob[parents[i]]
            r = Rotation.from_quat(pq)
            glob.append((pt + r.apply(ps * t), (r * Rotation.from_quat(q)).as_quat(), ps * s))
        flat = lambda pose: [v for t, q, s in pose for v in list(t) + list(q) + list(s)]
        lines.append('G %d | %s | %s | %s' % (count, ' '.join(str(p) for p in parents), words(flat(local)),
                                             words(flat(glob))))
    for case in range(200):
        x, y, z = rng.uniform(-3.1, 3.1), rng.uniform(-1.5, 1.5), rng.uniform(-3.1, 3.1)
        x, y, z = float(f32(x)), float(f32(y)), float(f32(z))
        q = Rotation.from_euler('ZYX', [z, y, x]).as_quat()
        lines.append('E %s | %s' % (words([x, y, z]), words(q)))
    for case in range(1000):
        a, b = float(f32(rng.uniform(0.3, 2.0))), float(f32(rng.uniform(0.3, 2.0)))
        top_t = rng.uniform(-3, 3, size=3).astype(f32).astype(float)
        top_q = Rotation.random(random_state=int(rng.integers(1 << 30))).as_quat().astype(f32).astype(float)
        bend = float(f32(rng.uniform(0.3, 2.6) * rng.choice([1, -1])))
        d = rng.uniform(abs(a - b) + 0.05 * min(a, b), (a + b) * 0.97)
        direction = rng.normal(size=3)
        goal = (top_t + direction / np.linalg.norm(direction) * d).astype(f32).astype(float)
        d = np.linalg.norm(goal - top_t)
        angle = math.acos(max(-1.0, min(1.0, (a * a + b * b - d * d) / (2 * a * b))))
        lines.append('L %s | %s | %s | %s | %s | %s' % (words([a, b]), words(top_t), words(top_q), hexf(bend),
                                                       words(goal), hexf(angle)))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
