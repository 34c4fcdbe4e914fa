#!/usr/bin/env python3
"""Decodes the terrain patch strips PatchIndexDump writes and checks each covers its patch.

A patch is a 17 x 17 vertex grid, vertex (x, z) at index 17x + z. Strip triangle k is
(s[k], s[k+1], s[k+2]) for even k and (s[k+1], s[k], s[k+2]) for odd k; one with a repeated
index draws nothing. Edge mask bits: 0 the -x side, 1 +x, 2 +z, 3 -z; a clear bit stitches that
side to a neighbour one level coarser.

For each of the 16 masks the strip's triangles must:
- be exactly the triangles of the mask's triangle list (as rotations of the same triple);
- all turn the same way, clockwise seen from +y;
- cover the 256 cells once: their areas sum to 256 and every probe point off the grid lines lies
  in exactly one triangle;
- meet edge to edge: every edge inside the patch is used once in each direction and the sides
  are made of edges used once, so no vertex sits in the middle of another triangle's edge;
- number 512 for mask 15 and 8 fewer per stitched side (480 for mask 0);
- use, along a stitched side, exactly the vertices 0, 2, ..., 16 (those a coarser neighbour's
  side has), and along a full side all 17.
Masks 16 ... 31 must give the strips of their low four bits.

usage: patch_indices_model.py <PatchIndexDump> <scratch folder>
"""

import os
import struct
import subprocess
import sys

import numpy as np

SIDES = {0: lambda x, z: x == 0, 1: lambda x, z: x == 16, 2: lambda x, z: z == 16, 3: lambda x, z: z == 0}
SIDE_COORD = {0: lambda x, z: z, 1: lambda x, z: z, 2: lambda x, z: x, 3: lambda x, z: x}
# Offsets inside a cell off every line through two grid vertices a patch triangle can have.
PROBE_OFFSETS = [(0.1234, 0.5678), (0.6789, 0.2345), (0.3141, 0.1592), (0.8642, 0.7531)]
PROBES = np.array([(cx + ox, cz + oz) for cx in range(16) for cz in range(16) for ox, oz in PROBE_OFFSETS])


def read_dump(path):
    data = open(path, "rb").read()
    at = 0
    entries = []
    for _ in range(32):
        (list_count,) = struct.unpack_from("<i", data, at)
        at += 4
        if list_count < 0:
            raise SystemExit("BuildPatchIndexList returned null")
        triangle_list = list(struct.unpack_from("<%dI" % list_count, data, at))
        at += 4 * list_count
        (strip_count,) = struct.unpack_from("<i", data, at)
        at += 4
        strip = list(struct.unpack_from("<%dH" % strip_count, data, at))
        at += 2 * strip_count
        entries.append((triangle_list, strip))
    if at != len(data):
        raise SystemExit("dump has %d trailing bytes" % (len(data) - at))
    return entries


def decode_strip(strip):
    triangles = []
    for k in range(len(strip) - 2):
        a, b, c = strip[k], strip[k + 1], strip[k + 2]
        if k % 2 == 1:
            a, b = b, a
        if a == b or b == c or a == c:
            continue
        triangles.append((a, b, c))
    return triangles


def canonical(triangle):
    a, b, c = triangle
    return min((a, b, c), (b, c, a), (c, a, b))


def xz(index):
    return divmod(index, 17)


def signed_area2(triangle):
    (ax, az), (bx, bz), (cx, cz) = (xz(i) for i in triangle)
    return (bx - ax) * (cz - az) - (bz - az) * (cx - ax)


def hits_per_probe(triangles):
    corners = np.array([[xz(i) for i in t] for t in triangles], dtype=float)
    px, pz = PROBES[:, 0][None, :], PROBES[:, 1][None, :]
    sides = []
    for a, b in ((0, 1), (1, 2), (2, 0)):
        ax, az = corners[:, a, 0][:, None], corners[:, a, 1][:, None]
        bx, bz = corners[:, b, 0][:, None], corners[:, b, 1][:, None]
        sides.append((bx - ax) * (pz - az) - (bz - az) * (px - ax))
    d1, d2, d3 = sides
    inside = ((d1 < 0) & (d2 < 0) & (d3 < 0)) | ((d1 > 0) & (d2 > 0) & (d3 > 0))
    return inside.sum(axis=0)


def check_mask(mask, triangle_list, strip):
    faults = []
    listed = [tuple(triangle_list[i : i + 3]) for i in range(0, len(triangle_list), 3)]
    triangles = decode_strip(strip)
    if sorted(map(canonical, triangles)) != sorted(map(canonical, listed)):
        faults.append("the strip's triangles are not the list's")
    stitched = [side for side in range(4) if not mask & (1 << side)]
    expected = 512 - 8 * len(stitched)
    if len(triangles) != expected:
        faults.append("%d triangles, expected %d" % (len(triangles), expected))
    areas = [signed_area2(t) for t in triangles]
    if any(a >= 0 for a in areas):
        faults.append("%d triangles are not clockwise seen from +y" % sum(a >= 0 for a in areas))
    if -sum(areas) != 2 * 256:
        faults.append("triangle areas sum to %s, not 256" % (-sum(areas) / 2))
    if triangles:
        for (px, pz), hits in zip(PROBES, hits_per_probe(triangles)):
            if hits != 1:
                faults.append("point (%.4f, %.4f) lies in %d triangles" % (px, pz, hits))
    edges = {}
    for t in triangles:
        for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            edges[(a, b)] = edges.get((a, b), 0) + 1
    for (a, b), uses in edges.items():
        on_border = any(SIDES[s](*xz(a)) and SIDES[s](*xz(b)) for s in range(4))
        if uses != 1 or (not on_border and edges.get((b, a), 0) != 1):
            faults.append("edge %s-%s is not shared edge to edge" % (xz(a), xz(b)))
    used = {i for t in triangles for i in t}
    for side in range(4):
        along = sorted(SIDE_COORD[side](*xz(i)) for i in used if SIDES[side](*xz(i)))
        want = list(range(0, 17, 2)) if side in stitched else list(range(17))
        if along != want:
            faults.append("side %d uses vertices %s, expected %s" % (side, along, want))
    return faults


def main():
    dump, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    out = os.path.join(scratch, "strips.bin")
    subprocess.run([dump, out], check=True)
    entries = read_dump(out)
    failed = False
    for mask in range(16):
        for fault in check_mask(mask, *entries[mask])[:10]:
            print("mask %d: %s" % (mask, fault))
            failed = True
    for mask in range(16, 32):
        if entries[mask][1] != entries[mask & 15][1]:
            print("mask %d does not give the strip of mask %d" % (mask, mask & 15))
            failed = True
    if failed:
        return 1
    print("16 strips decoded: each covers its patch once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
