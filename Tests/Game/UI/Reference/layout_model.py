#!/usr/bin/env python3
"""An independent model of the UI layouts' reshape, the stack's arrangement and the mask quad's
corner resize, in float32 matrices.

Written from the layout rules (corners kept with the origin at the top-left, items following the
edges they are snapped to, nested layouts resized through matrices, plain objects moved by the
unconverted edge change; a container shifting its world position by the corner change directly
and sharing its length out by own sizes, percentages of what is left and weights), not from the
C# code. It reads the scenes of layout_cases.json, plays each once at the top level and once
under a parent scaled by 2 (and moved), and writes the scene, the steps and the results it
expects for Tests/Game/UI/TestUILayout.cs to replay in the engine.

Usage: layout_model.py CASES.json OUTPUT
"""
import json
import math
import sys

import numpy as np

F = np.float32


def vec(values):
    return np.array(values, dtype=F)


def trs(position, angle_deg, scale):
    a = math.radians(angle_deg)
    c, s = F(math.cos(a)), F(math.sin(a))
    m = np.identity(4, dtype=F)
    m[0, 0], m[0, 1], m[1, 0], m[1, 1] = c, -s, s, c
    m[:3, :3] = m[:3, :3] @ np.diag(vec(scale))
    m[:3, 3] = vec(position)
    return m


def point(m, p):
    return (m @ np.append(vec(p), F(1)))[:3]


def direction(m, v):
    return m[:3, :3] @ vec(v)


class Node:
    def __init__(self, name, parent, position, angle, scale):
        self.name, self.parent = name, parent
        self.position, self.angle, self.scale = vec(position), F(angle), vec(scale)
        self.children = []
        if parent is not None:
            parent.children.append(self)

    def local_matrix(self):
        return trs(self.position, self.angle, self.scale)

    def to_world(self):
        m = self.local_matrix()
        return m if self.parent is None else self.parent.to_world() @ m

    def to_local(self):
        return np.linalg.inv(self.to_world().astype(np.float64)).astype(F)

    def world_position(self):
        return point(self.to_world(), (0, 0, 0))

    def set_world_position(self, p):
        self.position = vec(p) if self.parent is None else point(self.parent.to_local(), p)

    def world_angle(self):
        return self.angle + (F(0) if self.parent is None else self.parent.world_angle())

    def world_scale(self):
        return self.scale * (vec((1, 1, 1)) if self.parent is None else self.parent.world_scale())

    def set_parent(self, parent):
        """Keeps the world place, as the engine's parent setter does (no shear in these scenes)."""
        p, angle, scale = self.world_position(), self.world_angle(), self.world_scale()
        if self.parent is not None:
            self.parent.children.remove(self)
        self.parent = parent
        if parent is not None:
            parent.children.append(self)
            self.angle = angle - parent.world_angle()
            self.scale = scale / parent.world_scale()
        else:
            self.angle, self.scale = angle, scale
        self.set_world_position(p)


class Item:
    def __init__(self, node, kind, flags, from_layout=False, percent=-1.0, weight=1.0):
        self.node, self.kind, self.flags = node, kind, flags
        self.from_layout, self.percent, self.weight = from_layout, F(percent), F(weight)
        self.cached = vec((0, 0, 0))
        self.target = None  # the layout or mask quad model of the item


