#!/usr/bin/env python3
"""Checks carved pieces against a polygon difference computed by an independent library.

Reads the file the carving test writes: for each case a "polygon" line (the convex polygon's
x z pairs, on the 0.01 grid), a "hull" line (the footprint of the vertical prism it was carved
by) and one "piece" line per convex piece the carving left. The expected region is the polygon
minus the footprint, with its vertices snapped to the 0.01 grid as the carving snaps the points
it makes (halves rounding up). For each case the pieces must cover that region and nothing else
(the symmetric difference of their union and the region) and must not overlap one another (the
sum of their areas against the area of their union), both within 1e-4 of the polygon's area.
Exits 1 and lists the failing cases when any fails."""

import math
import sys

from shapely.geometry import Polygon
from shapely.ops import unary_union

TOLERANCE = 1e-4


def snap(value):
    return math.floor(value * 100.0 + 0.5) / 100.0


def snapped(geometry):
    if geometry.is_empty:
        return geometry
    parts = geometry.geoms if hasattr(geometry, "geoms") else [geometry]
    rebuilt = []
    for part in parts:
        if not isinstance(part, Polygon) or part.area == 0.0:
            continue
        ring = [(snap(x), snap(y)) for x, y in part.exterior.coords]
        holes = [[(snap(x), snap(y)) for x, y in hole.coords] for hole in part.interiors]
        rebuilt.append(Polygon(ring, holes).buffer(0))
    return unary_union(rebuilt) if rebuilt else Polygon()


def polygon(values):
    pairs = list(zip(values[0::2], values[1::2]))
    return Polygon(pairs) if len(pairs) >= 3 else Polygon()


def read_cases(path):
    cases = []
    with open(path) as text:
        for line in text:
            words = line.split()
            if not words:
                continue
            if words[0] == "case":
                cases.append({"name": words[1], "pieces": []})
                continue
            values = [float(w) for w in words[1:]]
            if words[0] == "piece":
                cases[-1]["pieces"].append(polygon(values))
            else:
                cases[-1][words[0]] = polygon(values)
    return cases


def main():
    cases = read_cases(sys.argv[1])
    failures = []
    worst_cover = worst_overlap = 0.0
    kinds = {"untouched": 0, "swallowed": 0, "cut": 0, "holed": 0}
    for case in cases:
        shape = case["polygon"]
        hull = case["hull"]
        kinds["untouched" if not shape.intersects(hull) else "swallowed" if hull.contains(shape)
              else "holed" if shape.contains(hull) else "cut"] += 1
        expected = snapped(shape.difference(hull))
        pieces = case["pieces"]
        union = unary_union(pieces) if pieces else Polygon()
        cover = union.symmetric_difference(expected).area / shape.area
        overlap = (sum(p.area for p in pieces) - union.area) / shape.area
        worst_cover = max(worst_cover, cover)
        worst_overlap = max(worst_overlap, overlap)
        if cover > TOLERANCE or overlap > TOLERANCE:
            failures.append("case %s: uncovered or extra area %.3g, overlap %.3g of the polygon's area %.6g"
                            % (case["name"], cover, overlap, shape.area))
    print("%d cases (%s), worst cover %.3g, worst overlap %.3g (of the polygon's area)"
          % (len(cases), ", ".join("%s %d" % item for item in kinds.items()), worst_cover, worst_overlap))
    for failure in failures[:20]:
        print(failure)
    if not cases or failures:
        print("%d of %d cases fail" % (len(failures), len(cases)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
