#!/usr/bin/env python3
"""The nearest wall of the serpentine maze of tile_fixtures.py by brute force: every edge of every
cell that leads nowhere (a wall between rows, or the maze's outer border), the distance from a
seeded point to each, the nearest kept. Writes "tile polygon x z hitx hitz distance" lines for
points inside seeded cells, away from ties between two walls."""

import math
import random
import sys

from tile_fixtures import MAZE_CELLS, MAZE_TILES

SIZE = 10.0 / MAZE_CELLS
COLUMNS = MAZE_CELLS * MAZE_TILES


def opens_up(column, row):
    return row + 1 < MAZE_CELLS and ((row % 2 == 0 and column == COLUMNS - 1) or (row % 2 == 1 and column == 0))


def walls():
    segments = []
    for row in range(MAZE_CELLS):
        for column in range(COLUMNS):
            x0, z0, x1, z1 = column * SIZE, row * SIZE, (column + 1) * SIZE, (row + 1) * SIZE
            if not opens_up(column, row):
                segments.append(((x0, z1), (x1, z1)))
            if row == 0:
                segments.append(((x0, z0), (x1, z0)))
            if column == 0:
                segments.append(((x0, z0), (x0, z1)))
            if column == COLUMNS - 1:
                segments.append(((x1, z0), (x1, z1)))
    return segments


def closest(p, a, b):
    ex, ez = b[0] - a[0], b[1] - a[1]
    t = ((p[0] - a[0]) * ex + (p[1] - a[1]) * ez) / (ex * ex + ez * ez)
    t = min(max(t, 0.0), 1.0)
    return a[0] + ex * t, a[1] + ez * t


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: maze_walls_model.py OUTPUT")
    segments = walls()
    generator = random.Random(20261230)
    written = 0
    with open(sys.argv[1], "w") as out:
        while written < 300:
            column, row = generator.randrange(COLUMNS), generator.randrange(MAZE_CELLS)
            p = ((column + generator.uniform(0.05, 0.95)) * SIZE, (row + generator.uniform(0.05, 0.95)) * SIZE)
            found = sorted((math.dist(p, closest(p, a, b)), closest(p, a, b)) for a, b in segments)
            if found[1][0] - found[0][0] < 1e-3 and math.dist(found[0][1], found[1][1]) > 1e-6:
                continue
            distance, hit = found[0]
            out.write("%d %d %.9g %.9g %.9g %.9g %.9g\n" % (column // MAZE_CELLS, row * MAZE_CELLS + column % MAZE_CELLS,
                                                          p[0], p[1], hit[0], hit[1], distance))
            written += 1


if __name__ == "__main__":
    main()
