#!/usr/bin/env python3
"""Reference transcription of the tree split tree, billboard quads, leaf sectors and the per-frame
tree classification, in 32-bit floats, for the terrain tree tests.

    tree_reference.py split|billboard|sectors|classify|bend INPUT OUTPUT

INPUT (written by the tests) has one record a line; numbers are C hexadecimal floats or integers:
    terrain px py pz sx sy sz
    prototype H T W cx cy cz ex ey ez          (one a prototype, in order)
    slot x y w h                               (one a prototype)
    tree x y z ws hs r g b a lr lg lb la index (one a tree, in order)
    leafsize L
    list k0 k1 ...                             (billboard: the trees of the mesh)
    camera px py pz                            (sectors: one a camera; classify: one a pose)
    bands B T F                                (classify: after each camera)
    plane nx ny nz d                           (classify: six after each bands line)

bend reads lines "bend angle ax ay az fx fz": the bend rotation by the angle about the axis times the
flutter rotation of the Euler angles (fx, 0, fz) (the engine's order: z first, then x, then y about
fixed axes), and writes the nine entries of each product's matrix, row by row.
"""
import struct
import sys

import numpy as np

f32 = np.float32
ZERO = f32(0.0)
HALF = f32(0.5)


def fl(text):
    return f32(float.fromhex(text)) if 'x' in text else f32(float(text))


def hexf(value):
    """The 32-bit pattern, as the tests print it."""
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(value)))[0]


class Scene:
    def __init__(self, path):
        self.prototypes, self.slots, self.trees, self.lists, self.cameras = [], [], [], [], []
        self.leafsize = 500
        for line in open(path):
            w = line.split()
            if not w:
                continue
            kind, v = w[0], w[1:]
            if kind == 'terrain':
                self.pos = [fl(x) for x in v[:3]]
                self.size = [fl(x) for x in v[3:6]]
            elif kind == 'prototype':
                p = [fl(x) for x in v]
                self.prototypes.append({'H': p[0], 'T': p[1], 'W': p[2], 'c': p[3:6], 'e': p[6:9]})
            elif kind == 'slot':
                self.slots.append([fl(x) for x in v])
            elif kind == 'tree':
                self.trees.append({'p': [fl(x) for x in v[:3]], 'ws': fl(v[3]), 'hs': fl(v[4]),
                                   'color': [int(x) for x in v[5:9]], 'light': [int(x) for x in v[9:13]],
                                   'index': int(v[13])})
            elif kind == 'leafsize':
                self.leafsize = int(v[0])
            elif kind == 'list':
                self.lists.append([int(x) for x in v])
            elif kind == 'camera':
                self.cameras.append({'p': [fl(x) for x in v], 'planes': []})
            elif kind == 'bands':
                self.cameras[-1]['bands'] = [fl(x) for x in v]
            elif kind == 'plane':
                self.cameras[-1]['planes'].append([fl(x) for x in v])

    def proto(self, tree):
        i = tree['index']
        if 0 <= i < len(self.prototypes):
            return self.prototypes[i]
        return {'H': f32(1), 'T': f32(1), 'W': f32(1), 'c': [ZERO] * 3, 'e': [ZERO] * 3}

    def world(self, k):
        t = self.trees[k]
        return [f32(self.pos[a] + f32(self.size[a] * t['p'][a])) for a in range(3)]


def box_of(lo, hi):
    return [f32((lo[a] + hi[a]) * HALF) for a in range(3)], [f32((hi[a] - lo[a]) * HALF) for a in range(3)]


def grow(lo, hi, point):
    for a in range(3):
        lo[a] = min(lo[a], point[a])
        hi[a] = max(hi[a], point[a])


def tree_corners(scene, k):
    t, w = scene.trees[k], scene.world(k)
    p = scene.proto(t)
    c, e = p['c'], p['e']
    s = [t['ws'], t['hs'], t['ws']]
    return ([f32(w[a] + f32(s[a] * f32(c[a] - e[a]))) for a in range(3)],
            [f32(w[a] + f32(s[a] * f32(c[a] + e[a]))) for a in range(3)])


def dot(n, p):
    return f32(f32(f32(n[0] * p[0]) + f32(n[1] * p[1])) + f32(n[2] * p[2]))


class Node:
    def __init__(self, trees):
        self.trees = trees
        self.normal = [f32(1), ZERO, ZERO]
        self.distance = ZERO
        self.pos = self.neg = None
        self.center = self.extent = [ZERO] * 3
        self.protos = []