class Mask:
    def __init__(self, node, anchor, size):
        self.node, self.anchor, self.size = node, anchor, vec(size)

    def fraction(self):
        if not 0 <= self.anchor <= 8:
            return vec((0, 0))
        return vec(((self.anchor % 3) * 0.5, (self.anchor // 3) * 0.5))

    def resize(self, dmin, dmax):
        f = self.fraction()
        old = vec((self.size[0], self.size[1], 0))
        old_min = vec((-f[0] * old[0], -f[1] * old[1], 0))
        new = old + vec(dmax) - vec(dmin)
        scaled = vec([0 if abs(old[i]) < 1e-30 else old_min[i] * new[i] / old[i] for i in range(2)] + [0])
        shift = old_min + vec(dmin) - scaled
        shift[2] = 0
        self.node.set_world_position(point(self.node.to_world(), shift))
        self.size = new[:2]


class Layout:
    def __init__(self, node, corner_min, corner_max):
        self.node = node
        self.cmin, self.cmax = vec(corner_min), vec(corner_max)
        self.items = []
        self.events = []
        self.box = None  # (centre, size) of the object's box collider, local
        self.resizes_collider = False

    def move(self, dmin, dmax, update):
        dmin, dmax = vec(dmin), vec(dmax)
        for item in self.items:
            item.cached = item.node.world_position()
        self.cmin = self.cmin + dmin
        self.cmax = self.cmax + dmax
        c = vec((self.cmin[0], self.cmax[1], 0))
        self.node.set_world_position(self.node.world_position() + direction(self.node.to_world(), c))
        self.cmin, self.cmax = self.cmin - c, self.cmax - c
        if self.resizes_collider and self.box is not None:
            centre, size = self.box
            self.box = (centre + (dmin + dmax) * F(0.5) - c, size + dmax - dmin)
        for item in self.items:
            self.move_item(item, dmin, dmax, update)
        self.events.append('resized')

    def move_item(self, item, dmin, dmax, update):
        drift = direction(self.node.to_local(), item.node.world_position() - item.cached)
        a, b = -drift, -drift
        fl, fr, ft, fb = (ch in item.flags for ch in 'LRTB')
        if update:
            a[0] += dmin[0] if fl else dmax[0] if fr else 0
            a[1] += dmin[1] if fb else dmax[1] if ft else 0
            b[0] += dmax[0] if fr else dmin[0] if fl else 0
            b[1] += dmax[1] if ft else dmin[1] if fb else 0
        if item.kind != 'plain':
            m = self.node.to_world() @ item.node.to_local()
            a, b = direction(m, a), direction(m, b)
        if item.kind == 'mask':
            item.target.resize(a, b)
        elif item.kind == 'layout':
            item.target.move(a, b, True)
        else:
            offset = a.copy()
            if fl and fr:
                offset[0] = (a[0] + b[0]) * F(0.5)
            if ft and fb:
                offset[1] = (a[1] + b[1]) * F(0.5)
            item.node.set_world_position(item.node.world_position() + offset)

    def set_world_bounds(self, wmin, wmax):
        m = self.node.to_local()
        self.move(point(m, wmin) - self.cmin, point(m, wmax) - self.cmax, True)

    def world_corners(self):
        m = self.node.to_world()
        return point(m, self.cmin), point(m, self.cmax)

    def fit(self):
        if self.box is None:
            return
        centre, size = self.box
        world = self.node.to_world()
        corners = [point(world, centre + size * vec((sx, sy, sz)) * F(0.5))
                   for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        bmin, bmax = np.min(corners, axis=0), np.max(corners, axis=0)
        m, p0 = self.node.to_local(), self.node.world_position()
        self.move(point(m, bmin) - self.cmin, point(m, bmax) - self.cmax, True)
        d = direction(m, self.node.world_position() - p0)
        for child in self.node.children:
            child.position = child.position - d
        self.box = (self.box[0] - d, self.box[1])
        self.resizes_collider = True


class Stack(Layout):
    def __init__(self, node, corner_min, corner_max, horizontal, stretch, margin, spacing):
        super().__init__(node, corner_min, corner_max)
        self.horizontal, self.stretch = horizontal, stretch
        self.margin, self.spacing = vec(margin), F(spacing)
        self.inner = vec((0, 0))

    def move(self, dmin, dmax, update):
        self.cmin = self.cmin + vec(dmin)
        self.cmax = self.cmax + vec(dmax)
        c = vec((self.cmin[0], self.cmax[1], 0))
        self.node.set_world_position(self.node.world_position() + c)
        self.cmin, self.cmax = self.cmin - c, self.cmax - c
        self.arrange()
        self.events.append('content')

    def arrange(self):
        n = len(self.items)
        if n == 0:
            return
        axis = 0 if self.horizontal else 1
        across = 1 - axis
        extent = self.cmax - self.cmin
        length = extent[axis] - F(2) * self.margin[axis]
        free = length - self.spacing * F(n - 1)
        sizes = [F(0)] * n
        rest, fraction, weights = free, F(1), F(0)
        for i, item in enumerate(self.items):
            if item.from_layout:
                child = item.target
                sizes[i] = (child.cmax - child.cmin)[axis]
                rest -= sizes[i]
            elif item.percent > 0:
                q = fraction * item.percent / F(100)
                sizes[i] = free * q
                rest -= sizes[i]
                fraction -= q
            else:
                weights += item.weight
        for i, item in enumerate(self.items):
            if not item.from_layout and not item.percent > 0:
                sizes[i] = F(0) if weights == 0 else rest * item.weight / weights
        self.inner = vec((0, 0))
        self.inner[axis] = F(2) * self.margin[axis] + self.spacing * F(n - 1)
        self.inner[across] = extent[across]
        world = self.node.to_world()
        offset = F(0)
        for i, item in enumerate(self.items):
            child = item.target
            if self.stretch:
                lo, hi = self.cmin[across] + self.margin[across], self.cmax[across] - self.margin[across]
            else:
                m = child.node.to_world() @ self.node.to_local()
                lo, hi = point(m, child.cmin)[across], point(m, child.cmax)[across]
            lo_p, hi_p = vec((0, 0, 0)), vec((0, 0, 0))
            lo_p[across], hi_p[across] = lo, hi
            if self.horizontal:
                x0 = self.cmin[0] + self.margin[0] + offset
                lo_p[0], hi_p[0] = x0, x0 + sizes[i]
            else:
                y1 = self.cmax[1] - self.margin[1] - offset
                lo_p[1], hi_p[1] = y1 - sizes[i], y1
            child.set_world_bounds(point(world, lo_p), point(world, hi_p))
            offset += sizes[i] + self.spacing
            self.inner[axis] += sizes[i]


def fmt(values):
    return ' '.join(repr(float(v)) for v in values)


def play(case, scaled, out):
    name = case['name'] + (' scaled' if scaled else '')
    out.append('case ' + name)
    nodes, layouts, masks = {}, {}, {}
    root = None
    if scaled:
        root = Node('Root', None, (3, -2, 0), 0, (2, 2, 2))
        out.append('object Root - 3 -2 0 0 2 2 2')
    for o in case['objects']:
        parent = nodes.get(o.get('parent')) or root
        position, angle, scale = o.get('position', [0, 0, 0]), o.get('angle', 0), o.get('scale', [1, 1, 1])
        nodes[o['name']] = Node(o['name'], parent, position, angle, scale)
        out.append('object %s %s %s %r %s' % (o['name'], parent.name if parent else '-', fmt(position), float(angle), fmt(scale)))
    for desc in case.get('masks', []):
        m = Mask(nodes[desc['object']], desc.get('anchor', 4), desc.get('size', [1, 1]))
        masks[desc['object']] = m
        out.append('mask %s %d %s' % (desc['object'], m.anchor, fmt(m.size)))
    for desc in case['layouts']:
        node = nodes[desc['object']]
        cmin, cmax = desc.get('cornerMin', [0, -1, 0]), desc.get('cornerMax', [1, 0, 0])
        if 'stack' in desc:
            s = desc['stack']
            layout = Stack(node, cmin, cmax, s.get('horizontal', False), s.get('stretchAcross', True),
                           s.get('margin', [0, 0]), s.get('spacing', 0))
            out.append('stack %s %s %s %d %d %s %r' % (node.name, fmt(cmin), fmt(cmax), layout.horizontal,
                                                       layout.stretch, fmt(layout.margin), float(layout.spacing)))
        else:
            layout = Layout(node, cmin, cmax)
            out.append('layout %s %s %s' % (node.name, fmt(cmin), fmt(cmax)))
        if 'box' in desc:
            layout.box = (vec(desc['box'][0]), vec(desc['box'][1]))
            out.append('box %s %s %s' % (node.name, fmt(desc['box'][0]), fmt(desc['box'][1])))
        layouts[node.name] = layout

    def make_item(desc):
        node = nodes[desc['object']]
        kind = 'layout' if node.name in layouts else 'mask' if node.name in masks else 'plain'
        item = Item(node, kind, desc.get('follow', ''), desc.get('sizeFromLayout', False),
                    desc.get('percent', -1), desc.get('weight', 1))
        item.target = layouts.get(node.name) or masks.get(node.name)
        return item, '%s %s %d %r %r' % (node.name, item.flags or '-', item.from_layout, float(item.percent), float(item.weight))

    for desc in case['layouts']:
        for entry in desc.get('items', []):
            item, text = make_item(entry)
            layouts[desc['object']].items.append(item)
            out.append('item %s %s' % (desc['object'], text))
    for step in case['steps']:
        kind, target = step[0], layouts[step[1]]
        if kind == 'move':
            target.move(step[2], step[3], True)
            out.append('step move %s %s %s' % (step[1], fmt(step[2]), fmt(step[3])))
        elif kind == 'relayout':
            target.move((0, 0, 0), (0, 0, 0), True)
            out.append('step relayout ' + step[1])
        elif kind == 'current':
            target.set_world_bounds(*target.world_corners())
            out.append('step current ' + step[1])
        elif kind == 'bounds':
            # The bounds are given in the frame of the top-level objects' parent.
            frame = root.to_world() if root else np.identity(4, dtype=F)
            wmin, wmax = point(frame, step[2]), point(frame, step[3])
            target.set_world_bounds(wmin, wmax)
            out.append('step bounds %s %s %s' % (step[1], fmt(wmin), fmt(wmax)))
        elif kind == 'fit':
            target.fit()
            out.append('step fit ' + step[1])
        elif kind == 'add':
            item, text = make_item(step[2])
            item.node.set_parent(target.node)
            target.items.insert(step[3] if len(step) > 3 else len(target.items), item)
            target.move((0, 0, 0), (0, 0, 0), True)
            out.append('step add %s %s %d' % (step[1], text, step[3] if len(step) > 3 else -1))
        elif kind == 'remove':
            node = nodes[step[2]]
            for i, item in enumerate(target.items):
                if item.node is node:
                    del target.items[i]
                    break
            node.set_parent(None)
            target.move((0, 0, 0), (0, 0, 0), True)
            out.append('step remove %s %s' % (step[1], step[2]))
        else:
            raise SystemExit('unknown step ' + kind)
    for n in nodes.values():
        out.append('expect position %s %s' % (n.name, fmt(n.world_position())))
    for name, layout in layouts.items():
        out.append('expect corners %s %s %s' % (name, fmt(layout.cmin), fmt(layout.cmax)))
        out.append('expect events %s %s' % (name, ','.join(layout.events) or '-'))
        if isinstance(layout, Stack):
            out.append('expect inner %s %s' % (name, fmt(layout.inner)))
        if layout.box is not None:
            out.append('expect box %s %s %s' % (name, fmt(layout.box[0]), fmt(layout.box[1])))
    for name, mask in masks.items():
        out.append('expect size %s %s' % (name, fmt(mask.size)))
    out.append('end')


def main():
    with open(sys.argv[1]) as source:
        cases = json.load(source)['cases']
    out = []
    for case in cases:
        play(case, False, out)
        play(case, True, out)
    with open(sys.argv[2], 'w') as target:
        target.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
