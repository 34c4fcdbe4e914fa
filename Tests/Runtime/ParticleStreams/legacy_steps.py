#!/usr/bin/env python3
"""A model of the legacy particle emitter's per-frame emission (rate and one-shot counts, the
reserve, the emitter's motion, energies and the ellipsoid start values) and of the animator's
per-frame pass (ageing and removal, colour ramp, damping, force, random force, axis turn,
growth), in single precision, driven by the legacy xorshift generators of particle_streams.py.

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


class Random:
    def __init__(self, seed):
        self.g = Xorshift(seed)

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
    """An ellipsoid emitter with zero axes and no random velocity (its shape draws still happen),
    simulating in world space, with an unrotated transform."""

    def __init__(self, gens, **settings):
        self.gens = gens
        self.min_emission = self.max_emission = f32(50.0)
        self.min_energy = self.max_energy = f32(3.0)
        self.min_size = self.max_size = f32(0.1)
        self.local_velocity = [0.0, 0.0, 0.0]
        self.world_velocity = [0.0, 0.0, 0.0]
        self.velocity_scale = f32(0.05)
        self.one_shot = False
        self.position = [0.0, 0.0, 0.0]
        for key, value in settings.items():
            setattr(self, key, value)
        self.particles = []
        self.capacity = 0
        self.remainder = 0.0
        self.previous = [0.0, 0.0, 0.0]
        self.current = [0.0, 0.0, 0.0]
        self.first = True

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

    def spawn_one(self, base, dt):
        g = self.gens["ellipsoid"]
        p = Particle()
        e = g.ranged(self.min_energy, self.max_energy)
        e = 0.0 if e < 0 else min(e, f32(1e20))
        p.energy = f32(f32(e + dt) + f32(0.001))
        p.start = e
        along = g.ranged(0.0, dt)
        path = g.float()
        p.position = v_add(v_add(self.previous, v_scale(base, along)), v_scale(v_sub(self.current, self.previous), path))
        for _ in range(3):  # the shape point: zero axes place it at the emitter
            g.float()
        for _ in range(3):  # the ball draw of the random velocity, which is zero
            g.float()
        p.velocity = list(base)
        g.ranged(-0.0, 0.0)  # the random angular velocity draw
        p.rotation = 0.0
        p.angular = 0.0
        p.color = (255, 255, 255, 255)
        p.size = g.ranged(self.min_size, self.max_size)
        return p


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
        for key, value in settings.items():
            setattr(self, key, value)

    def animate(self, particles, dt):
        if not particles:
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
    return {"emitter": Random(5), "animator": Random(2), "ellipsoid": Random(3)}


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
        emitter.emit_for_frame(dt)
        if animator is not None:
            animator.animate(emitter.particles, dt)
        lines.append("frame %s %d %d %d %d" % (name, frame, len(emitter.particles), emitter.capacity,
                                               bits(emitter.remainder)))
        if frame in dump_frames or frame == frames - 1:
            lines += [particle_record(name, frame, i, p) for i, p in enumerate(emitter.particles)]
    return lines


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
    return lines


def ulps(a_bits, b_bits):
    def ordered(b):
        return b if b < 0x80000000 else 0x80000000 - b
    return abs(ordered(a_bits) - ordered(b_bits))


def same(got, want):
    g, w = got.split(), want.split()
    if len(g) != len(w) or g[:4] != w[:4]:
        return False
    if g[0] == "frame":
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
