"""A generic clip's description and what its built muscle clip must hold, from scipy.

  muscle_clip_model.py write FOLDER
      writes FOLDER/clips.json (one seeded generic clip "Swim": transform curves streamed, dense
      and flat, float curves streamed, dense, flat and starting late, the motion curves, sprite
      switches and a material slot) and FOLDER/expected.json: the clip's bindings in curve order,
      its reference table by asset name, start and stop, the curve counts of its three parts, the
      motion start and stop transforms and, at each of a sequence of times (forward at 1/60 s,
      backward, seeded jumps), every curve's value.
  muscle_clip_model.py check FOLDER FILE
      decodes the clip "Swim" of the built FILE with the independent reader, evaluates its key
      stream, dense samples and constants as the reader transcribes them, and compares the result
      and the clip's bindings with FOLDER/expected.json; crafted key streams that run past their words,
      name a curve the clip lacks, go back in time or end before the stop must be refused.

The rules: a transform curve is one binding of 3 (position, scale) or 4 (rotation) curves, a float
or reference curve one of one; bindings go transforms (positions, rotations, scales), floats,
references, and then streamed ones first, dense next, flat (every key one value, flat slopes) last.
Streamed values are scipy's CubicHermiteSpline over each segment (out slope, next in slope), the
first value before a curve's first key and the last after its last. Dense curves are sampled from
the clip's start at the rate, the last frame at or after the stop, and read linearly between
frames. A reference curve holds its key's index into the table of the objects its keys name, each
object once in the order first named.
"""
import json
import math
import os
import struct
import sys
import zlib

import numpy as np
from scipy.interpolate import CubicHermiteSpline

f32 = np.float32
rng = np.random.default_rng(30121)
STOP = 2.0
RATE = 30.0
TRANSFORM, ANIMATOR, GAME_OBJECT, LIGHT, RENDERER, SPRITE_RENDERER = 4, 95, 1, 108, 23, 212
SPRITE_BINDING, SLOT_BINDING, MATERIAL_BINDING = 23, 21, 22


def crc(text):
    return zlib.crc32(text.encode()) & 0xFFFFFFFF


def grid_keys(components, start=0.0, flat=None):
    """Keys on a 1/30 s grid from start to STOP: (time, values, in slopes, out slopes)."""
    grid = [t for t in np.arange(1, 60) / 30.0 if start < t < STOP]
    inner = sorted(rng.choice(grid, size=int(rng.integers(1, 6)), replace=False))
    times = [start] + [float(f32(t)) for t in inner] + [STOP]
    keys = []
    for t in times:
        if flat is not None:
            keys.append((t, list(flat), [0.0] * components, [0.0] * components))
            continue
        keys.append((t, [float(f32(v)) for v in rng.uniform(-3, 3, components)],
                     [float(f32(v)) for v in rng.uniform(-4, 4, components)],
                     [float(f32(v)) for v in rng.uniform(-4, 4, components)]))
    return keys


def json_keys(keys, scalar):
    out = []
    for t, value, slope_in, slope_out in keys:
        pick = (lambda v: v[0]) if scalar else (lambda v: v)
        out.append({"time": t, "value": pick(value), "inSlope": pick(slope_in), "outSlope": pick(slope_out)})
    return out


def component_value(keys, c, t):
    times = [k[0] for k in keys]
    if t <= times[0]:
        return keys[0][1][c]
    i = int(np.searchsorted(times, t, side='right')) - 1
    if i >= len(keys) - 1:
        return keys[-1][1][c]
    spline = CubicHermiteSpline([times[i], times[i + 1]], [keys[i][1][c], keys[i + 1][1][c]],
                                [keys[i][3][c], keys[i + 1][2][c]])
    return float(spline(t))


