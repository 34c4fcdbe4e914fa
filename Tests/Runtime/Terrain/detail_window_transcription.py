#!/usr/bin/env python3
"""Recomputes, for a sequence of camera poses, which detail patches the renderer builds, keeps,
erases and finds visible, and compares them with what the engine's renderer did.

Input (JSON from the detail renderer tests): patch count P, terrain size and position, the
patches that are empty, every patch's mesh bounds (centre and extent, terrain space), and per pose
the camera position, its world-to-clip matrix (16 floats, column-major), the view distance and
the engine's patch entries after the frame and its visible ones.

Transcribed: the window (fx = rel.x P / size.x + 0.5, nudged down by just under one when
negative, truncated; radius ceil(distance P / size) + 1; bounds clamped to the grid), empty patches
skipped, the squared distance from the camera to the bounds against distance squared, then the
bounds moved by the terrain position against the six planes of the matrix (rows 3 +- 0, 1, 2,
normalised; a box is out when wholly behind one plane).

usage: detail_window_transcription.py <input.json>
"""

import json
import math
import sys

import numpy as np

F = np.float32
NUDGE = np.frombuffer((0xBF7FFFFF).to_bytes(4, "little"), dtype=F)[0]


def window_start(relative, patches, size):
    f = F(F(relative) * F(patches) / F(size) + F(0.5))
    if f < 0:
        f = F(f + NUDGE)
    return int(f)


def planes_of(m):
    m = np.array(m, dtype=np.float64).reshape(4, 4).T
    rows = [m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]]
    out = []
    for r in rows:
        length = math.sqrt(r[0] ** 2 + r[1] ** 2 + r[2] ** 2)
        out.append(r / length)
    return out


def sqr_distance(point, centre, extent):
    total = 0.0
    for axis in range(3):
        lo, hi = centre[axis] - extent[axis], centre[axis] + extent[axis]
        if point[axis] < lo:
            total += (lo - point[axis]) ** 2
        elif point[axis] > hi:
            total += (point[axis] - hi) ** 2
    return total


def in_frustum(planes, centre, extent):
    for p in planes:
        reach = abs(p[0]) * extent[0] + abs(p[1]) * extent[1] + abs(p[2]) * extent[2]
        if p[0] * centre[0] + p[1] * centre[1] + p[2] * centre[2] + p[3] + reach < 0:
            return False
    return True


def main():
    with open(sys.argv[1]) as file:
        data = json.load(file)
    P = data["patchCount"]
    size, origin = data["size"], data["position"]
    empty = set(data["empty"])
    bounds = {int(k): v for k, v in data["bounds"].items()}
    failures = []
    previous = set()
    for index, pose in enumerate(data["poses"]):
        rel = [pose["camera"][i] - origin[i] for i in range(3)]
        d = pose["distance"]
        cx, cz = window_start(rel[0], P, size[0]), window_start(rel[2], P, size[2])
        rx = int(math.ceil(F(d) * F(P) / F(size[0]))) + 1
        rz = int(math.ceil(F(d) * F(P) / F(size[2]))) + 1
        clamp = lambda v: min(max(v, 0), P - 1)
        window = {z * P + x for z in range(clamp(cz - rz), clamp(cz + rz) + 1)
                  for x in range(clamp(cx - rx), clamp(cx + rx) + 1)} - empty
        planes = planes_of(pose["worldToClip"])
        visible = set()
        for key in window:
            centre, extent = bounds[key]
            if sqr_distance(rel, centre, extent) > d * d:
                continue
            moved = [centre[i] + origin[i] for i in range(3)]
            if in_frustum(planes, moved, extent):
                visible.add(key)
        got, got_visible = set(pose["entries"]), set(pose["visible"])
        if got != window:
            failures.append("pose %d: built %s kept %s erased %s; transcribed built %s kept %s erased %s" % (
                index, sorted(got - previous), sorted(got & previous), sorted(previous - got),
                sorted(window - previous), sorted(window & previous), sorted(previous - window)))
        if got_visible != visible:
            failures.append("pose %d: visible %s, transcribed %s" % (index, sorted(got_visible), sorted(visible)))
        previous = got
        print("pose %d: %d in the window, %d visible" % (index, len(window), len(visible)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
