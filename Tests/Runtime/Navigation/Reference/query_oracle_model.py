#!/usr/bin/env python3
"""Answers of the navigation mesh asset's queries on the fixtures of tile_fixtures.py, computed with
shapely from the fixtures' own polygon definitions, never with the code under test.

Writes one case per line, the first word naming the query:

    sample x y z maxDistance found px py pz distance
        the grid's nearest point (shapely's nearest points against the union of its quads; the
        floor is at height 0, so the 3-D distance adds the height)
    ray sx sz tx tz hit px pz nx nz
        a ray over the maze: the first point where it meets a wall (shapely's intersection with
        the maze's walls), the wall's normal turned toward the start; the target when it meets none
    corners sx sz ex ez count x z x z ...
        the shortest path through the maze between two points: the visibility graph over the walls'
        free ends, searched with Dijkstra's algorithm
    union name area
        the area of the union of a fixture's ground polygons
    inside name x z
    outside name x z
        probe points inside and outside that union, away from its boundary
"""

import heapq
import math
import random
import sys

from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import nearest_points, unary_union

from maze_walls_model import walls
from tile_fixtures import MAZE_CELLS, MAZE_TILES, tile_polygons

SIZE = 10.0 / MAZE_CELLS
COLUMNS = MAZE_CELLS * MAZE_TILES
WIDTH, DEPTH = COLUMNS * SIZE, MAZE_CELLS * SIZE


def grid_union():
    quads = []
    for tx in range(2):
        for ty in range(2):
            for corners, _ in tile_polygons(tx, ty):
                quads.append(Polygon(corners))
    return unary_union(quads)


def maze_union():
    cells = []
    for row in range(MAZE_CELLS):
        for column in range(COLUMNS):
            x0, z0 = column * SIZE, row * SIZE
            cells.append(Polygon([(x0, z0), (x0, z0 + SIZE), (x0 + SIZE, z0 + SIZE), (x0 + SIZE, z0)]))
    return unary_union(cells)


def sample_cases(out, generator):
    union = grid_union()
    written = 0
    while written < 200:
        x, z = generator.uniform(-1.5, 21.5), generator.uniform(-1.5, 21.5)
        y = generator.uniform(-1.2, 1.2)
        limit = generator.uniform(0.3, 2.0)
        point = Point(x, z)
        nearest = nearest_points(union, point)[0]
        distance = math.sqrt(point.distance(nearest) ** 2 + y * y)
        # Away from the limit, where float rounding decides.
        if abs(distance - limit) < 1e-3:
            continue
        found = 1 if distance <= limit else 0
        out.write("sample %.9g %.9g %.9g %.9g %d %.9g 0 %.9g %.9g\n" % (x, y, z, limit, found, nearest.x, nearest.y,
                                                                       distance))
        written += 1


def ray_cases(out, generator, segments):
    wall_lines = MultiLineString(segments)
    ends = [p for segment in segments for p in segment]
    written = 0
    while written < 200:
        start = (generator.uniform(0.05, WIDTH - 0.05), generator.uniform(0.05, DEPTH - 0.05))
        angle = generator.uniform(0.0, 2.0 * math.pi)
        length = generator.uniform(0.5, 12.0)
        target = (start[0] + length * math.cos(angle), start[1] + length * math.sin(angle))
        if not (0.05 < target[0] < WIDTH - 0.05 and 0.05 < target[1] < DEPTH - 0.05):
            continue
        ray = LineString([start, target])
        # Away from grazing a wall's end and from walls at either end of the ray.
        if min(ray.distance(Point(p)) for p in ends) < 0.02:
            continue
        if wall_lines.distance(Point(start)) < 0.02 or wall_lines.distance(Point(target)) < 0.02:
            continue
        crossing = ray.intersection(wall_lines)
        if crossing.is_empty:
            out.write("ray %.9g %.9g %.9g %.9g 0 %.9g %.9g 0 0\n" % (*start, *target, *target))
        else:
            points = [crossing] if crossing.geom_type == "Point" else list(crossing.geoms)
            hit = min(points, key=lambda p: Point(start).distance(p))
            segment = min(segments, key=lambda s: LineString(s).distance(hit))
            (ax, az), (bx, bz) = segment
            nx, nz = -(bz - az), bx - ax
            norm = math.hypot(nx, nz)
            nx, nz = nx / norm, nz / norm
            if (start[0] - hit.x) * nx + (start[1] - hit.y) * nz < 0:
                nx, nz = -nx, -nz
            out.write("ray %.9g %.9g %.9g %.9g 1 %.9g %.9g %.9g %.9g\n" % (*start, *target, hit.x, hit.y, nx, nz))
        written += 1