def split(scene, node, leafsize):
    if node.trees:
        first = scene.world(node.trees[0])
        lo, hi = list(first), list(first)
        for k in node.trees:
            a, b = tree_corners(scene, k)
            grow(lo, hi, a)
            grow(lo, hi, b)
        node.center, node.extent = box_of(lo, hi)
    node.protos = sorted(set(scene.trees[k]['index'] for k in node.trees))
    if len(node.trees) <= leafsize:
        return
    lo = [f32(np.inf)] * 3
    hi = [f32(-np.inf)] * 3
    for k in node.trees:
        grow(lo, hi, scene.world(k))
    c, e = box_of(lo, hi)
    sx, sz = f32(e[0] * f32(2)), f32(e[2] * f32(2))
    if sx < f32(0.000001) and sz < f32(0.000001):
        return
    normal = [f32(1), ZERO, ZERO] if sx > sz else [ZERO, ZERO, f32(1)]
    distance = -dot(normal, c)
    front = [k for k in node.trees if f32(dot(normal, scene.world(k)) + distance) > 0]
    back = [k for k in node.trees if not f32(dot(normal, scene.world(k)) + distance) > 0]
    if not front or not back:
        return
    node.normal, node.distance = normal, distance
    node.trees, node.protos = [], []
    node.pos, node.neg = Node(front), Node(back)
    split(scene, node.pos, leafsize)
    split(scene, node.neg, leafsize)


def build(scene):
    root = Node(list(range(len(scene.trees))))
    split(scene, root, scene.leafsize)
    return root


def write_nodes(out, node, depth=0):
    leaf = node.pos is None
    axis = 'x' if node.normal[0] == 1 else 'z'
    out.write('node %d %d %s %s %s |%s |%s\n' % (
        depth, int(leaf), axis, hexf(node.distance), ' '.join(hexf(v) for v in node.center + node.extent),
        ''.join(' %d' % k for k in node.protos), ''.join(' %d' % k for k in node.trees)))
    if not leaf:
        write_nodes(out, node.pos, depth + 1)
        write_nodes(out, node.neg, depth + 1)


def billboard_channel(a, b):
    v = f32(f32(f32(a) / f32(255)) * f32(f32(b) / f32(255)))
    v = min(max(v, ZERO), f32(1))
    return int(f32(f32(v * f32(255)) + HALF))


def billboard_bytes(scene, trees):
    data = b''
    lo = [f32(np.inf)] * 3
    hi = [f32(-np.inf)] * 3
    for k in trees:
        t = scene.trees[k]
        p = scene.proto(t)
        H, T, W = p['H'], p['T'], p['W']
        slot = scene.slots[t['index']] if 0 <= t['index'] < len(scene.slots) else [ZERO] * 4
        M = max(H, W)
        h = f32(f32(HALF * M) * t['ws'])
        a = f32(f32(HALF * W) * t['ws'])
        yb = f32(-f32(f32(H - T) + f32(f32(M - H) / f32(2))) * t['hs'])
        yt = f32(f32(T + f32(f32(M - H) / f32(2))) * t['hs'])
        w = scene.world(k)
        color = bytes(billboard_channel(t['color'][i], t['light'][i]) for i in range(4))
        right = f32(slot[0] + slot[2])
        for u0, u1 in (((slot[0], -h), (-a, yb)), ((right, -h), (a, yb)), ((slot[0], h), (-a, yt)),
                       ((right, h), (a, yt))):
            data += struct.pack('<3f', *w) + color + struct.pack('<4f', u0[0], u0[1], u1[0], u1[1])
        centre = [w[0], f32(w[1] + f32(f32(T - f32(H / f32(2))) * t['hs'])), w[2]]
        extent = [a, f32(f32(H * t['hs']) / f32(2)), a]
        grow(lo, hi, [f32(centre[i] - extent[i]) for i in range(3)])
        grow(lo, hi, [f32(centre[i] + extent[i]) for i in range(3)])
    if trees:
        c, e = box_of(lo, hi)
    else:
        c, e = [ZERO] * 3, [ZERO] * 3
    return data + struct.pack('<6f', *(c + e))


SECTOR_DIRECTIONS = [(-1, 0, 1), (0, 0, 1), (1, 0, 1), (-1, 0, 0), None, (1, 0, 0), (-1, 0, -1), (0, 0, -1),
                     (1, 0, -1)]


def sector_of(p, node):
    mn = [f32(node.center[a] - node.extent[a]) for a in range(3)]
    mx = [f32(node.center[a] + node.extent[a]) for a in range(3)]
    x = 2 if p[0] > mx[0] else (1 if p[0] > mn[0] else 0)
    z = 0 if p[2] > mx[2] else (3 if p[2] > mn[2] else 6)
    return x + z


