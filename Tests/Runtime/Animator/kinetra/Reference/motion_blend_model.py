"""Writes seeded motion-output blend cases with the answers of a numpy transcription of the
weighted, additive and override blends and their selection of transforms.

A motion output is 8 transforms (t.xyz, q.xyzw, s.xyz: 10 floats each) then the gravity weight.
One line per case, floats as 8 hex digits of their float32 pattern:
  W rootMotion human mask(hex 64-bit) count | weights | sources (count outputs) | expected
  A rootMotion human mask weight | destination | source | expected
  O rootMotion human mask weight | destination | source | expected

Run with the system python3: motion_blend_model.py OUTPUT
"""
import struct
import sys

import numpy as np

rng = np.random.default_rng(31115)
CASES = 1000
ROOT, LEGS = 1, ((1 << 35) - 1) & ~((1 << 19) - 1)
f32 = np.float32


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def normalise(q):
    n = np.linalg.norm(q)
    return q / n if n > 0 else np.array([0.0, 0.0, 0.0, 1.0])


def hamilton(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return np.array([aw * bx + ax * bw + ay * bz - az * by, aw * by + ay * bw + az * bx - ax * bz,
                     aw * bz + az * bw + ax * by - ay * bx, aw * bw - ax * bx - ay * by - az * bz])


def rotate(q, v):
    return hamilton(hamilton(q, np.array([v[0], v[1], v[2], 0.0])), np.array([-q[0], -q[1], -q[2], q[3]]))[:3]


def sign(v):
    return np.where(np.signbit(v), -1.0, 1.0)


def selected(root_motion, human, mask):
    human_root = human and (mask & ROOT) != 0
    legs = human and (mask & LEGS) == LEGS
    return [root_motion or human_root, root_motion, root_motion, root_motion, legs, legs, legs, human_root]


def random_output():
    xs = []
    for _ in range(8):
        q = normalise(rng.normal(size=4))
        s = rng.uniform(0.3, 2.0, size=3) * np.where(rng.random(3) < 0.2, -1, 1)
        xs.append([rng.uniform(-3, 3, size=3).astype(f32).astype(float), q.astype(f32).astype(float),
                   s.astype(f32).astype(float)])
    return xs, float(f32(rng.uniform(0, 1)))


def words(output):
    xs, gravity = output
    return ' '.join(hexf(v) for x in xs for part in x for v in part) + ' ' + hexf(gravity)


def weighted_blend(sources, weights, sel):
    xs = [[np.zeros(3), np.zeros(4), np.ones(3)] for _ in range(8)]
    gravity, total = 0.0, 0.0
    for (sx, sg), w in zip(sources, weights):
        total += w
        for i in range(8):
            if sel[i]:
                xs[i][0] = xs[i][0] + w * sx[i][0]
                xs[i][1] = xs[i][1] - w * sx[i][1] if np.dot(xs[i][1], sx[i][1]) < 0 else xs[i][1] + w * sx[i][1]
        if sel[0]:
            gravity += w * sg
    rest = min(max(1.0 - total, 0.0), 1.0)
    for i in range(8):
        if sel[i]:
            xs[i][1] = normalise(xs[i][1] + np.array([0, 0, 0, rest]))
    if sel[0] and total > 0:
        gravity /= total
    return xs, gravity


def weighted_x(x, w):
    q = normalise(np.array([x[1][0] * w, x[1][1] * w, x[1][2] * w, x[1][3]]))
    return [x[0] * w, q, sign(x[2]) * np.power(np.abs(x[2]), w)]


def compose(a, b):
    return [a[0] + rotate(a[1], a[2] * b[0]), normalise(hamilton(a[1], b[1])), a[2] * b[2]]


def additive(dest, src, w, sel):
    xs = [list(x) for x in dest[0]]
    gravity = dest[1]
    for i in range(8):
        if sel[i]:
            xs[i] = compose(dest[0][i], weighted_x(src[0][i], w))
    if sel[0]:
        gravity += w * src[1]
    return xs, gravity


def override(dest, src, w, sel):
    xs = [list(x) for x in dest[0]]
    gravity = dest[1]
    for i in range(8):
        if not sel[i]:
            continue
        if w >= 1:
            xs[i] = list(src[0][i])
            continue
        d, s = dest[0][i], src[0][i]
        target = -s[1] if np.dot(d[1], s[1]) < 0 else s[1]
        scale = np.power(np.abs(d[2]), 1 - w) * np.power(np.abs(s[2]), w) * sign(s[2] if w > 0.5 else d[2])
        xs[i] = [d[0] + w * (s[0] - d[0]), normalise(d[1] + w * (target - d[1])), scale]
    if sel[0]:
        gravity = src[1] if w >= 1 else gravity + w * (src[1] - gravity)
    return xs, gravity


def main(path):
    lines = []
    masks = [0, ROOT, LEGS, ROOT | LEGS, (1 << 40) - 1, ROOT | (LEGS & ~(1 << 20))]
    for case in range(CASES):
        root_motion, human = int(rng.random() < 0.5), int(rng.random() < 0.6)
        mask = masks[case % len(masks)]
        sel = selected(root_motion, human, mask)
        head = '%d %d %016x' % (root_motion, human, mask)
        kind = case % 3
        if kind == 0:
            count = int(rng.integers(1, 5))
            weights = [float(f32(w)) for w in rng.uniform(0, 0.7, size=count)]
            sources = [random_output() for _ in range(count)]
            expected = weighted_blend(sources, weights, sel)
            lines.append('W %s %d | %s | %s | %s' % (head, count, ' '.join(hexf(w) for w in weights),
                                                    ' '.join(words(s) for s in sources), words(expected)))
        else:
            w = float(f32(rng.choice([0.3, 0.7, 1.0, rng.uniform(0.01, 1.2)])))
            dest, src = random_output(), random_output()
            expected = additive(dest, src, w, sel) if kind == 1 else override(dest, src, w, sel)
            lines.append('%s %s %s | %s | %s | %s' % ('A' if kind == 1 else 'O', head, hexf(w), words(dest),
                                                     words(src), words(expected)))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
