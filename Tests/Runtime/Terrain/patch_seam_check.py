"""Checks the drawn patches of neighbouring terrains from the squares they cover alone.

Input (the patch renderer test writes it), one record a line:
  case NAME                         a camera and arrangement; the lines up to the next case belong to it
  terrain T X Z LEVELS              terrain T begins at level-0 patch (X, Z) of the common grid
  node T X Z LEVEL MASK             a drawn patch of terrain T and its edge mask

A drawn patch (x, z, L) of a terrain at (X, Z) covers the level-0 patches X + x 2^L ... X + (x + 1) 2^L - 1
and likewise along z. For every case: each terrain's patches are covered by exactly one drawn patch;
along each side of a drawn patch every patch beyond it (in its own terrain or the neighbour) is drawn
at most one level finer or coarser; and the side's mask bit (bit 0 -x, 1 +x, 2 +z, 3 -z) is clear
exactly when the patch beyond is one level coarser, that is when the side is stitched. A side on the
outer border is never stitched. The check also asks that the cases include coarser patches across
the border between the terrains, so that the limit between terrains is exercised.
"""

import sys

SIDES = ((1, -1, 0), (2, 1, 0), (4, 0, 1), (8, 0, -1))  # mask bit, step along x, step along z


def read_cases(path):
    cases, current = [], None
    for line in open(path):
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "case":
            current = {"name": " ".join(fields[1:]), "terrains": {}, "nodes": []}
            cases.append(current)
        elif fields[0] == "terrain":
            t, x, z, levels = map(int, fields[1:])
            current["terrains"][t] = (x, z, levels)
        elif fields[0] == "node":
            current["nodes"].append(tuple(map(int, fields[1:])))
    return cases


def check_case(case, problems):
    """Returns how many sides met a coarser patch of the other terrain."""
    name, terrains = case["name"], case["terrains"]
    owner = {}  # level-0 patch of the common grid -> (terrain, level)
    for t, x, z, level, _ in case["nodes"]:
        ox, oz, _ = terrains[t]
        side = 1 << level
        for i in range(side):
            for j in range(side):
                cell = (ox + x * side + i, oz + z * side + j)
                if cell in owner:
                    problems.append("%s: terrain %d patch %s is drawn twice" % (name, t, cell))
                owner[cell] = (t, level)
    for t, (ox, oz, levels) in terrains.items():
        for i in range(1 << levels):
            for j in range(1 << levels):
                if (ox + i, oz + j) not in owner:
                    problems.append("%s: terrain %d patch (%d, %d) is not drawn" % (name, t, i, j))

    across = 0
    for t, x, z, level, mask in case["nodes"]:
        ox, oz, _ = terrains[t]
        side = 1 << level
        x0, z0 = ox + x * side, oz + z * side
        for bit, dx, dz in SIDES:
            if dx:
                column = x0 - 1 if dx < 0 else x0 + side
                beyond = [(column, z0 + k) for k in range(side)]
            else:
                row = z0 - 1 if dz < 0 else z0 + side
                beyond = [(x0 + k, row) for k in range(side)]
            met = [owner[cell] for cell in beyond if cell in owner]
            where = "%s: terrain %d patch (%d, %d) level %d, side %d" % (name, t, x, z, level, bit)
            if not met:
                if not mask & bit:
                    problems.append(where + ": stitched along the outer border")
                continue
            if len(met) != len(beyond):
                problems.append(where + ": only part of the side has a neighbour")
            levels = {other for _, other in met}
            if any(abs(other - level) > 1 for other in levels):
                problems.append(where + ": meets levels %s" % sorted(levels))
            coarser = level + 1 in levels
            if coarser and any(other_t != t for other_t, _ in met):
                across += 1
            if coarser != (not mask & bit):
                problems.append(where + ": mask %d, but the patches beyond are at levels %s" % (mask, sorted(levels)))
    return across


def main(path):
    cases = read_cases(path)
    problems = []
    across = sum(check_case(case, problems) for case in cases)
    print("%d cases, %d drawn sides meeting a coarser patch of the other terrain" % (len(cases), across))
    if not cases:
        problems.append("no cases")
    if across == 0:
        problems.append("no case has a coarser patch across the border: the fixture does not exercise the limit")
    for problem in problems[:40]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
