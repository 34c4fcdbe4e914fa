#!/usr/bin/env python3
"""Reference model of the circling formations' orbits, written from their rules alone: each
frame a ring fish is placed from its angle a, at (centre x + r cos a, centre y + h r sin a) and
turned to a in degrees less 90 about z, and then a drops by w dt, with w = 2 pi / period. The
circle formation's rings are ellipses (h = 0.75) and every fish starts at a = 2 pi; the random
circle's rings are round (h = 1) and fish k of a ring of n starts at a_k = 2 pi - k 2 pi / n.

The angle is held in single precision, as the game stores it after each step; so are the frame
time and w. Writes, for the managed test, one "case" line per formation set-up and, for each fish
followed, a "fish" line and one line per frame from its first one (the frame it is first placed
in, as the run gives it):

  case KIND RADIUS HEIGHT COUNT PERIOD CENTRE_X CENTRE_Y FISH FRAMES
  fish K
  X Y HEADING

Usage: orbit_model.py OUTPUT
"""
import math
import struct
import sys

FPS = 60
FRAMES = 600


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def orbit(start, radius, height, period, centre, frames):
    dt = f32(1.0 / FPS)
    w = f32(f32(2 * math.pi) / period)
    a = f32(start)
    rows = []
    for _ in range(frames):
        x = centre[0] + radius * math.cos(a)
        y = centre[1] + height * radius * math.sin(a)
        heading = (a * 180 / math.pi - 90) % 360
        rows.append((x, y, heading))
        a = f32(a - w * dt)
    return rows


CASES = [
    # kind, radius, height, fish in the ring, period, centre, fish followed
    ("circle", 100.0, 0.75, 12, 12.0, (0.0, 0.0), 3),
    ("circle", 230.0, 0.75, 6, 6.0, (0.0, 0.0), 2),
    ("random", 100.0, 1.0, 6, 12.0, (0.0, 0.0), 6),
    ("random", 180.0, 1.0, 9, 8.0, (40.0, -30.0), 9),
]


def main(output):
    lines = []
    for kind, radius, height, count, period, centre, followed in CASES:
        lines.append(f"case {kind} {radius!r} {height!r} {count} {period!r} {centre[0]!r} {centre[1]!r} {followed} {FRAMES}")
        for k in range(followed):
            start = 2 * math.pi if kind == "circle" else 2 * math.pi - k * 2 * math.pi / count
            lines.append(f"fish {k}")
            for x, y, heading in orbit(start, radius, height, period, centre, FRAMES):
                lines.append(f"{x:.6f} {y:.6f} {heading:.6f}")
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
