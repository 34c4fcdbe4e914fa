#!/usr/bin/env python3
"""Lays out detail patches again in float32 with numpy and compares every vertex, colour, texture
coordinate, tangent, index and the bounds with the meshes the engine built.

The input (JSON, written by the detail mesh tests) holds the detail grid (patch count P, samples
per patch S), the terrain size, the raw height samples, the prototypes with their prepared
geometry, and per case the patch (every prototype drawn in the case's mode), its layers and counts, the render mode, the density and the
engine's mesh.

Transcribed here: the xorshift-128 generator and its seeding, the 8 x 8 ordered-dither table, the
per-sample instance count (capped at 50000 vertices), the placement inside a sample, the noise
(the 2002 improved gradient noise at z = 0 on |x|, |y|), sizes and colours, the billboard corner
offsets (vertices past the fourth stay on the base point) and the bounds growth. Heights and
normals come from the height map model.

usage: detail_mesh_transcription.py <input.json>
"""

import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "HeightmapModel"))
from heightmap_model import Model  # noqa: E402

F = np.float32
M32 = 0xFFFFFFFF
MAX_VERTICES = 50000

DITHER = [
    [1, 49, 13, 61, 4, 52, 16, 64],
    [33, 17, 45, 29, 36, 20, 48, 32],
    [9, 57, 5, 53, 12, 60, 8, 56],
    [41, 25, 37, 21, 44, 28, 40, 24],
    [3, 51, 15, 63, 2, 50, 14, 62],
    [35, 19, 47, 31, 34, 18, 46, 30],
    [11, 59, 7, 55, 10, 58, 6, 54],
    [43, 27, 39, 23, 42, 26, 38, 22],
]

PERMUTATION = [
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142,
    8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203,
    117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165,
    71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41,
    55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89,
    18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250,
    124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189,
    28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9,
    129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34,
    242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31,
    181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114,
    67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180]
PERM = PERMUTATION * 2
FLOAT_SCALE = np.frombuffer((0x34000001).to_bytes(4, "little"), dtype=F)[0]


class Xorshift128:
    def seed(self, s):
        self.x = s & M32
        self.y = (1812433253 * self.x + 1) & M32
        self.z = (1812433253 * self.y + 1) & M32
        self.w = (1812433253 * self.z + 1) & M32

    def next(self):
        t = (self.x ^ (self.x << 11)) & M32
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & M32
        return self.w

    def float(self):
        return F(self.next() & 0x7FFFFF) * FLOAT_SCALE


def fade(t):
    return t * t * t * (t * (t * F(6) - F(15)) + F(10))


def grad(h, x, y):
    h &= 15
    s = x if h < 8 else y
    t = y if h < 4 else (x if h in (12, 14) else F(0))
    return (-s if h & 1 else s) + (-t if h & 2 else t)


def noise2d(x, y):
    x, y = F(abs(x)), F(abs(y))
    X, Y = int(math.floor(x)) & 255, int(math.floor(y)) & 255
    fx = min(F(x - F(math.floor(x))), F(1))
    fy = min(F(y - F(math.floor(y))), F(1))
    u, v = fade(fx), fade(fy)
    A = PERM[X] + Y
    B = PERM[X + 1] + Y
    one = F(1)

    def lerp(t, a, b):
        return a + t * (b - a)

    return lerp(v, lerp(u, grad(PERM[PERM[A]], fx, fy), grad(PERM[PERM[B]], fx - one, fy)),
                lerp(u, grad(PERM[PERM[A + 1]], fx, fy - one), grad(PERM[PERM[B + 1]], fx - one, fy - one)))


def dithered(count, density, x, z):
    n = F(count) * F(density) + (F(DITHER[x & 7][z & 7]) - F(0.5)) * F(0.015625)
    return max(0, int(n))


def byte(value):
    return int(F(min(max(value, F(0)), F(1))) * F(255) + F(0.5))


def rotation_matrix(qy, qw):
    # A turn about the vertical axis by the unit quaternion (0, qy, 0, qw).
    two = F(2)
    c = F(1) - two * qy * qy
    s = two * qy * qw
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]], dtype=F)


