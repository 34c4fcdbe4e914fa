#!/usr/bin/env python3
"""Cases for the repeating sprite's tiling, from an independent model of how a sprite's untrimmed
rectangle is repeated over a rectangle given in texels: the tile counts, the clipped tiles at the
far edges with their texture coordinates, and the rectangle's centre and extents.

Output, one case after another:
  case <id> <anchor> <rotation> <texel x> <texel y> <frame w> <frame h> <size x> <size y>
       <scale x> <scale y> <scale z> then the four positions (x y z) and four uvs (u v) of the sprite
  counts <across> <up>
  v <x> <y> <z> <u> <v>          four per tile, rows from the bottom, tiles from the left
  rect <centre x> <centre y> <extent x> <extent y>
"""
import math
import random
import sys


def lerp(a, b, t):
    return a + (b - a) * min(max(t, 0.0), 1.0)


def tiles_along(length, texel, frame):
    n = math.ceil(length * texel / frame)
    return max(int(n), 0)


def tile(case):
    p, uv = case["positions"], case["uvs"]
    tx, ty = case["texel"]
    fw, fh = case["frame"]
    sx, sy, sz = case["scale"]
    w_texels, h_texels = case["size"]
    across = tiles_along(w_texels, tx, fw)
    up = tiles_along(h_texels, ty, fh)
    width = w_texels * tx * sx
    height = h_texels * ty * sy
    tol_x, tol_y = tx * sx * 0.1, ty * sy * 0.1
    column, row = case["anchor"] % 3, case["anchor"] // 3
    ax = [0.0, -width / 2, -width][column]
    ay = [0.0, -height / 2, -height][row]
    rect = (ax + width / 2, ay + height / 2, width / 2, height / 2)
    base_x = ax - p[0][0] * sx
    base_y = ay - p[0][1] * sy
    step_x, step_y = fw * sx, fh * sy
    vertices = []
    cursor_y = 0.0
    for _ in range(up):
        cursor_x = 0.0
        for _ in range(across):
            fx = fy = 1.0
            if abs(cursor_x + step_x) > abs(width) + tol_x:
                fx = math.fmod(width, step_x) / step_x
            if abs(cursor_y + step_y) > abs(height) + tol_y:
                fy = math.fmod(height, step_y) / step_y
            ox, oy = cursor_x + base_x, cursor_y + base_y
            if fx == 1.0 and fy == 1.0:
                for k in range(4):
                    vertices.append((ox + p[k][0] * sx, oy + p[k][1] * sy, p[k][2] * sz, uv[k][0], uv[k][1]))
            else:
                lx, ly = lerp(p[0][0], p[3][0], 0) * sx, lerp(p[0][1], p[3][1], 0) * sy
                hx, hy = lerp(p[0][0], p[3][0], fx) * sx, lerp(p[0][1], p[3][1], fy) * sy
                z = p[0][2] * sz
                u0, u3 = uv[0], uv[3]
                if case["rotation"] == 0:
                    P = (lerp(u0[0], u3[0], 0), lerp(u0[1], u3[1], 0))
                    Q = (lerp(u0[0], u3[0], fx), lerp(u0[1], u3[1], fy))
                    uvs = [P, (Q[0], P[1]), (P[0], Q[1]), Q]
                else:
                    P = (lerp(u0[0], u3[0], 0), lerp(u0[1], u3[1], 0))
                    Q = (lerp(u0[0], u3[0], fy), lerp(u0[1], u3[1], fx))
                    uvs = [P, (P[0], Q[1]), (Q[0], P[1]), Q]
                corners = [(lx, ly), (hx, ly), (lx, hy), (hx, hy)]
                for k in range(4):
                    vertices.append((ox + corners[k][0], oy + corners[k][1], z, uvs[k][0], uvs[k][1]))
            cursor_x += step_x
        cursor_y += step_y
    return across, up, vertices, rect


