#!/usr/bin/env python3
"""Reference model of the tween engine's waypoint paths: the uniform Catmull-Rom spline through
the points, with one mirrored control point added at each end (the neighbours across the joint
for a closed path), evaluated in double precision with numpy, and the arc length integrated
numerically on a fine grid.

Writes seeded cases, one block a path:
  path N x y z ...           the N waypoints
  control x y z ...          the N + 2 control points
  point T x y z              the spline at parameter T (T below 0 extrapolates section 0)
  arc L                      the arc length of the whole curve

Usage: path_model.py OUTPUT
"""
import random
import sys

import numpy as np

ARC_SAMPLES_PER_SECTION = 4000


def control_points(p):
    n = len(p)
    c = np.zeros((n + 2, 3))
    c[1:n + 1] = p
    c[0] = c[1] + (c[1] - c[2])
    c[n + 1] = c[n] + (c[n] - c[n - 1])
    if np.sum((c[1] - c[n]) ** 2) < 9.99999944e-11:
        c[0] = c[n - 1]
        c[n + 1] = c[2]
    return c


def point(c, t):
    sections = len(c) - 3
    i = min(int(np.floor(t * sections)), sections - 1)
    i = max(i, 0)
    u = t * sections - i
    a, b, d, e = c[i], c[i + 1], c[i + 2], c[i + 3]
    return 0.5 * ((-a + 3 * b - 3 * d + e) * u ** 3 + (2 * a - 5 * b + 4 * d - e) * u ** 2 + (-a + d) * u + 2 * b)


def arc_length(c):
    sections = len(c) - 3
    ts = np.linspace(0.0, 1.0, ARC_SAMPLES_PER_SECTION * sections + 1)
    pts = np.array([point(c, t) for t in ts])
    return float(np.sum(np.linalg.norm(np.diff(pts, axis=0), axis=1)))


def numbers(values):
    return " ".join("%.9g" % v for v in np.ravel(values))


def main():
    rng = random.Random(2610)
    paths = []
    for n in [2, 2, 3, 3, 4, 5, 6, 8]:
        paths.append([[rng.uniform(-10, 10) for _ in range(3)] for _ in range(n)])
    # Closed paths: the last point repeats the first.
    for n in [4, 5]:
        p = [[rng.uniform(-10, 10) for _ in range(3)] for _ in range(n - 1)]
        paths.append(p + [list(p[0])])
    lines = []
    for p in paths:
        # The engine works in single precision: hand it points it can hold exactly.
        p = np.array(p, dtype=np.float32).astype(np.float64)
        n = len(p)
        c = control_points(p)
        lines.append("path %d %s" % (n, numbers(p)))
        lines.append("control " + numbers(c))
        ts = [k / (n - 1) for k in range(n)] + [rng.uniform(0, 1) for _ in range(6)] + [-0.25, -0.05]
        for t in ts:
            t = float(np.float32(t))
            lines.append("point %.9g %s" % (t, numbers(point(c, t))))
        lines.append("arc %.9g" % arc_length(c))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
