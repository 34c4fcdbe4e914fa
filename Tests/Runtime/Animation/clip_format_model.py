#!/usr/bin/python3
"""An independent writer of the stored animation clip layout, with its own packer of compressed
rotation curves.

    clip_format_model.py DESCRIPTION.json OUTPUT.bin

The description gives the clip's fields (see write_clip). With "compressed" set, the rotation
curves are packed here (times in hundredths from the earlier of 0 and the first key, rotations at
32 bits, slopes at 6 bits) and stored as compressed curves; "storedRotationCurves" are then what
the plain rotation list holds. "muscle": "full" stores a muscle clip with every record filled
(values below); otherwise the default one. Float arithmetic follows the engine's: 32-bit floats
wherever the stored values are computed.
"""

import json
import struct
import sys

import numpy as np

f32 = np.float32


class Writer:
    def __init__(self):
        self.out = bytearray()

    def i32(self, value):
        self.out += struct.pack("<i", value)

    def u32(self, value):
        self.out += struct.pack("<I", value)

    def u16(self, value):
        self.out += struct.pack("<H", value)

    def u8(self, value):
        self.out += struct.pack("<B", value)

    def f(self, *values):
        for value in values:
            self.out += struct.pack("<f", float(value))

    def align(self):
        while len(self.out) % 4:
            self.out.append(0)

    def string(self, text):
        data = text.encode("utf-8")
        self.i32(len(data))
        self.out += data
        self.align()

    def bytes_array(self, data):
        self.i32(len(data))
        self.out += bytes(data)
        self.align()

    def reference(self, ref):
        self.i32(ref[0])
        self.i32(ref[1])


def append_bits(bits, value, count):
    for i in range(count):
        bits.append((value >> i) & 1)


