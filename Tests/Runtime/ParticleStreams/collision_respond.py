#!/usr/bin/env python3
"""Recomputes the particle collision response in float32 with numpy, rounding at every
operation as the engine does, from the inputs CollisionRespondDump prints, and compares the new
positions and velocities bit for bit.

The response at contact point P on the plane with unit normal n, for position x and velocity v:
  e = x - P;  e' = e - (2 (e . n)) n;  e'' = (1 - dampen) e'
  position = P + e'' - ((1 - bounce) (e'' . n)) n
  w = (1 - dampen) (v - (2 (v . n)) n);  velocity = w - ((1 - bounce) (w . n)) n

Then the voxel cache's key parts of seeded rays: the cell of the start point is
(floor(x / v), floor(y / (4 v)), floor(z / v)) and the direction class the dominant axis and its
sign: 0 +x, 1 -x (|x| at least |y| and |z|), else 2 +y, 3 -y (|y| at least |z|), else 4 +z, 5 -z.

Run with the system python3 (numpy is needed): collision_respond.py <CollisionRespondDump>
"""

import subprocess
import sys

import numpy as np

F = np.float32


def dot(a, b):
    # x*x' + y*y' + z*z', added left to right.
    return F(F(a[0] * b[0]) + F(a[1] * b[1])) + F(a[2] * b[2])


def respond(x, v, p, n, dampen, bounce):
    keep = F(F(1.0) - dampen)
    lose = F(F(1.0) - bounce)
    e = x - p
    mirrored = e - n * F(F(2.0) * dot(e, n))
    damped = mirrored * keep
    position = (p + damped) - n * F(lose * dot(damped, n))
    w = (v - n * F(F(2.0) * dot(v, n))) * keep
    velocity = w - n * F(lose * dot(w, n))
    return position, velocity


def voxel_key(start, direction, v):
    cell = [int(np.floor(F(start[0] / v))), int(np.floor(F(start[1] / F(F(4.0) * v)))),
            int(np.floor(F(start[2] / v)))]
    ax, ay, az = (abs(float(c)) for c in direction)
    if ax >= ay and ax >= az:
        klass = 0 if direction[0] > 0 else 1
    elif ay >= az:
        klass = 2 if direction[1] > 0 else 3
    else:
        klass = 4 if direction[2] > 0 else 5
    return cell + [klass]


def floats(words):
    return np.array([int(w) for w in words], dtype=np.uint32).view(np.float32)


def main():
    lines = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout.split("\n")
    lines = [line for line in lines if line]
    keys = [line.split()[1:] for line in lines if line.startswith("key ")]
    lines = [line for line in lines if not line.startswith("key ")]
    failures = 0
    for words in keys:
        start, direction = floats(words[0:3]), floats(words[3:6])
        v = floats(words[6:7])[0]
        got = [int(w) for w in words[7:11]]
        want = voxel_key(start, direction, v)
        if got != want:
            failures += 1
            print("ray %s %s (voxel %s): engine %s, python %s" % (start, direction, v, got, want))
    if len(keys) != 1000:
        failures += 1
        print("the engine printed %d rays, 1000 were asked for" % len(keys))
    for line in lines:
        words = line.split()
        seed = words[0]
        x, v, p, n = (floats(words[1 + 3 * k:4 + 3 * k]) for k in range(4))
        dampen, bounce = floats(words[13:15])
        got_position, got_velocity = floats(words[15:18]), floats(words[18:21])
        position, velocity = respond(x, v, p, n, dampen, bounce)
        if position.view(np.uint32).tolist() != got_position.view(np.uint32).tolist() or \
                velocity.view(np.uint32).tolist() != got_velocity.view(np.uint32).tolist():
            failures += 1
            if failures <= 10:
                print("particle %s differs:\n  engine: %s %s\n  numpy:  %s %s" % (
                    seed, got_position, got_velocity, position, velocity))
    if len(lines) != 1000:
        failures += 1
        print("the engine printed %d particles, 1000 were asked for" % len(lines))
    print("%d particles and %d rays compared, %d differ" % (len(lines), len(keys), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
