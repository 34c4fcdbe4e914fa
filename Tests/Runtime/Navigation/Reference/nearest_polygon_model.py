#!/usr/bin/env python3
"""The nearest polygon of the grid fixture by brute force: every ground polygon that a query may
consider (those whose bounds meet the box, and every one of the centre's tile when that tile has
no bounds tree, as the query walks such a tile whole), each with its closest point (the point
itself when it lies inside in x-z, else the nearest point of its border; the surface is flat at
height 0), the nearest in 3-D kept. Writes "cx cy cz ex ey ez ref px py pz" lines; ref 0 when
none."""

import math
import random
import sys

from tile_fixtures import tile_polygons

TREE = {(0, 0): False, (1, 0): True, (0, 1): True, (1, 1): True}
SLOTS = {(0, 0): 0, (1, 0): 1, (0, 1): 2, (1, 1): 3}


def closest_on_border(p, corners):
    best = None
    for j in range(4):
        a, b = corners[j], corners[(j + 1) % 4]
        ex, ez = b[0] - a[0], b[1] - a[1]
        t = ((p[0] - a[0]) * ex + (p[1] - a[1]) * ez) / (ex * ex + ez * ez)
        t = min(max(t, 0.0), 1.0)
        q = (a[0] + ex * t, a[1] + ez * t)
        d = math.dist(p, q)
        if best is None or d < best[0]:
            best = (d, q)
    return best[1]


def inside(p, corners):
    xs = [c[0] for c in corners]
    zs = [c[1] for c in corners]
    return min(xs) <= p[0] <= max(xs) and min(zs) <= p[1] <= max(zs)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: nearest_polygon_model.py OUTPUT")
    generator = random.Random(20261230)
    with open(sys.argv[1], "w") as out:
        written = 0
        while written < 300:
            centre = (generator.uniform(-3, 23), generator.uniform(-0.8, 0.8), generator.uniform(-3, 23))
            extents = (generator.uniform(0.2, 4), generator.uniform(0.5, 1.5), generator.uniform(0.2, 4))
            cell = (math.floor(centre[0] / 10), math.floor(centre[2] / 10))
            found = []
            # The query's tree walk rounds its box out by up to two tenths of a unit (the minimum to
            # an even tenth): keep away from cases where a polygon lies just beyond the box, or the
            # box's height just misses the surface.
            near_edge = abs(abs(centre[1]) - extents[1]) < 0.25
            for (tx, ty), slot in SLOTS.items():
                for index, (corners, _) in enumerate(tile_polygons(tx, ty)):
                    xs = [c[0] for c in corners]
                    zs = [c[1] for c in corners]
                    meets = (min(xs) <= centre[0] + extents[0] and max(xs) >= centre[0] - extents[0] and
                             min(zs) <= centre[2] + extents[2] and max(zs) >= centre[2] - extents[2] and
                             abs(centre[1]) <= extents[1])
                    whole_tile = (tx, ty) == cell and not TREE[(tx, ty)]
                    gap = max(min(xs) - (centre[0] + extents[0]), (centre[0] - extents[0]) - max(xs),
                              min(zs) - (centre[2] + extents[2]), (centre[2] - extents[2]) - max(zs))
                    near_edge = near_edge or (0 <= gap < 0.25)
                    if not (meets or whole_tile):
                        continue
                    p = (centre[0], centre[2])
                    q = p if inside(p, corners) else closest_on_border(p, corners)
                    d = math.sqrt((q[0] - centre[0]) ** 2 + centre[1] ** 2 + (q[1] - centre[2]) ** 2)
                    found.append((d, (1 << 5) | (slot << 3) | index, q))
            found.sort()
            if near_edge:
                continue
            if len(found) >= 2 and found[1][0] - found[0][0] < 1e-3:
                continue  # a tie: either polygon is right
            if found:
                d, ref, q = found[0]
                out.write("%.9g %.9g %.9g %.9g %.9g %.9g %d %.9g 0 %.9g\n" % (*centre, *extents, ref, q[0], q[1]))
            else:
                out.write("%.9g %.9g %.9g %.9g %.9g %.9g 0 0 0 0\n" % (*centre, *extents))
            written += 1


if __name__ == "__main__":
    main()