def bits_to_bytes(bits):
    data = bytearray((len(bits) + 7) // 8)
    for index, bit in enumerate(bits):
        if bit:
            data[index >> 3] |= 1 << (index & 7)
    return data


def pack_ints(values):
    largest = max(values) if values else 0
    bit_size = largest.bit_length()
    bits = []
    for value in values:
        append_bits(bits, value, bit_size)
    return len(values), bits_to_bytes(bits), bit_size


def pack_rotations(rotations):
    bits = []
    for q in rotations:
        q = [f32(c) for c in q]
        dropped = 0
        for i in range(1, 4):
            if abs(q[i]) > abs(q[dropped]):
                dropped = i
        append_bits(bits, dropped | (4 if q[dropped] < 0 else 0), 3)
        for i in range(4):
            if i == dropped:
                continue
            size = 9 if i == (dropped + 1) % 4 else 10
            top = f32((1 << size) - 1)
            scaled = min(max(f32((q[i] + f32(1)) * f32(0.5)), f32(0)), f32(1))
            append_bits(bits, int(f32(scaled * top)), size)
    return len(rotations), bits_to_bytes(bits)


def pack_floats(values, bit_size):
    values = [f32(v) for v in values]
    start = min(values) if values else f32(np.inf)
    largest = max(values) if values else f32(-np.inf)
    value_range = f32(largest - start)
    top = float((1 << bit_size) - 1)
    with np.errstate(divide="ignore", invalid="ignore"):
        reciprocal = f32(1) / value_range
        bits = []
        for value in values:
            scaled = f32((value - start) * reciprocal)
            if np.isnan(scaled):
                scaled = f32(0)
            scaled = min(max(scaled, f32(0)), f32(1))
            append_bits(bits, int(float(scaled) * top), bit_size)
    return len(values), value_range, start, bits_to_bytes(bits), bit_size


def write_compressed_curve(w, curve):
    keys = curve["keys"]
    t0 = f32(0)
    for key in keys:
        t0 = min(t0, f32(key[0]))
    units = [int(f32(f32(f32(key[0]) - t0) * f32(100))) for key in keys]
    steps = [u - (units[i - 1] if i else 0) for i, u in enumerate(units)]
    differ = any(f32(a) != f32(b) for key in keys for a, b in zip(key[2], key[3]))
    slopes = [c for key in keys for c in key[2]]
    if differ:
        slopes += [c for key in keys for c in key[3]]

    w.string(curve["path"])
    count, data, bit_size = pack_ints(steps)
    w.u32(count)
    w.bytes_array(data)
    w.u8(bit_size)
    w.align()
    count, data = pack_rotations([key[1] for key in keys])
    w.u32(count)
    w.bytes_array(data)
    w.align()
    count, value_range, start, data, bit_size = pack_floats(slopes, 6)
    w.u32(count)
    w.f(value_range, start)
    w.bytes_array(data)
    w.u8(bit_size)
    w.align()
    w.i32(curve.get("pre", 2))
    w.i32(curve.get("post", 2))


def write_compound_curves(w, curves):
    w.i32(len(curves))
    for curve in curves:
        w.i32(len(curve["keys"]))
        for key in curve["keys"]:
            w.f(key[0], *key[1], *key[2], *key[3])
        w.i32(curve.get("pre", 2))
        w.i32(curve.get("post", 2))
        w.string(curve["path"])


def write_xform(w, t=(0, 0, 0, 0), q=(0, 0, 0, 1), s=(1, 1, 1, 1)):
    w.f(*t, *q, *s)


def write_hand_pose(w, base):
    write_xform(w, (base, base + 1, base + 2, 0))
    w.i32(20)
    w.f(*[base + i * 0.5 for i in range(20)])
    w.f(base + 0.1, base + 0.2, base + 0.3, base + 0.4)


# Every record of a filled muscle clip; the test reads these values back.
# A consistent muscle clip, as the runtime checks one at load: three streamed curves (one block at
# time 0 keying curve 2, its coefficient words 11 to 14), one dense curve of five frames and two
# constants: six curves, with six bound values, six start and stop pairs, and humanoid curve p
# carried by curve p for p below 6.
FULL_MUSCLE = dict(stop_time=2.5, curve_count=6, goal_weight_r=0.75, value_types=[7, 8, 9, 1, 1, 1],
                   dense_samples=[1.0, 2.0, 3.0, 4.0, 5.0], streamed=[0, 1, 2, 11, 12, 13, 14],
                   constant=[0.25, 0.5], deltas=[(0.0, 1.0), (2.0, 3.0), (0, 0), (0, 0), (0, 0), (0, 0)])


def write_muscle_clip(w, full):
    if full:
        write_xform(w, (1, 2, 3, 0), (0, 0, 0.6, 0.8), (2, 2, 2, 1))
        w.f(4, 5, 6, 0)
        w.f(0.5, 0.5, 0.5, 0.5)
        w.i32(4)
        for g in range(4):
            write_xform(w, (g, g, g, 0))
            w.f(0.25 * g, 0.75 if g == 3 else 0.1 * g)
        write_hand_pose(w, 10)
        write_hand_pose(w, 20)
        w.i32(52)
        w.f(*[i * 0.01 for i in range(52)])
        for x in range(5):
            write_xform(w, (x, 0, 0, 0))
        w.f(1, 0, 0, 0)
        m = FULL_MUSCLE
        w.i32(len(m["streamed"]))
        for value in m["streamed"]:
            w.u32(value)
        w.u32(3)
        w.i32(5)
        w.u32(1)
        w.f(30, 0.5)
        w.i32(len(m["dense_samples"]))
        w.f(*m["dense_samples"])
        w.i32(len(m["constant"]))
        w.f(*m["constant"])
        w.i32(len(m["value_types"]))
        for i, kind in enumerate(m["value_types"]):
            w.u32(100 + i)
            w.u32(200 + i)
            w.u32(kind)
            w.u32(i)
        w.f(0.5, m["stop_time"], 0.1, 0.2, 0.3, 0.4)
        w.i32(134)
        for i in range(134):
            w.i32(i if i < m["curve_count"] else -1)
        w.i32(len(m["deltas"]))
        for start, stop in m["deltas"]:
            w.f(start, stop)
        for flag in (1, 1, 0, 1, 0, 1, 0, 1, 1, 0):
            w.u8(flag)
        w.align()
        return
    write_xform(w)
    w.f(0, 0, 0, 0, 0, 0, 0, 0)
    w.i32(4)
    for _ in range(4):
        write_xform(w)
        w.f(0, 0)
    for _ in range(2):
        write_xform(w)
        w.i32(20)
        w.f(*[0] * 20)
        w.f(0, 0, 0, 0)
    w.i32(52)
    w.f(*[0] * 52)
    for _ in range(5):
        write_xform(w)
    w.f(0, 0, 0, 0)
    # The clip record: empty streamed, dense and constant clips, an empty binding.
    w.i32(0)
    w.u32(0)
    w.i32(0)
    w.u32(0)
    w.f(0, 0)
    w.i32(0)
    w.i32(0)
    w.i32(0)
    w.f(0, 1, 0, 0, 0, 0)
    w.i32(134)
    for _ in range(134):
        w.i32(-1)
    w.i32(0)
    for flag in (0, 0, 0, 0, 0, 0, 0, 1, 0, 0):
        w.u8(flag)
    w.align()


def write_clip(d):
    w = Writer()
    w.string(d.get("name", ""))
    w.i32(d.get("animationType", 1))
    compressed = d.get("compressed", False)
    w.u8(1 if compressed else 0)
    w.u8(1 if d.get("highQuality", True) else 0)
    w.align()
    rotations = d.get("rotationCurves", [])
    if compressed:
        write_compound_curves(w, d.get("storedRotationCurves", []))
        w.i32(len(rotations))
        for curve in rotations:
            write_compressed_curve(w, curve)
    else:
        write_compound_curves(w, rotations)
        w.i32(0)
    write_compound_curves(w, d.get("positionCurves", []))
    write_compound_curves(w, d.get("scaleCurves", []))
    floats = d.get("floatCurves", [])
    w.i32(len(floats))
    for curve in floats:
        w.i32(len(curve["keys"]))
        for key in curve["keys"]:
            w.f(*key)
        w.i32(curve.get("pre", 2))
        w.i32(curve.get("post", 2))
        w.string(curve["attribute"])
        w.string(curve["path"])
        w.i32(curve["classID"])
        w.reference(curve.get("script", (0, 0)))
    pptrs = d.get("pptrCurves", [])
    w.i32(len(pptrs))
    for curve in pptrs:
        w.i32(len(curve["keys"]))
        for time, ref in curve["keys"]:
            w.f(time)
            w.reference(ref)
        w.string(curve["attribute"])
        w.string(curve["path"])
        w.i32(curve["classID"])
        w.reference(curve.get("script", (0, 0)))
    w.f(d.get("sampleRate", 60))
    w.i32(d.get("wrapMode", 0))
    w.f(*d.get("bounds", [0] * 6))
    w.u32(d.get("muscleClipSize", 0))
    write_muscle_clip(w, d.get("muscle") == "full")
    bindings = d.get("genericBindings", [])
    w.i32(len(bindings))
    for path, attribute, script, class_id, custom, is_pptr in bindings:
        w.u32(path)
        w.u32(attribute)
        w.reference(script)
        w.u16(class_id)
        w.u8(custom)
        w.u8(is_pptr)
    mapping = d.get("pptrCurveMapping", [])
    w.i32(len(mapping))
    for ref in mapping:
        w.reference(ref)
    events = d.get("events", [])
    w.i32(len(events))
    for event in events:
        w.f(event["time"])
        w.string(event.get("functionName", ""))
        w.string(event.get("data", ""))
        w.reference(event.get("object", (0, 0)))
        w.f(event.get("float", 0))
        w.i32(event.get("int", 0))
        w.i32(event.get("options", 0))
    return bytes(w.out)


def main():
    with open(sys.argv[1]) as source:
        description = json.load(source)
    with open(sys.argv[2], "wb") as out:
        out.write(write_clip(description))


if __name__ == "__main__":
    main()
