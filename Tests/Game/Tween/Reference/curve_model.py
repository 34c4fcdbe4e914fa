#!/usr/bin/env python3
"""Reference model of the tween engine's easing curves, written from their closed forms with
the stated constants and deviations. Arithmetic as the engine's: operands widened to double,
rounded to single precision at the result, at every replaced t ("t := ..."), at the constants
c = e - s and the in-out back overshoot, and at every argument and result of the
single-precision functions (sin, cos, sqrt, pow); double everywhere between.

Writes one case a line: NAME S E T RESULT CHECK, the floats as the hex of their single-precision
bits, CHECK "exact" where no transcendental function enters (sqrt is exactly rounded) and "ulp"
(within one unit in the last place) elsewhere.

Usage: curve_model.py OUTPUT
"""
import math
import random
import struct
import sys

import numpy as np


def f(x):
    """Rounds a double to single precision (NaN and infinities pass)."""
    return float(np.float32(x))


def sinf(x):
    return f(math.sin(f(x)))


def cosf(x):
    return f(math.cos(f(x)))


def sqrtf(x):
    x = f(x)
    return f(math.sqrt(x)) if x >= 0 else math.nan


def powf(b, x):
    return f(math.pow(f(b), f(x)))


def pow2(x):
    return powf(2.0, x)


HALF_PI = f(1.5707964)
PI = f(3.1415927)
TWO_PI = f(6.2831855)
BACK = f(1.70158)
BACK_IN_OUT = f(BACK * f(1.525))
PERIOD = f(0.3)
SHIFT = f(PERIOD / 4)
STEP1, STEP2, STEP3 = f(0.36363637), f(0.72727275), 2.5 / 2.75
SHIFT1, SHIFT2, SHIFT3 = f(0.54545456), f(0.81818181), f(0.95454544)


def clamp01(t):
    return 0.0 if t < 0 else (1.0 if t > 1 else t)


def quad_in(s, e, t):
    c = f(e - s)
    return f(c * t * t + s)


def quad_out(s, e, t):
    c = f(e - s)
    return f(-c * t * (t - 2) + s)


def quad_in_out(s, e, t):
    c = f(e - s)
    u = f(t / 0.5)
    if u < 1:
        return f(c / 2 * u * u + s)
    u = f(u - 1)
    return f(-c / 2 * (u * (u - 2) - 1) + s)


def cubic_in(s, e, t):
    c = f(e - s)
    return f(c * t * t * t + s)


def cubic_out(s, e, t):
    c = f(e - s)
    u = f(t - 1)
    return f(c * (u * u * u + 1) + s)


def cubic_in_out(s, e, t):
    c = f(e - s)
    u = f(t / 0.5)
    if u < 1:
        return f(c / 2 * u * u * u + s)
    u = f(u - 2)
    return f(c / 2 * (u * u * u + 2) + s)


def quart_in(s, e, t):
    c = f(e - s)
    return f(c * t * t * t * t + s)


def quart_out(s, e, t):
    c = f(e - s)
    u = f(t - 1)
    return f(-c * (u * u * u * u - 1) + s)


def quart_in_out(s, e, t):
    c = f(e - s)
    u = f(t / 0.5)
    if u < 1:
        return f(c / 2 * u * u * u * u + s)
    u = f(u - 2)
    return f(-c / 2 * (u * u * u * u - 2) + s)


def quint_in(s, e, t):
    c = f(e - s)
    return f(c * t * t * t * t * t + s)


def quint_out(s, e, t):
    c = f(e - s)
    u = f(t - 1)
    return f(c * (u * u * u * u * u + 1) + s)


def quint_in_out(s, e, t):
    c = f(e - s)
    u = f(t / 0.5)
    if u < 1:
        return f(c / 2 * u * u * u * u * u + s)
    u = f(u - 2)
    return f(c / 2 * (u * u * u * u * u + 2) + s)


def sine_in(s, e, t):
    c = f(e - s)
    return f(-c * cosf(t * HALF_PI) + c + s)


