#!/usr/bin/env python3
"""Reference model of the fish swimmer's frame step, written from the rules alone: forward
motion along the fish's own x axis, the easing turn that ends past 95 % of the requested angle,
and the live-rectangle check every 0.2 s. Writes seeded cases for the managed test: the
swimmer's settings, per frame the frame rate (the frame time is its reciprocal in single
precision), the commands given before the frame, and the state expected after it.

Arithmetic follows the engine's: single-precision values stored at each step, double
intermediates.

Usage: swimmer_model.py OUTPUT
"""
import math
import random
import struct
import sys


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


CHECK_INTERVAL = f32(0.2)
WORLD = (-683.0, -384.0, 1366.0, 768.0)


class Swimmer:
    def __init__(self, x, y, angle, radius, speed, turn_speed, factor):
        self.x, self.y, self.angle = f32(x), f32(y), float(angle)
        self.radius, self.speed, self.turn_speed = f32(radius), f32(speed), f32(turn_speed)
        margin = f32(self.radius * f32(factor))
        wx, wy, ww, wh = WORLD
        self.rect = (f32(wx - margin), f32(wy - margin), f32(ww + 2 * margin), f32(wh + 2 * margin))
        self.state = 0
        self.check = CHECK_INTERVAL
        self.turning = False
        self.sign = self.total = self.stop = self.turned = 0.0
        self.outs = 0
        self.started = []

    def rotate(self, angle):
        self.turning = True
        self.started.append(angle)
        self.sign = 1.0 if angle >= 0 else -1.0
        self.total = f32(abs(angle))
        self.stop = f32(0.95 * self.total)
        self.turned = 0.0
        if self.total == 0:
            self.turning = False

    def inside(self):
        x0, y0, w, h = self.rect
        return x0 <= self.x < f32(x0 + w) and y0 <= self.y < f32(y0 + h)

    def step(self, dt):
        if self.state == 1:
            heading = math.radians(self.angle)
            distance = f32(self.speed * dt)
            self.x = f32(self.x + math.cos(heading) * distance)
            self.y = f32(self.y + math.sin(heading) * distance)
            if self.turning:
                step = f32(self.turn_speed * dt * (1 - self.turned / self.total))
                self.angle += self.sign * step
                self.turned = f32(self.turned + step)
                if self.turned > self.stop:
                    self.turning = False
        if self.check < 0:
            if not self.inside():
                self.outs += 1
            self.check = CHECK_INTERVAL
        self.check = f32(self.check - dt)


def write_case(out, name, rng, frames, swimmer_args, commands):
    s = Swimmer(*swimmer_args)
    x, y, angle, radius, speed, turn_speed, factor = swimmer_args
    out.write("case %s %r %r %r %r %r %r %r %d\n" % (name, x, y, angle, radius, speed, turn_speed, factor, frames))
    for frame in range(frames):
        fps = rng.choice([30, 40, 50, 60, 100])
        dt = f32(1.0 / fps)
        given = []
        for command in commands.get(frame, []):
            given.append(command)
            if command == "start":
                s.state = 1
            elif command == "stop":
                s.state = 0
            else:
                s.rotate(float(command.split(":")[1]))
        s.step(dt)
        out.write("frame %d %d %s %r %r %r %d %d %d\n" % (frame, fps, ",".join(given) or "-", s.x, s.y,
                                                         s.angle % 360.0, 1 if s.turning else 0, s.outs,
                                                         len(s.started)))


def main():
    rng = random.Random(19202)
    with open(sys.argv[1], "w") as out:
        # The turn ends once 95 % is passed: a requested 90 degrees stops short of 90.
        write_case(out, "turn95", rng, 120, (0, 0, 0, 1, 100, 180, 1.1), {0: ["start", "rotate:90"]})
        # Speed 0: the fish stays in place but still turns.
        write_case(out, "speed0", rng, 80, (10, 20, 45, 1, 0, 90, 1.1), {0: ["start", "rotate:-60"]})
        # A turn requested while stopped is carried out once the fish swims.
        write_case(out, "stoppedturn", rng, 90, (0, 0, 180, 1, 50, 180, 1.1), {0: ["rotate:120"], 30: ["start"]})
        # Leaving the area: a check every 0.2 s reports it every time.
        write_case(out, "leaves", rng, 150, (600, 0, 0, 20, 400, 180, 1.1), {0: ["start"], 100: ["stop"]})
        # Factor 10000: the fish never leaves.
        write_case(out, "neverleaves", rng, 150, (600, 0, 0, 20, 400, 180, 10000), {0: ["start"]})
        # A new request replaces the turn in progress; stops and starts mid-turn.
        write_case(out, "replaced", rng, 160, (-100, 50, 30, 2, 120, 240, 1.1),
                   {0: ["start", "rotate:200"], 20: ["rotate:-45"], 40: ["stop"], 55: ["start"], 90: ["rotate:0"]})
        for n in range(6):
            commands = {}
            for frame in sorted(rng.sample(range(200), 6)):
                commands.setdefault(frame, []).append(rng.choice(["start", "stop", "rotate:%r" % rng.uniform(-300, 300)]))
            commands.setdefault(0, []).insert(0, "start")
            write_case(out, "random%d" % n, rng, 200,
                       (rng.uniform(-600, 600), rng.uniform(-300, 300), rng.uniform(0, 360), rng.uniform(0.5, 40),
                        rng.uniform(0, 300), rng.uniform(30, 360), 1.1), commands)


if __name__ == "__main__":
    main()