def make_clip():
    """The description and the model's bindings: (binding, curve kind, per-component value function)."""
    fields = {"m_AnimationType": 2, "m_PositionCurves": [], "m_RotationCurves": [], "m_ScaleCurves": [],
              "m_FloatCurves": [], "m_PPtrCurves": []}
    channels = []

    def add(kind, binding, keys, components, dense=False):
        flat = all(k[1] == keys[0][1] and not any(k[2]) and not any(k[3]) for k in keys)
        part = 2 if flat else (1 if dense else 0)
        channels.append({"binding": binding, "keys": keys, "components": components, "part": part, "kind": kind})

    def transform(list_name, attribute, path, components, dense=False, flat=None):
        keys = grid_keys(components, flat=flat)
        record = {"path": path, "curve": {"m_Curve": json_keys(keys, False)}}
        if dense:
            record["dense"] = RATE
        fields[list_name].append(record)
        add("float", [crc(path), attribute, TRANSFORM, 0, 0], keys, components, dense)

    transform("m_PositionCurves", 1, "Body", 3)
    transform("m_PositionCurves", 1, "Body/Fin", 3, dense=True)
    transform("m_RotationCurves", 2, "Body/Fin", 4)
    transform("m_ScaleCurves", 3, "Body", 3, flat=[2.0, 2.0, 2.0])

    def float_curve(path, class_id, attribute, binding, dense=False, start=0.0, flat=None):
        keys = grid_keys(1, start=start, flat=flat)
        record = {"path": path, "classID": class_id, "attribute": attribute,
                  "curve": {"m_Curve": json_keys(keys, True)}}
        if dense:
            record["dense"] = RATE
        fields["m_FloatCurves"].append(record)
        add("float", binding, keys, 1, dense)

    float_curve("Body", RENDERER, "material._Color.a", [crc("Body"), None, RENDERER, MATERIAL_BINDING, 0])
    for name in ("MotionT.x", "MotionT.z", "MotionQ.y", "MotionQ.w"):
        float_curve("", ANIMATOR, name, [0, crc(name), ANIMATOR, 0, 0])
    float_curve("Body", LIGHT, "m_Intensity", [crc("Body"), crc("m_Intensity"), LIGHT, 0, 0], dense=True)
    float_curve("Body", LIGHT, "m_Range", [crc("Body"), crc("m_Range"), LIGHT, 0, 0], flat=[4.0])
    float_curve("Body/Fin", GAME_OBJECT, "m_IsActive", [crc("Body/Fin"), crc("m_IsActive"), GAME_OBJECT, 0, 0],
                start=0.25)

    table = []

    def reference_curve(path, class_id, attribute, binding, names):
        record = {"path": path, "classID": class_id, "attribute": attribute, "curve": []}
        keys = []
        for t, name in names:
            record["curve"].append({"time": t, "value": name})
            if name not in table:
                table.append(name)
            index = float(table.index(name))
            keys.append((t, [index], [math.inf], [math.inf]))
        fields["m_PPtrCurves"].append(record)
        held = all(k[1] == keys[0][1] for k in keys)
        channels.append({"binding": binding, "keys": keys, "components": 1, "part": 2 if held else 0, "kind": "held"})

    reference_curve("Body", SPRITE_RENDERER, "m_Sprite", [crc("Body"), 0, SPRITE_RENDERER, SPRITE_BINDING, 1],
                    [(0.0, "Ball"), (0.5, "Ring"), (1.25, "Ball"), (STOP, "Ring")])
    reference_curve("Body", RENDERER, "m_Materials.Array.data[0]", [crc("Body"), 0, RENDERER, SLOT_BINDING, 1],
                    [(0.0, "Red")])
    ordered = [c for part in range(3) for c in channels if c["part"] == part]
    return [{"name": "Swim", "fields": fields}], ordered, table


def held_value(keys, t):
    i = max(0, int(np.searchsorted([k[0] for k in keys], t, side='right')) - 1)
    return keys[i][1][0]


def curve_values(ordered, t):
    values = []
    for channel in ordered:
        for c in range(channel["components"]):
            keys = channel["keys"]
            if channel["kind"] == "held":
                values.append(held_value(keys, t))
            elif channel["part"] == 1:
                values.append(dense_value(keys, c, t))
            else:
                values.append(component_value(keys, c, t))
    return values


def dense_value(keys, c, t):
    frames = int(math.ceil(STOP * RATE - 1e-4)) + 1
    x = f32(f32(t) * f32(RATE))
    fraction, whole = np.modf(x)
    a = min(max(int(whole), 0), frames - 1)
    b = min(max(int(whole) + 1, 0), frames - 1)
    sample_a = f32(component_value(keys, c, a / RATE))
    sample_b = f32(component_value(keys, c, b / RATE))
    return float(sample_a + (sample_b - sample_a) * f32(fraction))


def motion(ordered, t):
    values = curve_values(ordered, t)
    names = ["MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"]
    v = [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0]
    index = 0
    for channel in ordered:
        binding = channel["binding"]
        for c in range(channel["components"]):
            if binding[2] == ANIMATOR:
                v[names.index(next(n for n in names if crc(n) == binding[1]))] = values[index]
            index += 1
    q = np.array(v[3:7])
    q = q / np.linalg.norm(q)
    return v[0:3] + list(q)


def write(folder):
    clips, ordered, table = make_clip()
    times = [k / 60.0 for k in range(121)]
    times += list(reversed(times))
    times += [float(t) for t in rng.uniform(0.0, STOP, size=100)]
    times = [float(f32(t)) for t in times]
    counts = [sum(c["components"] for c in ordered if c["part"] == part) for part in range(3)]
    expected = {"bindings": [c["binding"] + [c["components"]] for c in ordered], "table": table,
                "start": 0.0, "stop": STOP, "counts": counts, "rate": RATE,
                "motionStart": motion(ordered, 0.0), "motionStop": motion(ordered, STOP),
                "times": times, "values": [curve_values(ordered, t) for t in times]}
    with open(os.path.join(folder, "clips.json"), "w") as out:
        json.dump(clips, out, indent=1)
    with open(os.path.join(folder, "expected.json"), "w") as out:
        json.dump(expected, out)