def layout(data, model, case):
    P, S = data["patchCount"], data["patchSamples"]
    size = [F(v) for v in data["size"]]
    prototypes = data["prototypes"]
    mode, density = case["mode"], F(case["density"])
    px, pz = case["patch"]
    rng = Xorshift128()
    out = {"positions": [], "normals": [], "colors": [], "uv0": [], "uv1": [], "tangents": [], "indices": []}
    v = 0
    max_height = max_half_width = F(0)
    span = F(1) / F(P * S)
    for k, layer in enumerate(case["layerIndices"]):
        if layer >= len(prototypes):
            continue
        proto = prototypes[layer]
        if not proto["vertices"]:
            continue
        pv = len(proto["vertices"])
        counts = case["counts"][k * S * S:(k + 1) * S * S]
        for z in range(S):
            for x in range(S):
                c = counts[z * S + x]
                if c == 0:
                    continue
                rng.seed(((P * px + pz) * 1013 + k * S * S + z * S + x) & M32)
                n = dithered(min(c, (MAX_VERTICES - v) // pv), density, x, z)
                cx = F(px) / F(P) + F(x) / F(P * S)
                cz = F(pz) / F(P) + F(z) / F(P * S)
                for _ in range(n):
                    nx = F(cx + rng.float() * span)
                    nz = F(cz + rng.float() * span)
                    base = np.array([nx * size[0], model.interpolated_height(nx, nz), nz * size[2]], dtype=F)
                    t = F((noise2d(base[0] * F(proto["noiseSpread"]), base[2] * F(proto["noiseSpread"])) + F(0.69)) /
                          F(1.483))
                    dry, healthy = [F(c) for c in proto["dryColor"]], [F(c) for c in proto["healthyColor"]]
                    tint = [byte(dry[j] * (F(1) - t) + healthy[j] * t) for j in range(4)]
                    for color in proto["colors"]:
                        out["colors"].append([(color[j] * (tint[j] + 1)) >> 8 for j in range(4)])
                    for uv in proto["uvs"]:
                        out["uv0"].append(uv)
                        out["uv1"].append([nx, nz])
                    terrain_normal = model.interpolated_normal(nx, nz)
                    if mode == 0:
                        lo_h, hi_h = F(proto["minHeight"]), F(proto["maxHeight"])
                        lo_w, hi_w = F(proto["minWidth"]), F(proto["maxWidth"])
                        h = lo_h + (hi_h - lo_h) * t
                        w = F(0.5) * lo_w + F(0.5) * (hi_w - lo_w) * t
                        max_height, max_half_width = max(max_height, h), max(max_half_width, w)
                        corners = [(-w, 0), (-w, h), (w, h), (w, 0)]
                        for j in range(pv):
                            out["positions"].append(base)
                            out["normals"].append(terrain_normal)
                            out["tangents"].append(list(corners[j]) + [0, 0] if j < 4 else [0, 0, 0, 0])
                    else:
                        angle = rng.float() * F(6.2831855)
                        qy, qw = F(math.sin(angle * F(0.5))), F(math.cos(angle * F(0.5)))
                        rot = rotation_matrix(qy, qw)
                        width = F(proto["minWidth"]) * (F(1) - t) + F(proto["maxWidth"]) * t
                        height = F(proto["minHeight"]) * (F(1) - t) + F(proto["maxHeight"]) * t
                        scale = np.array([width, height, width], dtype=F)
                        own_normals = mode == 1 and len(proto["normals"]) == pv
                        for j in range(pv):
                            vertex = np.array(proto["vertices"][j], dtype=F)
                            out["positions"].append(rot @ (vertex * scale) + base)
                            out["normals"].append(rot @ np.array(proto["normals"][j], dtype=F) if own_normals
                                                  else terrain_normal)
                    out["indices"].extend(i + v for i in proto["triangles"])
                    v += pv
    if v:
        positions = np.array(out["positions"], dtype=F)
        lo, hi = positions.min(axis=0), positions.max(axis=0)
        center, extent = (lo + hi) * F(0.5), (hi - lo) * F(0.5)
        if mode == 0:
            reach = max(max_half_width, max_height)
            center = center + np.array([0, max_height * F(0.5), 0], dtype=F)
            extent = extent + np.array([reach, max_height * F(0.5), reach], dtype=F)
        out["bounds"] = [list(center), list(extent)]
    return out


def compare(name, got, want, tolerance):
    # The engine's values arrive as 9-digit decimals: back to float32 before comparing.
    got = np.array(got, dtype=np.float64).astype(F).astype(np.float64)
    want = np.array(want, dtype=np.float64).astype(F).astype(np.float64)
    if got.shape != want.shape:
        return ["%s: %s values, transcribed %s" % (name, got.shape, want.shape)]
    if got.size == 0:
        return []
    wrong = np.argwhere(np.abs(got - want) > tolerance * np.maximum(1.0, np.abs(want)))
    return ["%s[%s]: %s, transcribed %s" % (name, tuple(i), got[tuple(i)], want[tuple(i)]) for i in wrong[:5]]


def main():
    with open(sys.argv[1]) as file:
        data = json.load(file)
    side = data["heightSide"]
    model = Model(np.array(data["rawHeights"], dtype=np.int16).reshape(side, side), [F(v) for v in data["size"]])
    failures = []
    for case in data["cases"]:
        want = layout(data, model, case)
        got = case["mesh"]
        label = "mode %d density %g patch %s" % (case["mode"], case["density"], case["patch"])
        if not want["positions"]:
            if got is not None:
                failures.append("%s: a mesh was built, none transcribed" % label)
            continue
        if got is None:
            failures.append("%s: no mesh, %d vertices transcribed" % (label, len(want["positions"])))
            continue
        problems = []
        problems += compare("position", got["positions"], want["positions"], 2e-6)
        problems += compare("normal", got["normals"], want["normals"], 2e-6)
        problems += compare("colour", got["colors"], want["colors"], 0)
        problems += compare("uv", got["uv0"], want["uv0"], 0)
        problems += compare("uv2", got["uv1"], want["uv1"], 0)
        problems += compare("index", got["indices"], want["indices"], 0)
        problems += compare("bounds", got["bounds"], want["bounds"], 2e-6)
        if case["mode"] == 0:
            problems += compare("tangent", got["tangents"], want["tangents"], 0)
        failures += ["%s: %s" % (label, p) for p in problems]
        print("%s: %d vertices, %d indices" % (label, len(want["positions"]), len(want["indices"])))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