def merged_walls():
    """The maze's walls joined into maximal straight pieces, so that a path through the point where
    two cell edges of one wall meet still counts as crossing it."""
    pieces = {}
    for (ax, az), (bx, bz) in walls():
        if az == bz:
            pieces.setdefault(("z", az), []).append((min(ax, bx), max(ax, bx)))
        else:
            pieces.setdefault(("x", ax), []).append((min(az, bz), max(az, bz)))
    segments = []
    for (axis, at), spans in pieces.items():
        spans.sort()
        low, high = spans[0]
        for a, b in spans[1:] + [(math.inf, math.inf)]:
            if a <= high + 1e-9:
                high = max(high, b)
                continue
            segments.append(((low, at), (high, at)) if axis == "z" else ((at, low), (at, high)))
            low, high = a, b
    return segments


def crosses(a, b, c, d):
    """Whether segments ab and cd cross at a point inside both (touching an end does not count)."""
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2 = side(c, d, a), side(c, d, b)
    d3, d4 = side(a, b, c), side(a, b, d)
    return d1 * d2 < 0 and d3 * d4 < 0


def shortest_path(start, end, segments, tips):
    nodes = [start, end] + tips

    def visible(i, j):
        return not any(crosses(nodes[i], nodes[j], a, b) for a, b in segments)

    best = {0: 0.0}
    previous = {}
    queue = [(0.0, 0)]
    done = set()
    while queue:
        cost, i = heapq.heappop(queue)
        if i in done:
            continue
        done.add(i)
        if i == 1:
            break
        for j in range(len(nodes)):
            if j in done or not visible(i, j):
                continue
            c = cost + math.dist(nodes[i], nodes[j])
            if c < best.get(j, math.inf):
                best[j] = c
                previous[j] = i
                heapq.heappush(queue, (c, j))
    path = [1]
    while path[-1] != 0:
        path.append(previous[path[-1]])
    return [nodes[i] for i in reversed(path)]


def corner_cases(out, generator, segments):
    # The free ends of the walls between rows.
    counts = {}
    for a, b in segments:
        for p in (a, b):
            counts[p] = counts.get(p, 0) + 1
    # An end that lies on another wall (a row's wall meeting the outer border) is no free end.
    tips = [p for p, n in counts.items()
            if n == 1 and not any(LineString(s).distance(Point(p)) < 1e-9 for s in segments if p not in s)]
    for _ in range(60):
        points = []
        for _ in range(2):
            column, row = generator.randrange(COLUMNS), generator.randrange(MAZE_CELLS)
            points.append(((column + generator.uniform(0.2, 0.8)) * SIZE, (row + generator.uniform(0.2, 0.8)) * SIZE))
        path = shortest_path(points[0], points[1], segments, tips)
        out.write("corners %.9g %.9g %.9g %.9g %d %s\n" % (*points[0], *points[1], len(path),
                                                           " ".join("%.9g %.9g" % p for p in path)))


def union_cases(out, generator, name, union, bounds):
    out.write("union %s %.9g\n" % (name, union.area))
    boundary = union.boundary
    written = 0
    while written < 100:
        p = Point(generator.uniform(bounds[0], bounds[2]), generator.uniform(bounds[1], bounds[3]))
        if boundary.distance(p) < 1e-3:
            continue
        out.write("%s %s %.9g %.9g\n" % ("inside" if union.contains(p) else "outside", name, p.x, p.y))
        written += 1


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: query_oracle_model.py OUTPUT")
    generator = random.Random(20270101)
    segments = merged_walls()
    with open(sys.argv[1], "w") as out:
        sample_cases(out, generator)
        ray_cases(out, generator, segments)
        corner_cases(out, generator, segments)
        union_cases(out, generator, "grid", grid_union(), (-2.0, -2.0, 22.0, 22.0))
        union_cases(out, generator, "maze", maze_union(), (-2.0, -2.0, WIDTH + 2.0, DEPTH + 2.0))


if __name__ == "__main__":
    main()
