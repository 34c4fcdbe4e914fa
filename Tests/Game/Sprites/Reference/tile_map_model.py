#!/usr/bin/env python3
"""Reference model of a tile map's loop orders, position picking (rectangular and staggered),
tile corner positions and tint sampling, written from the rules alone in double precision.
Writes seeded cases for the managed test.

Picked points keep a margin from every decision boundary of the model (a point whose answer
changes when it is moved by the margin is not written), so that the engine's single-precision
stores cannot turn an answer; tint is continuous inside the map, so only the map's border needs
that margin there.

Lines:
  loop ORDER COUNTX COUNTY X0 X1 DX Y0 Y1 DY
  map LAYOUT TSX TSY OX OY PX PY ANGLE SX SY WIDTH HEIGHT   (the map the next lines use)
  frac WX WY WZ OK FX FY WHOLE       (WHOLE 1: FX, FY are whole numbers to match exactly)
  world X Y WX WY WZ
  color X Y R G B A                  (a corner colour, bytes; set in order before the tints)
  tint WX WY R G B A                 (expected colour, channels 0..1)
  union W H CELLS PERIMETER EDGES    (CELLS: row by row from the bottom, '.' empty, else a digit
                                      0-7 of flag bits FlipX 1, FlipY 2, Rotate90 4; EDGES: the
                                      boundary's unit cell edges "x0,y0,x1,y1" joined by ';',
                                      ends in ascending order, edges sorted)

Usage: tile_map_model.py OUTPUT
"""
import math
import random
import sys

RECTANGULAR, STAGGERED = 0, 1
MARGIN = 2e-3


def loop_order(order, cx, cy):
    if order not in (0, 1, 2, 3):
        order = 0
    x = (cx - 1, -1, -1) if order in (2, 3) else (0, cx, 1)
    y = (cy - 1, -1, -1) if order in (1, 3) else (0, cy, 1)
    return x + y


class Map:
    def __init__(self, layout, ts, origin, pos, angle, scale, width, height):
        self.layout, self.ts, self.origin = layout, ts, origin
        self.pos, self.angle, self.scale = pos, angle, scale
        self.width, self.height = width, height

    def to_world(self, lx, ly):
        c, s = math.cos(math.radians(self.angle)), math.sin(math.radians(self.angle))
        x, y = lx * self.scale[0], ly * self.scale[1]
        return (self.pos[0] + c * x - s * y, self.pos[1] + s * x + c * y)

    def fraction(self, lx, ly):
        tsx, tsy = self.ts
        if self.layout == RECTANGULAR:
            x, y = (lx - self.origin[0]) / tsx, (ly - self.origin[1]) / tsy
        else:
            slope = math.atan2(tsy, tsx / 2)
            fx, fy = (lx - self.origin[0]) / tsx, (ly - self.origin[1]) / tsy
            half = fy * 0.5
            pair = math.trunc(half)
            fracy = half - pair
            fracx = math.fmod(fx, 1.0)
            x, y = math.trunc(fx), 2 * pair
            if fracx > 0.5 and fracy > 0.5:
                if math.atan2(1 - fracy, (fracx - 0.5) * 2) < slope:
                    y += 1
            elif fracx > 0.5 and fracy < 0.5:
                if math.atan2(fracy, (fracx - 0.5) * 2) < slope:
                    y -= 1
            elif fracx < 0.5 and fracy > 0.5:
                if math.atan2(fracy - 0.5, fracx * 2) > slope:
                    y, x = y + 1, x - 1
            elif fracx < 0.5 and fracy < 0.5:
                if math.atan2(fracy, (0.5 - fracx) * 2) < slope:
                    y, x = y - 1, x - 1
        ok = 0 <= x <= self.width and 0 <= y <= self.height
        return ok, x, y

    def stable(self, lx, ly):
        """The picked answer, or None when a move by the margin can change it."""
        ok, x, y = self.fraction(lx, ly)
        for dx, dy in ((MARGIN, 0), (-MARGIN, 0), (0, MARGIN), (0, -MARGIN),
                       (MARGIN, MARGIN), (-MARGIN, -MARGIN), (MARGIN, -MARGIN), (-MARGIN, MARGIN)):
            ok2, x2, y2 = self.fraction(lx + dx, ly + dy)
            if ok2 != ok:
                return None
            if self.layout == STAGGERED and (x2, y2) != (x, y):
                return None
        return ok, x, y

    def corner_world(self, x, y):
        offset = 0.5 if self.layout == STAGGERED and (y & 1) == 1 else 0.0
        return self.to_world((x + offset) * self.ts[0] + self.origin[0], y * self.ts[1] + self.origin[1])

    def header(self):
        return "map %d %r %r %r %r %r %r %r %r %r %d %d" % (
            self.layout, self.ts[0], self.ts[1], self.origin[0], self.origin[1], self.pos[0], self.pos[1],
            self.angle, self.scale[0], self.scale[1], self.width, self.height)


def picks(out, rng, m, count):
    written = 0
    while written < count:
        lx = rng.uniform(m.origin[0] - 3 * m.ts[0], m.origin[0] + (m.width + 3) * m.ts[0])
        ly = rng.uniform(m.origin[1] - 3 * m.ts[1], m.origin[1] + (m.height + 3) * m.ts[1])
        answer = m.stable(lx, ly)
        if answer is None:
            continue
        ok, x, y = answer
        wx, wy = m.to_world(lx, ly)
        out.append("frac %r %r 0 %d %r %r %d" % (wx, wy, 1 if ok else 0, float(x), float(y),
                                                1 if m.layout == STAGGERED else 0))
        written += 1