def sine_out(s, e, t):
    c = f(e - s)
    return f(c * sinf(t * HALF_PI) + s)


def sine_in_out(s, e, t):
    c = f(e - s)
    return f(-c / 2 * (cosf(PI * t) - 1) + s)


def expo_in(s, e, t):
    c = f(e - s)
    return f(c * pow2(10 * (t - 1)) + s)


def expo_out(s, e, t):
    c = f(e - s)
    return f(c * (1 - pow2(-10 * t)) + s)


def expo_in_out(s, e, t):
    c = f(e - s)
    u = f(t / 0.5)
    if u < 1:
        return f(c / 2 * pow2(10 * (u - 1)) + s)
    u = f(u - 1)
    return f(c / 2 * (2 - pow2(-10 * u)) + s)


def circ_in(s, e, t):
    c = f(e - s)
    return f(-c * (sqrtf(1 - t * t) - 1) + s)


def circ_out(s, e, t):
    c = f(e - s)
    u = f(t - 1)
    return f(c * sqrtf(1 - u * u) + s)


def circ_in_out(s, e, t):
    c = f(e - s)
    u = f(t / 0.5)
    if u < 1:
        return f(-c / 2 * (sqrtf(1 - u * u) - 1) + s)
    u = f(u - 2)
    return f(c / 2 * (sqrtf(1 - u * u) + 1) + s)


def linear(s, e, t):
    return f(s + (e - s) * clamp01(t))


def spring(s, e, t):
    c = f(e - s)
    u = clamp01(t)
    w = (sinf(u * PI * (f(0.2) + 2.5 * u * u * u)) * powf(1 - u, f(2.2)) + u) * (1 + f(1.2) * (1 - u))
    return f(s + c * w)


def bounce_out(s, e, t):
    c = f(e - s)
    if t < STEP1:
        return f(c * (7.5625 * t * t) + s)
    if t < STEP2:
        u = f(t - SHIFT1)
        return f(c * (7.5625 * u * u + 0.75) + s)
    if t < STEP3:
        u = f(t - SHIFT2)
        return f(c * (7.5625 * u * u + 0.9375) + s)
    u = f(t - SHIFT3)
    return f(c * (7.5625 * u * u + 0.984375) + s)


def bounce_in(s, e, t):
    c = f(e - s)
    return f(c - bounce_out(0.0, c, f(1 - t)) + s)


def bounce_in_out(s, e, t):
    c = f(e - s)
    if t < 0.5:
        return f(bounce_in(0.0, c, f(2 * t)) * 0.5 + s)
    return f(bounce_out(0.0, c, f(2 * t - 1)) * 0.5 + c * 0.5 + s)


def back_in(s, e, t):
    c = f(e - s)
    k = BACK
    return f(c * t * t * ((k + 1) * t - k) + s)


def back_out(s, e, t):
    c = f(e - s)
    k = BACK
    u = f(t - 1)
    return f(c * (u * u * ((k + 1) * u + k) + 1) + s)


def back_in_out(s, e, t):
    c = f(e - s)
    k = BACK_IN_OUT
    u = f(t / 0.5)
    if u < 1:
        return f(c / 2 * (u * u * ((k + 1) * u - k)) + s)
    u = f(u - 2)
    return f(c / 2 * (u * u * ((k + 1) * u + k) + 2) + s)


def phase(t):
    return (t - SHIFT) * TWO_PI / PERIOD


def elastic_in(s, e, t):
    c = f(e - s)
    if t == 0:
        return s
    if t == 1:
        return f(s + c)
    u = f(t - 1)
    return f(-(c * pow2(10 * u) * sinf(phase(u))) + s)


def elastic_out(s, e, t):
    c = f(e - s)
    if t == 0:
        return s
    if t == 1:
        return f(s + c)
    return f(c * pow2(-10 * t) * sinf(phase(t)) + c + s)


