#!/usr/bin/env python3
"""The shortest way between two points of the serpentine maze inside the cells of the chain
between them, by a visibility graph over the corners where the chain's cells meet: the length a
straightened path through that chain must have. Short chains only (up to 12 cells), points well inside their
cells. Writes "start-tile start-polygon x z end-tile end-polygon x z chain-length chain... length".
"""

import heapq
import math
import random
import sys

from maze_model import COLUMNS, SIZE, cell_at, shared_edge
from tile_fixtures import MAZE_CELLS


def crossing(p, q, a, b):
    """The parameter along pq at which it meets segment ab, ends included, or None."""
    rx, rz = q[0] - p[0], q[1] - p[1]
    sx, sz = b[0] - a[0], b[1] - a[1]
    den = rx * sz - rz * sx
    if abs(den) < 1e-12:
        return None
    t = ((a[0] - p[0]) * sz - (a[1] - p[1]) * sx) / den
    u = ((a[0] - p[0]) * rz - (a[1] - p[1]) * rx) / den
    eps = 1e-9
    return t if -eps <= t <= 1 + eps and -eps <= u <= 1 + eps else None


def shortest(start, end, cells):
    """The chain's cells are convex and joined one to the next through a portal (their shared
    edge), so a segment from a point on portal i (or in the first cell) to a point on portal j (or
    in the last cell) lies in the corridor exactly when it meets every portal between, in order.
    The shortest way is a shortest path over the portals' end points by such visible steps."""
    portals = [shared_edge(a, b) for a, b in zip(cells, cells[1:])]
    nodes = [(start, -1)]
    for k, (a, b) in enumerate(portals):
        nodes.append((a, k))
        nodes.append((b, k))
    nodes.append((end, len(portals)))

    def visible(i, j):
        (p, pi), (q, qi) = nodes[i], nodes[j]
        if qi <= pi and not (qi == pi == len(portals)):
            return False
        last = -1.0
        for k in range(pi + 1, qi if qi < len(portals) else len(portals)):
            t = crossing(p, q, *portals[k])
            if t is None or t < last - 1e-9:
                return False
            last = t
        return True

    distances = [math.inf] * len(nodes)
    distances[0] = 0.0
    queue = [(0.0, 0)]
    while queue:
        d, i = heapq.heappop(queue)
        if i == len(nodes) - 1:
            return d
        if d > distances[i]:
            continue
        for j in range(len(nodes)):
            if j != i and visible(i, j):
                nd = d + math.dist(nodes[i][0], nodes[j][0])
                if nd < distances[j]:
                    distances[j] = nd
                    heapq.heappush(queue, (nd, j))
    return math.inf


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: maze_corridor_model.py OUTPUT")
    generator = random.Random(1230)
    total = COLUMNS * MAZE_CELLS
    with open(sys.argv[1], "w") as out:
        for _ in range(120):
            first = generator.randrange(total)
            last = min(max(first + generator.choice((-1, 1)) * generator.randint(1, 11), 0), total - 1)
            if last == first:
                last = first + 1 if first + 1 < total else first - 1
            step = 1 if last > first else -1
            chain = [cell_at(i) for i in range(first, last + step, step)]
            points = [((c + generator.uniform(0.2, 0.8)) * SIZE, (r + generator.uniform(0.2, 0.8)) * SIZE)
                      for c, r in (chain[0], chain[-1])]
            length = shortest(points[0], points[1], chain)

            def ref(cell):
                column, row = cell
                return "%d %d" % (column // MAZE_CELLS, row * MAZE_CELLS + column % MAZE_CELLS)

            out.write("%s %.9g %.9g %s %.9g %.9g %d %s %.9g\n" % (
                ref(chain[0]), points[0][0], points[0][1], ref(chain[-1]), points[1][0], points[1][1], len(chain),
                " ".join(ref(c) for c in chain), length))


if __name__ == "__main__":
    main()
