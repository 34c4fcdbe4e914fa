#!/usr/bin/env python3
"""Reference model of a trail strip in float32 with numpy: a ring of points one segment length
apart that follows a head, its newest point dragged, one point added per segment the head
moved, the tail shortened when the ring is full, then two vertices a point facing a view point
and two triangles a segment, newest first.

The head runs a seeded path of 500 steps, each a jump of 0 to 5 segment lengths in a random
direction. Writes a header line MAXPOINTS LENGTH WIDTH VX VY VZ, then one line a step: the head
position HX HY HZ, then the 2 x MAXPOINTS vertex positions and the 6 x (MAXPOINTS - 1) indices of
the block after the step, as decimal floats that read back exactly.

Usage: trail_model.py OUTPUT
"""
import random
import sys

import numpy as np

F = np.float32
EMPTY = 99999


def norm(v):
    return F(np.sqrt(F(np.dot(v, v))))


class Trail:
    def __init__(self, max_points, length, width, start):
        self.n = max_points
        self.seg = F(length) / F(max_points - 1)
        self.seg_sq = self.seg * self.seg
        self.width = F(width)
        self.head_position = np.array(start, dtype=F)
        self.ring = [None] * max_points
        self.head = self.tail = EMPTY
        self.spares = []
        self.dirty = False
        for _ in range(2):
            self.add({"p": self.head_position.copy(), "w": self.width})
        self.spares += [{"p": self.head_position.copy(), "w": self.width} for _ in range(max_points)]
        self.vertices = np.zeros((2 * max_points, 3), dtype=F)
        self.indices = [0] * (6 * (max_points - 1))

    def nxt(self, i):
        return 0 if i + 1 == self.n else i + 1

    def prv(self, i):
        return self.n - 1 if i == 0 else i - 1

    def add(self, point):
        if self.head == EMPTY:
            self.head = self.tail = self.n - 1
        else:
            self.head = self.prv(self.head)
            if self.head == self.tail:
                self.tail = self.prv(self.tail)
        if self.ring[self.head] is not None:
            self.spares.append(self.ring[self.head])
        self.ring[self.head] = point
        self.dirty = True

    def step(self, view):
        while True:
            e0, e1 = self.ring[self.head], self.ring[self.nxt(self.head)]
            d = self.head_position - e1["p"]
            dd = F(np.dot(d, d))
            if dd < self.seg_sq:
                e0["p"] = self.head_position.copy()
                done = True
            else:
                e0["p"] = e1["p"] + d * (self.seg / F(np.sqrt(dd)))
                fresh = self.spares.pop(0)
                fresh["p"] = self.head_position.copy()
                fresh["w"] = self.width
                self.add(fresh)
                d = self.head_position - e0["p"]
                done = F(np.dot(d, d)) <= self.seg_sq
            if self.nxt(self.tail) == self.head:
                t, p = self.ring[self.tail], self.ring[self.prv(self.tail)]
                v = t["p"] - p["p"]
                m = norm(v)
                if m > F(0.000001):
                    t["p"] = p["p"] + v * ((self.seg - norm(d)) / m)
            if done:
                break
        self.write_vertices(view)
        self.write_indices()

    def write_vertices(self, view):
        i, prev = self.head, self.head
        while True:
            e = self.ring[i]
            n = self.nxt(i)
            if i == self.head:
                tangent = self.ring[n]["p"] - e["p"]
            elif i == self.tail:
                tangent = e["p"] - self.ring[prev]["p"]
            else:
                tangent = self.ring[n]["p"] - self.ring[prev]["p"]
            c = np.cross(tangent, view - e["p"]).astype(F)
            m = norm(c)
            side = (c / m if m > F(1e-5) else np.zeros(3, dtype=F)) * (e["w"] * F(0.5))
            self.vertices[2 * i] = e["p"] - side
            self.vertices[2 * i + 1] = e["p"] + side
            if i == self.tail:
                break
            prev, i = i, n

    def write_indices(self):
        if not self.dirty:
            return
        i, k = self.head, 0
        while True:
            n = self.nxt(i)
            a, b = 2 * i, 2 * n
            self.indices[6 * k:6 * k + 6] = [a, a + 1, b, a + 1, b + 1, b]
            if n == self.tail:
                break
            i, k = n, k + 1
        self.dirty = False


def main():
    rng = random.Random(121)
    max_points, length, width = 12, F(5.5), F(0.5)
    view = np.array([3, 20, -7], dtype=F)
    trail = Trail(max_points, length, width, [0, 0, 0])
    lines = [" ".join(repr(float(x)) for x in [max_points, length, width, *view])]
    for _ in range(500):
        jump = F(rng.uniform(0, 5)) * trail.seg
        direction = np.array([rng.uniform(-1, 1), rng.uniform(-0.3, 0.3), rng.uniform(-1, 1)], dtype=F)
        direction /= norm(direction)
        trail.head_position = (trail.head_position + direction * jump).astype(F)
        trail.step(view)
        row = list(trail.head_position) + list(trail.vertices.reshape(-1)) + trail.indices
        lines.append(" ".join(repr(float(x)) for x in row))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
