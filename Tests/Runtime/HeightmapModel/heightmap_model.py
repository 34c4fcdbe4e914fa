#!/usr/bin/env python3
"""Recomputes in float32 with numpy what a terrain height map answers for seeded grids and
compares it with HeightmapDump's output.

Heights: world height of raw r is r * scale.y / 32766. Patches of 17 x 17 samples, level L taking
every 2^L-th sample. Patch error (L > 0): the largest |h(fine sample) - bilinear(patch block)|
over the (16 * 2^L + 1)^2 fine samples under the patch, the block read at a = s * 17 with
s = i / (17 * 2^L) (the block is 17 samples wide but the lookup scales by 17, not 16). Min and max
of the 289 block samples, normalised. Sobel normals over clamped reads; interpolated height over
the cell's two triangles split from (x0, y0) to (x0 + 1, y0 + 1), a tie going to the (x0, y0 + 1)
side; the interpolated normal blends the four corner normals along x, then y, and normalises;
steepness is its angle to up in degrees. Patch bounds come from the stored min and max.

The errors and min/max are compared by brute force at every level; values agree to a few float32
units (the model's sums are in the engine's order, the square root may round differently).

usage: heightmap_model.py <HeightmapDump> <scratch folder>
"""

import os
import subprocess
import sys

import numpy as np

F = np.float32
INV = F(1.0) / F(32766.0)


def levels_of(side):
    return (side - 1).bit_length() - 5


class Model:
    def __init__(self, raw, size):
        self.raw = raw
        self.side = raw.shape[0]
        self.levels = levels_of(self.side)
        self.scale = np.array([size[0] / F(self.side - 1), size[1], size[2] / F(self.side - 1)], dtype=F)
        self.world = raw.astype(F) * self.scale[1] * INV

    def h(self, x, y):
        x = np.clip(x, 0, self.side - 1)
        y = np.clip(y, 0, self.side - 1)
        return self.world[x, y]

    def patch_index(self, px, py, level):
        offset = sum(4 ** (self.levels - l) for l in range(level))
        return px + py * 2 ** (self.levels - level) + offset

    def block(self, px, py, level):
        step = 2 ** level
        xs = (16 * px + np.arange(17)) * step
        ys = (16 * py + np.arange(17)) * step
        return self.world[np.ix_(xs, ys)]

    def patch_error(self, px, py, level):
        if level == 0:
            return F(0)
        b = self.block(px, py, level)
        cells = 16 * 2 ** level
        c = F(1.0) / F(17 * 2 ** level)
        steps = np.arange(cells + 1)
        s = steps.astype(F) * c
        a = s * F(17)
        i = a.astype(np.int64)
        fa = a - i.astype(F)
        i1 = np.minimum(i + 1, 16)
        fa_, fb_ = fa[:, None], fa[None, :]
        I, J, I1, J1 = i[:, None], i[None, :], i1[:, None], i1[None, :]
        one = F(1)
        interp = (one - fb_) * ((one - fa_) * b[I, J] + fa_ * b[I1, J]) + fb_ * (fa_ * b[I1, J1] + (one - fa_) * b[I, J1])
        fine = self.world[np.ix_(px * cells + steps, py * cells + steps)]
        return F(np.max(np.abs(fine - interp)))

    def tables(self):
        count = sum(4 ** l for l in range(self.levels + 1))
        errors = np.zeros(count, dtype=F)
        minmax = np.zeros(2 * count, dtype=F)
        for level in range(self.levels + 1):
            n = 2 ** (self.levels - level)
            for py in range(n):
                for px in range(n):
                    k = self.patch_index(px, py, level)
                    errors[k] = self.patch_error(px, py, level)
                    b = self.block(px, py, level)
                    minmax[2 * k] = b.min() / self.scale[1]
                    minmax[2 * k + 1] = b.max() / self.scale[1]
        return errors, minmax

    def normal(self, x, y):
        h = self.h
        two = F(2)
        dx = (h(x + 1, y + 1) + two * h(x + 1, y) + h(x + 1, y - 1) - h(x - 1, y + 1) - two * h(x - 1, y)
              - h(x - 1, y - 1)) / self.scale[0]
        dz = (h(x + 1, y + 1) + two * h(x, y + 1) + h(x - 1, y + 1) - h(x + 1, y - 1) - two * h(x, y - 1)
              - h(x - 1, y - 1)) / self.scale[2]
        n = np.stack([-dx, np.full_like(dx, F(8)), -dz], axis=-1).astype(F)
        return n / np.sqrt(np.sum(n * n, axis=-1, keepdims=True, dtype=F)).astype(F)

    def cell(self, u, v):
        fx = F(u) * F(self.side - 1)
        fy = F(v) * F(self.side - 1)
        x0, y0 = int(fx), int(fy)
        return x0, y0, F(fx - F(x0)), F(fy - F(y0))

    def interpolated_height(self, u, v):
        x0, y0, a, b = self.cell(u, v)
        h00, h10 = self.h(x0, y0), self.h(x0 + 1, y0)
        h01, h11 = self.h(x0, y0 + 1), self.h(x0 + 1, y0 + 1)
        if a > b:
            return h00 + a * (h10 - h00) + b * (h11 - h10)
        return h00 + b * (h01 - h00) + a * (h11 - h01)

    def interpolated_normal(self, u, v):
        x0, y0, a, b = self.cell(u, v)
        xs = np.array([x0, x0 + 1, x0, x0 + 1])
        ys = np.array([y0, y0, y0 + 1, y0 + 1])
        n = self.normal(xs, ys)
        one = F(1)
        along0 = n[1] * a + n[0] * (one - a)
        along1 = n[3] * a + n[2] * (one - a)
        blend = (along1 * b + along0 * (one - b)).astype(F)
        length = np.sqrt(np.sum(blend * blend, dtype=F))
        return blend / length if length != 0 else blend * F(0)