def sector_order(scene, node, sector):
    order = list(range(len(node.trees)))
    if sector != 4:
        d = [f32(v) for v in SECTOR_DIRECTIONS[sector]]
        keys = [dot(d, scene.trees[node.trees[k]]['p']) for k in order]
        order.sort(key=lambda k: keys[k])
    indices = []
    for k in order:
        indices += [4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 2, 4 * k + 1, 4 * k + 3]
    return indices


def horizontal_sqr(p, node):
    s = ZERO
    for a in (0, 2):
        lo = f32(node.center[a] - node.extent[a])
        hi = f32(node.center[a] + node.extent[a])
        if p[a] < lo:
            s = f32(s + f32(f32(p[a] - lo) * f32(p[a] - lo)))
        elif p[a] > hi:
            s = f32(s + f32(f32(p[a] - hi) * f32(p[a] - hi)))
    return s


def outside(center, extent, planes):
    for n0, n1, n2, d in planes:
        reach = f32(f32(f32(abs(n0) * extent[0]) + f32(abs(n1) * extent[1])) + f32(abs(n2) * extent[2]))
        if f32(f32(dot([n0, n1, n2], center) + d) + reach) < 0:
            return True
    return False


def classify(scene, root, camera, out):
    B, T, F = camera['bands']
    B = min(B, T)
    F = ZERO if F < 0 else min(F, f32(T - B))
    T2, BF2 = f32(T * T), f32(f32(B + F) * f32(B + F))
    p, planes = camera['p'], camera['planes']
    dist = []
    for k in range(len(scene.trees)):
        w = scene.world(k)
        dx, dz = f32(w[0] - p[0]), f32(w[2] - p[2])
        dist.append(f32(f32(dx * dx) + f32(dz * dz)))
    mesh, single, leaves = [], [], []

    def cull(node):
        d = horizontal_sqr(p, node)
        if d > T2:
            return
        if outside(node.center, node.extent, planes):
            mesh.extend(node.trees)
            return
        if node.pos is not None:
            if f32(dot(node.normal, p) + node.distance) > 0:
                cull(node.neg)
                cull(node.pos)
            else:
                cull(node.pos)
                cull(node.neg)
            return
        if d > BF2:
            leaves.append(node)
            return
        for k in node.trees:
            if dist[k] >= T2:
                continue
            if dist[k] <= BF2:
                mesh.append(k)
                continue
            t, w = scene.trees[k], scene.world(k)
            pr = scene.proto(t)
            s = [t['ws'], t['hs'], t['ws']]
            centre = [f32(w[a] + f32(pr['c'][a] * s[a])) for a in range(3)]
            extent = [f32(pr['e'][a] * s[a]) for a in range(3)]
            (mesh if outside(centre, extent, planes) else single).append(k)

    cull(root)
    single.sort(key=lambda k: -dist[k])
    out.write('mesh%s\n' % ''.join(' %d' % k for k in mesh))
    out.write('single%s\n' % ''.join(' %d' % k for k in single))
    out.write('singledistances%s\n' % ''.join(' ' + hexf(dist[k]) for k in single))
    for leaf in leaves:
        out.write('leaf %d%s\n' % (sector_of(p, leaf), ''.join(' %d' % k for k in leaf.trees)))
    out.write('end\n')


def bend(source, target):
    from scipy.spatial.transform import Rotation
    with open(target, 'w') as out:
        for line in open(source):
            w = line.split()
            if not w or w[0] != 'bend':
                continue
            angle, ax, ay, az, fx, fz = (float.fromhex(x) for x in w[1:7])
            main_rotation = Rotation.from_rotvec(np.array([ax, ay, az]) * angle)
            flutter = Rotation.from_euler('zxy', [fz, fx, 0.0])
            out.write(' '.join('%.9g' % v for v in (main_rotation * flutter).as_matrix().reshape(9)) + '\n')


def main():
    command, source, target = sys.argv[1:4]
    if command == 'bend':
        bend(source, target)
        return
    scene = Scene(source)
    if command == 'billboard':
        with open(target, 'wb') as out:
            for trees in scene.lists:
                out.write(billboard_bytes(scene, trees))
        return
    root = build(scene)
    with open(target, 'w') as out:
        if command == 'split':
            write_nodes(out, root)
        elif command == 'sectors':
            for camera in scene.cameras:
                s = sector_of(camera['p'], root)
                out.write('sector %d %s\n' % (s, ' '.join(str(i) for i in sector_order(scene, root, s))))
        elif command == 'classify':
            for camera in scene.cameras:
                classify(scene, root, camera, out)


if __name__ == '__main__':
    main()
