#!/usr/bin/env python3
"""An independent model of where an effect layer's emitter starts its nodes and which way they
fly: the six emission shapes (the mesh one by vertices and by triangle centres), uniform and
random, the four direction modes, in and out of local space, and the layer's start values drawn
in their order, in float32 with numpy, drawing from the engine generator's model
(Tests/ManagedAPI/Core/Reference/random_model.py) after Random.seed = the case's seed.

Written from the emitter's rules (box, sphere, circle, line and mesh positions, the cone and
radial directions, the integer and float draws and their order), not from the C# code; rotations
are built from their definitions (Euler angles applied z, x, then y; shortest-arc turns; turns
about an axis) rather than the engine's formulas, so the test compares within a tolerance.

One line per case: 'case' and its settings; then one line per node: position, normalised
direction, life, speed, start rotation, start scale x and y. Usage: emitter_model.py OUTPUT
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'ManagedAPI', 'Core', 'Reference'))
from random_model import Xorshift128  # noqa: E402

F = np.float32
NODES = 1000
SEED = 2501

# The fixture every case shares: a layer that is its own follow transform, an effect scale, a
# direction centre and an emission mesh of five vertices and three triangles.
SCALE = 2.0
FOLLOW_POSITION = (1.0, 2.0, 3.0)
FOLLOW_EULER = (10.0, 20.0, 30.0)
CENTRE = (-2.0, 1.0, 4.0)
OFFSET = (0.5, -0.25, 1.0)
BOX = (2.0, 3.0, 4.0)
RADIUS = 1.5
CIRCLE_AXIS = (0.0, 1.0, 1.0)
LINE = (-1.0, 2.0)
DIRECTION = (0.3, 0.8, 0.2)
DIRECTION_ANGLE = 25
LIFE = (1.0, 3.0)
SPEED = (0.5, 2.0)
ROTATION = (-30, 60)
SCALE_X = (0.5, 1.5)
SCALE_Y = (1.0, 2.0)
MESH_VERTICES = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 1)]
MESH_TRIANGLES = [0, 1, 2, 1, 3, 4, 2, 4, 0]
# (shape, mesh mode, uniform)
SHAPES = [(0, 0, False), (1, 0, False), (2, 0, False), (3, 0, False), (3, 0, True), (4, 0, False), (4, 0, True),
          (5, 0, False), (5, 0, True), (5, 1, False), (5, 1, True)]


def vec(values):
    return np.array(values, dtype=F)


def normalised(v):
    length = F(np.sqrt(F(np.dot(v, v))))
    return v / length if length > F(0.00001) else vec((0, 0, 0))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return vec((aw * bx + ax * bw + ay * bz - az * by,
                aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw,
                aw * bw - ax * bx - ay * by - az * bz))


def rotate(q, v):
    # q v q*, written out with the conjugate.
    p = quat_mul(quat_mul(q, vec((v[0], v[1], v[2], 0))), vec((-q[0], -q[1], -q[2], q[3])))
    return p[:3]


def about(axis, degrees):
    axis = normalised(vec(axis))
    half = F(math.radians(degrees) / 2)
    s = F(np.sin(half))
    return vec((axis[0] * s, axis[1] * s, axis[2] * s, np.cos(half)))


def euler(x, y, z):
    return quat_mul(quat_mul(about((0, 1, 0), y), about((1, 0, 0), x)), about((0, 0, 1), z))


def from_to(a, b):
    a, b = normalised(vec(a)), normalised(vec(b))
    if not a.any() or not b.any():
        return vec((0, 0, 0, 1))
    # Half-way quaternion: the turn of a onto b about their common normal.
    q = vec((*np.cross(a, b), F(1) + F(np.dot(a, b))))
    return q / F(np.sqrt(F(np.dot(q, q))))


def turn_towards(v, target, radians):
    # v turned toward target by at most the angle, in the plane of both.
    a, b = normalised(v), normalised(target)
    angle = math.acos(max(-1.0, min(1.0, float(np.dot(a, b)))))
    if angle <= radians:
        return b
    side = normalised(b - a * F(np.dot(a, b)))
    return a * F(math.cos(radians)) + side * F(math.sin(radians))


class Layer:
    def __init__(self, shape, mesh_mode, uniform, direction_mode, local):
        self.shape, self.mesh_mode, self.uniform = shape, mesh_mode, uniform
        self.direction_mode, self.local = direction_mode, local
        self.rotation = euler(*FOLLOW_EULER)
        self.follow = vec(FOLLOW_POSITION)
        self.scaled_follow = self.follow / F(SCALE)

    def position(self, g, index):
        offset = vec(OFFSET)
        base = vec((0, 0, 0)) if self.local else self.scaled_follow
        if self.shape == 0:
            return base + offset
        if self.shape == 1:
            q = vec([g.range(F(o - F(F(s) * F(0.5))), F(o + F(F(s) * F(0.5)))) for o, s in zip(offset, BOX)])
            return rotate(self.rotation, q) + base
        if self.shape == 2:
            x, y, z = g.range_int(0, 360), g.range_int(0, 360), g.range_int(0, 360)
            return base + offset + rotate(euler(x, y, z), vec((0, RADIUS, 0)))
        if self.shape == 3:
            angle = F(F(360) * (index + 1)) / F(NODES) if self.uniform else g.range_int(0, 360)
            on_circle = rotate(about((0, 1, 0), float(angle)), vec((RADIUS, 0, 0)))
            axis = rotate(self.rotation, vec(CIRCLE_AXIS))
            return rotate(from_to((0, 1, 0), axis), on_circle) + offset + base
        if self.shape == 4:
            forward = rotate(self.rotation, vec((0, 0, 1)))
            start = offset + forward * F(LINE[0])
            line = offset + forward * F(LINE[1]) - start
            length = F(np.sqrt(F(np.dot(line, line))))
            along = F(length * (index + 1)) / F(NODES) if self.uniform else g.range(0, length)
            return start + normalised(line) * along + base
        vertices = [vec(v) for v in MESH_VERTICES]
        if self.mesh_mode == 0:
            i = index % (len(vertices) - 1) if self.uniform else g.range_int(0, len(vertices) - 1)
            point = vertices[i]
        else:
            count = len(MESH_TRIANGLES) // 3
            t = index % (count - 1) if self.uniform else g.range_int(0, count - 1)
            point = (vertices[MESH_TRIANGLES[3 * t]] + vertices[MESH_TRIANGLES[3 * t + 1]] + vertices[MESH_TRIANGLES[3 * t + 2]]) / F(3)
        return point + offset + base

    def world(self, position):
        return position + self.follow if self.local else position - self.scaled_follow + self.follow

    def direction(self, g, position):
        direction = vec(DIRECTION)
        if self.direction_mode == 0:
            return direction
        if self.direction_mode == 1:
            if self.shape == 3 and self.uniform:
                centre = vec(OFFSET) if self.local else self.scaled_follow + vec(OFFSET)
                return turn_towards(position - centre, vec(CIRCLE_AXIS), math.radians(90 - DIRECTION_ANGLE))
            azimuth = g.range_int(0, 360)
            turn = quat_mul(quat_mul(from_to((0, 1, 0), direction), about((0, 1, 0), azimuth)), about((0, 0, 1), DIRECTION_ANGLE))
            return rotate(turn, vec((0, 1, 0)))
        away = self.world(position) - vec(CENTRE)
        if self.direction_mode == 2:
            return away
        return away - normalised(direction) * F(np.dot(direction, away))


def main(path):
    lines = []
    case = 0
    for shape, mesh_mode, uniform in SHAPES:
        for direction_mode in range(4):
            local = case % 2 == 1
            layer = Layer(shape, mesh_mode, uniform, direction_mode, local)
            g = Xorshift128(SEED + case)
            lines.append('case %d shape %d meshmode %d uniform %d direction %d local %d seed %d'
                         % (case, shape, mesh_mode, int(uniform), direction_mode, int(local), SEED + case))
            for index in range(NODES):
                position = layer.position(g, index)
                life = g.range(*LIFE)
                direction = layer.direction(g, position)
                speed = g.range(*SPEED)
                direction = normalised(vec(direction))
                rotation = g.range_int(*ROTATION)
                scale_x = g.range(*SCALE_X)
                scale_y = g.range(*SCALE_Y)
                values = list(position) + list(direction) + [life, speed]
                lines.append(' '.join('%.9g' % float(v) for v in values) + ' %d %.9g %.9g' % (rotation, float(scale_x), float(scale_y)))
            case += 1
    with open(path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
