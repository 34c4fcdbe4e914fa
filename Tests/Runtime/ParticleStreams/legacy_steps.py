#!/usr/bin/env python3
"""A model of the legacy particle emitter's per-frame emission (rate and one-shot counts, the
reserve, the emitter's motion, energies and the ellipsoid start values), of the mesh emitter's
shapes (systematic vertices, triangle lists and strips, scale and normal velocity), of the
script paths (emission, single particles in degrees, whole arrays written back), of deactivation,
re-seeding on a level load and of the animator's per-frame pass (ageing and removal, colour
ramp, damping, force, random force, axis turn, growth, stopSimulation, autodestruct), in single
precision, driven by the legacy xorshift generators of particle_streams.py.

It reads the records the engine printed (LegacyStepsMatchTheirModel in the particle tests),
computes the same scenarios itself and compares: counts, capacities and colours exactly, floats
within a few units in the last place (powf may round differently from Python's pow).

usage: legacy_steps.py <file the engine wrote>
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from particle_streams import Xorshift, bits, f32, legacy_float  # noqa: E402

TWO_PI = f32(6.2831855)
MAX_PARTICLES = 16250
TRIANGLES, STRIP = 0, 1


class Random:
    def __init__(self, seed):
        self.g = Xorshift(seed)

    def get(self):
        return self.g.get()

    def float(self):
        return legacy_float(self.g.get())

    def ranged(self, low, high):
        t = self.float()
        return f32(f32(t * low) + f32(f32(1.0 - t) * high))


def v_add(a, b):
    return [f32(x + y) for x, y in zip(a, b)]


def v_sub(a, b):
    return [f32(x - y) for x, y in zip(a, b)]


def v_scale(a, s):
    return [f32(x * s) for x in a]


def v_cross(a, b):
    return [f32(f32(a[1] * b[2]) - f32(a[2] * b[1])), f32(f32(a[2] * b[0]) - f32(a[0] * b[2])),
            f32(f32(a[0] * b[1]) - f32(a[1] * b[0]))]


def powf(a, b):
    return f32(math.pow(a, b))


def v_blend(a, b, c, u, w):
    # a u + b w + c (1 - u - w), rounded as the engine's vector expression.
    rest = f32(f32(1.0 - u) - w)
    return v_add(v_add(v_scale(a, u), v_scale(b, w)), v_scale(c, rest))


def color_byte(value):
    clamped = (value if value < 1.0 else 1.0) if value > 0.0 else 0.0
    return int(f32(f32(clamped * 255.0) + 0.5))


def to_radians(degrees):
    return f32(f32(degrees / f32(360.0)) * TWO_PI)


def to_degrees(radians):
    return f32(f32(f32(radians * 0.5) / f32(3.1415927)) * f32(360.0))


class Particle:
    __slots__ = ("position", "velocity", "size", "rotation", "angular", "energy", "start", "color")

    def __init__(self):
        self.position = [0.0, 0.0, 0.0]
        self.velocity = [0.0, 0.0, 0.0]
        self.size = 0.0
        self.rotation = 0.0
        self.angular = 0.0
        self.energy = 0.0
        self.start = 0.0
        self.color = (0, 0, 0, 0)


class Emitter:
    """An ellipsoid emitter (zero axes unless given) with no random velocity, simulating in
    world space, with an unrotated transform."""

    def __init__(self, gens, **settings):
        self.gens = gens
        self.min_emission = self.max_emission = f32(50.0)
        self.min_energy = self.max_energy = f32(3.0)
        self.min_size = self.max_size = f32(0.1)
        self.local_velocity = [0.0, 0.0, 0.0]
        self.world_velocity = [0.0, 0.0, 0.0]
        self.velocity_scale = f32(0.05)
        self.one_shot = False
        self.emit = True
        self.axes = [0.0, 0.0, 0.0]
        self.min_range = 0.0
        self.position = [0.0, 0.0, 0.0]
        for key, value in settings.items():
            setattr(self, key, value)
        self.particles = []
        self.capacity = 0
        self.remainder = 0.0
        self.previous = [0.0, 0.0, 0.0]
        self.current = [0.0, 0.0, 0.0]
        self.first = True
        self.has_emitted = False
        self.is_emitting = False

    def step(self, dt, animator):
        """One frame of the emitter and its animator."""
        if self.emit:
            self.has_emitted = True
        self.is_emitting = self.emit
        if self.emit:
            withheld = animator is not None and self.one_shot and not self.particles and \
                animator.should_destruct(self)
            if not withheld:
                self.emit_for_frame(dt)
        if animator is not None:
            animator.animate(self, dt)

    def snap(self):
        self.previous = self.current = list(self.position)

    def emit_script(self, count, dt):
        if count <= 0:
            return
        self.snap()
        self.emit_count(count, 0.0, dt)

    def reactivate(self):
        # Deactivation forgets that the emitter emitted; activation snaps it and drops a burst.
        self.has_emitted = False
        self.snap()
        if self.one_shot:
            self.particles = []

    def emit_for_frame(self, dt):
        if self.one_shot:
            target = int(f32(f32(min(self.max_emission, f32(MAX_PARTICLES))) + 0.5))
        else:
            target = int(f32(f32(min(f32(self.max_emission * self.max_energy), f32(MAX_PARTICLES))) + f32(0.99999994)))
        target = min(max(target, 0), MAX_PARTICLES)
        self.capacity = max(self.capacity, target)
        rate = min(self.gens["emitter"].ranged(self.min_emission, self.max_emission), f32(target))
        if self.one_shot:
            count = int(f32(rate + 0.5)) if not self.particles else 0
        else:
            v = f32(f32(rate * dt) + self.remainder)
            count = int(v)
            self.remainder = f32(v - count)
        count = min(count, self.capacity - len(self.particles))
        self.previous = self.current
        self.current = list(self.position)
        if count >= 1:
            self.emit_count(count, f32(1.0 / dt) if dt > 1e-5 else 1.0, dt)

    def emit_count(self, count, inverse_dt, dt):
        if self.first:
            self.previous = self.current = list(self.position)
            self.first = False
        old = len(self.particles)
        new = min(old + count, MAX_PARTICLES)
        if new == old:
            return
        # World space, unrotated: R x localVelocity + worldVelocity + scale x motion / dt.
        motion = v_scale(v_scale(v_sub(self.current, self.previous), self.velocity_scale), inverse_dt)
        base = v_add(v_add(self.local_velocity, self.world_velocity), motion)
        for _ in range(old, new):
            self.particles.append(self.spawn_one(base, dt))

    def init_energy(self, p, g, dt):
        e = g.ranged(self.min_energy, self.max_energy)
        e = 0.0 if e < 0 else min(e, f32(1e20))
        p.energy = f32(f32(e + dt) + f32(0.001))
        p.start = e

    def spawn_one(self, base, dt):
        g = self.gens["ellipsoid"]
        p = Particle()
        self.init_energy(p, g, dt)
        along = g.ranged(0.0, dt)
        path = g.float()
        p.position = v_add(v_add(self.previous, v_scale(base, along)), v_scale(v_sub(self.current, self.previous), path))
        # The shape point: h, the angle and the radius (cube root of a draw from the hollow up).
        h = f32(1.0 - f32(2.0 * g.float()))
        angle = g.ranged(0.0, TWO_PI)
        k = powf(g.ranged(self.min_range, f32(1.0)), f32(0.33333334))
        r = f32(math.sqrt(f32(1.0 - f32(h * h))))
        q = [f32(f32(f32(r * f32(math.cos(angle))) * k) * self.axes[0]),
             f32(f32(f32(r * f32(math.sin(angle))) * k) * self.axes[1]), f32(f32(h * k) * self.axes[2])]
        p.position = v_add(p.position, q)
        p.velocity = list(base)
        return self.finish_draws(p, g)

    def finish_draws(self, p, g):
        """The draws every shape ends with: the random velocity's ball (zero here), the random
        angular velocity (zero) and the size."""
        for _ in range(3):
            g.float()
        g.ranged(-0.0, 0.0)
        p.rotation = 0.0
        p.angular = 0.0
        p.color = (255, 255, 255, 255)
        p.size = g.ranged(self.min_size, self.max_size)
        return p


class MeshEmitter(Emitter):
    """A mesh emitter with an unrotated transform of uniform scale, no random velocity and
    normals along +y (or none)."""

    def __init__(self, gens, points, indices, topology=TRIANGLES, normals=True, **settings):
        self.points = points
        self.indices = indices
        self.topology = topology
        self.normals = [[0.0, 1.0, 0.0]] * len(points) if normals else None
        self.scale = f32(1.0)
        self.systematic = False
        self.interpolate = False
        self.min_normal = self.max_normal = 0.0
        self.vertex = 0
        Emitter.__init__(self, gens, **settings)

    def spawn_one(self, base, dt):
        g = self.gens["mesh"]
        if not self.indices:  # no usable mesh: one vertex at the origin, no normals
            return self.from_vertex([0.0, 0.0, 0.0], None, base, dt)
        count = len(self.points)
        if self.systematic:
            if count == 0:
                return Particle()
            if self.vertex >= count:
                self.vertex = 0
            v = self.vertex
            self.vertex = 0 if v + 1 == count else v + 1
            return self.from_vertex(self.points[v], self.normal(v), base, dt)
        if self.interpolate:
            if self.topology == TRIANGLES:
                return self.from_list(len(self.indices) // 3, base, dt)
            return self.from_strip(len(self.indices), base, dt)
        v = g.get() % count
        return self.from_vertex(self.points[v], self.normal(v), base, dt)

    def normal(self, v):
        return self.normals[v] if self.normals is not None else None

    def from_vertex(self, point, normal, base, dt):
        p = Particle()
        self.init_energy(p, self.gens["mesh"], dt)
        return self.finish(p, point, normal, base, dt)

    def pick(self, g):
        u, w = g.float(), g.float()
        if f32(u + w) > 1.0:
            u, w = f32(1.0 - u), f32(1.0 - w)
        return u, w

    def from_triangle(self, p, i0, i1, i2, u, w, base, dt):
        if max(i0, i1, i2) >= len(self.points):
            return Particle()
        point = v_blend(self.points[i0], self.points[i1], self.points[i2], u, w)
        normal = None
        if self.normals is not None:
            normal = v_blend(self.normals[i0], self.normals[i1], self.normals[i2], u, w)
        return self.finish(p, point, normal, base, dt)

    def from_list(self, triangles, base, dt):
        g = self.gens["mesh"]
        p = Particle()
        self.init_energy(p, g, dt)
        t = g.get() % triangles if triangles >= 1 else 0
        u, w = self.pick(g)
        if triangles < 1:
            return Particle()
        i = self.indices
        return self.from_triangle(p, i[3 * t], i[3 * t + 1], i[3 * t + 2], u, w, base, dt)

    def from_strip(self, count, base, dt):
        g = self.gens["mesh"]
        p = Particle()
        self.init_energy(p, g, dt)
        i = self.indices

        def degenerate(j):
            return i[j - 2] == i[j - 1] or i[j - 1] == i[j] or i[j - 2] == i[j]

        # No triangle to choose (fewer than three indices, or every one degenerate): the record
        # stays unstarted and the animator drops it in the frame.
        if count < 3 or all(degenerate(j) for j in range(2, count)):
            return Particle()
        j = 2 + g.get() % (count - 2)
        while degenerate(j):
            j += 1
            if j >= count:
                j = 2 + g.get() % (count - 2)
        u, w = self.pick(g)
        return self.from_triangle(p, i[j - 2], i[j - 1], i[j], u, w, base, dt)

    def finish(self, p, point, normal, base, dt):
        g = self.gens["mesh"]
        scaled = v_scale(point, self.scale)
        n = [0.0, 0.0, 0.0]
        if normal is not None:
            n = v_scale(normal, f32(1.0 / self.scale))
            squared = f32(f32(f32(n[0] * n[0]) + f32(n[1] * n[1])) + f32(n[2] * n[2]))
            if squared != 0.0:
                length = f32(math.sqrt(squared))
                n = [f32(c / length) for c in n]
        p.position = v_add(self.previous, v_scale(base, g.ranged(0.0, dt)))
        p.position = v_add(p.position, v_scale(v_sub(self.current, self.previous), g.float()))
        p.position = v_add(p.position, scaled)
        p.velocity = v_add(base, v_scale(n, g.ranged(self.min_normal, self.max_normal)))
        return self.finish_draws(p, g)


OFF, ARMED, ARMED_AND_SEEN = 0, 1, 2


class Animator:
    def __init__(self, gens, **settings):
        self.gens = gens
        self.animate_color = True
        self.colors = [(255, 255, 255, 10), (255, 255, 255, 180), (255, 255, 255, 255), (255, 255, 255, 180),
                       (255, 255, 255, 10)]
        self.world_axis = [0.0, 0.0, 0.0]
        self.local_axis = [0.0, 0.0, 0.0]
        self.size_grow = 0.0
        self.rnd_force = [0.0, 0.0, 0.0]
        self.force = [0.0, 0.0, 0.0]
        self.damping = 1.0
        self.stop = False
        self.autodestruct = OFF
        self.destroyed = False
        for key, value in settings.items():
            setattr(self, key, value)

    def should_destruct(self, emitter):
        if self.autodestruct == OFF:
            return False
        if self.autodestruct == ARMED_AND_SEEN:
            return True
        return emitter.has_emitted and not emitter.is_emitting

    def animate(self, emitter, dt):
        particles = emitter.particles
        if not particles:
            if self.should_destruct(emitter):
                self.destroyed = True
            return
        if self.autodestruct == ARMED:
            self.autodestruct = ARMED_AND_SEEN
        if self.stop:
            return
        damping = powf(self.damping, dt)
        grow = powf(f32(1.0 + self.size_grow), dt)
        force_step = v_scale(self.force, dt)
        rnd_step = v_scale(self.rnd_force, dt)
        axis_step = v_scale(v_add(self.world_axis, self.local_axis), dt)
        g = self.gens["animator"]
        i = 0
        while i < len(particles):
            p = particles[i]
            p.energy = f32(p.energy - dt)
            if p.energy <= 0:
                particles[i] = particles[-1]
                particles.pop()
                continue
            if self.animate_color:
                t = min(f32(f32(p.energy * 4.0) / p.start), f32(4.0 - 1e-5))
                k = int(t) if t > 0 else 0
                f = int(f32(f32(f32(t - k) * 255.0) + 0.5))
                a, b = self.colors[4 - k], self.colors[3 - k]
                p.color = tuple(ca + (((cb - ca) * f) >> 8) for ca, cb in zip(a, b))
            p.velocity = v_add(v_scale(p.velocity, damping), force_step)
            for axis in range(3):
                p.velocity[axis] = f32(p.velocity[axis] + g.ranged(-rnd_step[axis], rnd_step[axis]))
            p.velocity = v_add(p.velocity, v_cross(axis_step, p.velocity))
            p.position = v_add(p.position, v_scale(p.velocity, dt))
            p.size = f32(p.size * grow)
            p.rotation = f32(p.rotation + f32(p.angular * dt))
            i += 1


def fresh_generators():
    return {"emitter": Random(5), "animator": Random(2), "ellipsoid": Random(3), "mesh": Random(4)}


def particle_record(name, frame, index, p):
    floats = p.position + p.velocity + [p.size, p.rotation, p.angular, p.energy, p.start]
    return "particle %s %d %d " % (name, frame, index) + " ".join(str(bits(f32(x))) for x in floats) + \
        " %d %d %d %d" % p.color


def run(name, frames, dt, emitter_settings, animator_settings=None, move=None, dump_frames=()):
    gens = fresh_generators()
    emitter = Emitter(gens, **emitter_settings)
    animator = Animator(gens, **animator_settings) if animator_settings is not None else None
    lines = []
    for frame in range(frames):
        if move is not None:
            emitter.position = move(frame)
        emitter.step(dt, animator)
        lines.append(frame_record(name, frame, emitter))
        if frame in dump_frames or frame == frames - 1:
            lines += dump(name, frame, emitter)
    return lines


def frame_record(name, frame, emitter):
    return "frame %s %d %d %d %d" % (name, frame, len(emitter.particles), emitter.capacity, bits(emitter.remainder))


def dump(name, label, emitter, indices=None):
    particles = emitter.particles
    chosen = range(len(particles)) if indices is None else [i for i in indices if i < len(particles)]
    return ["count %s %d %d" % (name, label, len(particles))] + \
        [particle_record(name, label, i, particles[i]) for i in chosen]


SQUARE = [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [0.0, 0.0, 1.0]]
STRIP_POINTS = [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [1.0, 1.0, 0.0]]
# Strips of no, one and two indices, one whose every triangle is degenerate, a good one,
# degenerate triangles around a good one (the search walks on to it or past the end, drawing
# again) and a good triangle only at the end.
STRIPS = [[], [0], [0, 1], [0, 0, 1, 1, 2, 2], [0, 1, 2, 3], [0, 0, 1, 2, 2, 2], [0, 0, 1, 1, 2, 3]]
WRITTEN = 20000
WRITTEN_DUMPED = (0, 1, 2, 3, 1000, 7777, 14000, 16248, 16249)


def written_record(i):
    """The i-th record a script writes back: energy 0 for every tenth and fourth."""
    return {"position": [f32(i), f32(1.0), f32(-2.0)], "velocity": [f32(0.25), f32(i % 3), 0.0],
            "size": f32(0.5), "rotation": f32(i % 360), "angular": f32(-(i % 90)),
            "energy": 0.0 if i % 10 == 0 else f32(f32(i % 4) * f32(0.5)), "start": f32(0.75),
            "color": [f32(f32(f32(i % 5) * f32(0.3)) - f32(0.2)), f32(2.0), f32(-1.0), f32(0.5)]}


def write_particles(emitter, records):
    emitter.particles = []
    for r in records[:MAX_PARTICLES]:
        p = Particle()
        p.position, p.velocity, p.size = list(r["position"]), list(r["velocity"]), r["size"]
        p.rotation, p.angular = to_radians(r["rotation"]), to_radians(r["angular"])
        p.energy = r["energy"]
        p.start = max(r["start"], r["energy"])
        p.color = tuple(color_byte(c) for c in r["color"])
        if p.energy > 0.0:
            emitter.particles.append(p)


def script_cases(dt):
    """The mesh shapes, the script paths, deactivation, autodestruct, stopSimulation and
    re-seeding, each on fresh generators, in the order the engine runs them."""
    lines = []
    gens = fresh_generators()
    mesh = MeshEmitter(gens, SQUARE, [0, 1, 2, 0, 2, 3], systematic=True, interpolate=True)
    mesh.emit_script(6, dt)  # vertices 0, 1, 2, 3, 0, 1: systematic wins over triangles
    lines += dump("systematic", 0, mesh)
    mesh.emit_script(1, dt)  # the walk goes on at vertex 2
    lines += dump("systematic", 1, mesh)

    gens = fresh_generators()
    mesh = MeshEmitter(gens, SQUARE, [0, 1, 2, 0, 2, 3], systematic=True, scale=f32(2.0),
                       min_normal=f32(1.0), max_normal=f32(1.0))
    mesh.emit_script(4, dt)
    lines += dump("scaled", 0, mesh)

    gens = fresh_generators()
    five = [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [50.0, 50.0, 50.0]]
    mesh = MeshEmitter(gens, five, [0, 1, 2, 3, 3], interpolate=True)  # one triangle, two spare
    mesh.emit_script(40, dt)
    lines += dump("list5", 0, mesh)

    for n, indices in enumerate(STRIPS):
        gens = fresh_generators()
        name = "strip%d" % n
        mesh = MeshEmitter(gens, STRIP_POINTS, indices, topology=STRIP, interpolate=True, emit=False)
        animator = Animator(gens, animate_color=False)
        mesh.emit_script(10, dt)
        lines += dump(name, 0, mesh)
        mesh.step(dt, animator)
        lines += dump(name, 1, mesh)

    gens = fresh_generators()
    surface = Emitter(gens, axes=[f32(1.0), f32(2.0), f32(3.0)], min_range=f32(1.0))
    surface.emit_script(50, dt)  # a hollow of 1: every particle on the ellipsoid's surface
    lines += dump("surface", 0, surface)

    gens = fresh_generators()
    emitter = Emitter(gens)
    emitter.particles.append(single_particle([1.0, 2.0, 3.0], f32(180.0), f32(90.0)))
    emitter.particles.append(single_particle([0.0, 0.0, 0.0], f32(-45.0), f32(720.0)))
    lines += dump("emit3", 0, emitter)
    for i, p in enumerate(emitter.particles):
        lines.append("degrees emit3 %d %d %d" % (i, bits(to_degrees(p.rotation)), bits(to_degrees(p.angular))))

    emitter = Emitter(fresh_generators())
    write_particles(emitter, [written_record(i) for i in range(WRITTEN)])
    lines += dump("written", 0, emitter, WRITTEN_DUMPED)
    write_particles(emitter, [dict(written_record(i), energy=0.0) for i in range(10)])
    lines += dump("written", 1, emitter)

    gens = fresh_generators()
    burst = Emitter(gens, one_shot=True, min_emission=f32(10.4), max_emission=f32(10.4))
    for frame in range(2):
        burst.step(f32(0.1), None)
        lines.append(frame_record("reactivated", frame, burst))
    burst.reactivate()
    lines += dump("reactivated", 2, burst)
    burst.step(f32(0.1), None)
    lines.append(frame_record("reactivated", 3, burst))
    lines += dump("reactivated", 3, burst)

    gens = fresh_generators()
    firework = Emitter(gens, one_shot=True, min_emission=f32(5.0), max_emission=f32(5.0),
                       min_energy=f32(0.15), max_energy=f32(0.15))
    animator = Animator(gens, autodestruct=ARMED)
    for frame in range(6):
        firework.step(f32(0.1), animator)
        lines.append(frame_record("firework", frame, firework))
        lines.append("alive firework %d %d" % (frame, 0 if animator.destroyed else 1))
        if animator.destroyed:
            break

    # The colour ramp at energies 3.001 and 1.5 of 3 after a step of 0.01: key 1 blended toward
    # key 0 by 255/256, and key 2 exactly.
    gens = fresh_generators()
    ramp = Emitter(gens, emit=False)
    animator = Animator(gens, colors=[(0, 0, 0, 0), (200, 100, 40, 255), (10, 20, 30, 40), (1, 2, 3, 4),
                                      (9, 9, 9, 9)])
    for energy in (f32(3.011), f32(1.51)):
        p = Particle()
        p.size, p.energy, p.start = f32(1.0), energy, f32(3.0)
        ramp.particles.append(p)
    ramp.step(f32(0.01), animator)
    lines += dump("ramp", 0, ramp)

    lines += run("stopped", 6, f32(1.0 / 60.0), {}, {"stop": True, "force": [0.0, f32(-9.81), 0.0]})

    gens = fresh_generators()
    emitter = Emitter(gens, local_velocity=[f32(1.0), 0.0, 0.0])
    emitter.emit_script(10, dt)
    lines += dump("reseeded", 0, emitter)
    emitter.particles = []
    emitter.emit_script(10, dt)  # the sequence goes on
    lines += dump("reseeded", 1, emitter)
    gens.update(fresh_generators())  # a level was loaded
    emitter.particles = []
    emitter.emit_script(10, dt)
    lines += dump("reseeded", 2, emitter)
    return lines


def single_particle(position, rotation, angular):
    p = Particle()
    p.position = list(position)
    p.velocity = [0.0, f32(1.0), 0.0]
    p.size = f32(0.5)
    p.energy = p.start = f32(2.0)
    p.color = (255, 128, 0, 255)
    p.rotation, p.angular = to_radians(rotation), to_radians(angular)
    return p


def expected():
    dt60 = f32(1.0 / 60.0)
    lines = []
    lines += run("rate", 6, dt60, {})
    lines += run("oneshot", 3, f32(0.1), {"one_shot": True, "min_emission": f32(10.4), "max_emission": f32(10.4)})
    # The emitter moves 0.05 units a frame of 0.1 s along x: 0.5 units/s, scaled by 1.
    lines += run("motion", 4, f32(0.1), {"min_emission": f32(20.0), "max_emission": f32(20.0),
                                         "velocity_scale": f32(1.0), "local_velocity": [0.0, 1.0, 0.0]},
                 move=lambda frame: [f32(0.05 * frame), 0.0, 0.0])
    lines += run("animate", 40, f32(0.05),
                 {"min_emission": f32(20.0), "max_emission": f32(20.0), "min_energy": f32(0.5),
                  "max_energy": f32(1.5), "min_size": f32(0.5), "max_size": f32(1.0),
                  "local_velocity": [f32(1.0), 0.0, 0.0]},
                 {"force": [0.0, f32(-9.81), 0.0], "damping": f32(0.5), "size_grow": f32(0.2),
                  "rnd_force": [f32(1.0), f32(2.0), f32(3.0)], "world_axis": [0.0, f32(1.0), 0.0],
                  "colors": [(255, 0, 0, 255), (0, 255, 0, 200), (0, 0, 255, 100), (255, 255, 0, 50),
                             (0, 255, 255, 0)]},
                 dump_frames=(0, 9, 19))
    lines += script_cases(f32(0.1))
    return lines


def ulps(a_bits, b_bits):
    def ordered(b):
        return b if b < 0x80000000 else 0x80000000 - b
    return abs(ordered(a_bits) - ordered(b_bits))


def same(got, want):
    g, w = got.split(), want.split()
    if len(g) != len(w) or g[:4] != w[:4]:
        return False
    if g[0] == "degrees":
        return all(ulps(int(a), int(b)) <= 4 for a, b in zip(g[3:], w[3:]))
    if g[0] != "particle":
        return g == w
    # particle name frame index: 13 floats as bits, then 4 colour bytes.
    floats_ok = all(ulps(int(a), int(b)) <= 4 for a, b in zip(g[4:17], w[4:17]))
    return floats_ok and g[17:] == w[17:]


def main():
    with open(sys.argv[1]) as f:
        printed = [line.strip() for line in f if line.strip()]
    wanted = expected()
    failures = 0
    for n, (got, want) in enumerate(zip(printed, wanted)):
        if not same(got, want):
            failures += 1
            if failures <= 10:
                print("line %d differs:\n  engine: %s\n  model:  %s" % (n + 1, got, want))
    if len(printed) != len(wanted):
        failures += 1
        print("the engine printed %d lines, the model has %d" % (len(printed), len(wanted)))
    print("%d lines compared, %d differ" % (len(wanted), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
