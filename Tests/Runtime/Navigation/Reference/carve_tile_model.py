#!/usr/bin/env python3
"""Checks carved tiles against a polygon difference computed by an independent library.

usage: carve_tile_model.py TILE_SET CASES

TILE_SET is the tile set the carving test loaded; its tiles' ground polygons are read here with
struct. CASES, written by the test, holds for each case a "case N slot S" line, one "box" line per
obstacle (its local-to-world matrix column by column, its half sizes, its world box minimum and
maximum) and one "piece" line per ground polygon the tile has after carving (x z pairs).

Each obstacle becomes a convex volume built here from the rules of carving: the six faces of its
box, grown sideways by the tile's walkable radius r and downward by its walkable height h, and
two planes of its world box (grown the same way) for each world axis that no box axis lies
within ten degrees of. Its footprint on the tile is where that volume meets the tile's surface
(the plane y = 0 of the fixtures), built with shapely as the intersection of half-planes. The
expected region is the tile's polygons minus every footprint, its vertices snapped to the 0.01
grid as carving snaps what it makes. The pieces must cover that region and nothing else (the
symmetric difference) and not overlap. Carving snaps every point it makes, and a later hull cuts
the snapped edges of an earlier one's pieces, so a cut edge may stand up to a grid step from where
exact arithmetic puts it: the cover bound is 1e-4 of the tile's area plus one grid step times the
length of the footprints' outlines over the tile (a hull misplaced by the walkable radius misses
it fifty times over). The overlap bound is 1e-4 of the tile's area. Exits 1 and lists the failing
cases when any fails."""

import math
import struct
import sys

from shapely.geometry import Polygon, box
from shapely.ops import unary_union

# The grid snapping of the carving model beside this file.
from carve_difference_model import snapped

TOLERANCE = 1e-4
GRID = 0.01
ALIGNED = 0.9848077
SURFACE_Y = 0.0
FAR = 1.0e4


def read_tiles(path):
    """Per slot: (walkable height, radius, union of the ground polygons in x-z)."""
    data = open(path, "rb").read()
    _, _, count = struct.unpack_from("<Iii", data, 0)
    offset = 40
    tiles = []
    for _ in range(count):
        _, size = struct.unpack_from("<Ii", data, offset)
        tile = data[offset + 8: offset + 8 + size]
        offset += 8 + size
        polygon_count, vertex_count = struct.unpack_from("<ii", tile, 24)
        height, radius = struct.unpack_from("<ff", tile, 64)
        vertices = [struct.unpack_from("<3f", tile, 104 + 12 * i) for i in range(vertex_count)]
        shapes = []
        for p in range(polygon_count):
            record = tile[104 + 12 * vertex_count + 36 * p: 104 + 12 * vertex_count + 36 * (p + 1)]
            indices = struct.unpack_from("<6H", record, 4)
            count, area_and_type = struct.unpack_from("<BB", record, 32)
            if area_and_type >> 6 != 0:
                continue
            shapes.append(Polygon([(vertices[i][0], vertices[i][2]) for i in indices[:count]]))
        tiles.append((height, radius, unary_union(shapes)))
    return tiles


def half_plane(normal, w):
    """Where n.p + w <= 0 on the surface, as a large polygon, or None when that is everywhere."""
    nx, ny, nz = normal
    constant = ny * SURFACE_Y + w
    length = math.hypot(nx, nz)
    if length < 1e-9:
        return None if constant <= 0.0 else Polygon()
    ux, uz = nx / length, nz / length
    d = constant / length
    # The boundary line: points with ux x + uz z = -d; inside lies towards -u.
    px, pz = -d * ux, -d * uz
    tx, tz = -uz, ux
    return Polygon([(px + FAR * tx, pz + FAR * tz), (px - FAR * tx, pz - FAR * tz),
                    (px - FAR * tx - FAR * ux, pz - FAR * tz - FAR * uz),
                    (px + FAR * tx - FAR * ux, pz + FAR * tz - FAR * uz)])


def planes(values, h, r):
    transform = values[0:16]
    halves = values[16:19]
    low = values[19:22]
    high = values[22:25]
    axes = [transform[4 * k: 4 * k + 3] for k in range(3)]
    position = transform[12:15]
    result = []
    units = []
    for k in range(3):
        length = math.sqrt(sum(c * c for c in axes[k]))
        if length * length < 9.999999e-9:
            return None
        units.append([c / length for c in axes[k]])
    # Face planes: the box's face pushed out to the agent box corner farthest along the normal.
    for k in range(3):
        for sign in (-1.0, 1.0):
            n = [sign * c for c in units[k]]
            corner = [r if n[0] > 0 else -r, 0.0 if n[1] > 0 else -h, r if n[2] > 0 else -r]
            point = [position[c] + sign * axes[k][c] * halves[k] + corner[c] for c in range(3)]
            result.append((n, -sum(n[c] * point[c] for c in range(3))))
    grow_low = (r, h, r)
    grow_high = (r, 0.0, r)
    for world in range(3):
        if any(abs(units[k][world]) > ALIGNED for k in range(3)):
            continue
        n = [0.0, 0.0, 0.0]
        n[world] = -1.0
        result.append((list(n), low[world] - grow_low[world]))
        n[world] = 1.0
        result.append((list(n), -(high[world] + grow_high[world])))
    return result


def footprint(values, h, r):
    region = box(-FAR, -FAR, FAR, FAR)
    built = planes(values, h, r)
    if built is None:
        return Polygon()
    for normal, w in built:
        side = half_plane(normal, w)
        if side is None:
            continue
        region = region.intersection(side)
        if region.is_empty:
            return Polygon()
    return region


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tiles = read_tiles(sys.argv[1])
    cases = []
    for line in open(sys.argv[2]):
        words = line.split()
        if not words:
            continue
        if words[0] == "case":
            cases.append({"name": words[1], "slot": int(words[3]), "boxes": [], "pieces": []})
        elif words[0] == "box":
            cases[-1]["boxes"].append([float(v) for v in words[1:]])
        elif words[0] == "piece":
            values = [float(v) for v in words[1:]]
            cases[-1]["pieces"].append(Polygon(list(zip(values[0::2], values[1::2]))))
    failures = 0
    worst_cover = worst_overlap = 0.0
    for case in cases:
        h, r, ground = tiles[case["slot"]]
        expected = ground
        outline = 0.0
        for values in case["boxes"]:
            shape = footprint(values, h, r)
            if shape.is_empty:
                continue
            outline += shape.boundary.intersection(ground).length
            expected = expected.difference(shape)
        expected = snapped(expected)
        union = unary_union(case["pieces"]) if case["pieces"] else Polygon()
        # Both as fractions of their bounds.
        cover = union.symmetric_difference(expected).area / (TOLERANCE * ground.area + GRID * outline)
        overlap = (sum(p.area for p in case["pieces"]) - union.area) / (TOLERANCE * ground.area)
        worst_cover = max(worst_cover, cover)
        worst_overlap = max(worst_overlap, overlap)
        if cover > 1.0 or overlap > 1.0:
            failures += 1
            print("case %s slot %d: cover %.3g overlap %.3g (expected area %.4f, pieces %.4f)"
                  % (case["name"], case["slot"], cover, overlap, expected.area, union.area))
    print("%d cases, worst cover %.3g and worst overlap %.3g of their bounds" % (len(cases), worst_cover, worst_overlap))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