def sprite(frame, trim, z=0.0, rotation=0):
    """A quad of an untrimmed frame (w, h) centred on the origin, trimmed by (left, bottom, right,
    top) units; its uvs cover (0.25, 0.5)-(0.75, 1), rotated ones with u and v exchanged."""
    fw, fh = frame
    l, b, r, t = trim
    x0, y0, x1, y1 = -fw / 2 + l, -fh / 2 + b, fw / 2 - r, fh / 2 - t
    positions = [(x0, y0, z), (x1, y0, z), (x0, y1, z), (x1, y1, z)]
    if rotation == 0:
        uvs = [(0.25, 0.5), (0.75, 0.5), (0.25, 1.0), (0.75, 1.0)]
    else:
        uvs = [(0.25, 0.5), (0.25, 1.0), (0.75, 0.5), (0.75, 1.0)]
    return positions, uvs


def make(anchor, rotation, texel, frame, size, scale, trim=(0, 0, 0, 0), z=0.0):
    positions, uvs = sprite(frame, trim, z, rotation)
    return {"anchor": anchor, "rotation": rotation, "texel": texel, "frame": frame, "size": size,
            "scale": scale, "positions": positions, "uvs": uvs}


def near_whole(value):
    return abs(value - round(value)) < 1e-3


def cases():
    texel = (1 / 16, 1 / 16)
    frame = (2.0, 1.0)  # 32 x 16 texels
    fixed = [
        make(0, 0, texel, frame, (0, 0), (1, 1, 1)),                    # nothing
        make(0, 0, texel, frame, (48, 16), (1, 1, 1)),                  # one and a half across
        make(0, 0, texel, frame, (64 - 0.05, 32 - 0.08), (1, 1, 1)),    # short by under the tolerance
        make(0, 0, texel, frame, (65, 33), (1, 1, 1)),                  # a texel more each way
        make(4, 0, texel, frame, (80, 40), (1, 1, 1), trim=(0.25, 0.125, 0.5, 0)),
        make(8, 1, texel, frame, (40, 24), (1, 1, 1)),                  # atlas-rotated
        make(2, 0, texel, frame, (70, 20), (-1, 1, 1)),                 # mirrored
        make(6, 0, texel, frame, (50, 30), (2, -0.5, 1), z=0.25),
    ]
    for c in fixed:
        yield c
    rng = random.Random(103)
    made = 0
    while made < 40:
        size = (rng.randint(0, 400) / 4, rng.randint(0, 240) / 4)
        scale = (rng.choice([1, 2, 0.5, -1, -2]), rng.choice([1, 0.5, -1, 3]), rng.choice([1, -1]))
        f = (rng.choice([1.0, 2.0, 0.5]), rng.choice([1.0, 0.75, 1.5]))
        # Counts and the clipping test are taken away from their knife edges, where float and
        # double arithmetic could round apart.
        if near_whole(size[0] * texel[0] / f[0]) or near_whole(size[1] * texel[1] / f[1]):
            continue
        trim = (rng.choice([0, 0.125]), rng.choice([0, 0.0625]), rng.choice([0, 0.25]), rng.choice([0, 0.125]))
        yield make(rng.randint(0, 8), rng.choice([0, 1]), texel, f, size, scale, trim, rng.choice([0.0, -0.5]))
        made += 1


def main():
    out = []
    for i, c in enumerate(cases()):
        across, up, vertices, rect = tile(c)
        head = [i, c["anchor"], c["rotation"], *c["texel"], *c["frame"], *c["size"], *c["scale"]]
        for p in c["positions"]:
            head.extend(p)
        for u in c["uvs"]:
            head.extend(u)
        out.append("case " + " ".join(repr(float(x)) if isinstance(x, float) else str(x) for x in head))
        out.append("counts %d %d" % (across, up))
        for v in vertices:
            out.append("v " + " ".join(repr(float(x)) for x in v))
        out.append("rect " + " ".join(repr(float(x)) for x in rect))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
