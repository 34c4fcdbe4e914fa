#!/usr/bin/env python3
"""Reference model of a sprite quad that turns about its long axis toward the camera (facing mode
1), in float32 with numpy: the corners of a w x h quad around its anchor, scaled (x, 0, z) and
spun about Y locally, placed by a position and a rotation, then the two ends' edges turned to the
camera, the ends scaled by the effect's scale before the camera is aimed at.

Writes one case a line: W H ANCHOR STRETCH SPIN SX SZ PX PY PZ QX QY QZ QW CX CY CZ SCALE, then
the twelve coordinates of the corners 0 to 3, as decimal floats that read back exactly.

Usage: quad_model.py OUTPUT
"""
import random
import sys

import numpy as np

F = np.float32

SHIFTS = {1: (1, -1), 2: (1, 1), 3: (-1, 1), 4: (-1, -1), 5: (0, 1), 6: (0, -1), 7: (1, 0), 8: (-1, 0)}


def corners(w, h, anchor):
    hw, hh = F(w) / F(2), F(h) / F(2)
    sx, sz = SHIFTS.get(anchor, (0, 0))
    shift = np.array([F(sx) * hw, F(0), F(sz) * hh], dtype=F)
    base = [(-hw, hh), (-hw, -hh), (hw, -hh), (hw, hh)]
    return [np.array([x, F(0), z], dtype=F) + shift for x, z in base]


def rotation(q):
    x, y, z, w = (F(c) for c in q)
    two = F(2)
    return np.array([
        [F(1) - two * (y * y + z * z), two * (x * y - w * z), two * (x * z + w * y)],
        [two * (x * y + w * z), F(1) - two * (x * x + z * z), two * (y * z - w * x)],
        [two * (x * z - w * y), two * (y * z + w * x), F(1) - two * (x * x + y * y)],
    ], dtype=F)


def normalized(v):
    m = F(np.sqrt(np.dot(v, v)))
    return v / m if m > F(1e-5) else np.zeros(3, dtype=F)


def facing_one(case):
    w, h, anchor, stretch, spin, sx, sz = case["w"], case["h"], case["anchor"], case["stretch"], case["spin"], case["sx"], case["sz"]
    half = F(np.radians(F(spin))) / F(2)
    local = rotation((0, np.sin(half), 0, np.cos(half))) @ np.diag(np.array([sx, 0, sz], dtype=F))
    place = rotation(case["q"])
    position = np.array(case["p"], dtype=F)
    p = [place @ (local @ c) + position for c in corners(w, h, anchor)]
    s = F(case["scale"])
    if stretch == 0:
        a, b, width = (p[0] + p[3]) / F(2), (p[1] + p[2]) / F(2), F(np.linalg.norm(p[3] - p[0]))
    else:
        a, b, width = (p[0] + p[1]) / F(2), (p[3] + p[2]) / F(2), F(np.linalg.norm(p[1] - p[0]))
    axis = a - b
    cam = np.array(case["cam"], dtype=F)
    side_a = normalized(np.cross(axis, cam - a * s)) * (width / F(2))
    side_b = normalized(np.cross(axis, cam - b * s)) * (width / F(2))
    if stretch == 0:
        return [a - side_a, b - side_b, b + side_b, a + side_a]
    return [a - side_a, a + side_a, b + side_b, b - side_b]


def unit_quaternion(rng):
    axis = np.array([rng.uniform(-1, 1) for _ in range(3)], dtype=F)
    axis = axis / F(np.linalg.norm(axis))
    half = F(rng.uniform(-np.pi, np.pi)) / F(2)
    return [F(c) for c in (*(axis * F(np.sin(half))), np.cos(half))]


def text(x):
    return repr(float(F(x)))


def main():
    rng = random.Random(2512)
    lines = []
    for n in range(120):
        case = {
            "w": F(rng.uniform(0.5, 4)), "h": F(rng.uniform(0.5, 4)), "anchor": n % 9, "stretch": (n // 9) % 2,
            "spin": F(rng.uniform(-180, 180)), "sx": F(rng.uniform(0.3, 3)), "sz": F(rng.uniform(0.3, 3)),
            "p": [F(rng.uniform(-5, 5)) for _ in range(3)], "q": unit_quaternion(rng),
            "cam": [F(rng.uniform(-20, 20)) for _ in range(3)], "scale": F(1 if n % 3 else 2),
        }
        values = [case["w"], case["h"], case["anchor"], case["stretch"], case["spin"], case["sx"], case["sz"], *case["p"],
                  *case["q"], *case["cam"], case["scale"]]
        out = [c for corner in facing_one(case) for c in corner]
        lines.append(" ".join(text(v) for v in values + out))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