def elastic_in_out(s, e, t):
    c = f(e - s)
    if t == 0:
        return s
    u = f(t / 0.5)
    if u == 2:
        return f(s + c)
    v = f(u - 1)
    if u < 1:
        return f(-0.5 * (c * pow2(10 * v) * sinf(phase(v))) + s)
    return f(c * pow2(-10 * v) * sinf(phase(v)) * 0.5 + c + s)


def angle_lerp(s, e, t):
    d = e - s
    if d < -180:
        return f(s + ((360 - s) + e) * t)
    if d > 180:
        return f(s - ((360 - e) + s) * t)
    return f(s + d * t)


def kick_wave(a, t):
    if t == 0 or t == 1:
        return 0.0
    return f(a * pow2(-10 * t) * sinf(t * TWO_PI / PERIOD))


# (member name, function, only exact arithmetic and sqrt)
CURVES = [
    ("QuadIn", quad_in, True), ("QuadOut", quad_out, True), ("QuadInOut", quad_in_out, True),
    ("CubicIn", cubic_in, True), ("CubicOut", cubic_out, True), ("CubicInOut", cubic_in_out, True),
    ("QuartIn", quart_in, True), ("QuartOut", quart_out, True), ("QuartInOut", quart_in_out, True),
    ("QuintIn", quint_in, True), ("QuintOut", quint_out, True), ("QuintInOut", quint_in_out, True),
    ("SineIn", sine_in, False), ("SineOut", sine_out, False), ("SineInOut", sine_in_out, False),
    ("ExpoIn", expo_in, False), ("ExpoOut", expo_out, False), ("ExpoInOut", expo_in_out, False),
    ("CircIn", circ_in, True), ("CircOut", circ_out, True), ("CircInOut", circ_in_out, True),
    ("Linear", linear, True), ("Spring", spring, False),
    ("BounceIn", bounce_in, True), ("BounceOut", bounce_out, True), ("BounceInOut", bounce_in_out, True),
    ("BackIn", back_in, True), ("BackOut", back_out, True), ("BackInOut", back_in_out, True),
    ("ElasticIn", elastic_in, False), ("ElasticOut", elastic_out, False), ("ElasticInOut", elastic_in_out, False),
]

# Start and end pairs: rising, falling (c < 0), flat (c = 0), and off the unit range.
PAIRS = [(0.0, 1.0), (2.0, 5.0), (1.0, -3.0), (4.0, 4.0), (-1.5, 2.25), (10.0, 0.0)]
FIXED_T = [0.0, 0.25, 0.5, 0.75, 1.0, 1.2]
RANDOM_T_PER_PAIR = 24


def bits(x):
    return "%08x" % struct.unpack("<I", struct.pack("<f", x))[0]


def main():
    rng = random.Random(2604)
    lines = []
    for name, fn, exact in CURVES:
        for s, e in PAIRS:
            ts = FIXED_T + [f(rng.uniform(-0.5, 1.5)) for _ in range(RANDOM_T_PER_PAIR)]
            for t in ts:
                s32, e32, t32 = f(s), f(e), f(t)
                lines.append(" ".join([name, bits(s32), bits(e32), bits(t32), bits(fn(s32, e32, t32)),
                                       "exact" if exact else "ulp"]))
    angles = [(350.0, 10.0), (10.0, 350.0), (0.0, 180.0), (0.0, 181.0), (90.0, -100.0), (-30.0, 400.0)]
    for s, e in angles:
        for t in FIXED_T + [f(rng.uniform(-0.5, 1.5)) for _ in range(8)]:
            lines.append(" ".join(["AngleLerp", bits(f(s)), bits(f(e)), bits(f(t)),
                                   bits(angle_lerp(f(s), f(e), f(t))), "exact"]))
    for a in [1.0, 2.0, -0.5]:
        for t in FIXED_T + [0.075] + [f(rng.uniform(0.0, 1.0)) for _ in range(8)]:
            lines.append(" ".join(["KickWave", bits(f(a)), bits(0.0), bits(f(t)), bits(kick_wave(f(a), f(t))), "ulp"]))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