def tints(out, rng, m, count):
    colours = {}
    for _ in range(700):
        x, y = rng.randint(0, m.width), rng.randint(0, m.height)
        # Corners on block borders are picked often: they are stored in two or four blocks.
        if rng.random() < 0.3:
            x = rng.choice((0, 32, 64, m.width)) if m.width >= 64 else x
        c = tuple(rng.randint(0, 255) for _ in range(4))
        colours[(x, y)] = c
        out.append("color %d %d %d %d %d %d" % ((x, y) + c))
    clear = (1.0, 1.0, 1.0, 1.0)

    def corner(x, y):
        c = colours.get((x, y))
        return clear if c is None else tuple(v / 255.0 for v in c)

    def lerp(a, b, t):
        t = min(max(t, 0.0), 1.0)
        return tuple(p + (q - p) * t for p, q in zip(a, b))

    written = 0
    while written < count:
        lx = rng.uniform(-2 * m.ts[0], (m.width + 2) * m.ts[0]) + m.origin[0]
        ly = rng.uniform(-2 * m.ts[1], (m.height + 2) * m.ts[1]) + m.origin[1]
        fx, fy = (lx - m.origin[0]) / m.ts[0], (ly - m.origin[1]) / m.ts[1]
        tx, ty = math.trunc(fx), math.trunc(fy)
        near_border = min(abs(fx), abs(fy), abs(fx - m.width), abs(fy - m.height), abs(fx + 1), abs(fy + 1)) < MARGIN
        if near_border:
            continue
        if tx < 0 or tx >= m.width or ty < 0 or ty >= m.height:
            colour = clear
        else:
            u = (lx - (tx * m.ts[0] + m.origin[0])) / m.ts[0]
            v = (ly - (ty * m.ts[1] + m.origin[1])) / m.ts[1]
            colour = lerp(lerp(corner(tx, ty), corner(tx + 1, ty), u), lerp(corner(tx, ty + 1), corner(tx + 1, ty + 1), u), v)
        wx, wy = m.to_world(lx, ly)
        out.append("tint %r %r %r %r %r %r" % ((wx, wy) + colour))
        written += 1


def union(rng):
    w, h = rng.randint(1, 12), rng.randint(1, 12)
    fill = rng.choice((0.3, 0.5, 0.7, 0.9))
    cells = [[rng.random() < fill for _ in range(w)] for _ in range(h)]
    # Holes and diagonal touches come from the random fill; one of each is forced now and then.
    if w >= 3 and h >= 3 and rng.random() < 0.3:
        for y in range(3):
            for x in range(3):
                cells[y][x] = (x, y) != (1, 1)
    if w >= 2 and h >= 2 and rng.random() < 0.3:
        cells[0][0], cells[1][1], cells[0][1], cells[1][0] = True, True, False, False
    filled = lambda x, y: 0 <= x < w and 0 <= y < h and cells[y][x]
    edges = []
    for y in range(h):
        for x in range(w):
            if not cells[y][x]:
                continue
            if not filled(x - 1, y):
                edges.append((x, y, x, y + 1))
            if not filled(x + 1, y):
                edges.append((x + 1, y, x + 1, y + 1))
            if not filled(x, y - 1):
                edges.append((x, y, x + 1, y))
            if not filled(x, y + 1):
                edges.append((x, y + 1, x + 1, y + 1))
    text = "".join("".join(str(rng.randint(0, 7)) if cells[y][x] else "." for x in range(w)) for y in range(h))
    edges.sort()
    return "union %d %d %s %d %s" % (w, h, text, len(edges), ";".join("%d,%d,%d,%d" % e for e in edges) or "-")


def main():
    rng = random.Random(103140)
    out = []
    for order in (0, 1, 2, 3, 4, -1):
        for cx, cy in ((4, 2), (1, 3), (0, 5), (3, 0)):
            out.append("loop %d %d %d %d %d %d %d %d %d" % ((order, cx, cy) + loop_order(order, cx, cy)))
    maps = [
        Map(RECTANGULAR, (1.0, 1.0), (0.0, 0.0), (0.0, 0.0), 0.0, (1.0, 1.0), 128, 128),
        Map(RECTANGULAR, (1.5, 0.75), (-2.0, 1.0), (10.0, -4.0), 30.0, (2.0, 0.5), 40, 24),
        Map(STAGGERED, (2.0, 0.5), (0.0, 0.0), (0.0, 0.0), 0.0, (1.0, 1.0), 20, 40),
        Map(STAGGERED, (1.0, 0.75), (0.5, -1.0), (-3.0, 7.0), -55.0, (1.5, 3.0), 16, 30),
    ]
    for m in maps:
        out.append(m.header())
        picks(out, rng, m, 2500)
        for _ in range(40):
            x, y = rng.randint(-3, m.width + 3), rng.randint(-3, m.height + 3)
            wx, wy = m.corner_world(x, y)
            out.append("world %d %d %r %r 0" % (x, y, wx, wy))
    # Staggered ties: fracX or fracY exactly 0.5 selects no correction (exact in binary, untransformed).
    tie = maps[2]
    out.append(tie.header())
    for lx, ly in ((1.0, 0.1), (3.0, 0.4), (0.2, 0.25), (1.8, 0.25), (0.2, 0.5), (1.8, 0.5), (5.0, 1.25)):
        ok, x, y = tie.fraction(lx, ly)
        out.append("frac %r %r 0 %d %r %r 1" % (lx, ly, 1 if ok else 0, float(x), float(y)))
    tinted = Map(RECTANGULAR, (1.25, 0.8), (0.5, -0.25), (4.0, 2.0), 20.0, (1.5, 2.0), 64, 64)
    out.append(tinted.header())
    tints(out, rng, tinted, 10000)
    for _ in range(200):
        out.append(union(rng))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
