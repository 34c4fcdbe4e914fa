"""Writes fixed-seed cases for the managed math members that GLM does not model, with the
answers of a small model of their formulas.

The model computes in double precision and rounds to float32 wherever the managed code stores a
value (a local, a field, an argument, a returned value), which is how the runtime evaluates
float code here. One line per case: family, inputs, ';', expected outputs. Floats are written
as 8 hex digits of their 32-bit pattern, integers as 'i<decimal>', booleans as 'b0'/'b1'.

Run with the system python3 (numpy is needed): math_model.py OUTPUT
"""
import math
import random
import struct
import sys

import numpy as np

CASES = 1000
rng = random.Random(20261217)


def f32(x):
    with np.errstate(over='ignore', invalid='ignore'):
        return float(np.float32(x))


def bits(x):
    return struct.unpack('<I', struct.pack('<f', np.float32(x)))[0]


def sbits(x):
    return struct.unpack('<i', struct.pack('<f', np.float32(x)))[0]


def from_bits(u):
    return struct.unpack('<f', struct.pack('<I', u))[0]


def i32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


def tok(v):
    if isinstance(v, bool):
        return 'b1' if v else 'b0'
    if isinstance(v, int):
        return 'i%d' % v
    return '%08x' % bits(v)


def rand_float(lo=-100.0, hi=100.0):
    return f32(rng.uniform(lo, hi))


# Values a hash must treat by pattern, not by value.
SPECIAL = [0.0, -0.0, 1.0, -1.0, float('inf'), float('-inf'), float('nan'), from_bits(0xffc00000),
           from_bits(1), from_bits(0x80000001), 3.4028235e38]


def rand_hash_float():
    if rng.random() < 0.2:
        return f32(rng.choice(SPECIAL))
    return f32(from_bits(rng.getrandbits(32)) if rng.random() < 0.3 else rng.uniform(-1e6, 1e6))


def rand_hash_finite():
    while True:
        v = rand_hash_float()
        # Signalling NaNs would be quieted on the way in; the hash sees the quiet pattern.
        if not math.isnan(v) or bits(v) in (0x7fc00000, 0xffc00000):
            return v


F32 = lambda c: f32(c)
K_EQ = F32(9.99999944e-11)
K_QEQ = F32(0.999999)
K_NEAR_FLOOR = F32(9.40395481e-38)
K_NEAR_REL = F32(1e-6)


# --- Mathf, as the managed code writes it ------------------------------------------------
def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def fmin(a, b):
    return a if a < b else b


def fmax(a, b):
    return a if a > b else b


def clamp(v, lo, hi):
    if v < lo:
        return lo
    if v > hi:
        return hi
    return v


def floor(f):
    return f32(math.floor(f)) if math.isfinite(f) else f


def repeat(t, length):
    with np.errstate(all='ignore'):
        q = t / length if length != 0 else float('nan')
    return f32(t - floor(f32(q)) * length)


def ping_pong(t, length):
    r = repeat(t, f32(length * 2.0))
    return f32(length - abs(f32(r - length)))


def delta_angle(current, target):
    d = repeat(f32(target - current), 360.0)
    if d > 180.0:
        d = f32(d - 360.0)
    return d


def lerp_angle(a, b, t):
    d = repeat(f32(b - a), 360.0)
    if d > 180.0:
        d = f32(d - 360.0)
    return f32(a + d * clamp01(t))


def move_towards(current, target, max_delta):
    if f32(abs(target - current)) <= max_delta:
        return target
    sign = 1.0 if f32(target - current) >= 0.0 else -1.0
    return f32(current + sign * max_delta)


def inverse_lerp(frm, to, v):
    if frm < to:
        if v < frm:
            return 0.0
        if v > to:
            return 1.0
        return f32((v - frm) / (to - frm))
    if frm > to:
        if v < to:
            return 1.0
        if v > frm:
            return 0.0
        return f32(1.0 - (v - to) / (frm - to))
    return 0.0


def smooth_step(frm, to, t):
    u = clamp01(t)
    s = f32(-2.0 * u * u * u + 3.0 * u * u)
    return f32(to * s + frm * (1.0 - s))


def nearly_equal(a, b):
    bound = fmax(f32(K_NEAR_REL * fmax(abs(a), abs(b))), K_NEAR_FLOOR)
    return f32(abs(b - a)) < bound


def smooth_damp(current, target, velocity, smooth_time, max_speed, dt):
    smooth_time = fmax(F32(0.0001), smooth_time)
    omega = f32(2.0 / smooth_time)
    x = f32(omega * dt)
    decay = f32(1.0 / (1.0 + x + F32(0.48) * x * x + F32(0.235) * x * x * x))
    change = f32(current - target)
    saved = target
    max_change = f32(max_speed * smooth_time)
    change = clamp(change, -max_change, max_change)
    target = f32(current - change)
    temp = f32((velocity + omega * change) * dt)
    velocity = f32((velocity - omega * temp) * decay)
    output = f32(target + (change + temp) * decay)
    if (saved - current > 0.0) == (output > saved):
        output = saved
        velocity = 0.0
    return output, velocity


