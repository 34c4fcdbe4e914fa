"""Writes seeded root-motion cases with the answers of a numpy transcription of the extraction:
clip times, motion xforms from seven dense motion curves, vertical projection, keep-original,
orientation offset and level, loop-blend settings, and the delta with its wraps.

One line per case (floats as 8 hex digits of their float32 pattern):
  R loop keepOrientation keepY keepXZ blendOrientation blendY blendXZ reverse |
    offsetY level clipCycleOffset stateCycleOffset startTime stopTime previous current |
    frames (FRAMES x 7: t.x t.y t.z q.x q.y q.z q.w) | start t q (7) | stop t q (7) |
    delta t q | current t q | start t q | stop t q

Run with the system python3 (numpy and scipy): root_motion_model.py OUTPUT
"""
import math
import struct
import sys

import numpy as np
from scipy.spatial.transform import Rotation

rng = np.random.default_rng(31123)
CASES = 500
FRAMES, RATE = 5, 2.0
f32 = np.float32


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def hamilton(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return np.array([aw * bx + ax * bw + ay * bz - az * by, aw * by + ay * bw + az * bx - ax * bz,
                     aw * bz + az * bw + ax * by - ay * bx, aw * bw - ax * bx - ay * by - az * bz])


def normalise(q):
    n = np.linalg.norm(q)
    return q / n if n > 0 else np.array([0.0, 0.0, 0.0, 1.0])


def conj(q):
    return np.array([-q[0], -q[1], -q[2], q[3]])


def rotate(q, v):
    return Rotation.from_quat(normalise(q)).apply(v)


def relative(p, c):
    return (rotate(conj(p[1]), c[0] - p[0]), normalise(hamilton(conj(p[1]), c[1])))


def compose(p, c):
    return (p[0] + rotate(p[1], c[0]), normalise(hamilton(p[1], c[1])))


def clip_time(n, start, stop, offset, loop, reverse):
    whole = math.trunc(n + offset)
    fraction = (n + offset) - whole
    u = fraction if loop else min(1.0, max(0.0, n))
    if reverse:
        u = 1.0 - u
    return start + u * (stop - start), u


def dense_motion(frames, t):
    x = t * RATE
    whole = math.trunc(x)
    fraction = x - whole
    a = min(max(whole, 0), FRAMES - 1)
    b = min(max(whole + 1, 0), FRAMES - 1)
    v = frames[a] + (frames[b] - frames[a]) * fraction
    return (np.array(v[0:3]), normalise(np.array(v[3:7])))


def project(x):
    return (x[0].copy(), normalise(np.array([0.0, x[1][1], 0.0, x[1][3]])))


def random_rotation():
    return Rotation.from_euler('y', rng.uniform(-170, 170), degrees=True) * Rotation.from_euler(
        'xz', rng.uniform(-20, 20, size=2), degrees=True)


def extract(s, frames, start_x, stop_x):
    (loop, keep_o, keep_y, keep_xz, blend_o, blend_y, blend_xz, reverse) = s['flags']
    offset = s['clip_cycle'] + s['state_cycle']
    tp, up = clip_time(s['previous'], s['start'], s['stop'], offset, loop, reverse)
    tc, uc = clip_time(s['current'], s['start'], s['stop'], offset, loop, reverse)
    xs = [project(dense_motion(frames, tp)), project(dense_motion(frames, tc)), project(start_x), project(stop_x)]
    a0 = (xs[2][0].copy(), xs[2][1].copy())
    for x in xs:
        if keep_y:
            x[0][1] -= a0[0][1]
        if keep_xz:
            x[0][0] -= a0[0][0]
            x[0][2] -= a0[0][2]
    if keep_o:
        xs = [(x[0], normalise(hamilton(conj(a0[1]), x[1]))) for x in xs]
    half = min(max(math.radians(s['offset_y']) * 0.5, -1.5707954), 1.5707954)
    o = normalise(np.array([0.0, math.tan(half), 0.0, 1.0]))
    xs = [(x[0] + np.array([0.0, s['level'], 0.0]), normalise(hamilton(o, x[1]))) for x in xs]
    a = xs[2]
    for i in (0, 1, 3):
        t, q = xs[i]
        if blend_o:
            q = a[1].copy()
        if blend_y:
            t[1] = a[0][1]
        if blend_xz:
            t[0], t[2] = a[0][0], a[0][2]
        xs[i] = (t, q)
    p, c, b = xs[0], xs[1], xs[3]
    identity = (np.zeros(3), np.array([0.0, 0.0, 0.0, 1.0]))
    if loop:
        d = uc - up
        if abs(d) <= 0.5:
            delta = identity if uc == up else relative(p, c)
        elif uc < up:
            delta = compose(relative(p, b), relative(a, c))
        else:
            delta = compose(relative(p, a), relative(b, c))
    else:
        delta = identity if s['current'] == s['previous'] else relative(p, c)
    t, q = delta
    w = q[3] if q[3] != 0 else 1e-6
    q = normalise(np.array([0.0, q[1] / w, 0.0, 1.0]))
    t = t.copy()
    if blend_y:
        t[1] = 0.0
    if blend_xz:
        t[0] = t[2] = 0.0
    if blend_o:
        q = np.array([0.0, 0.0, 0.0, 1.0])
    return (t, q), c, a, b


def xform_words(x):
    return ' '.join(hexf(v) for v in list(x[0]) + list(x[1]))


def main(path):
    lines = []
    for case in range(CASES):
        flags = [int(v) for v in rng.random(8) < 0.35]
        flags[0] = int(case % 2 == 0)
        s = {
            'flags': flags,
            'offset_y': float(f32(rng.choice([0.0, -30.0, 45.0, 200.0, rng.uniform(-90, 90)]))),
            'level': float(f32(rng.choice([0.0, 0.5, rng.uniform(-1, 1)]))),
            'clip_cycle': float(f32(rng.choice([0.0, 0.25]))),
            'state_cycle': float(f32(rng.choice([0.0, 0.1]))),
            'start': float(f32(rng.uniform(0.0, 0.3))),
            'stop': float(f32(rng.uniform(1.5, 2.0))),
        }
        previous = rng.uniform(-0.2, 2.5)
        if case % 5 == 0:
            current = previous + rng.choice([-1, 1]) * rng.uniform(0.55, 0.95)  # a wrap
        elif case % 11 == 0:
            current = previous
        else:
            current = previous + rng.uniform(-0.3, 0.3)
        s['previous'], s['current'] = float(f32(previous)), float(f32(current))
        frames = []
        for _ in range(FRAMES):
            q = random_rotation().as_quat() * rng.choice([1, -1])
            frames.append(np.concatenate((rng.uniform(-3, 3, size=3), q)).astype(f32).astype(np.float64))
        start_x = (rng.uniform(-3, 3, size=3).astype(f32).astype(np.float64),
                   random_rotation().as_quat().astype(f32).astype(np.float64))
        stop_x = (rng.uniform(-3, 3, size=3).astype(f32).astype(np.float64),
                  random_rotation().as_quat().astype(f32).astype(np.float64))
        delta, current_x, start_out, stop_out = extract(s, frames, start_x, stop_x)
        scalars = [s['offset_y'], s['level'], s['clip_cycle'], s['state_cycle'], s['start'], s['stop'],
                   s['previous'], s['current']]
        lines.append('R %s | %s | %s | %s | %s | %s | %s | %s | %s' % (
            ' '.join(str(v) for v in flags), ' '.join(hexf(v) for v in scalars),
            ' '.join(hexf(v) for frame in frames for v in frame), xform_words(start_x), xform_words(stop_x),
            xform_words(delta), xform_words(current_x), xform_words(start_out), xform_words(stop_out)))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
