#!/usr/bin/python3
"""An independent model of light-probe cell weights: builds a probe set of one inner cell (its
matrix the inverse of the cell's edge matrix), an open cell whose boundary is a cubic in the
extrusion distance and one whose boundary is a quadratic (two equal hull rays), and answers
query positions by direct solves: the inner weights by a 3 x 3 solve of the edge system, the open
ones by a numeric root of the boundary polynomial (numpy.roots) and a 2-D solve of the position
in the extruded triangle.

    light_probe_model.py OUT.txt

OUT.txt lines:
    probe X Y Z RX RY RZ               (position and hull ray)
    cell I0 I1 I2 I3 N0 N1 N2 N3 E00 E01 E02 E03 E10 .. E23
    query CELL PX PY PZ W0 W1 W2 W3 T
"""

import sys

import numpy as np

# Probes 4, 5, 6 and 7, 8, 9 hold one hull triangle each; the second's first two rays are equal.
probes = np.array([[0.1, 0.2, -0.3], [2.1, 0.1, 0.3], [0.2, 1.9, -0.1], [0.3, 0.4, 2.2],
                   [4.0, 0.0, 0.0], [4.2, 3.0, 0.1], [3.9, 0.2, 3.1],
                   [4.0, 0.0, 0.0], [4.2, 3.0, 0.1], [3.9, 0.2, 3.1]], dtype=np.float64)
rays = np.array([[0, 0, 1], [0, 0, 1], [0, 0, 1], [0, 0, 1],
                 [0.9, -0.2, -0.3], [0.5, 0.8, -0.2], [0.3, -0.1, 0.95],
                 [0.9, -0.2, -0.3], [0.9, -0.2, -0.3], [0.3, -0.1, 0.95]], dtype=np.float64)
lines = []


def f32(values):
    return [float(np.float32(v)) for v in values]


probes = np.array([f32(p) for p in probes])
rays = np.array([f32(r) for r in rays])


def boundary(corners, ray_of, p, t):
    q = [probes[c] + t * ray_of[c] for c in corners]
    return np.linalg.det(np.array([q[1] - q[0], q[2] - q[0], p - q[0]]))


def open_rows(corners, ray_of, degree):
    """The boundary polynomial's coefficients below its top power, divided by the top one (which
    does not depend on p), each as an affine function of p: [gx, gy, gz, h]."""
    basis = [np.zeros(3), np.array([1.0, 0, 0]), np.array([0, 1.0, 0]), np.array([0, 0, 1.0])]
    ts = np.arange(degree + 1, dtype=np.float64)
    fits = [np.polyfit(ts, [boundary(corners, ray_of, b, t) for t in ts], degree) for b in basis]
    top = fits[0][0]
    rows = []
    for k in range(1, degree + 1):
        h = fits[0][k] / top
        g = [(fits[axis + 1][k] - fits[0][k]) / top for axis in range(3)]
        rows.append(g + [h])
    return rows


def open_weights(corners, ray_of, p, degree):
    s = np.dot(p - probes[corners[0]], np.cross(probes[corners[1]] - probes[corners[0]],
                                                 probes[corners[2]] - probes[corners[0]]))
    if s < 0:
        return [0, 0, 0, -1], s
    ts = np.arange(degree + 1, dtype=np.float64)
    poly = np.polyfit(ts, [boundary(corners, ray_of, p, t) for t in ts], degree)
    roots = np.roots(poly)
    real = sorted(r.real for r in roots if abs(r.imag) < 1e-9 and r.real >= 0)
    assert len(real) == 1, roots
    t = real[0]
    q = [probes[c] + t * ray_of[c] for c in corners]
    edges = np.array([q[1] - q[0], q[2] - q[0]]).T
    (w1, w2), *_ = np.linalg.lstsq(edges, p - q[0], rcond=None)
    return [1 - w1 - w2, w1, w2, 0], t


inner = [1, 2, 3, 0]
edge = np.array([probes[inner[i]] - probes[inner[3]] for i in range(3)]).T
inverse = np.linalg.inv(edge)
cells = [(inner, [-1, -1, -1, -1], [list(inverse[r]) + [0.0] for r in range(3)])]
cubic = [4, 5, 6]
cells.append((cubic + [-1], [-1, -1, -1, -1], open_rows(cubic, rays, 3)))
# The quadratic cell's first two corners share one ray, which takes the cubic term away.
quadratic = [7, 8, 9]
# A t^2 + B t + C with A = 1: the rows are A's, then B's and C's.
rows = [[0.0, 0.0, 0.0, 1.0]] + open_rows(quadratic, rays, 2)
cells.append((quadratic + [-2], [-1, -1, -1, -1], rows))

for p, r in zip(probes, rays):
    lines.append("probe " + " ".join(repr(v) for v in list(p) + list(r)))
for indices, neighbours, matrix in cells:
    lines.append("cell " + " ".join(str(i) for i in indices + neighbours) + " " +
                 " ".join(repr(float(np.float32(v))) for row in matrix for v in row))

rng = np.random.default_rng(132)
for _ in range(6):
    bary = rng.dirichlet([1, 1, 1, 1])
    p = np.array(f32(sum(bary[i] * probes[inner[i]] for i in range(4))))
    w = np.linalg.solve(edge, p - probes[inner[3]])
    lines.append("query 0 " + " ".join(repr(v) for v in list(p) + list(w) + [1 - w.sum(), 0.0]))
for cell, corners, degree in ((1, cubic, 3), (2, quadratic, 2)):
    normal = np.cross(probes[corners[1]] - probes[corners[0]], probes[corners[2]] - probes[corners[0]])
    centre = sum(probes[c] for c in corners) / 3
    for k in range(5):
        p = centre + normal / np.linalg.norm(normal) * (0.4 + 0.5 * k) + rng.uniform(-0.4, 0.4, 3)
        if k == 4:
            p = centre - normal / np.linalg.norm(normal)  # behind the hull triangle
        p = np.array(f32(p))
        w, t = open_weights(corners, rays, p, degree)
        lines.append("query %d " % cell + " ".join(repr(float(v)) for v in list(p) + list(w) + [t]))

with open(sys.argv[1], "w") as out:
    out.write("\n".join(lines) + "\n")
