#!/usr/bin/env python3
"""Seeded cases of the navigation geometry primitives, inputs in numpy float32, with answers
computed another way (in float64 from those very inputs): the closest point of a triangle by projection onto its plane and onto its three edges,
the height from barycentric coordinates solved as a 2x2 system, point-in-polygon by the sign of
edge cross products, polygon overlap by separating axes, and the distance to a segment by
projection. Cases within a small margin of a decision boundary (an edge, a touching pair) are
left out: there both answers are right and may differ.

Writes one case per line: a kind word, the inputs, then the expected answer, floats as %.9g so
that the reader gets the very float32 values used here. Triangles are kept well shaped (twice their
area at least a tenth of their longest edge squared): on slivers every float32 method, the one
under test included, loses digits, and a comparison would measure only that."""

import sys

import numpy as np

f32 = np.float32
CASES = 10000
rng = np.random.default_rng(20261230)


def fmt(values):
    return " ".join("%.9g" % float(v) for v in values)


def point(scale=10.0):
    return rng.uniform(-scale, scale, 3).astype(f32)


def wide(v):
    return np.asarray(v, dtype=np.float64)


def well_shaped(a, b, c, plane_xz=False):
    a, b, c = wide(a), wide(b), wide(c)
    if plane_xz:
        a, b, c = a[[0, 2]], b[[0, 2]], c[[0, 2]]
        twice_area = abs((b - a)[0] * (c - a)[1] - (b - a)[1] * (c - a)[0])
    else:
        twice_area = np.linalg.norm(np.cross(b - a, c - a))
    longest = max(np.sum((b - a) ** 2), np.sum((c - b) ** 2), np.sum((a - c) ** 2))
    return twice_area >= 0.1 * longest and longest >= 1.0


def closest_on_segment3(p, a, b):
    ab = b - a
    t = min(max(np.dot(p - a, ab) / np.dot(ab, ab), 0.0), 1.0)
    return a + ab * t


def closest_on_triangle(p, a, b, c):
    """The point of the triangle nearest p: its projection onto the plane when that falls inside,
    else the nearest of the closest points on the three edges. The answer is continuous in p, so
    no case needs to keep away from a region boundary."""
    p, a, b, c = wide(p), wide(a), wide(b), wide(c)
    normal = np.cross(b - a, c - a)
    normal = normal / np.linalg.norm(normal)
    on_plane = p - normal * np.dot(p - a, normal)
    if all(np.dot(np.cross(v1 - v0, on_plane - v0), normal) >= 0 for v0, v1 in ((a, b), (b, c), (c, a))):
        return on_plane
    candidates = [closest_on_segment3(p, v0, v1) for v0, v1 in ((a, b), (b, c), (c, a))]
    return min(candidates, key=lambda q: np.linalg.norm(p - q))


def triangle_cases(out):
    written = 0
    while written < CASES:
        p, a, b, c = point(), point(), point(), point()
        if not well_shaped(a, b, c):
            continue
        out.write("closest %s %s\n" % (fmt(np.concatenate([p, a, b, c])), fmt(closest_on_triangle(p, a, b, c))))
        written += 1


def height_cases(out):
    written = 0
    inside_count = 0
    while written < CASES:
        a, b, c = point(), point(), point()
        # About half the points fall inside: mixes of the corners with weights a little past 0..1.
        mix = rng.uniform(-0.3, 1.0, 2).astype(f32)
        p = (a + (c - a) * mix[0] + (b - a) * mix[1] * (1 - mix[0])).astype(f32)
        p[1] = rng.uniform(-10, 10)
        # Solve p - a = u (c - a) + w (b - a) in x-z.
        if not well_shaped(a, b, c, plane_xz=True):
            continue
        pw, aw, bw, cw = wide(p), wide(a), wide(b), wide(c)
        m = np.array([[cw[0] - aw[0], bw[0] - aw[0]], [cw[2] - aw[2], bw[2] - aw[2]]])
        u, w = np.linalg.solve(m, np.array([pw[0] - aw[0], pw[2] - aw[2]]))
        margin = min(abs(u), abs(w), abs(1 - u - w))
        if margin < 1e-3:
            continue
        inside = u > 0 and w > 0 and u + w < 1
        height = aw[1] + (cw[1] - aw[1]) * u + (bw[1] - aw[1]) * w if inside else 0.0
        inside_count += inside
        out.write("height %s %d %s\n" % (fmt(np.concatenate([p, a, b, c])), int(inside), fmt([height])))
        written += 1
    assert inside_count > CASES // 10, "too few points inside their triangles"


