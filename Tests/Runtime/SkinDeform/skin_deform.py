#!/usr/bin/env python3
"""Recomputes in float64 with numpy the skinned vertices SkinDeformDump prints and compares them
with the engine's, which must agree to 1e-5 relative (of the larger of the value and 1).

Per vertex, with the bone matrices B and the vertex's influences:
  1 bone:  M = B[i0]
  2 bones: M = w0' B[i0] + w1' B[i1],  w0' = w0 / (w0 + w1),  w1' = w1 / (w0 + w1)
  4 bones: M = w0 B[i0] + w1 B[i1] + w2 B[i2] + w3 B[i3]   (weights as stored, not renormalised)
  position' = M (x, y, z, 1);  normal' = M3x3 n;  tangent' = (M3x3 t.xyz, t.w)
Nothing is renormalised. Floats of the stream that are neither position, normal nor tangent (the
padded layout's two spare floats) come out as they went in.

Run with the system python3 (numpy is needed): skin_deform.py <SkinDeformDump>
"""

import subprocess
import sys

import numpy as np

TOLERANCE = 1e-5
LAYOUTS = {"positions": (3, False, False), "normals": (6, True, False), "tangents": (10, True, True),
           "padded": (12, True, True)}


def floats(words):
    return np.array([int(w) for w in words], dtype=np.uint32).view(np.float32).astype(np.float64)


def main():
    output = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout.splitlines()
    bones, vertices, weights, indices, cases = [], [], [], [], {}
    current = None
    for line in output:
        words = line.split()
        if words[0] == "bone":
            # Column-major in the dump: element (r, c) is word 4c + r.
            bones.append(floats(words[2:18]).reshape(4, 4).T)
        elif words[0] == "vertex":
            vertices.append(floats(words[2:14]))
            weights.append(floats(words[14:18]))
            indices.append([int(w) for w in words[18:22]])
        elif words[0] == "case":
            current = (words[1], int(words[2]))
            cases[current] = []
        elif words[0] == "out":
            cases[current].append(floats(words[2:]))
    bones = np.array(bones)
    vertices = np.array(vertices)
    weights = np.array(weights)
    indices = np.array(indices)
    n = len(vertices)
    assert n == 1000 and len(bones) == 40 and len(cases) == 12, (n, len(bones), len(cases))

    blended = {
        1: bones[indices[:, 0]],
        2: (weights[:, 0] / (weights[:, 0] + weights[:, 1]))[:, None, None] * bones[indices[:, 0]]
        + (weights[:, 1] / (weights[:, 0] + weights[:, 1]))[:, None, None] * bones[indices[:, 1]],
        4: sum(weights[:, k][:, None, None] * bones[indices[:, k]] for k in range(4)),
    }
    failures = 0
    for (layout, count), rows in sorted(cases.items()):
        width, normals, tangents = LAYOUTS[layout]
        got = np.array(rows)
        assert got.shape == (n, width), (layout, got.shape)
        m = blended[count]
        expected = np.zeros((n, width))
        expected[:, 0:3] = np.einsum("vij,vj->vi", m[:, :3, :3], vertices[:, 0:3]) + m[:, :3, 3]
        if normals:
            expected[:, 3:6] = np.einsum("vij,vj->vi", m[:, :3, :3], vertices[:, 3:6])
        if tangents:
            expected[:, 6:9] = np.einsum("vij,vj->vi", m[:, :3, :3], vertices[:, 6:9])
            expected[:, 9] = vertices[:, 9]
        if width == 12:
            expected[:, 10:12] = vertices[:, 10:12]
        error = np.abs(got - expected) / np.maximum(np.abs(expected), 1.0)
        worst = error.max()
        status = "ok" if worst <= TOLERANCE else "FAIL"
        print(f"{layout:9} {count} bones: largest relative error {worst:.3g} {status}")
        if worst > TOLERANCE:
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