def grid(rng, side):
    """Smooth hills plus noise, with a plateau and a cliff, so errors differ between patches."""
    x = np.linspace(0, 1, side)[:, None]
    y = np.linspace(0, 1, side)[None, :]
    hills = 0.5 + 0.3 * np.sin(7 * x + 1) * np.cos(5 * y) + 0.1 * rng.standard_normal((side, side))
    hills[: side // 4, : side // 4] = 0.8
    hills[side // 2:, :] *= 0.5
    return np.clip(np.rint(hills * 32766), 0, 32766).astype(np.int16)


def check(name, got, want, tolerance):
    got = np.asarray(got, dtype=np.float64)
    want = np.asarray(want, dtype=np.float64)
    if got.shape != want.shape:
        print("%s: %s values, expected %s" % (name, got.shape, want.shape))
        return False
    bad = np.abs(got - want) > tolerance * np.maximum(1.0, np.abs(want))
    if bad.any():
        k = int(np.argmax(bad.reshape(-1)))
        print("%s: %d of %d differ; first at %d: %r, expected %r" % (name, int(bad.sum()), bad.size, k,
              got.reshape(-1)[k], want.reshape(-1)[k]))
        return False
    return True


def run_case(dump, folder, seed, side, size):
    rng = np.random.default_rng(seed)
    raw = grid(rng, side)
    points = rng.random((200, 2)).astype(F)
    # Cell corners, a diagonal tie and the far border.
    points[:4] = [[0, 0], [1, 1], [3.5 / (side - 1), 3.5 / (side - 1)], [1, 0]]
    path_in = os.path.join(folder, "heightmap_%d.in" % side)
    path_out = os.path.join(folder, "heightmap_%d.out" % side)
    with open(path_in, "wb") as f:
        f.write(np.array([side], dtype="<i4").tobytes())
        f.write(np.array(size, dtype="<f4").tobytes())
        f.write(np.array([len(points)], dtype="<i4").tobytes())
        f.write(points.astype("<f4").tobytes())
        f.write(raw.astype("<i2").tobytes())
    subprocess.run([dump, path_in, path_out], check=True)
    out = np.fromfile(path_out, dtype="<f4")
    os.remove(path_in)
    os.remove(path_out)

    model = Model(raw, np.array(size, dtype=F))
    errors, minmax = model.tables()
    count = len(errors)
    xs, ys = np.meshgrid(np.arange(side), np.arange(side), indexing="ij")
    normals = model.normal(xs, ys).reshape(-1, 3)
    per_point = []
    for u, v in points:
        n = model.interpolated_normal(u, v)
        steep = np.degrees(np.arccos(np.clip(np.float64(n[1]), -1, 1)))
        per_point.append([model.interpolated_height(u, v), n[0], n[1], n[2], steep])
    per_point = np.array(per_point)
    bounds = []
    for level in range(model.levels + 1):
        n = 2 ** (model.levels - level)
        cells = 16 * 2 ** level
        for py in range(n):
            for px in range(n):
                k = model.patch_index(px, py, level)
                low = np.array([cells * px * model.scale[0], minmax[2 * k] * model.scale[1], cells * py * model.scale[2]])
                high = np.array([cells * (px + 1) * model.scale[0], minmax[2 * k + 1] * model.scale[1],
                                 cells * (py + 1) * model.scale[2]])
                bounds.append(np.concatenate([(low + high) / 2, (high - low) / 2]))
    bounds = np.array(bounds)

    expected_len = count + 2 * count + normals.size + per_point.size + bounds.size
    if out.size != expected_len:
        print("side %d: %d floats written, expected %d" % (side, out.size, expected_len))
        return False
    at = 0
    pieces = {}
    for key, n in (("errors", count), ("minmax", 2 * count), ("normals", normals.size), ("points", per_point.size),
                   ("bounds", bounds.size)):
        pieces[key] = out[at:at + n]
        at += n
    ok = True
    ok &= check("side %d errors" % side, pieces["errors"], errors, 2e-6)
    ok &= check("side %d min/max" % side, pieces["minmax"], minmax, 1e-6)
    ok &= check("side %d normals" % side, pieces["normals"], normals.reshape(-1), 2e-6)
    got_points = pieces["points"].reshape(-1, 5)
    ok &= check("side %d interpolated heights" % side, got_points[:, 0], per_point[:, 0], 2e-6)
    ok &= check("side %d interpolated normals" % side, got_points[:, 1:4], per_point[:, 1:4], 2e-6)
    ok &= check("side %d steepness" % side, got_points[:, 4], per_point[:, 4], 1e-3)
    ok &= check("side %d patch bounds" % side, pieces["bounds"], bounds.reshape(-1), 2e-6)
    # The error must come from the interpolation, not be zero everywhere.
    ok &= bool(errors[4 ** model.levels:].max() > 0)
    return ok


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    ok = run_case(dump, folder, 65, 65, [200.0, 30.0, 150.0])
    ok &= run_case(dump, folder, 129, 129, [512.0, 80.0, 640.0])
    print("heightmap answers match the float32 model" if ok else "heightmap answers differ from the model")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
