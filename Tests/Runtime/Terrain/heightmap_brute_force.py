"""Recomputes a height map's derived values by brute force, in double precision, and compares them
with what the engine wrote.

Input (the height map test writes it), whitespace-separated:
  grid WIDTH HEIGHT LEVELS SCALE_X SCALE_Y SCALE_Z
  raw    WIDTH x HEIGHT samples, sample (x, y) at y + x HEIGHT
  errors COUNT, then each patch's error in patch-index order
  minmax COUNT, then each patch's minimum and maximum
  normals COUNT, then x y nx ny nz for each sample
  points COUNT, then u v nx ny nz steepness height for each point

The formulas are written out here from the height map's description: world height raw x scale.y /
32766 with clamped reads; the Sobel normal (-dx, 8, -dz) normalised; the interpolated normal (the
four corner normals blended along x, then y, then normalised) and its steepness in degrees; the
interpolated height over the cell cut from (x0, y0) to (x0 + 1, y0 + 1); a patch's error (the
largest difference between a full-resolution sample under it and its 17 x 17 samples interpolated
there) and its minimum and maximum (over its own 17 x 17 samples only, normalised).
"""

import math
import sys

FULL = 32766.0


class Grid:
    def __init__(self, width, height, levels, scale, raw):
        self.width, self.height, self.levels, self.scale, self.raw = width, height, levels, scale, raw

    def h(self, x, y):
        x = min(max(x, 0), self.width - 1)
        y = min(max(y, 0), self.height - 1)
        return self.raw[y + x * self.height] * self.scale[1] / FULL

    def normal(self, x, y):
        h = self.h
        dx = (h(x + 1, y + 1) + 2 * h(x + 1, y) + h(x + 1, y - 1) - h(x - 1, y + 1) - 2 * h(x - 1, y)
              - h(x - 1, y - 1)) / self.scale[0]
        dz = (h(x + 1, y + 1) + 2 * h(x, y + 1) + h(x - 1, y + 1) - h(x + 1, y - 1) - 2 * h(x, y - 1)
              - h(x - 1, y - 1)) / self.scale[2]
        length = math.sqrt(dx * dx + 64 + dz * dz)
        return (-dx / length, 8 / length, -dz / length)

    def cell(self, u, v):
        fx, fy = u * (self.width - 1), v * (self.height - 1)
        x0, y0 = int(fx), int(fy)
        return x0, y0, fx - x0, fy - y0

    def interpolated_normal(self, u, v):
        x0, y0, a, b = self.cell(u, v)
        n00, n10, n01, n11 = (self.normal(x0, y0), self.normal(x0 + 1, y0), self.normal(x0, y0 + 1),
                              self.normal(x0 + 1, y0 + 1))
        low = [n00[i] + a * (n10[i] - n00[i]) for i in range(3)]
        high = [n01[i] + a * (n11[i] - n01[i]) for i in range(3)]
        blend = [low[i] + b * (high[i] - low[i]) for i in range(3)]
        length = math.sqrt(sum(c * c for c in blend))
        return tuple(c / length for c in blend) if length else (0.0, 0.0, 0.0)

    def interpolated_height(self, u, v):
        x0, y0, a, b = self.cell(u, v)
        h00, h10, h01, h11 = self.h(x0, y0), self.h(x0 + 1, y0), self.h(x0, y0 + 1), self.h(x0 + 1, y0 + 1)
        if a > b:
            return h00 + a * (h10 - h00) + b * (h11 - h10)
        return h00 + b * (h01 - h00) + a * (h11 - h01)

    def patches(self):
        """(index, px, py, level) of every patch in patch-index order."""
        index = 0
        for level in range(self.levels + 1):
            count = 1 << (self.levels - level)
            for py in range(count):
                for px in range(count):
                    yield index, px, py, level
                    index += 1

    def patch_block(self, px, py, level):
        step = 1 << level
        return [[self.h((16 * px + i) * step, (16 * py + j) * step) for j in range(17)] for i in range(17)]

    def patch_error(self, px, py, level):
        if level == 0:
            return 0.0
        block = self.patch_block(px, py, level)
        step = 1 << level
        worst = 0.0
        for i in range(16 * step + 1):
            for j in range(16 * step + 1):
                # The patch's own samples, interpolated at the full-resolution sample.
                a, b = i / step, j / step
                i0, j0 = int(a), int(b)
                fa, fb = a - i0, b - j0
                i1, j1 = min(i0 + 1, 16), min(j0 + 1, 16)
                value = ((1 - fb) * ((1 - fa) * block[i0][j0] + fa * block[i1][j0])
                         + fb * (fa * block[i1][j1] + (1 - fa) * block[i0][j1]))
                worst = max(worst, abs(self.h(16 * px * step + i, 16 * py * step + j) - value))
        return worst


def main(path):
    words = open(path).read().split()
    at = 0

    def take(count, kind=float):
        nonlocal at
        values = [kind(w) for w in words[at:at + count]]
        at += count
        return values

    def section(name, width):
        nonlocal at
        assert words[at] == name, "expected %s at word %d, found %s" % (name, at, words[at])
        at += 1
        count = int(words[at])
        at += 1
        return [take(width) for _ in range(count)] if width > 1 else take(count)

    assert words[at] == "grid"
    at += 1
    width, height, levels = take(3, int)
    scale = take(3)
    assert words[at] == "raw"
    at += 1
    grid = Grid(width, height, levels, scale, take(width * height, int))
    errors = section("errors", 1)
    minmax = section("minmax", 1)
    normals = section("normals", 5)
    points = section("points", 7)

    problems = []
    height_tolerance = 1e-5 * scale[1]

    def near(what, got, want, tolerance):
        if not abs(got - want) <= tolerance:
            problems.append("%s: the engine has %.9g, brute force %.9g" % (what, got, want))

    patches = list(grid.patches())
    if len(errors) != len(patches) or len(minmax) != 2 * len(patches):
        problems.append("%d errors and %d min/max values for %d patches" % (len(errors), len(minmax), len(patches)))
    for index, px, py, level in patches[:len(errors)]:
        where = "patch (%d, %d) level %d" % (px, py, level)
        near(where + " error", errors[index], grid.patch_error(px, py, level), height_tolerance)
        block = [value / scale[1] for row in grid.patch_block(px, py, level) for value in row]
        near(where + " minimum", minmax[2 * index], min(block), 1e-6)
        near(where + " maximum", minmax[2 * index + 1], max(block), 1e-6)
    for x, y, nx, ny, nz in normals:
        want = grid.normal(int(x), int(y))
        for c, got in enumerate((nx, ny, nz)):
            near("normal at (%d, %d) component %d" % (x, y, c), got, want[c], 1e-5)
    for u, v, nx, ny, nz, steepness, interpolated in points:
        want = grid.interpolated_normal(u, v)
        for c, got in enumerate((nx, ny, nz)):
            near("interpolated normal at (%.6g, %.6g) component %d" % (u, v, c), got, want[c], 1e-5)
        near("steepness at (%.6g, %.6g)" % (u, v), steepness, math.degrees(math.acos(min(1.0, want[1]))), 2e-3)
        near("height at (%.6g, %.6g)" % (u, v), interpolated, grid.interpolated_height(u, v), height_tolerance)
    print("%d x %d, %d levels: %d patches, %d normals, %d points; %d differences"
          % (width, height, levels, len(patches), len(normals), len(points), len(problems)))
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