def round_half_even(f):
    return f32(round(f)) if math.isfinite(f) else f


def saturate(d):
    if math.isnan(d):
        return 0
    if d >= 2147483647:
        return 2147483647
    if d <= -2147483648:
        return -2147483648
    return int(d)


# --- Vector3, through its operators -------------------------------------------------------
def v3(x, y, z):
    return (f32(x), f32(y), f32(z))


def v3sub(a, b):
    return v3(a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v3add(a, b):
    return v3(a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v3mul(a, d):
    return v3(a[0] * d, a[1] * d, a[2] * d)


def v3div(a, d):
    return v3(a[0] / d, a[1] / d, a[2] / d)


def v3dot(a, b):
    return f32(a[0] * b[0] + a[1] * b[1] + a[2] * b[2])


def v3sqr(a):
    return f32(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def v3mag(a):
    return f32(math.sqrt(v3sqr(a)))


def v3normalized(a):
    m = v3mag(a)
    return v3div(a, m) if m > F32(1e-5) else (0.0, 0.0, 0.0)


def v3clamp_magnitude(v, max_length):
    # The product is compared as computed, without a store.
    if v3sqr(v) > max_length * max_length:
        return v3mul(v3normalized(v), max_length)
    return v


def v3smooth_damp(current, target, velocity, smooth_time, max_speed, dt):
    smooth_time = fmax(F32(0.0001), smooth_time)
    omega = f32(2.0 / smooth_time)
    x = f32(omega * dt)
    decay = f32(1.0 / (1.0 + x + F32(0.48) * x * x + F32(0.235) * x * x * x))
    change = v3sub(current, target)
    initial = target
    max_change = f32(max_speed * smooth_time)
    change = v3clamp_magnitude(change, max_change)
    target = v3sub(current, change)
    temp = v3mul(v3add(velocity, v3mul(change, omega)), dt)
    velocity = v3mul(v3sub(velocity, v3mul(temp, omega)), decay)
    output = v3add(target, v3mul(v3add(change, temp), decay))
    if v3dot(v3sub(initial, current), v3sub(output, initial)) > 0.0:
        output = initial
        velocity = (0.0, 0.0, 0.0)
    return output, velocity


def v3move_towards(current, target, max_delta):
    d = v3sub(target, current)
    m = v3mag(d)
    if max_delta >= m or m == 0.0:
        return target
    return v3add(current, v3mul(v3div(d, m), max_delta))


def v3project(v, on_normal):
    s = v3dot(on_normal, on_normal)
    if s < F32(1.17549435e-38):
        return (0.0, 0.0, 0.0)
    return v3div(v3mul(on_normal, v3dot(v, on_normal)), s)


def v3angle(a, b):
    c = clamp(v3dot(v3normalized(a), v3normalized(b)), -1.0, 1.0)
    return f32(f32(math.acos(c)) * F32(57.29578))


# Vector2 and Vector4 by the same formulas, any number of components.
def vn_sqr(a):
    return f32(sum(c * c for c in a))


def vn_normalized(a):
    m = f32(math.sqrt(vn_sqr(a)))
    return [f32(c / m) for c in a] if m > F32(1e-5) else [0.0] * len(a)


def vn_move_towards(current, target, max_delta):
    d = [f32(t - c) for c, t in zip(current, target)]
    m = f32(math.sqrt(vn_sqr(d)))
    if max_delta >= m or m == 0.0:
        return list(target)
    step = [f32(f32(x / m) * max_delta) for x in d]
    return [f32(c + x) for c, x in zip(current, step)]


def rand_v3(scale):
    return v3(*(rng.uniform(-scale, scale) for _ in range(3)))


def scaled_to(v, length):
    m = math.sqrt(sum(c * c for c in v)) or 1.0
    return v3(*(c / m * length for c in v))


# --- Colour ---------------------------------------------------------------------------------
def channel_to_byte(c):
    scaled = f32(clamp01(c) * 255.0)
    return int(scaled) if scaled >= 1.0 else 0


def lerp_channel(a, b, t):
    value = f32(a + f32(b - a) * t)
    return int(value) & 0xFF


def main():
    out = open(sys.argv[1], 'w')

    def emit(family, inputs, outputs):
        out.write(family + ' ' + ' '.join(tok(v) for v in inputs) + ' ; ' + ' '.join(tok(v) for v in outputs) + '\n')

    for _ in range(CASES):
        x, y, z, w = (rand_hash_finite() for _ in range(4))
        h = lambda f: sbits(f)
        emit('hash2', [x, y], [i32(h(x) ^ (h(y) << 2))])
        emit('hash3', [x, y, z], [i32(h(x) ^ (h(y) << 2) ^ (h(z) >> 2))])
        emit('hash4', [x, y, z, w], [i32(h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1))])
        emit('hashrect', [x, y, z, w], [i32(h(x) ^ (h(z) << 2) ^ (h(y) >> 2) ^ (h(w) >> 1))])

    # Pairs straddling the squared-length threshold of the approximate equality operators.
    for n in (2, 3, 4):
        for _ in range(CASES):
            a = [rand_float(-50, 50) for _ in range(n)]
            target = math.sqrt(K_EQ) * rng.uniform(0.9, 1.1)
            direction = [rng.gauss(0, 1) for _ in range(n)]
            norm = math.sqrt(sum(d * d for d in direction))
            b = [f32(a[k] + direction[k] / norm * target) for k in range(n)]
            diff = [f32(a[k] - b[k]) for k in range(n)]
            sq = f32(sum(d * d for d in diff))
            emit('equal%d' % n, a + b, [sq < K_EQ, sq >= K_EQ])

    for _ in range(CASES):
        q = [rng.gauss(0, 1) for _ in range(4)]
        norm = math.sqrt(sum(c * c for c in q))
        q = [f32(c / norm) for c in q]
        eps = rng.uniform(0.0, 4e-6)
        r = [f32(c + rng.gauss(0, 1) * eps) for c in q]
        dot = f32(sum(q[k] * r[k] for k in range(4)))
        emit('quatequal', q + r, [dot > K_QEQ, dot <= K_QEQ])

    for _ in range(CASES):
        a = rand_float(-1e3, 1e3) if rng.random() < 0.8 else f32(rng.uniform(-1e-36, 1e-36))
        rel = rng.choice([0.0, 5e-7, 9.9e-7, 1e-6, 1.01e-6, 2e-6])
        b = f32(a * (1.0 + rel * rng.choice([-1, 1]))) if rng.random() < 0.8 else f32(a + rng.uniform(-2e-37, 2e-37))
        emit('nearlyequal', [a, b], [nearly_equal(a, b)])

    # Wrappers over the class library's double functions: widen, apply, round once.
    wrappers = [
        ('sin', math.sin, -10, 10), ('cos', math.cos, -10, 10), ('tan', math.tan, -1.5, 1.5),
        ('asin', math.asin, -1, 1), ('acos', math.acos, -1, 1), ('atan', math.atan, -50, 50),
        ('sqrt', math.sqrt, 0, 1e4), ('exp', math.exp, -20, 20), ('log', math.log, 1e-3, 1e4),
        ('log10', math.log10, 1e-3, 1e4),
    ]
    for name, fn, lo, hi in wrappers:
        for _ in range(CASES):
            v = rand_float(lo, hi)
            emit(name, [v], [f32(fn(v))])
    for _ in range(CASES):
        yv, xv = rand_float(-10, 10), rand_float(-10, 10)
        emit('atan2', [yv, xv], [f32(math.atan2(yv, xv))])
        base, p = rand_float(0.01, 10), rand_float(-4, 4)
        emit('pow', [base, p], [f32(math.pow(base, p))])

    for _ in range(CASES):
        choice = rng.random()
        if choice < 0.3:
            v = f32(rng.randint(-1000, 1000) + 0.5)
        elif choice < 0.4:
            v = f32(rng.choice([1, -1]) * rng.uniform(2.1e9, 1e12))
        else:
            v = rand_float(-1e4, 1e4)
        emit('rounding', [v], [round_half_even(v), floor(v), f32(math.ceil(v)),
                               saturate(round(v)), saturate(math.floor(v)), saturate(math.ceil(v))])

    for _ in range(CASES):
        a, b, t = rand_float(-720, 720), rand_float(-720, 720), f32(rng.uniform(-0.5, 1.5))
        length = rand_float(0.5, 50)
        emit('angles', [a, b, t, length],
             [repeat(a, length), ping_pong(a, length), delta_angle(a, b), lerp_angle(a, b, t),
              move_towards(a, b, length), inverse_lerp(a, b, f32(t * 100)), smooth_step(a, b, t),
              f32(a + (b - a) * clamp01(t))])

    for _ in range(CASES):
        current, target = rand_float(-100, 100), rand_float(-100, 100)
        velocity = rand_float(-50, 50)
        smooth_time = f32(rng.choice([rng.uniform(-0.1, 0.0), rng.uniform(0.01, 3.0)]))
        max_speed = f32(rng.choice([float('inf'), rng.uniform(0.1, 100.0)]))
        dt = f32(rng.choice([0.0, rng.uniform(0.001, 0.2), rng.uniform(0.2, 2.0)]))
        o, v = smooth_damp(current, target, velocity, smooth_time, max_speed, dt)
        emit('smoothdamp', [current, target, velocity, smooth_time, max_speed, dt], [o, v])

    for _ in range(CASES):
        current = v3(*(rand_float(-100, 100) for _ in range(3)))
        target = v3(*(rand_float(-100, 100) for _ in range(3)))
        velocity = v3(*(rand_float(-50, 50) for _ in range(3)))
        smooth_time = f32(rng.choice([rng.uniform(-0.1, 0.0), rng.uniform(0.01, 3.0)]))
        max_speed = f32(rng.choice([float('inf'), rng.uniform(0.1, 100.0)]))
        dt = f32(rng.choice([0.0, rng.uniform(0.001, 0.2), rng.uniform(0.2, 2.0)]))
        o, v = v3smooth_damp(current, target, velocity, smooth_time, max_speed, dt)
        emit('smoothdamp3', list(current) + list(target) + list(velocity) + [smooth_time, max_speed, dt],
             list(o) + list(v))

    # Vector3 members with a threshold or a branch, with inputs gathered around it.
    for _ in range(CASES):
        tiny = scaled_to(rand_v3(1.0), 1e-5 * rng.uniform(0.98, 1.02))
        plain = rand_v3(100.0)
        a = tiny if rng.random() < 0.5 else plain
        emit('normalize3', list(a), list(v3normalized(a)))

        current, target = rand_v3(50.0), rand_v3(50.0)
        distance = v3mag(v3sub(target, current))
        max_delta = f32(rng.choice([distance, f32(distance * (1 + rng.uniform(-1e-6, 1e-6))),
                                    rng.uniform(-5, 5), rng.uniform(0, 2 * distance)]))
        if rng.random() < 0.05:
            target = current
        emit('movetowards3', list(current) + list(target) + [max_delta], list(v3move_towards(current, target, max_delta)))

        v = rand_v3(20.0)
        length = v3mag(v)
        max_length = f32(rng.choice([length, f32(length * (1 + rng.uniform(-1e-6, 1e-6))), rng.uniform(0, 30)]))
        emit('clampmagnitude3', list(v) + [max_length], list(v3clamp_magnitude(v, max_length)))

        on_normal = rand_v3(10.0) if rng.random() < 0.8 else scaled_to(rand_v3(1.0), 1.0842022e-19 * rng.uniform(0.5, 2))
        emit('project3', list(v) + list(on_normal), list(v3project(v, on_normal)))

        other = rand_v3(10.0) if rng.random() < 0.7 else v3mul(v, f32(rng.choice([1.0, -1.0, 2.5])))
        if rng.random() < 0.05:
            other = (0.0, 0.0, 0.0)
        emit('angle3', list(v) + list(other), [v3angle(v, other)])

    for n in (2, 4):
        for _ in range(CASES):
            direction = [rng.gauss(0, 1) for _ in range(n)]
            norm = math.sqrt(sum(c * c for c in direction))
            tiny = [f32(c / norm * 1e-5 * rng.uniform(0.98, 1.02)) for c in direction]
            a = tiny if rng.random() < 0.5 else [rand_float(-100, 100) for _ in range(n)]
            emit('normalize%d' % n, a, vn_normalized(a))
            current = [rand_float(-50, 50) for _ in range(n)]
            target = [rand_float(-50, 50) for _ in range(n)]
            distance = f32(math.sqrt(vn_sqr([f32(t - c) for c, t in zip(current, target)])))
            max_delta = f32(rng.choice([distance, f32(distance * (1 + rng.uniform(-1e-6, 1e-6))), rng.uniform(-5, 5),
                                        rng.uniform(0, 2 * distance)]))
            emit('movetowards%d' % n, current + target + [max_delta], vn_move_towards(current, target, max_delta))

    for _ in range(CASES):
        c = [f32(rng.uniform(-0.2, 1.2)) for _ in range(4)]
        if rng.random() < 0.1:
            c[rng.randrange(4)] = float('nan')
        if rng.random() < 0.2:
            c[rng.randrange(4)] = f32(rng.randint(0, 255) / 255.0)
        a = [rng.randint(0, 255) for _ in range(4)]
        b = [rng.randint(0, 255) for _ in range(4)]
        t = f32(rng.uniform(-0.5, 1.5))
        tc = clamp01(t)
        emit('color32', c + a + b + [t],
             [channel_to_byte(ch) for ch in c] + [lerp_channel(a[k], b[k], tc) for k in range(4)])

    out.close()


if __name__ == '__main__':
    main()
