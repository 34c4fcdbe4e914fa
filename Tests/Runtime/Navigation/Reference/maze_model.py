#!/usr/bin/env python3
"""The least cost through the serpentine maze of tile_fixtures.py, computed from the maze's layout
rather than by a search: between two cells the maze has exactly one chain of cells (the
serpentine's order between them), and the cost of walking it is fixed by the portal-clamp rule:
each cell's point is the previous point projected onto the shared edge, the parameter clamped to
0.05..0.95; the cost is the sum of the distances between those points, then to the end point, every
area costing 1.

Writes one case per line: start cell (tile, polygon), start point (x, z), end cell, end point,
then the chain's length, the chain as tile and polygon pairs, and the cost."""

import math
import random
import sys

from tile_fixtures import MAZE_CELLS, MAZE_TILES

SIZE = 10.0 / MAZE_CELLS
COLUMNS = MAZE_CELLS * MAZE_TILES


def serpentine_index(column, row):
    return row * COLUMNS + (column if row % 2 == 0 else COLUMNS - 1 - column)


def cell_at(index):
    row = index // COLUMNS
    offset = index % COLUMNS
    column = offset if row % 2 == 0 else COLUMNS - 1 - offset
    return column, row


def shared_edge(a, b):
    """The two end points (x, z) of the edge between neighbouring cells a and b."""
    (ca, ra), (cb, rb) = a, b
    if ra == rb:
        x = (max(ca, cb)) * SIZE
        return (x, ra * SIZE), (x, (ra + 1) * SIZE)
    z = max(ra, rb) * SIZE
    return (ca * SIZE, z), ((ca + 1) * SIZE, z)


def clamp_onto(point, left, right):
    ex, ez = right[0] - left[0], right[1] - left[1]
    length_sq = ex * ex + ez * ez
    t = ((point[0] - left[0]) * ex + (point[1] - left[1]) * ez) / length_sq
    s = 0.05 if t < 0.05 else min(0.95, t)
    return left[0] + ex * s, left[1] + ez * s


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: maze_model.py OUTPUT")
    generator = random.Random(20261230)
    with open(sys.argv[1], "w") as out:
        for _ in range(200):
            first, last = generator.sample(range(COLUMNS * MAZE_CELLS), 2)
            step = 1 if last > first else -1
            chain = [cell_at(i) for i in range(first, last + step, step)]
            points = []
            for column, row in (chain[0], chain[-1]):
                points.append(((column + generator.uniform(0.2, 0.8)) * SIZE, (row + generator.uniform(0.2, 0.8)) * SIZE))
            start, end = points
            position = start
            cost = 0.0
            for a, b in zip(chain, chain[1:]):
                left, right = shared_edge(a, b)
                nxt = clamp_onto(position, left, right)
                cost += math.dist(position, nxt)
                position = nxt
            cost += math.dist(position, end)

            def ref(cell):
                column, row = cell
                return "%d %d" % (column // MAZE_CELLS, row * MAZE_CELLS + column % MAZE_CELLS)

            out.write("%s %.9g %.9g %s %.9g %.9g %d %s %.9g\n" % (
                ref(chain[0]), start[0], start[1], ref(chain[-1]), end[0], end[1], len(chain),
                " ".join(ref(c) for c in chain), cost))


if __name__ == "__main__":
    main()
