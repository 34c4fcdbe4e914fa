"""Writes seeded cases for the value-array blends with the answers of a numpy float32
transcription of their rules.

One line per slot: an operation letter, the value kind, the operation's scalars, then '|'-separated
groups of values. Floats are 8 hex digits of their float32 bit pattern. Kinds: P position,
Q rotation, S scale, F float, I int (stored as an exact float).

  W kind count weights... | inputs (count values) | default | expected
  L kind additive weight unwritten | input | default | base | expected
  A kind | reference | values | expected
  C kind weight | first | second | values | expected

Run with the system python3: value_blend_model.py OUTPUT
"""
import struct
import sys

import numpy as np

f32 = np.float32
rng = np.random.default_rng(20270101)
SLOTS = 1000
DIM = {'P': 4, 'Q': 4, 'S': 4, 'F': 1, 'I': 1}


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def group(values):
    return ' '.join(hexf(v) for v in np.atleast_1d(np.asarray(values, dtype=f32)))


def random_value(kind):
    if kind == 'Q':
        q = rng.normal(size=4).astype(f32)
        return (q / np.linalg.norm(q)).astype(f32)
    if kind == 'S':
        magnitude = rng.uniform(0.2, 3.0, size=4)
        sign = np.where(rng.random(4) < 0.25, -1.0, 1.0)
        return (magnitude * sign).astype(f32)
    if kind == 'I':
        return np.array([rng.integers(-50, 50)], dtype=f32)
    return rng.uniform(-5.0, 5.0, size=DIM[kind]).astype(f32)


def sign(v):
    return np.where(np.signbit(v), f32(-1), f32(1)).astype(f32)


def normalise(q):
    n = np.sqrt(np.dot(q.astype(np.float64), q.astype(np.float64)))
    return (q / n).astype(f32) if n > 0 else np.array([0, 0, 0, 1], dtype=f32)


def qmul(a, b):
    ax, ay, az, aw = [float(v) for v in a]
    bx, by, bz, bw = [float(v) for v in b]
    return np.array([aw * bx + ax * bw + ay * bz - az * by,
                     aw * by + ay * bw + az * bx - ax * bz,
                     aw * bz + az * bw + ax * by - ay * bx,
                     aw * bw - ax * bx - ay * by - az * bz], dtype=f32)


def conj(q):
    return np.array([-q[0], -q[1], -q[2], q[3]], dtype=f32)


def weighted(q, w):
    return normalise(np.array([q[0] * w, q[1] * w, q[2] * w, q[3]], dtype=f32))


def weighted_blend(kind, inputs, weights, default):
    total = f32(0)
    for w in weights:
        total = f32(total + w)
    deficit = f32(1) - total if total < 1 else None
    if kind in 'PF':
        acc = np.zeros(DIM[kind], dtype=f32)
        for v, w in zip(inputs, weights):
            acc = (acc + v * w).astype(f32)
        if deficit is not None:
            acc = (acc + default * deficit).astype(f32)
        return acc
    if kind == 'Q':
        acc = np.zeros(4, dtype=f32)
        terms = list(zip(inputs, weights)) + ([(default, deficit)] if deficit is not None else [])
        for v, w in terms:
            acc = (acc - v * w if np.dot(acc, v) < 0 else acc + v * w).astype(f32)
        return normalise(acc)
    if kind == 'S':
        acc = np.ones(4, dtype=f32)
        terms = list(zip(inputs, weights)) + ([(default, deficit)] if deficit is not None else [])
        for v, w in terms:
            acc = (sign(v) * np.abs(acc) * np.power(np.abs(v), f32(w))).astype(f32)
        return acc
    heaviest = 0
    for k in range(1, len(weights)):
        if weights[k] > weights[heaviest]:
            heaviest = k
    return inputs[heaviest]


def blend_layer(kind, additive, w, value, base):
    if kind in 'PF':
        if additive:
            return (base + value * w).astype(f32)
        if w >= 1:
            return value
        return (base + (value - base) * w).astype(f32) if kind == 'P' else ((1 - w) * base + w * value).astype(f32)
    if kind == 'Q':
        if additive:
            return qmul(base, weighted(value, w))
        if w >= 1:
            return value
        target = -value if np.dot(value, base) < 0 else value
        return normalise((base + (target - base) * w).astype(f32))
    if kind == 'S':
        if additive:
            return (base * sign(value) * np.power(np.abs(value), f32(w))).astype(f32)
        if w >= 1:
            return value
        magnitude = np.power(np.abs(base), f32(1 - w)) * np.power(np.abs(value), f32(w))
        return (magnitude * sign(value if w > 0.5 else base)).astype(f32)
    return value if w > 0.5 else base


def make_additive(kind, reference, values):
    if kind in 'PF':
        return (values - reference).astype(f32)
    if kind == 'Q':
        return normalise(qmul(conj(reference), values))
    if kind == 'S':
        return (values * (f32(1) / reference)).astype(f32)
    return values


def loop_correct(kind, w, first, second, values):
    if kind in 'PF':
        return (values + (first - second) * w).astype(f32)
    if kind == 'Q':
        return qmul(values, weighted(normalise(qmul(conj(second), first)), w))
    if kind == 'S':
        ratio = (first * (f32(1) / second)).astype(f32)
        return (values * sign(ratio) * np.power(np.abs(ratio), f32(w))).astype(f32)
    return values


def main(path):
    lines = []
    for kind in 'PQSFI':
        for slot in range(SLOTS):
            count = int(rng.integers(1, 5))
            weights = rng.uniform(0.0, 0.7, size=count).astype(f32)
            if slot % 7 == 0 and count > 1:
                weights[1] = weights[0]  # ties keep the first input's int
            inputs = [random_value(kind) for _ in range(count)]
            if kind == 'Q' and count > 1 and slot % 5 == 0:
                inputs[1] = -inputs[0]  # the same rotation given as -q
            default = random_value(kind)
            expected = weighted_blend(kind, inputs, list(weights), default)
            lines.append('W %s %d %s | %s | %s | %s' % (kind, count, ' '.join(hexf(w) for w in weights),
                                                      ' '.join(group(v) for v in inputs), group(default),
                                                      group(expected)))
        for slot in range(SLOTS):
            additive = int(rng.random() < 0.4)
            w = f32(rng.choice([0.25, 0.5, 0.75, 1.0, 1.2]) if slot % 4 == 0 else rng.uniform(0.0, 1.1))
            unwritten = int(rng.random() < 0.5)
            value, default, base = random_value(kind), random_value(kind), random_value(kind)
            expected = blend_layer(kind, additive, w, value, default if unwritten else base)
            lines.append('L %s %d %s %d | %s | %s | %s | %s' % (kind, additive, hexf(w), unwritten, group(value),
                                                            group(default), group(base), group(expected)))
        for slot in range(SLOTS // 4):
            reference, values = random_value(kind), random_value(kind)
            lines.append('A %s | %s | %s | %s' % (kind, group(reference), group(values),
                                                  group(make_additive(kind, reference, values))))
            w = f32(rng.uniform(0.0, 1.0))
            first, second, values = random_value(kind), random_value(kind), random_value(kind)
            lines.append('C %s %s | %s | %s | %s | %s' % (kind, hexf(w), group(first), group(second), group(values),
                                                         group(loop_correct(kind, w, first, second, values))))
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
