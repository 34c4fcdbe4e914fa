#!/usr/bin/env python3
"""Checks the patches two neighbouring terrains draw for seeded cameras (PatchLODDump's output).

The terrains are side by side along x, neighbours of each other. For every camera:
- the error scale is h / (2 * pixel error * |tan(fov / 2)|);
- the drawn patches are a cut of each quadtree: every finest patch lies under exactly one drawn
  node, whose ancestors are split and whose descendants are hidden;
- the cut is at least as fine as the error rule asks (a patch is drawn when its squared distance
  to the camera exceeds (error * scale)^2 or it is at the maximum level) and never finer than
  the maximum level;
- every side of a drawn patch meets, across the patch's own terrain or the neighbour, drawn
  patches of its level, one level finer or one level coarser; toward a coarser one the side's
  mask bit is clear (stitched), otherwise set; the terrains' outer border is never stitched.
The cameras are chosen so that some seams need forced splits and stitching; the test fails if
none of them does.

usage: patch_lod_model.py <PatchLODDump> <scratch folder>
"""

import math
import os
import struct
import subprocess
import sys

import numpy as np

SIDE = 129
SIZE = (200.0, 30.0, 200.0)
LEVELS = 3
DIRECTIONS = [(-1, 0), (1, 0), (0, 1), (0, -1)]  # mask bits 0 -x, 1 +x, 2 +z, 3 -z


def grid(rng):
    x = np.linspace(0, 1, SIDE)[:, None]
    y = np.linspace(0, 1, SIDE)[None, :]
    hills = 0.5 + 0.3 * np.sin(7 * x + 1) * np.cos(5 * y) + 0.1 * rng.standard_normal((SIDE, SIDE))
    return np.clip(np.rint(hills * 32766), 0, 32766).astype(np.int16)


def cameras(rng, count):
    result = []
    for k in range(count):
        position = (rng.uniform(-50, 450), rng.uniform(2, 60), rng.uniform(-50, 250))
        fov = rng.uniform(30, 90)
        # Every fourth camera looks at one terrain far more finely than at the other.
        errors = (0.5, 40.0) if k % 4 == 1 else (40.0, 0.5) if k % 4 == 3 else (rng.uniform(1, 10),) * 2
        maximum_level = int(rng.choice([0, 0, 1, -1]))
        result.append((position, fov, 0.3, 600.0, errors, 1000.0, maximum_level))
    return result


def node_count():
    return sum(4 ** (LEVELS - l) for l in range(LEVELS + 1))


def node_index(x, z, level):
    return x + z * 2 ** (LEVELS - level) + sum(4 ** (LEVELS - l) for l in range(level))


def read_terrain(data, at):
    (scale,) = struct.unpack_from("<f", data, at)
    at += 4
    nodes = []
    for _ in range(node_count()):
        state, mask, x, z, level = struct.unpack_from("<5i", data, at)
        error, cx, cy, cz, ex, ey, ez = struct.unpack_from("<7f", data, at + 20)
        at += 48
        nodes.append(dict(state=state, mask=mask, x=x, z=z, level=level, error=error,
                          center=(cx, cy, cz), extent=(ex, ey, ez)))
    return scale, nodes, at


def sqr_distance(point, node):
    total = 0.0
    for p, c, e in zip(point, node["center"], node["extent"]):
        outside = max(abs(p - c) - e, 0.0)
        total += outside * outside
    return total


def wants_drawing(position, node, scale):
    d2, reach = sqr_distance(position, node), (node["error"] * scale) ** 2
    return d2 > reach or abs(d2 - reach) <= 1e-4 * max(d2, reach, 1.0)


def ancestors(node):
    level, x, z = node["level"], node["x"], node["z"]
    result = []
    while level < LEVELS:
        level, x, z = level + 1, x // 2, z // 2
        result.append(node_index(x, z, level))
    return result