def convex_polygon(center, radius, count):
    """A convex polygon whose vertices run clockwise seen with x to the right and z up, as the
    tile data stores them: each edge has the inside on its right."""
    angles = np.sort(rng.uniform(0, 2 * np.pi, count))[::-1]
    radii = rng.uniform(0.5 * radius, radius)
    vertices = np.zeros((count, 3), dtype=f32)
    vertices[:, 0] = center[0] + radii * np.cos(angles)
    vertices[:, 1] = rng.uniform(-1, 1, count)
    vertices[:, 2] = center[2] + radii * np.sin(angles)
    return vertices


def edge_cross(vertices, p):
    """Per edge (v[j], v[j+1]), the x-z cross product of the edge with p - v[j]; positive means p
    lies on the edge's left, outside."""
    values = []
    for j in range(len(vertices)):
        vj, vi, q = wide(vertices[j]), wide(vertices[(j + 1) % len(vertices)]), wide(p)
        values.append((vi[0] - vj[0]) * (q[2] - vj[2]) - (vi[2] - vj[2]) * (q[0] - vj[0]))
    return values


def polygon_cases(out):
    written = 0
    inside_count = 0
    while written < CASES:
        count = int(rng.integers(3, 7))
        vertices = convex_polygon(point(5.0), 6.0, count)
        if any(c >= 0 for c in edge_cross(vertices, vertices.mean(axis=0))):
            continue
        p = (vertices.mean(axis=0) + rng.uniform(-7, 7, 3)).astype(f32)
        crosses = edge_cross(vertices, p)
        lengths = [np.hypot(*(vertices[(j + 1) % count] - vertices[j])[[0, 2]]) for j in range(count)]
        if min(abs(c) / l for c, l in zip(crosses, lengths)) < 1e-3:
            continue
        inside = all(c < 0 for c in crosses)
        inside_count += inside
        out.write("inside %d %s %s %d\n" % (count, fmt(vertices.ravel()), fmt(p), int(inside)))
        written += 1
    assert inside_count > CASES // 10, "too few points inside their polygons"


def projection(axis, vertices):
    values = axis[0] * vertices[:, 0] + axis[1] * vertices[:, 2]
    return values.min(), values.max()


def separation(a, b):
    """The largest gap between the two polygons' projections over every edge normal of both,
    scaled to unit normals: positive when they are apart, negative by the depth of overlap."""
    best = -np.inf
    a, b = wide(a), wide(b)
    for polygon in (a, b):
        for j in range(len(polygon)):
            vj, vi = polygon[j], polygon[(j + 1) % len(polygon)]
            axis = np.array([vi[2] - vj[2], -(vi[0] - vj[0])])
            axis = axis / np.linalg.norm(axis)
            amin, amax = projection(axis, a)
            bmin, bmax = projection(axis, b)
            best = max(best, bmin - amax, amin - bmax)
    return best


def overlap_cases(out):
    written = 0
    overlapping = 0
    while written < CASES:
        ca, cb = int(rng.integers(3, 7)), int(rng.integers(3, 7))
        a = convex_polygon(point(4.0), 3.0, ca)
        b = convex_polygon(point(4.0), 3.0, cb)
        gap = separation(a, b)
        if abs(gap) < 1e-2:
            continue
        overlap = gap < 0
        overlapping += overlap
        out.write("overlap %d %s %d %s %d\n" % (ca, fmt(a.ravel()), cb, fmt(b.ravel()), int(overlap)))
        written += 1
    assert CASES // 10 < overlapping < CASES - CASES // 10, "overlap cases are one-sided"


def segment_cases(out):
    for _ in range(CASES):
        p, a, b = point(), point(), point()
        d = wide(b)[[0, 2]] - wide(a)[[0, 2]]
        w = wide(p)[[0, 2]] - wide(a)[[0, 2]]
        t = min(max(np.dot(w, d) / np.dot(d, d), 0.0), 1.0)
        q = wide(a)[[0, 2]] + d * t
        distance = np.sum((wide(p)[[0, 2]] - q) ** 2)
        out.write("segment %s %s\n" % (fmt(np.concatenate([p, a, b])), fmt([distance, t])))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: geometry_model.py OUTPUT")
    with open(sys.argv[1], "w") as out:
        triangle_cases(out)
        height_cases(out)
        polygon_cases(out)
        overlap_cases(out)
        segment_cases(out)


if __name__ == "__main__":
    main()
