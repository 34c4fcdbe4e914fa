#!/usr/bin/env python3
"""Transcribes the particle random generator, its seeding, the per-module stream offsets and the
start values of a seeded batch, and compares them bit for bit with what ParticleStreamDump
prints.

usage: particle_streams.py <ParticleStreamDump>
"""

import struct
import subprocess
import sys

M = 0xFFFFFFFF


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


class Xorshift:
    def __init__(self, seed):
        self.x = seed & M
        self.y = (self.x * 1812433253 + 1) & M
        self.z = (self.y * 1812433253 + 1) & M
        self.w = (self.z * 1812433253 + 1) & M

    def get(self):
        t = (self.x ^ (self.x << 11)) & M
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & M
        return self.w


def to_float(draw):
    return f32((draw & 0x7FFFFF) * (1.0 / 8388608.0))


def legacy_float(draw):
    # The legacy generator scales by 1.1920930e-07 (bits 0x34000001), so 0x7FFFFF gives 1.
    scale = struct.unpack("<f", struct.pack("<I", 0x34000001))[0]
    return f32(f32(draw & 0x7FFFFF) * scale)


def legacy_ranged(g, low, high):
    # t * low + (1 - t) * high, rounded at every float operation.
    t = legacy_float(g.get())
    return f32(f32(t * low) + f32(f32(1.0 - t) * high))


def to_byte(draw):
    return (draw & 0x7FFFFF) >> 15


OFFSETS = {
    "startSpeed": 0x96AA4DE3, "clampVelocity": 0x13371337, "force": 0x12460F3B,
    "velocity": 0xE0FBD834, "rotation": 0x6AED452E, "rotationBySpeed": 0xDEC4AEA1,
    "size": 0x8D2C8431, "sizeBySpeed": 0xF3857F6F, "color": 0x591BC05C,
    "colorBySpeed": 0x40EB95E4, "uvFrame": 0x13740583, "uvRow": 0xAF502044,
}


def two_constants(low, high, r, scalar=1.0):
    # (1 - r) * (scalar * low) + r * (scalar * high), rounded at every float operation.
    return f32(f32(f32(1.0 - r) * f32(scalar * low)) + f32(r * f32(scalar * high)))


def blend(lo, hi, r8):
    return lo + ((r8 * (hi - lo)) >> 8)


def expected():
    lines = []
    for seed in (0, 1, 4920, 4921, 123456789, 0xFFFFFFFF):
        g = Xorshift(seed)
        lines.append("state %d %d %d %d %d" % (seed, g.x, g.y, g.z, g.w))
        lines.append("draws %d " % seed + " ".join(str(g.get()) for _ in range(8)))
    for seed in (0, 12345, 0xFFFFFFF0):
        for name, offset in OFFSETS.items():
            g = Xorshift((seed + offset) & M)
            floats = [bits(to_float(g.get())) for _ in range(3)]
            first = Xorshift((seed + offset) & M).get()
            lines.append("offset %s %d %s %d %d" % (name, seed, " ".join(map(str, floats)), to_byte(first),
                                                     bits(to_float(first))))
    system = Xorshift(4920)
    for i in range(6):
        draw = system.get()
        r = to_float(draw)
        r8 = to_byte(draw)
        color = [blend(lo, hi, r8) for lo, hi in ((10, 200), (200, 150), (30, 100), (40, 255))]
        size = two_constants(0.5, 1.5, r)
        life = max(two_constants(2.0, 4.0, r), 0.0)
        seed = system.get()
        speed = two_constants(1.0, 3.0, to_float(Xorshift((seed + OFFSETS["startSpeed"]) & M).get()))
        lines.append("particle %d %d %d %d %d %d %d %d %d %d %d" % (
            i, seed, bits(life), bits(life), bits(size if size > 0 else 0.0), bits(0.25), color[0], color[1],
            color[2], color[3], bits(speed)))
    for seed in (2, 3, 4, 5):
        g = Xorshift(seed)
        lines.append("legacy %d " % seed + " ".join(str(g.get()) for _ in range(1000)))
        g = Xorshift(seed)
        lines.append("legacyfloat %d " % seed + " ".join(str(bits(legacy_float(g.get()))) for _ in range(8)))
        g = Xorshift(seed)
        first = legacy_ranged(g, f32(-2.0), f32(3.0))
        second = legacy_ranged(g, f32(0.0), f32(6.2831855))
        lines.append("legacyranged %d %d %d" % (seed, bits(first), bits(second)))
    lines.append("legacyends %d %d %d" % (bits(legacy_float(0)), bits(legacy_float(0x7FFFFF)),
                                          bits(legacy_float(0xFFFFFFFF))))
    return lines


def main():
    printed = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout.split("\n")
    printed = [line for line in printed if line]
    wanted = expected()
    failures = 0
    for n, (got, want) in enumerate(zip(printed, wanted)):
        if got != want:
            failures += 1
            print("line %d differs:\n  engine: %s\n  python: %s" % (n + 1, got, want))
    if len(printed) != len(wanted):
        failures += 1
        print("the engine printed %d lines, the transcription has %d" % (len(printed), len(wanted)))
    print("%d lines compared, %d differ" % (len(wanted), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