def check_camera(camera, terrains):
    position, fov, near, height, errors, basemap, maximum_level = camera
    faults = []
    top = max(0, min(LEVELS, maximum_level)) if maximum_level >= 0 else 0
    finest = 2 ** LEVELS
    cover = [[[None] * finest for _ in range(finest)] for _ in terrains]
    for t, (scale, nodes) in enumerate(terrains):
        want = height / (2 * errors[t] * abs(math.tan(math.radians(fov) / 2)))
        if abs(scale - want) > 1e-5 * want:
            faults.append("terrain %d: error scale %g, expected %g" % (t, scale, want))
        for node in nodes:
            if node["state"] != 2:
                continue
            span = 2 ** node["level"]
            for x0 in range(node["x"] * span, (node["x"] + 1) * span):
                for z0 in range(node["z"] * span, (node["z"] + 1) * span):
                    if cover[t][x0][z0] is not None:
                        faults.append("terrain %d: patch (%d, %d) lies under two drawn nodes" % (t, x0, z0))
                    cover[t][x0][z0] = node["level"]
            if node["level"] < top:
                faults.append("terrain %d: node %s drawn below the maximum level" % (t, node))
            level, x, z = node["level"], node["x"], node["z"]
            while level < LEVELS:
                level, x, z = level + 1, x // 2, z // 2
                ancestor = nodes[node_index(x, z, level)]
                if ancestor["state"] != 1:
                    faults.append("terrain %d: ancestor of a drawn node is in state %d" % (t, ancestor["state"]))
                    break
            # A patch the rule would split is drawn only below a patch the rule drew and a
            # neighbour's limit split.
            if node["level"] > top and not any(
                wants_drawing(position, nodes[i], scale) for i in [node_index(node["x"], node["z"], node["level"])] +
                ancestors(node)
            ):
                faults.append("terrain %d: node (%d, %d, %d) drawn although its error asks for a split"
                              % (t, node["x"], node["z"], node["level"]))
        for x0 in range(finest):
            for z0 in range(finest):
                if cover[t][x0][z0] is None:
                    faults.append("terrain %d: patch (%d, %d) lies under no drawn node" % (t, x0, z0))
    if faults:
        return faults, 0
    stitched_at_seam = 0
    for t, (scale, nodes) in enumerate(terrains):
        for node in nodes:
            if node["state"] != 2:
                continue
            level, span = node["level"], 2 ** node["level"]
            for bit, (dx, dz) in enumerate(DIRECTIONS):
                outside = []
                for k in range(span):
                    if dx != 0:
                        x0 = node["x"] * span + (span if dx > 0 else -1)
                        z0 = node["z"] * span + k
                    else:
                        x0 = node["x"] * span + k
                        z0 = node["z"] * span + (span if dz > 0 else -1)
                    other = t
                    if x0 < 0:
                        other, x0 = t - 1, x0 + finest
                    elif x0 >= finest:
                        other, x0 = t + 1, x0 - finest
                    if other < 0 or other >= len(terrains) or z0 < 0 or z0 >= finest:
                        continue
                    outside.append((other, cover[other][x0][z0]))
                set_bit = bool(node["mask"] & (1 << bit))
                where = "terrain %d node (%d, %d, %d) side %d" % (t, node["x"], node["z"], level, bit)
                if not outside:
                    if not set_bit:
                        faults.append(where + ": stitched on the outer border")
                    continue
                levels = {l for _, l in outside}
                if any(abs(l - level) > 1 for l in levels):
                    faults.append(where + ": meets levels %s" % sorted(levels))
                coarser = level + 1 in levels
                if coarser and levels != {level + 1}:
                    faults.append(where + ": meets a coarser patch and others %s" % sorted(levels))
                if coarser == set_bit:
                    faults.append(where + ": mask bit %s but neighbour levels %s" % (set_bit, sorted(levels)))
                if coarser and any(other != t for other, _ in outside):
                    stitched_at_seam += 1
    return faults, stitched_at_seam


def main():
    dump, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    rng = np.random.default_rng(112)
    heights = [grid(rng), grid(rng)]
    views = cameras(rng, 20)
    source = os.path.join(scratch, "lod-in.bin")
    with open(source, "wb") as f:
        f.write(struct.pack("<i3f", SIDE, *SIZE))
        for h in heights:
            f.write(h.astype("<i2").tobytes())
        f.write(struct.pack("<i", len(views)))
        for position, fov, near, height, errors, basemap, maximum_level in views:
            f.write(struct.pack("<9fi", *position, fov, near, height, *errors, basemap, maximum_level))
    result = os.path.join(scratch, "lod-out.bin")
    subprocess.run([dump, source, result], check=True)
    data = open(result, "rb").read()
    at = 0
    failed = False
    seams = 0
    for k, camera in enumerate(views):
        terrains = []
        for _ in range(2):
            scale, nodes, at = read_terrain(data, at)
            terrains.append((scale, nodes))
        faults, stitched = check_camera(camera, terrains)
        seams += stitched
        for fault in faults[:10]:
            print("camera %d at %s: %s" % (k, tuple(round(c, 1) for c in camera[0]), fault))
            failed = True
    if at != len(data):
        print("dump has %d bytes left over" % (len(data) - at))
        failed = True
    if seams == 0:
        print("no camera made a patch stitch toward the neighbouring terrain; the cases test nothing")
        failed = True
    if failed:
        return 1
    print("20 cameras: valid cuts, within one level, %d sides stitched across the seam" % seams)
    return 0


if __name__ == "__main__":
    sys.exit(main())