def stream_refusals(serialized):
    """Key streams the reader must refuse, each for its reason: (words, curve count, stop, reason)."""
    def word(x):
        return struct.unpack("<I", struct.pack("<f", x))[0]

    key = [0, word(0), word(0), word(0), word(1)]
    cases = [([word(0), 1] + key + [word(3), 0], 1, 2.0, None),
             ([word(0), 1] + key + [word(3)], 1, 2.0, "ends inside a block"),
             ([word(0), 2] + key + [word(3), 0], 1, 2.0, "counts 2 keys"),
             ([word(0), 1, 1] + key[1:] + [word(3), 0], 1, 2.0, "names curve 1 of 1"),
             ([word(1), 0, word(0), 1] + key + [word(3), 0], 1, 2.0, "follows one at"),
             ([word(0), 1] + key + [word(2), 0], 1, 2.0, "no block after the stop time")]
    problems = []
    for words, curves, stop, reason in cases:
        try:
            serialized.decode_key_stream(serialized.Fields(b"", "a crafted stream"), words, curves, stop)
            if reason is not None:
                problems.append("a stream that %s was accepted" % reason)
        except serialized.Invalid as refusal:
            if reason is None or reason not in str(refusal):
                problems.append("a stream refused for %r, expected %r" % (str(refusal), reason))
    return problems


def check(folder, path):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import read_serialized_file as serialized
    with open(path, "rb") as file:
        data = file.read()
    objects, _ = serialized.read(data)
    clips = [serialized.decode_animation_clip(serialized.Fields(data[o["byteStart"]:o["byteStart"] + o["byteSize"]], path))
             for o in objects if o["classID"] == serialized.ANIMATION_CLIP]
    # Each entry of the reference table names an asset of the same file by its path ID.
    clip = next(c for c in clips if c["name"] == "Swim")
    with open(os.path.join(folder, "expected.json")) as file:
        expected = json.load(file)
    muscle = clip["muscle"]
    problems = []
    counts = [muscle["streamed"]["curveCount"], muscle["dense"]["curveCount"], len(muscle["constants"])]
    if counts != expected["counts"]:
        problems.append("curve counts %s, expected %s" % (counts, expected["counts"]))
    bindings = clip["genericBindings"]
    if len(bindings) != len(expected["bindings"]):
        problems.append("%d bindings, expected %d" % (len(bindings), len(expected["bindings"])))
    for got, want in zip(bindings, expected["bindings"]):
        path_hash, attribute, _, class_id, custom, pptr = got
        if [path_hash, class_id, custom, pptr] != [want[0], want[2], want[3], want[4]] or \
                (want[1] is not None and attribute != want[1]):
            problems.append("binding %s, expected %s" % (got, want))
    names = []
    for file_id, path_id in clip["pptrCurveMapping"]:
        target = next((o for o in objects if file_id == 0 and o["pathID"] == path_id), None)
        names.append(None if target is None else
                     serialized.Fields(data[target["byteStart"]:target["byteStart"] + target["byteSize"]], path).string())
    if names != expected["table"]:
        problems.append("a reference table of %s, expected %s" % (names, expected["table"]))
    for name, x in (("motionStart", muscle["motionStartX"]), ("motionStop", muscle["motionStopX"])):
        got = list(x[0:3]) + list(x[4:8])
        if max(abs(a - b) for a, b in zip(got, expected[name])) > 1e-5:
            problems.append("%s %s, expected %s" % (name, got, expected[name]))
    if (muscle["startTime"], muscle["stopTime"]) != (expected["start"], expected["stop"]):
        problems.append("times %s, expected %s" % ((muscle["startTime"], muscle["stopTime"]),
                                                    (expected["start"], expected["stop"])))
    for t, want in zip(expected["times"], expected["values"]):
        got = serialized.evaluate_muscle_clip(muscle, t)
        worst = max(abs(a - b) / max(1.0, abs(b)) for a, b in zip(got, want))
        if worst > 1e-5:
            problems.append("at %r: %s, expected %s" % (t, got, want))
            break
    problems += stream_refusals(serialized)
    for problem in problems:
        print("MISMATCH: " + problem)
    if not problems:
        print("ok: the built clip holds the model's %d bindings and values at %d times"
              % (len(bindings), len(expected["times"])))
    return 1 if problems else 0


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    else:
        print(__doc__)
        sys.exit(2)
