#!/usr/bin/python3
"""Coin stacks and side columns read back from the player's frame.

Usage: coin_stack_geometry.py PLAYER BUNDLE. Runs the player headless on the bundle (its probe
raises three stacks and a side column under each of two seats, the first seat's without labels),
takes its last frame and checks, for each column, that the top of its coin column lies where the
stack geometry puts it (the column picture, 180 units tall at scale 1, scaled by height / 30 from
the foot) and, for the second seat, that each label plate is centred where the label goes (5.9733334
units a coin plus 1.4933333 above a stack's foot; 5.9733334 a coin plus 0.11946666 above a side
column's), both through the probe's orthographic camera and the stretch of the rendered frame over the
display, within 1 pixel of the frame.
"""

import os
import re
import subprocess
import sys
import tempfile

import png

TOP_PER_COIN = 5.9733334
STACK_LABEL_BASE = 1.4933333
SIDE_LABEL_BASE = 0.11946666
TOLERANCE = 1.0
SCREEN = re.compile(r"GameProbe: screen (\d+) (\d+) camera (\S+) (\S+) \S+ half height (\S+) column (\S+)$")
PART = re.compile(r"GameProbe: seat (\d) (stack \d|side) at (\S+) (\S+) \S+ height (\d+) value (\d+)$")


def is_column(p):
    return p[0] > 150 and p[1] > 100 and p[2] < 190


def is_plate(p):
    # The two label plates, red and blue, their fill and their lighter rims.
    # (the column's darker rims are red-brown too, but far bluer in green than in blue).
    return (p[0] > 150 and p[1] < 170 and abs(p[1] - p[2]) < 30) or (p[2] > 150 and p[0] < 170 and p[1] < 190)


def main(player, bundle):
    with tempfile.TemporaryDirectory() as work:
        shot = os.path.join(work, "frame.png")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_DATA_HOME"] = os.path.join(work, "data")
        run = subprocess.run([player, "-bundle", bundle, "-frames", "90", "-random-seed", "1", "-screenshot", shot],
                             cwd=work, env=env, capture_output=True, text=True)
        lines = (run.stdout + run.stderr).splitlines()
        for line in lines:
            if line.startswith("GameProbe:"):
                print(line)
        if run.returncode != 0 or not os.path.exists(shot):
            print(f"the player ended with status {run.returncode} and no frame")
            print("\n".join(lines))
            return 1
        width, height, rows, _ = png.Reader(filename=shot).asRGBA8()
        pixels = [list(row) for row in rows]
    screen = [SCREEN.match(l) for l in lines if SCREEN.match(l)]
    parts = [PART.match(l) for l in lines if PART.match(l)]
    if len(screen) != 1 or len(parts) != 8:
        print(f"expected the probe's screen line and 8 parts, found {len(screen)} and {len(parts)}")
        return 1
    w, h, cx, cy, half, column = (float(v) for v in screen[0].groups())
    # The game renders at its own resolution (the probe's screen), which the player stretches over
    # the display the frame is read from, each way on its own.
    scale = h / 2 / half  # rendered pixels a unit, both ways
    sx, sy = width / w, height / h

    def at(x, y):  # a world point's place in the frame, from the top left (pixel edges)
        return (w / 2 + (x - cx) * scale) * sx, (h / 2 - (y - cy) * scale) * sy

    def pixel(px, py):
        return pixels[py][px * 4:px * 4 + 3]

    failed = 0
    for match in parts:
        seat, what, x, y, coins, value = match.groups()
        x, y, coins = float(x), float(y), int(coins)
        name = f"seat {seat} {what} (height {coins}, value {value})"
        fx, fy = at(x, y)
        column_x = int(fx)
        if seat == "0":
            # The column's top edge: the first row down the column's middle that shows it.
            top = at(x, y + column * coins / 30)[1]
            found = next((r for r in range(height) if is_column(pixel(column_x, r))), None)
            if found is None or abs(found - top) > TOLERANCE:
                print(f"{name}: column top at row {found}, expected {top:.2f}")
                failed = 1
            else:
                print(f"{name}: column top at row {found}, expected {top:.2f}")
            continue
        base = SIDE_LABEL_BASE if what == "side" else STACK_LABEL_BASE
        lx, ly = at(x, y + TOP_PER_COIN * coins + base)
        # The plate's own pixels: those of its colours joined to the one nearest the expected
        # centre (the neighbouring stacks' plates stand apart from it).
        seeds = sorted(((px - lx) ** 2 + (py - ly) ** 2, px, py)
                       for py in range(max(0, int(ly) - 4), min(height, int(ly) + 5))
                       for px in range(max(0, int(lx) - 4), min(width, int(lx) + 5)) if is_plate(pixel(px, py)))
        if not seeds:
            print(f"{name}: no label plate near ({lx:.2f}, {ly:.2f})")
            failed = 1
            continue
        box, todo = set(), [seeds[0][1:]]
        while todo:
            px, py = todo.pop()
            if (px, py) in box or not (0 <= px < width and 0 <= py < height) or not is_plate(pixel(px, py)):
                continue
            box.add((px, py))
            todo += [(px + dx, py + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        # Its centre: the mean of its rows' spans, the digits on it filled in (each edge of the
        # minified plate rounds to a pixel; the mean of all rows holds the place within one).
        spans = {}
        for px, py in box:
            low, high = spans.get(py, (px, px))
            spans[py] = (min(low, px), max(high, px))
        area = sum(high - low + 1 for low, high in spans.values())
        centre = (sum((low + high + 1) / 2 * (high - low + 1) for low, high in spans.values()) / area,
                  sum((py + 0.5) * (high - low + 1) for py, (low, high) in spans.items()) / area)
        ok = abs(centre[0] - lx) <= TOLERANCE and abs(centre[1] - ly) <= TOLERANCE
        print(f"{name}: label plate centred at ({centre[0]:.1f}, {centre[1]:.1f}), expected ({lx:.2f}, {ly:.2f})")
        failed = failed or not ok
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write("usage: coin_stack_geometry.py PLAYER BUNDLE\n")
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
