#!/usr/bin/env python3
"""Reference model of an open cone's vertices, in float64 with numpy: a ring of SEGMENTS + 1
points of radius R on the XZ plane, turned by SPIN + i x 360 / SEGMENTS degrees about Y from
(0, 0, R), and a second ring lifted by H and leaned toward the first by the spread angle (at most
the angle between the lifted point and its ring point, keeping the lifted point's length). The
rings are scaled (radius by SX, the raised ring's height by SY), turned by the shortest rotation
from (0, 1, 0) to the axis, and moved to the position.

Writes one case a line: R H SEGMENTS SPREAD SPIN AX AY AZ SX SY PX PY PZ, then the coordinates
of the 2 x (SEGMENTS + 1) vertices, as decimal floats that read back exactly.

Usage: cone_model.py OUTPUT
"""
import random
import sys

import numpy as np


def about(axis, angle, v):
    """v turned by angle radians about the unit axis (Rodrigues)."""
    return v * np.cos(angle) + np.cross(axis, v) * np.sin(angle) + axis * np.dot(axis, v) * (1 - np.cos(angle))


def shortest_turn(to, v):
    up = np.array([0.0, 1.0, 0.0])
    to = to / np.linalg.norm(to)
    c = np.cross(up, to)
    s = np.linalg.norm(c)
    if s < 1e-12:
        return v.copy()
    return about(c / s, np.arctan2(s, np.dot(up, to)), v)


def lean(lifted, ring, degrees):
    """lifted turned toward ring by at most degrees, its length kept."""
    length = np.linalg.norm(lifted)
    u = lifted / length
    w = ring / np.linalg.norm(ring)
    between = np.arccos(np.clip(np.dot(u, w), -1.0, 1.0))
    turn = min(np.radians(degrees), between)
    perpendicular = w - np.dot(w, u) * u
    perpendicular /= np.linalg.norm(perpendicular)
    return (np.cos(turn) * u + np.sin(turn) * perpendicular) * length


def cone(c):
    n = c["segments"]
    ring = [about(np.array([0.0, 1.0, 0.0]), np.radians(c["spin"] + 360.0 / n * i), np.array([0.0, 0.0, c["r"]]))
            for i in range(n + 1)]
    raised = [lean(p + np.array([0.0, c["h"], 0.0]), p, c["spread"]) for p in ring]
    axis = np.array(c["axis"])
    position = np.array(c["p"])
    out = [shortest_turn(axis, p * c["sx"]) + position for p in ring]
    for p in raised:
        q = p * c["sx"]
        q[1] = p[1] * c["sy"]
        out.append(shortest_turn(axis, q) + position)
    return out


def f32(x):
    return float(np.float32(x))


def main():
    rng = random.Random(104)
    lines = []
    for k in range(60):
        axis = np.array([rng.uniform(-1, 1), rng.uniform(-0.5, 1), rng.uniform(-1, 1)])
        if k < 5:
            axis = np.array([0.0, 1.0, 0.0])
        axis /= np.linalg.norm(axis)
        c = {
            "r": f32(rng.uniform(0.2, 3)), "h": f32(rng.uniform(0.2, 3)), "segments": rng.randint(3, 12),
            "spread": f32(0 if k % 7 == 0 else rng.uniform(0, 80)), "spin": f32(rng.uniform(0, 360)),
            "axis": [f32(a) for a in axis], "sx": f32(rng.uniform(0.5, 2)), "sy": f32(rng.uniform(0.5, 2)),
            "p": [f32(rng.uniform(-5, 5)) for _ in range(3)],
        }
        head = [c["r"], c["h"], c["segments"], c["spread"], c["spin"], *c["axis"], c["sx"], c["sy"], *c["p"]]
        vertices = [x for v in cone(c) for x in v]
        lines.append(" ".join(repr(float(x)) for x in head + vertices))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
