"""Writes seeded human pose blend and mirror cases with the answers of a numpy float32
transcription of the weighted blend of several poses, the masked blend of one pose over another
and the pose mirror.

A pose is 152 floats: the root then the four goals (t.xyzw, q.xyzw, s.xyzw: 12 floats each), the 52
body muscles, the left hand's 20 and the right hand's 20. One line per case, floats as 8 hex digits
of their float32 pattern:
  B count | weights | poses (count of them) | expected
  O mask(hex 64-bit) weight | destination | source | expected
  M | pose | expected

Run with the system python3: human_pose_ops_model.py OUTPUT
"""
import struct
import sys

import numpy as np

rng = np.random.default_rng(31134)
f32 = np.float32
TRANSFORMS, BODY, HAND = 5, 52, 20
SIZE = TRANSFORMS * 12 + BODY + 2 * HAND


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def words(values):
    return ' '.join(hexf(v) for v in values)


def normalise(q):
    q = q.astype(f32)
    return (q / np.sqrt(np.dot(q, q))).astype(f32)


def hamilton(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return np.array([aw * bx + ax * bw + ay * bz - az * by, aw * by + ay * bw + az * bx - ax * bz,
                     aw * bz + az * bw + ax * by - ay * bx, aw * bw - ax * bx - ay * by - az * bz], f32)


def sign(v):
    return np.where(np.signbit(v), f32(-1), f32(1)).astype(f32)


def random_pose():
    pose = np.zeros(SIZE, f32)
    for k in range(TRANSFORMS):
        x = pose[k * 12:(k + 1) * 12]
        x[0:3] = rng.uniform(-2, 2, 3)
        x[4:8] = normalise(rng.normal(size=4).astype(f32))
        x[8:11] = rng.uniform(0.5, 2, 3) * rng.choice([-1, 1, 1, 1], 3)
        x[11] = 1
    pose[TRANSFORMS * 12:] = rng.uniform(-1, 1, BODY + 2 * HAND)
    return pose


def blend(poses, weights):
    out = np.zeros(SIZE, f32)
    for k in range(TRANSFORMS):
        out[k * 12 + 8:k * 12 + 12] = 1
    total = f32(0)
    for pose, w in zip(poses, weights):
        w = f32(w)
        out[60:] = (out[60:] + (w * pose[60:]).astype(f32)).astype(f32)
        for k in range(TRANSFORMS):
            o, p = out[k * 12:(k + 1) * 12], pose[k * 12:(k + 1) * 12]
            o[0:4] = o[0:4] + (p[0:4] * w).astype(f32)
            if np.dot(o[4:8], p[4:8]) < 0:
                o[4:8] = o[4:8] - (p[4:8] * w).astype(f32)
            else:
                o[4:8] = o[4:8] + (p[4:8] * w).astype(f32)
            o[8:12] = (o[8:12] * sign(p[8:12])).astype(f32) * np.power(np.abs(p[8:12]), w).astype(f32)
        total = f32(total + w)
    deficit = f32(min(max(f32(1) - total, 0), 1))
    for k in range(TRANSFORMS):
        out[k * 12 + 7] = f32(out[k * 12 + 7] + deficit)
        out[k * 12 + 4:k * 12 + 8] = normalise(out[k * 12 + 4:k * 12 + 8])
    return out


def bit(mask, n):
    return (mask >> n) & 1


def over(destination, source, w, mask):
    out = destination.copy()
    w = f32(w)
    if not w > 0:
        return out
    muscles = [(60 + i, 1 + i) for i in range(BODY)] + [(112 + i, 57) for i in range(HAND)] + \
              [(132 + i, 58) for i in range(HAND)]
    for index, b in muscles:
        if bit(mask, b):
            out[index] = source[index] if w >= 1 else f32(destination[index] * (f32(1) - w) + source[index] * w)
    # Transform k: 0 the root (bit 0), 1 to 4 the goals (bits 53 to 56).
    for k, b in enumerate([0, 53, 54, 55, 56]):
        if not bit(mask, b):
            continue
        d, s, o = destination[k * 12:(k + 1) * 12], source[k * 12:(k + 1) * 12], out[k * 12:(k + 1) * 12]
        if w >= 1:
            o[:] = s
            continue
        o[0:4] = d[0:4] + w * (s[0:4] - d[0:4])
        target = -s[4:8] if np.dot(d[4:8], s[4:8]) < 0 else s[4:8]
        o[4:8] = normalise(d[4:8] + (target - d[4:8]) * w)
        magnitude = np.power(np.abs(d[8:12]), f32(1) - w).astype(f32) * np.power(np.abs(s[8:12]), w).astype(f32)
        o[8:12] = magnitude * sign(s[8:12] if w > 0.5 else d[8:12])
    return out


def mirror(pose):
    out = pose.copy()
    signs = [1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1]
    m = out[60:112]
    m[0:18] *= np.array(signs, f32)
    m[18:26], m[26:34] = pose[60 + 26:60 + 34].copy(), pose[60 + 18:60 + 26].copy()
    m[34:43], m[43:52] = pose[60 + 43:60 + 52].copy(), pose[60 + 34:60 + 43].copy()
    goals = [out[12 * (1 + g):12 * (2 + g)].copy() for g in range(4)]
    goals[0], goals[1], goals[2], goals[3] = goals[1], goals[0], goals[3], goals[2]
    for g in range(4):
        x = goals[g]
        x[0] = -x[0]
        x[4:8] *= np.array([1, -1, -1, 1], f32)
        half = np.array([0, 1, 0, 0] if g < 2 else [0, 0, 1, 0], f32)
        x[4:8] = normalise(hamilton(x[4:8], half))
        out[12 * (1 + g):12 * (2 + g)] = x
    out[0] = -out[0]
    out[4:8] *= np.array([1, -1, -1, 1], f32)
    out[112:132], out[132:152] = pose[132:152].copy(), pose[112:132].copy()
    return out


def main(path):
    lines = []
    for _ in range(200):
        count = int(rng.integers(1, 5))
        weights = rng.uniform(0, 0.6, count).astype(f32)
        if rng.random() < 0.2:
            weights[0] = 0
        poses = [random_pose() for _ in range(count)]
        if count > 1 and rng.random() < 0.3:
            poses[1][4:8] = -poses[0][4:8]  # opposite-sign copies of one rotation
        lines.append('B %d | %s | %s | %s' % (count, words(weights), ' '.join(words(p) for p in poses),
                                              words(blend(poses, weights))))
    for _ in range(200):
        mask = int(rng.integers(0, 1 << 59)) & int(rng.integers(0, 1 << 59))
        w = rng.choice([0.0, 1.0, 1.5, -0.2, float(rng.uniform(0, 1)), float(rng.uniform(0, 1))])
        d, s = random_pose(), random_pose()
        lines.append('O %016x %s | %s | %s | %s' % (mask, hexf(w), words(d), words(s), words(over(d, s, w, mask))))
    for _ in range(60):
        p = random_pose()
        lines.append('M | %s | %s' % (words(p), words(mirror(p))))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
