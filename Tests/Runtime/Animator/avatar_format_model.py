#!/usr/bin/python3
"""An independent writer of the stored form of constant blocks: records reached through
references written in place, counted arrays as their count and elements, fixed tables as their
capacity and entries, bools padded to 4 bytes, and the identifier-to-name table.

    avatar_format_model.py KIND OUTPUT.bin

KIND "human" writes the fixture human (below) followed by its name table; "duplicate-names" a
name table that holds one identifier twice; "avatar" the whole stored avatar "Rig" (name, size,
constant of the fixture human on a five-node skeleton, name table), and "avatar-" followed by one
damage ("parent-above", "bone-past-nodes", "count-beyond", "old-index-count",
"duplicate-names", "huge-size") the same avatar with that fault. Every value is a 32-bit float or integer,
little-endian.
"""

import struct
import sys
import zlib

IDENTITY = ((0.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0), (1.0, 1.0, 1.0, 1.0))
NODE_NAMES = ["", "Hips", "Hips/Spine", "Hips/LeftLeg"]


class Writer:
    def __init__(self):
        self.out = bytearray()

    def i32(self, *values):
        for v in values:
            self.out += struct.pack("<i", v)

    def u32(self, *values):
        for v in values:
            self.out += struct.pack("<I", v)

    def f(self, *values):
        for v in values:
            self.out += struct.pack("<f", v)

    def boolean(self, value):
        self.out += struct.pack("<B", 1 if value else 0)

    def align(self):
        while len(self.out) % 4:
            self.out += b"\0"

    def string(self, text):
        data = text.encode()
        self.u32(len(data))
        self.out += data
        self.align()

    def xform(self, x):
        for lane in x:
            self.f(*lane)


def name_id(text):
    return zlib.crc32(text.encode()) & 0xFFFFFFFF


def fixture_xform(i):
    return ((i + 0.5, -float(i), 0.25 * i, 0.0), (0.0, 0.6, 0.0, 0.8), (1.0, 1.0 + i, 1.0, 1.0))


def write_skeleton(w, parents, axes_ids, names, axes):
    w.u32(len(parents))
    for parent, axes_id in zip(parents, axes_ids):
        w.i32(parent, axes_id)
    w.u32(len(names))
    w.u32(*[name_id(n) for n in names])
    w.u32(len(axes))
    for a in axes:
        w.f(*a["preQ"])
        w.f(*a["postQ"])
        w.f(*a["sgn"])
        w.f(*a["min"])
        w.f(*a["max"])
        w.f(a["length"])
        w.u32(a["type"])


def write_pose(w, xforms):
    w.u32(len(xforms))
    for x in xforms:
        w.xform(x)


def fixture_axes(i):
    return {"preQ": (0.0, 0.0, 0.6, 0.8), "postQ": (0.8, 0.0, 0.0, 0.6), "sgn": (1.0, -1.0, 1.0, 1.0),
            "min": (-0.5 * (i + 1), -0.25, -0.125, 0.0), "max": (0.5 * (i + 1), 0.25, 0.125, 0.0),
            "length": 0.3 + i, "type": 3 - i}


def write_hand(w, indices):
    w.u32(15)
    w.i32(*indices)


AVATAR_NAMES = ["", "Hips", "Hips/LeftLeg", "Hips/Spine", "Hips/Spine/Head"]


def write_human(w, damage=""):
    w.xform(fixture_xform(7))
    write_skeleton(w, [-1, 0, 1, 1], [-1, 0, -1, 1], NODE_NAMES, [fixture_axes(0), fixture_axes(1)])
    write_pose(w, [fixture_xform(i) for i in range(4)])
    write_hand(w, [i if i < 4 else -1 for i in range(15)])  # left hand
    write_hand(w, [-1] * 15)  # right hand
    w.u32(1)  # handles
    w.xform(fixture_xform(3))
    w.u32(10, 77)
    w.u32(2)  # colliders
    for c in range(2):
        w.xform(fixture_xform(c))
        w.u32(1, c, 2, 0)
        w.f(-10.0 * c, 20.0, 30.0 + c, 40.0)
    w.u32(24)
    bones = [i if i < 4 else -1 for i in range(24)]
    if damage == "bone-past-nodes":
        bones[2] = 9
    w.i32(*bones)
    w.u32(24)
    w.f(*[0.01 * (i + 1) for i in range(24)])
    w.u32(24)
    w.i32(*[i if i < 2 else -1 for i in range(24)])
    w.f(1.75, 0.5, 0.4, 0.3, 0.2, 0.05, 0.06, 0.1)
    w.boolean(True)
    w.boolean(False)
    w.align()


def write_names(w, entries):
    w.u32(len(entries))
    for identifier, text in entries:
        w.u32(identifier)
        w.string(text)


def write_avatar(w, damage):
    w.string("Rig")
    w.u32(0xFFFFFFFF if damage == "huge-size" else 4096)  # m_AvatarSize, a hint
    parents = [-1, 0, 1, 1, 3]
    if damage == "parent-above":
        parents[1] = 3
    write_skeleton(w, parents, [-1] * 5, AVATAR_NAMES, [])
    write_pose(w, [fixture_xform(i) for i in range(5)])
    write_pose(w, [fixture_xform(i + 10) for i in range(5)])
    w.u32(0x10000000 if damage == "count-beyond" else 5)
    w.u32(*[name_id(n) for n in AVATAR_NAMES])
    write_human(w, damage)
    if damage == "old-index-count":
        w.u32(2)
        w.i32(0, 1)
    else:
        w.u32(4)
        w.i32(0, 1, 3, 2)
    w.u32(5)
    w.i32(0, 1, 3, 2, -1)
    w.i32(-1)  # no root-motion bone
    w.xform(IDENTITY)
    write_skeleton(w, [], [], [], [])
    write_pose(w, [])
    w.u32(0)
    entries = sorted((name_id(n), n) for n in AVATAR_NAMES)
    if damage == "duplicate-names":
        entries.insert(2, (entries[1][0], "Stale"))
    write_names(w, entries)


def main():
    kind, output = sys.argv[1], sys.argv[2]
    w = Writer()
    if kind == "human":
        write_human(w)
        write_names(w, sorted((name_id(n), n) for n in NODE_NAMES))
    elif kind == "avatar" or kind.startswith("avatar-"):
        write_avatar(w, kind[len("avatar-"):])
    elif kind == "duplicate-names":
        write_names(w, [(name_id("Hips"), "Hips"), (name_id("Hips"), "Other"), (5, "Spine")])
    else:
        sys.exit("unknown kind " + kind)
    with open(output, "wb") as out:
        out.write(w.out)


if __name__ == "__main__":
    main()
