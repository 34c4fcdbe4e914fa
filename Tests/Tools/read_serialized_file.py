#!/usr/bin/env python3
"""Independent reader of the serialized-file container written by the data builder.

Parses each file with nothing but the standard library and checks it against what the player
expects of the files the project writes: format 9, engine version "4.3.1f1", target platform 9,
no type trees, an object table in ascending unique path IDs whose objects lie inside the object
data, start on absolute 8-byte boundaries and do not overlap, zero bytes in every gap between
the metadata, the objects and the file end, and externals named by path.

A file with a "<file>.manifest.json" beside it (the engine reader's view of the file) must agree
with it entry for entry. With --pattern, the bytes of every object must be the sample pattern
(byte i of the object with path ID p is (p * 31 + i) mod 256). With --expect-invalid every file
given must be rejected instead. With --data-folder every argument is a Data folder the data
builder wrote: besides each file, the set of files, the managers of "mainData", the preload data
of the shared-asset files, the built-in resources at their fixed local IDs, every external, and
the game objects, transforms, resource manager, animation clips and avatars, decoded from their bytes, are checked, with
every reference they hold resolved to an object of the right class; the script manager's assembly
list (the engine's first, the game's from index 2, each present in the folder's Managed folder when
there is one), its scripts, and the script of every script component, which the manager must list.

A resource companion ("<file>.resS", the bytes of the file's streamed sound clips) is not a
container: in a Data folder the stream-from-file clips of its file must hold it whole, one after
another, each where its clip says. With --resource-companions only that is checked of each folder
(besides each container file); --streamed-clip names a clip that must stream from one.

Arguments are files or folders (every file in a folder except manifests). Exit status 0 when
every file came out as expected.
"""

import re
import argparse
import json
import math
import os
import struct
import sys

HEADER_SIZE = 20
FORMAT = 9
ENGINE_VERSION = b"4.3.1f1"
TARGET_PLATFORM = 9
OBJECT_ALIGNMENT = 8


class Invalid(Exception):
    pass


class Cursor:
    def __init__(self, data, start, end):
        self.data = data
        self.position = start
        self.end = end

    def take(self, size, what):
        if self.end - self.position < size:
            raise Invalid("%s needs %d bytes at offset %d but the metadata ends at %d"
                          % (what, size, self.position, self.end))
        value = self.data[self.position:self.position + size]
        self.position += size
        return value

    def u32(self, what):
        return struct.unpack("<I", self.take(4, what))[0]

    def i32(self, what):
        return struct.unpack("<i", self.take(4, what))[0]

    def u16(self, what):
        return struct.unpack("<H", self.take(2, what))[0]

    def string(self, what):
        terminator = self.data.find(b"\0", self.position, self.end)
        if terminator < 0:
            raise Invalid("%s at offset %d has no terminator before the metadata ends at %d"
                          % (what, self.position, self.end))
        value = self.data[self.position:terminator]
        self.position = terminator + 1
        return value


def read(data):
    """Returns (objects, externals) of a valid file, raises Invalid otherwise."""
    if len(data) < HEADER_SIZE:
        raise Invalid("%d bytes cannot hold the %d-byte header" % (len(data), HEADER_SIZE))
    metadata_size, file_size, version, data_offset = struct.unpack(">IIII", data[0:16])
    endianness = data[16]
    if version != FORMAT:
        raise Invalid("format version %d, expected %d" % (version, FORMAT))
    if endianness != 0:
        raise Invalid("endianness byte %d, expected 0 (little-endian)" % endianness)
    if data[17:20] != b"\0\0\0":
        raise Invalid("reserved header bytes are not zero")
    if file_size != len(data):
        raise Invalid("header gives a file size of %d, the file has %d bytes"
                      % (file_size, len(data)))
    metadata_end = HEADER_SIZE + metadata_size
    if metadata_end > file_size:
        raise Invalid("metadata of %d bytes runs past the file end" % metadata_size)
    if data_offset < metadata_end or data_offset > file_size:
        raise Invalid("data offset %d lies outside [%d, %d]" % (data_offset, metadata_end, file_size))
    if data_offset % OBJECT_ALIGNMENT != 0:
        raise Invalid("data offset %d is not a multiple of %d" % (data_offset, OBJECT_ALIGNMENT))

    cursor = Cursor(data, HEADER_SIZE, metadata_end)
    engine_version = cursor.string("the engine version")
    if engine_version != ENGINE_VERSION:
        raise Invalid("engine version %r, expected %r" % (engine_version, ENGINE_VERSION))
    platform = cursor.i32("the target platform")
    if platform != TARGET_PLATFORM:
        raise Invalid("target platform %d, expected %d" % (platform, TARGET_PLATFORM))
    type_trees = cursor.u32("the type-tree count")
    if type_trees != 0:
        raise Invalid("%d type trees, expected none" % type_trees)
    long_ids = cursor.u32("the identifier width") != 0
    count = cursor.u32("the object count")
    entry_size = (8 if long_ids else 4) + 16
    if count * entry_size > cursor.end - cursor.position:
        raise Invalid("%d object entries cannot fit the %d bytes left of the metadata"
                      % (count, cursor.end - cursor.position))

    objects = []
    for index in range(count):
        if long_ids:
            path_id = struct.unpack("<q", cursor.take(8, "a path ID"))[0]
        else:
            path_id = cursor.i32("a path ID")
        start = cursor.u32("a byte start")
        size = cursor.u32("a byte size")
        type_id = cursor.i32("a type ID")
        class_id = cursor.u16("a class ID")
        destroyed = cursor.u16("a destroyed flag")
        where = "object %d (path ID %d)" % (index, path_id)
        if path_id == 0:
            raise Invalid("%s: path ID 0 is the null reference" % where)
        if objects and path_id <= objects[-1]["pathID"]:
            raise Invalid("%s: path IDs must be ascending and unique, %d follows %d"
                          % (where, path_id, objects[-1]["pathID"]))
        absolute = data_offset + start
        if absolute + size > file_size:
            raise Invalid("%s: bytes %d to %d run past the file end at %d"
                          % (where, absolute, absolute + size, file_size))
        if absolute % OBJECT_ALIGNMENT != 0:
            raise Invalid("%s: data starts at %d, not on an %d-byte boundary"
                          % (where, absolute, OBJECT_ALIGNMENT))
        if destroyed != 0:
            raise Invalid("%s: marked destroyed in a built file" % where)
        objects.append({"pathID": path_id, "byteStart": absolute, "byteSize": size,
                        "typeID": 1011 if type_id == 1012 else type_id,
                        "classID": 1011 if class_id == 1012 else class_id,
                        "isDestroyed": destroyed})

    by_start = sorted(objects, key=lambda o: o["byteStart"])
    for before, after in zip(by_start, by_start[1:]):
        if before["byteStart"] + before["byteSize"] > after["byteStart"]:
            raise Invalid("objects with path IDs %d and %d overlap"
                          % (before["pathID"], after["pathID"]))

    # Whatever no object holds, from the end of the metadata to the end of the file, is zero: a
    # writer that leaves other bytes there leaks memory or time into the file.
    held_end = metadata_end
    for info in by_start + [{"pathID": None, "byteStart": file_size, "byteSize": 0}]:
        gap = data[held_end:info["byteStart"]]
        if gap.strip(b"\0"):
            offset = held_end + next(index for index, byte in enumerate(gap) if byte != 0)
            raise Invalid("byte %d, in the gap of %d bytes before %s, is %d, not zero"
                          % (offset, len(gap),
                             "the file end" if info["pathID"] is None else "path ID %d" % info["pathID"],
                             data[offset]))
        held_end = max(held_end, info["byteStart"] + info["byteSize"])

    external_count = cursor.u32("the external count")
    if external_count > cursor.end - cursor.position:
        raise Invalid("%d externals cannot fit the %d bytes left of the metadata"
                      % (external_count, cursor.end - cursor.position))
    externals = []
    for index in range(external_count):
        cursor.string("the leading string of external %d" % index)
        cursor.take(16, "the GUID of external %d" % index)
        cursor.i32("the type of external %d" % index)
        name = cursor.string("the path name of external %d" % index)
        if not name:
            raise Invalid("external %d has an empty path name" % index)
        externals.append(name.decode("utf-8"))
    cursor.string("the last metadata string")
    if cursor.position != metadata_end:
        raise Invalid("%d bytes of the metadata are left unread" % (metadata_end - cursor.position))
    return objects, externals


def check_manifest(path, objects, externals):
    with open(path + ".manifest.json", "r", encoding="utf-8") as manifest_file:
        manifest = json.load(manifest_file)
    if manifest["targetPlatform"] != TARGET_PLATFORM:
        raise Invalid("the engine read target platform %d" % manifest["targetPlatform"])
    if manifest["objects"] != objects:
        for index, (mine, engine) in enumerate(zip(objects, manifest["objects"])):
            if mine != engine:
                raise Invalid("object %d: this reader has %s, the engine %s" % (index, mine, engine))
        raise Invalid("this reader has %d objects, the engine %d"
                      % (len(objects), len(manifest["objects"])))
    if manifest["externals"] != externals:
        raise Invalid("externals: this reader has %s, the engine %s"
                      % (externals, manifest["externals"]))


def check_pattern(data, objects):
    for info in objects:
        start = info["byteStart"]
        expected = bytes((info["pathID"] * 31 + i) % 256 for i in range(info["byteSize"]))
        if data[start:start + info["byteSize"]] != expected:
            raise Invalid("the bytes of path ID %d are not its own" % info["pathID"])


class Fields:
    """Little-endian fields of one object, in the forms the engine's write transfer uses."""

    def __init__(self, data, what):
        self.data = data
        self.position = 0
        self.what = what

    def take(self, size):
        if len(self.data) - self.position < size:
            raise Invalid("%s: a field runs past the object's %d bytes" % (self.what, len(self.data)))
        value = self.data[self.position:self.position + size]
        self.position += size
        return value

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u8(self):
        return self.take(1)[0]

    def floats(self, count):
        return struct.unpack("<%df" % count, self.take(4 * count))

    def align(self):
        self.position += (4 - self.position % 4) % 4

    def count(self, element_size):
        value = self.i32()
        if value < 0 or value * element_size > len(self.data) - self.position:
            raise Invalid("%s: a count of %d cannot fit the object" % (self.what, value))
        return value

    def string(self):
        text = self.take(self.count(1)).decode("utf-8")
        self.align()
        return text

    def reference(self):
        return (self.i32(), self.i32())

    def end(self):
        if self.position != len(self.data):
            raise Invalid("%s: %d bytes are left after the last field"
                          % (self.what, len(self.data) - self.position))


GAME_OBJECT = 1
TRANSFORM = 4
MONO_MANAGER = 116
ENGINE_ASSEMBLY = "VortaEngine.dll"
RESOURCE_MANAGER = 147
PRELOAD_DATA = 150
BUILD_SETTINGS = 141
GLOBAL_GAME_MANAGERS = {129, 13, 78, 11, 94, 116, 30, 5, 98, 55, 141, 47, 147, 149, 155, 126, 19}
PRELOADED_MANAGERS = {129: "PlayerSettings", 13: "InputManager", 141: "BuildSettings",
                      30: "GraphicsSettings", 47: "QualitySettings"}
BUILTIN_RESOURCE_FILE = "vorta default resources"
BUILTIN_RESOURCE_PATH = "library/vorta default resources"
SHADER, TEXTURE2D, MATERIAL, FONT, MESH, MONO_BEHAVIOUR, MONO_SCRIPT = 48, 28, 21, 128, 43, 114, 115
AUDIO_CLIP = 83
STREAM_FROM_FILE = 2
# A file's streamed sound bytes, one clip after another, are held in a companion of this suffix.
RESOURCE_SUFFIX = ".resS"
# Shaders: only those whose role a project shader fills (depth, depth-normals, blit copy, text,
# sprites, GUI textures, the pre-pass lighting, shadow collection and depth-normals combine, flares,
# halos); the others (the shadow blurs, the clear) stay out of the file, as no path draws with them.
BUILTIN_RESOURCES = dict(
    [(local_id, SHADER) for local_id in (61, 62, 66, 9000, 9001, 9002, 9003, 10101, 10753, 63, 65, 64, 102, 105)]
    + [(local_id, TEXTURE2D) for local_id in [10001, 10103, 10401, 10402, 10411] + list(range(11001, 11027))]
    + [(10100, MATERIAL), (10754, MATERIAL), (10102, FONT)]
    + [(local_id, MESH) for local_id in [10200] + list(range(10202, 10214))]
    + [(11000, MONO_BEHAVIOUR), (11998, MONO_SCRIPT), (11999, MONO_SCRIPT), (12000, MONO_SCRIPT),
       (12001, MONO_SCRIPT)])


def decode_game_object(fields):
    components = [(fields.i32(), fields.reference()) for _ in range(fields.count(12))]
    layer = fields.u32()
    name = fields.string()
    tag = fields.u16()
    active = fields.u8()
    fields.end()
    return {"components": components, "layer": layer, "name": name, "tag": tag, "active": active}


def decode_audio_clip(fields, has_resource):
    """A sound clip; a stream-from-file clip of a file with a resource companion holds the place of
    its bytes there (offset, size) in place of the bytes."""
    name = fields.string()
    fields.i32()  # format
    kind = fields.i32()
    fields.u8()  # 3-D
    fields.u8()  # hardware
    fields.align()
    load_type = fields.i32()
    resource = None
    if load_type == STREAM_FROM_FILE and has_resource:
        size = fields.u32()
        resource = (fields.u32(), size)
    else:
        fields.take(fields.count(1))
        fields.align()
    fields.end()
    return {"name": name, "type": kind, "loadType": load_type, "resource": resource}


ANIMATION_CLIP = 74
# A fixed array of the muscle clip is stored with its capacity as count.
MUSCLE_CAPACITIES = {"goals": 4, "hand": 20, "body": 52, "indices": 134}


def decode_curve_keys(fields, floats_per_key):
    keys = [fields.floats(floats_per_key) for _ in range(fields.count(4 * floats_per_key))]
    pre, post = fields.i32(), fields.i32()
    times = [key[0] for key in keys]
    if times != sorted(times) or any(value != value for key in keys for value in key):
        raise Invalid("%s: a curve's keys are out of time order or hold NaN" % fields.what)
    return {"keys": keys, "pre": pre, "post": post}


def decode_packed(fields, with_range, with_bits):
    count = fields.u32()
    value_range = start = None
    if with_range:
        value_range, start = fields.floats(2)
    data = fields.take(fields.count(1))
    fields.align()
    bits = 32
    if with_bits:
        bits = fields.u8()
        fields.align()
    if bits > 32 or len(data) < (count * bits + 7) // 8:
        raise Invalid("%s: a packed vector of %d items of %d bits holds %d bytes" % (fields.what, count, bits, len(data)))
    return {"count": count, "range": value_range, "start": start, "bits": bits}


def decode_fixed(fields, element_floats, capacity, what):
    count = fields.count(4 * element_floats)
    if count != capacity:
        raise Invalid("%s: the muscle clip's %s array is stored with %d entries, not its %d" % (fields.what, what, count, capacity))
    return [fields.floats(element_floats) for _ in range(count)]


def decode_key_stream(fields, words, curve_count, stop):
    """The streamed clip's blocks: (time, [(curve, c3, c2, c1, c0)]), in time order, inside the
    words, each curve index below the curve count, the last block after the stop time."""
    blocks = []
    position = 0
    while position < len(words):
        if len(words) - position < 2:
            raise Invalid("%s: the muscle clip's key stream ends inside a block at word %d" % (fields.what, position))
        time = struct.unpack("<f", struct.pack("<I", words[position]))[0]
        count = struct.unpack("<i", struct.pack("<I", words[position + 1]))[0]
        if count < 0 or count * 5 > len(words) - position - 2:
            raise Invalid("%s: a block of the key stream at word %d counts %d keys" % (fields.what, position, count))
        if time != time or (blocks and time < blocks[-1][0]):
            raise Invalid("%s: the key stream's block at %r follows one at %r" % (fields.what, time,
                                                                               blocks[-1][0] if blocks else None))
        keys = []
        for k in range(count):
            at = position + 2 + 5 * k
            curve = struct.unpack("<i", struct.pack("<I", words[at]))[0]
            if not 0 <= curve < curve_count:
                raise Invalid("%s: a key of the block at %r names curve %d of %d" % (fields.what, time, curve, curve_count))
            keys.append((curve,) + struct.unpack("<4f", struct.pack("<4I", *words[at + 1:at + 5])))
        blocks.append((time, keys))
        position += 2 + 5 * count
    if curve_count and (not blocks or not blocks[-1][0] > stop):
        raise Invalid("%s: the key stream has no block after the stop time %r" % (fields.what, stop))
    return blocks


def decode_muscle_clip(fields):
    """The muscle clip whole: its delta pose (body root, goals, muscles), start and foot start and
    motion transforms (each t, q, s as four floats), the three parts of its clip (the key stream
    as blocks), the binding ids, times, the humanoid curve index and the start and stop values,
    with every count and index checked against the curves the clip holds."""
    delta = {"rootX": fields.floats(12)}
    fields.floats(4 + 4)  # look-at position and weight
    delta["goals"] = decode_fixed(fields, 14, MUSCLE_CAPACITIES["goals"], "goal")
    delta["hands"] = []
    for _ in range(2):
        fields.floats(12)
        delta["hands"].append([v[0] for v in decode_fixed(fields, 1, MUSCLE_CAPACITIES["hand"], "hand")])
        fields.floats(4)
    delta["dof"] = [v[0] for v in decode_fixed(fields, 1, MUSCLE_CAPACITIES["body"], "degree-of-freedom")]
    start_x, left_foot_x, right_foot_x = fields.floats(12), fields.floats(12), fields.floats(12)
    motion_start, motion_stop = fields.floats(12), fields.floats(12)
    fields.floats(4)  # average speed
    word_count = fields.count(4)
    words = struct.unpack("<%dI" % word_count, fields.take(4 * word_count))
    streamed_curves = fields.u32()
    frame_count = fields.i32()
    dense_curves = fields.u32()
    rate, begin = fields.floats(2)
    samples = fields.floats(fields.count(4))
    constants = fields.floats(fields.count(4))
    binding_ids = [struct.unpack("<4I", fields.take(16))[0] for _ in range(fields.count(16))]
    start, stop = fields.floats(6)[0:2]
    if fields.count(4) != MUSCLE_CAPACITIES["indices"]:
        raise Invalid("%s: the muscle clip's index array is not stored with its %d entries"
                      % (fields.what, MUSCLE_CAPACITIES["indices"]))
    indices = [fields.i32() for _ in range(MUSCLE_CAPACITIES["indices"])]
    deltas = [fields.floats(2) for _ in range(fields.count(8))]
    flags = fields.take(10)
    fields.align()
    blocks = decode_key_stream(fields, words, streamed_curves, stop)
    curves = streamed_curves + dense_curves + len(constants)
    if frame_count < 0 or (dense_curves and frame_count == 0) or len(samples) != frame_count * dense_curves:
        raise Invalid("%s: the dense clip holds %d samples for %d frames of %d curves"
                      % (fields.what, len(samples), frame_count, dense_curves))
    if rate != rate or rate in (float("inf"), float("-inf")):
        raise Invalid("%s: the dense clip's rate %r is not a finite number" % (fields.what, rate))
    if len(binding_ids) != curves or len(deltas) != curves:
        raise Invalid("%s: the muscle clip names %d values and %d start and stop pairs for %d curves"
                      % (fields.what, len(binding_ids), len(deltas), curves))
    if any(not -1 <= index < curves for index in indices):
        raise Invalid("%s: the humanoid curve index names a curve outside the %d" % (fields.what, curves))
    return {"deltaPose": delta, "startX": start_x, "leftFootStartX": left_foot_x, "rightFootStartX": right_foot_x,
            "motionStartX": motion_start, "motionStopX": motion_stop, "startTime": start, "stopTime": stop,
            "streamed": {"curveCount": streamed_curves, "blocks": blocks},
            "dense": {"frameCount": frame_count, "curveCount": dense_curves, "rate": rate, "begin": begin,
                      "samples": samples},
            "constants": constants, "bindingIDs": binding_ids, "indices": indices, "deltas": deltas,
            "loopTime": flags[1] & 1}


def evaluate_muscle_clip(muscle, time):
    """Every curve's value at the time, as the runtime reads the clip: the streamed curves from the
    last key of each at or before it, the dense ones between the frames about it, the constants."""
    f32 = lambda x: struct.unpack("<f", struct.pack("<f", x))[0]  # noqa: E731
    streamed = muscle["streamed"]
    caches = [(0.0, 0.0, 0.0, 0.0, 0.0)] * streamed["curveCount"]
    for block_time, keys in streamed["blocks"]:
        if not block_time <= time:
            break
        for curve, c3, c2, c1, c0 in keys:
            caches[curve] = (block_time, c3, c2, c1, c0)
    values = []
    for key_time, c3, c2, c1, c0 in caches:
        d = f32(time - key_time)
        values.append(f32(f32(f32(f32(f32(c3 * d) + c2) * d + c1) * d) + c0))
    dense = muscle["dense"]
    if dense["curveCount"]:
        x = f32(f32(time - dense["begin"]) * dense["rate"])
        fraction, whole = math.modf(x)
        last = dense["frameCount"] - 1
        a, b = min(max(int(whole), 0), last), min(max(int(whole) + 1, 0), last)
        for j in range(dense["curveCount"]):
            sample_a = dense["samples"][a * dense["curveCount"] + j]
            sample_b = dense["samples"][b * dense["curveCount"] + j]
            values.append(f32(sample_a + f32(f32(sample_b - sample_a) * f32(fraction))))
    return values + list(muscle["constants"])


def decode_animation_clip(fields):
    """A clip by its stored table: curves by kind, the packed rotations, the muscle clip with its
    fixed arrays at their capacities, the bindings and the events in time order."""
    name = fields.string()
    animation_type = fields.i32()
    compressed = fields.u8()
    fields.u8()
    fields.align()
    rotations = []
    for _ in range(fields.count(16)):
        rotations.append(dict(decode_curve_keys(fields, 13), path=fields.string()))
    packed = []
    for _ in range(fields.count(24)):
        path = fields.string()
        times = decode_packed(fields, False, True)
        values = decode_packed(fields, False, False)
        slopes = decode_packed(fields, True, True)
        fields.i32()
        fields.i32()
        if values["count"] != times["count"] or slopes["count"] not in (4 * times["count"], 8 * times["count"]):
            raise Invalid("%s: compressed curve %r has %d times, %d values and %d slopes"
                          % (fields.what, path, times["count"], values["count"], slopes["count"]))
        packed.append({"path": path, "keys": times["count"]})
    if compressed and rotations:
        raise Invalid("%s: a compressed clip stores plain rotation curves" % fields.what)
    if not compressed and packed:
        raise Invalid("%s: an uncompressed clip stores compressed rotation curves" % fields.what)
    vectors = {}
    for kind in ("position", "scale"):
        vectors[kind] = [dict(decode_curve_keys(fields, 10), path=fields.string()) for _ in range(fields.count(16))]
    float_curves = []
    for _ in range(fields.count(28)):
        curve = decode_curve_keys(fields, 4)
        curve.update(attribute=fields.string(), path=fields.string(), classID=fields.i32(), script=fields.reference())
        float_curves.append(curve)
    pptr_curves = []
    for _ in range(fields.count(28)):
        keys = [(fields.floats(1)[0], fields.reference()) for _ in range(fields.count(12))]
        pptr_curves.append({"keys": keys, "attribute": fields.string(), "path": fields.string(),
                            "classID": fields.i32(), "script": fields.reference()})
    sample_rate = fields.floats(1)[0]
    wrap_mode = fields.i32()
    fields.floats(6)
    muscle_size = fields.u32()
    muscle = decode_muscle_clip(fields)
    bindings = []
    for _ in range(fields.count(20)):
        bindings.append((fields.u32(), fields.u32(), fields.reference(), fields.u16(), fields.u8(), fields.u8()))
    mapping = [fields.reference() for _ in range(fields.count(8))]
    events = []
    for _ in range(fields.count(28)):
        time = fields.floats(1)[0]
        function_name = fields.string()
        data = fields.string()
        events.append({"time": time, "functionName": function_name, "data": data, "object": fields.reference(),
                       "float": fields.floats(1)[0], "int": fields.i32(), "options": fields.i32()})
    fields.end()
    if [e["time"] for e in events] != sorted(e["time"] for e in events):
        raise Invalid("%s: the clip's events are out of time order" % fields.what)
    return {"name": name, "animationType": animation_type, "compressed": bool(compressed),
            "rotationCurves": rotations, "compressedRotationCurves": packed, "positionCurves": vectors["position"],
            "scaleCurves": vectors["scale"], "floatCurves": float_curves, "pptrCurves": pptr_curves,
            "sampleRate": sample_rate, "wrapMode": wrap_mode, "muscleClipSize": muscle_size, "muscle": muscle,
            "genericBindings": bindings, "pptrCurveMapping": mapping, "events": events}


def animation_clips_in_file(path):
    """Every animation clip of the serialized file at the path, decoded, in table order."""
    with open(path, "rb") as file:
        data = file.read()
    objects, _ = read(data)
    return [decode_animation_clip(Fields(data[o["byteStart"]:o["byteStart"] + o["byteSize"]], path))
            for o in objects if o["classID"] == ANIMATION_CLIP]


ANIMATION = 111
# Stored culling types: 0 always animate, 1 only while a renderer of the hierarchy is visible.
ANIMATION_CULLING_TYPES = (0, 1)

AVATAR = 90
BODY_BONE_COUNT = 24
HAND_BONE_COUNT = 15


def decode_index_table(fields, capacity, bound, what):
    """A fixed table stored with its capacity as count, each entry -1 or below the bound."""
    if fields.count(4) != capacity:
        raise Invalid("%s: the avatar's %s table is not stored with its %d entries" % (fields.what, what, capacity))
    entries = [fields.i32() for _ in range(capacity)]
    check_indices(fields, entries, bound, what)
    return entries


def check_indices(fields, entries, bound, what):
    for i, entry in enumerate(entries):
        if entry < -1 or entry >= bound:
            raise Invalid("%s: the avatar's %s entry %d is %d, outside the %d it indexes" % (fields.what, what, i, entry, bound))


def decode_skeleton(fields, what):
    nodes = [(fields.i32(), fields.i32()) for _ in range(fields.count(8))]
    ids = [fields.u32() for _ in range(fields.count(4))]
    axes = fields.count(4 * (4 * 5 + 2))
    fields.floats(axes * 22)
    if len(ids) != len(nodes):
        raise Invalid("%s: the avatar's %s has %d nodes but %d identifiers" % (fields.what, what, len(nodes), len(ids)))
    for i, (parent, axes_id) in enumerate(nodes):
        if parent >= i or parent < -1 or (i > 0 and parent < 0) or axes_id < -1 or axes_id >= axes:
            raise Invalid("%s: the avatar's %s node %d has the parent %d and axes %d of %d"
                          % (fields.what, what, i, parent, axes_id, axes))
    return {"parents": [parent for parent, _ in nodes], "ids": ids, "axes": axes}


def decode_pose(fields, node_count, what):
    count = fields.count(48)
    fields.floats(12 * count)
    if count not in (0, node_count):
        raise Invalid("%s: the avatar's %s holds %d transforms for %d nodes" % (fields.what, what, count, node_count))
    return count


def decode_human(fields):
    fields.floats(12)  # the reference root
    skeleton = decode_skeleton(fields, "human skeleton")
    nodes = len(skeleton["parents"])
    decode_pose(fields, nodes, "human pose")
    hands = [decode_index_table(fields, HAND_BONE_COUNT, nodes, side + " hand") for side in ("left", "right")]
    handles = fields.count(56)
    fields.take(56 * handles)
    colliders = fields.count(80)
    fields.take(80 * colliders)
    bones = decode_index_table(fields, BODY_BONE_COUNT, nodes, "human bone")
    if fields.count(4) != BODY_BONE_COUNT:
        raise Invalid("%s: the avatar's mass table is not stored with its %d entries" % (fields.what, BODY_BONE_COUNT))
    masses = fields.floats(BODY_BONE_COUNT)
    decode_index_table(fields, BODY_BONE_COUNT, colliders, "collider")
    scale = fields.floats(8)[0]
    has_hands = (fields.u8(), fields.u8())
    fields.align()
    return {"skeleton": skeleton, "bones": bones, "hands": hands, "masses": masses, "scale": scale,
            "hasHands": has_hands}


def decode_avatar(fields):
    """The avatar whole: its constant (skeletons, poses, the human, the maps between them, the
    root-motion chain) with every count and index checked, and its name table in ascending order."""
    name = fields.string()
    fields.u32()  # the constant's size in memory
    skeleton = decode_skeleton(fields, "skeleton")
    nodes = len(skeleton["parents"])
    decode_pose(fields, nodes, "reference pose")
    decode_pose(fields, nodes, "default pose")
    name_ids = [fields.u32() for _ in range(fields.count(4))]
    if len(name_ids) not in (0, nodes):
        raise Invalid("%s: the avatar names %d of its %d nodes" % (fields.what, len(name_ids), nodes))
    human = decode_human(fields)
    human_nodes = len(human["skeleton"]["parents"])
    human_map = [fields.i32() for _ in range(fields.count(4))]
    reverse_map = [fields.i32() for _ in range(fields.count(4))]
    check_indices(fields, human_map, nodes, "human skeleton map")
    check_indices(fields, reverse_map, human_nodes, "reverse map")
    root_motion = fields.i32()
    fields.floats(12)
    chain = decode_skeleton(fields, "root-motion skeleton")
    decode_pose(fields, len(chain["parents"]), "root-motion pose")
    chain_map = [fields.i32() for _ in range(fields.count(4))]
    check_indices(fields, chain_map, nodes, "root-motion map")
    if root_motion < -1 or root_motion >= nodes:
        raise Invalid("%s: the avatar's root-motion bone is node %d of %d" % (fields.what, root_motion, nodes))
    names = {}
    for _ in range(fields.count(8)):
        identifier = fields.u32()
        text = fields.string()
        if names and identifier <= max(names):
            raise Invalid("%s: the avatar's name table is not in ascending identifier order at %d" % (fields.what, identifier))
        names[identifier] = text
    fields.end()
    for identifier in skeleton["ids"]:
        if identifier not in names:
            raise Invalid("%s: the avatar's node identifier %d has no name" % (fields.what, identifier))
    return {"name": name, "nodes": nodes, "humanNodes": human_nodes, "human": human_nodes > 0,
            "hipsNode": human["bones"][0], "rootMotion": root_motion, "names": names}



def decode_animation(fields):
    """The legacy animation component: its default clip, its clips, wrap mode, play and physics
    flags and culling type."""
    owner = fields.reference()
    enabled = fields.u8()
    fields.align()
    clip = fields.reference()
    clips = [fields.reference() for _ in range(fields.count(8))]
    wrap_mode = fields.i32()
    play_automatically = fields.u8()
    animate_physics = fields.u8()
    fields.align()
    culling_type = fields.i32()
    fields.end()
    if culling_type not in ANIMATION_CULLING_TYPES:
        raise Invalid("%s: culling type %d is stored" % (fields.what, culling_type))
    return {"gameObject": owner, "enabled": enabled, "clip": clip, "clips": clips, "wrapMode": wrap_mode,
            "playAutomatically": play_automatically, "animatePhysics": animate_physics, "cullingType": culling_type}


def decode_transform(fields):
    owner = fields.reference()
    rotation = fields.floats(4)
    position = fields.floats(3)
    scale = fields.floats(3)
    children = [fields.reference() for _ in range(fields.count(8))]
    father = fields.reference()
    fields.end()
    return {"gameObject": owner, "rotation": rotation, "position": position, "scale": scale,
            "children": children, "father": father}


def decode_build_settings(fields):
    levels = [fields.string() for _ in range(fields.count(4))]
    flags = fields.take(14)
    fields.align()
    version = fields.string()
    fields.string()
    hashes = [(fields.i32(), fields.u32()) for _ in range(fields.count(8))]
    fields.end()
    return {"levels": levels, "flags": flags, "version": version, "hashes": hashes}


def decode_preload_data(fields):
    name = fields.string()
    assets = [fields.reference() for _ in range(fields.count(8))]
    fields.end()
    return {"name": name, "assets": assets}


def decode_resource_manager(fields):
    container = [(fields.string(), fields.reference()) for _ in range(fields.count(12))]
    dependencies = []
    for _ in range(fields.count(12)):
        asset = fields.reference()
        dependencies.append((asset, [fields.reference() for _ in range(fields.count(8))]))
    fields.end()
    return {"container": container, "dependentAssets": dependencies}


def decode_mono_script(fields):
    name = fields.string()
    execution_order = fields.i32()
    properties_hash = fields.u32()
    class_name = fields.string()
    namespace = fields.string()
    assembly = fields.string()
    editor_script = fields.u8()
    fields.align()
    fields.end()
    return {"name": name, "executionOrder": execution_order, "propertiesHash": properties_hash,
            "className": class_name, "namespace": namespace, "assembly": assembly, "editorScript": editor_script}


def decode_mono_behaviour(fields):
    """The engine part; the script's own fields follow and are returned as bytes."""
    owner = fields.reference()
    enabled = fields.u8()
    fields.align()
    script = fields.reference()
    name = fields.string()
    return {"gameObject": owner, "enabled": enabled, "script": script, "name": name,
            "scriptFields": fields.take(len(fields.data) - fields.position)}


def decode_mono_manager(fields):
    scripts = [fields.reference() for _ in range(fields.count(8))]
    assemblies = [fields.string() for _ in range(fields.count(4))]
    fields.end()
    return {"scripts": scripts, "assemblies": assemblies}


def assembly_file_of(name):
    """An assembly named by file name or by display name ("Assembly-CSharp, Version=...")."""
    return name if name.endswith(".dll") else name.split(",")[0].strip() + ".dll"


class DataFolder:
    def __init__(self, folder):
        self.folder = folder
        self.files = {}
        self.resources = {}
        self.streamed_clips = 0
        self.streamed_names = set()
        self.avatars = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and name.endswith(RESOURCE_SUFFIX):
                with open(path, "rb") as file:
                    self.resources[name[:-len(RESOURCE_SUFFIX)]] = file.read()
            elif os.path.isfile(path) and not name.endswith(".manifest.json"):
                with open(path, "rb") as file:
                    data = file.read()
                try:
                    objects, externals = read(data)
                except Invalid as problem:
                    raise Invalid("%s: %s" % (name, problem))
                self.files[name] = {"data": data, "externals": externals,
                                    "objects": {info["pathID"]: info for info in objects}}

    def file_of_external(self, name):
        wanted = BUILTIN_RESOURCE_FILE if name.lower() == BUILTIN_RESOURCE_PATH else name
        if wanted not in self.files:
            raise Invalid("external %r names no file of the folder" % name)
        return wanted

    def resolve(self, file_name, reference, class_ids, what):
        """The (file, object) a non-null reference of the file names; it must be of one of the classes."""
        file_id, path_id = reference
        if path_id == 0:
            raise Invalid("%s: %s is the null reference" % (file_name, what))
        externals = self.files[file_name]["externals"]
        if file_id < 0 or file_id > len(externals):
            raise Invalid("%s: %s has file ID %d but the file has %d externals"
                          % (file_name, what, file_id, len(externals)))
        target = file_name if file_id == 0 else self.file_of_external(externals[file_id - 1])
        info = self.files[target]["objects"].get(path_id)
        if info is None:
            raise Invalid("%s: %s names path ID %d, which %s does not hold" % (file_name, what, path_id, target))
        if class_ids is not None and info["classID"] not in class_ids:
            raise Invalid("%s: %s names class %d, expected one of %s"
                          % (file_name, what, info["classID"], sorted(class_ids)))
        return target, info

    def fields(self, file_name, info):
        data = self.files[file_name]["data"]
        return Fields(data[info["byteStart"]:info["byteStart"] + info["byteSize"]],
                      "%s path ID %d (class %d)" % (file_name, info["pathID"], info["classID"]))

    def check(self):
        names = set(self.files)
        if "mainData" not in names:
            raise Invalid("no mainData")
        if BUILTIN_RESOURCE_FILE not in names:
            raise Invalid("no %r" % BUILTIN_RESOURCE_FILE)
        level_count = 1
        while "level%d" % (level_count - 1) in names:
            level_count += 1
        expected = {"mainData", BUILTIN_RESOURCE_FILE}
        expected |= {"level%d" % i for i in range(level_count - 1)}
        expected |= {"sharedassets%d.assets" % i for i in range(level_count)}
        # Each atlas page of a level is a file of its own beside the level's shared assets.
        page = re.compile(r"sharedassets(\d+)\.atlas\d+\.page\d+\.assets$")
        expected |= {n for n in names if page.match(n) and int(page.match(n).group(1)) < level_count}
        if names != expected:
            raise Invalid("the folder holds %s, expected %s" % (sorted(names), sorted(expected)))

        for name in sorted(names):
            for external in self.files[name]["externals"]:
                self.file_of_external(external)

        main_classes = [info["classID"] for info in self.files["mainData"]["objects"].values()]
        for class_id, class_name in PRELOADED_MANAGERS.items():
            if main_classes.count(class_id) != 1:
                raise Invalid("mainData holds %d %s managers, expected 1"
                              % (main_classes.count(class_id), class_name))
        for class_id in GLOBAL_GAME_MANAGERS:
            if main_classes.count(class_id) > 1:
                raise Invalid("mainData holds class %d more than once" % class_id)
        for name in names - {"mainData"}:
            for info in self.files[name]["objects"].values():
                if info["classID"] in GLOBAL_GAME_MANAGERS:
                    raise Invalid("%s holds the global manager class %d" % (name, info["classID"]))
        # A level's scene is read with instance IDs of its own: a script asset there would load as a
        # second object beside the one the shared assets and the script manager name.
        for name in {"mainData"} | {"level%d" % i for i in range(level_count - 1)}:
            for info in self.files[name]["objects"].values():
                if info["classID"] == MONO_SCRIPT:
                    raise Invalid("%s holds the script asset with path ID %d; scripts belong in shared assets"
                                  % (name, info["pathID"]))

        for level in range(level_count):
            name = "sharedassets%d.assets" % level
            first = self.files[name]["objects"].get(1)
            if first is None or first["classID"] != PRELOAD_DATA:
                raise Invalid("%s: path ID 1 is not the preload data (class %d)" % (name, PRELOAD_DATA))
            self.check_preload_data(name, first)

        resources = {path_id: info["classID"]
                     for path_id, info in self.files[BUILTIN_RESOURCE_FILE]["objects"].items()}
        if resources != BUILTIN_RESOURCES:
            missing = sorted(set(BUILTIN_RESOURCES.items()) - set(resources.items()))
            extra = sorted(set(resources.items()) - set(BUILTIN_RESOURCES.items()))
            raise Invalid("%s: (local ID, class) missing %s, unexpected %s" % (BUILTIN_RESOURCE_FILE, missing, extra))

        for info in self.files["mainData"]["objects"].values():
            if info["classID"] == BUILD_SETTINGS and info["byteSize"] == 0:
                print("note: the build settings were written without fields (their class has no transfer yet)")
            elif info["classID"] == BUILD_SETTINGS:
                levels = decode_build_settings(self.fields("mainData", info))["levels"]
                if len(levels) != level_count:
                    raise Invalid("the build settings list %d levels, the folder holds %d" % (len(levels), level_count))

        self.check_scripts()
        for name in sorted(self.resources):
            self.check_resource(name)

        checked = 0
        for name in sorted(names):
            for info in self.files[name]["objects"].values():
                if info["classID"] == GAME_OBJECT:
                    self.check_game_object(name, info)
                    checked += 1
                elif info["classID"] == TRANSFORM:
                    self.check_transform(name, info)
                    checked += 1
                elif info["classID"] == RESOURCE_MANAGER:
                    self.check_resource_manager(name, info)
                    checked += 1
                elif info["classID"] == ANIMATION_CLIP:
                    decode_animation_clip(self.fields(name, info))
                    checked += 1
                elif info["classID"] == AVATAR:
                    avatar = decode_avatar(self.fields(name, info))
                    self.avatars[avatar["name"]] = avatar
                    checked += 1
                elif info["classID"] == ANIMATION:
                    animation = decode_animation(self.fields(name, info))
                    for reference in [animation["clip"]] + animation["clips"]:
                        if reference != (0, 0):
                            self.resolve(name, reference, {ANIMATION_CLIP}, "a clip of an animation")
                    checked += 1
        return level_count, checked

    def check_resource(self, name):
        """A resource companion holds the bytes of its file's streamed clips, one after another
        from its start to its end, nothing else."""
        if name not in self.files:
            raise Invalid("%s%s has no file %r beside it" % (name, RESOURCE_SUFFIX, name))
        data = self.resources[name]
        places = []
        for info in self.files[name]["objects"].values():
            if info["classID"] == AUDIO_CLIP:
                clip = decode_audio_clip(self.fields(name, info), True)
                if clip["resource"] is not None:
                    places.append(clip["resource"] + (clip["name"],))
        end = 0
        for offset, size, clip in sorted(places):
            if offset != end:
                raise Invalid("%s%s: the clip %r starts at byte %d, not where the one before it ends (%d)"
                              % (name, RESOURCE_SUFFIX, clip, offset, end))
            if size == 0 or offset + size > len(data):
                raise Invalid("%s%s: the clip %r holds bytes %d to %d of %d"
                              % (name, RESOURCE_SUFFIX, clip, offset, offset + size, len(data)))
            end = offset + size
        if end != len(data):
            raise Invalid("%s%s: %d bytes, of which the file's streamed clips hold %d"
                          % (name, RESOURCE_SUFFIX, len(data), end))
        self.streamed_clips += len(places)
        self.streamed_names |= {clip for _, _, clip in places}

    def check_scripts(self):
        """The script manager's assemblies and scripts, and the script of every script component."""
        managers = [info for info in self.files["mainData"]["objects"].values() if info["classID"] == MONO_MANAGER]
        self.script_classes = set()
        if not managers:
            self.script_components = 0
            return
        manager = decode_mono_manager(self.fields("mainData", managers[0]))
        self.assemblies = manager["assemblies"]
        if not self.assemblies or self.assemblies[0] != ENGINE_ASSEMBLY:
            raise Invalid("mainData: the script manager lists %s, expected %r first" % (self.assemblies, ENGINE_ASSEMBLY))
        if len(self.assemblies) > 1 and (len(self.assemblies) < 3 or self.assemblies[1] != ""):
            raise Invalid("mainData: the script manager lists %s; game assemblies start at index 2, after an "
                          "empty entry" % self.assemblies)
        managed = os.path.join(self.folder, "Managed")
        for assembly in self.assemblies[2:]:
            if os.path.isdir(managed) and not os.path.isfile(os.path.join(managed, assembly)):
                raise Invalid("mainData: the script manager lists %r, which %s does not hold" % (assembly, managed))
        listed = set()
        for reference in manager["scripts"]:
            target, script_info = self.resolve("mainData", reference, {MONO_SCRIPT}, "a script of the script manager")
            listed.add((target, script_info["pathID"]))
            script = decode_mono_script(self.fields(target, script_info))
            if not script["className"]:
                raise Invalid("%s: script %d names no class" % (target, script_info["pathID"]))
            # The built-in resources' scripts (the GUI skin's) are classes of the engine assembly.
            allowed = self.assemblies[2:] + (self.assemblies[:1] if target == BUILTIN_RESOURCE_FILE else [])
            if assembly_file_of(script["assembly"]) not in allowed:
                raise Invalid("%s: script %r is in assembly %r, which the script manager does not list"
                              % (target, script["className"], script["assembly"]))
        self.script_components = 0
        for name in sorted(self.files):
            if name == BUILTIN_RESOURCE_FILE:
                continue
            for info in self.files[name]["objects"].values():
                if info["classID"] != MONO_BEHAVIOUR:
                    continue
                behaviour = decode_mono_behaviour(self.fields(name, info))
                self.resolve(name, behaviour["gameObject"], {GAME_OBJECT}, "the game object of a script component")
                target, script_info = self.resolve(name, behaviour["script"], {MONO_SCRIPT},
                                                   "the script of a script component")
                if (target, script_info["pathID"]) not in listed:
                    raise Invalid("%s: script component %d uses a script the script manager does not list"
                                  % (name, info["pathID"]))
                self.script_components += 1
                self.script_classes.add(decode_mono_script(self.fields(target, script_info))["className"])

    def check_preload_data(self, name, info):
        """The list names objects of the file itself, each once; every game object is among them."""
        assets = decode_preload_data(self.fields(name, info))["assets"]
        listed = set()
        for reference in assets:
            if reference[0] != 0:
                raise Invalid("%s: the preload data lists %s, outside the file" % (name, reference))
            _, target = self.resolve(name, reference, None, "a preloaded asset")
            if target["pathID"] == info["pathID"]:
                raise Invalid("%s: the preload data lists itself" % name)
            if target["pathID"] in listed:
                raise Invalid("%s: the preload data lists path ID %d twice" % (name, target["pathID"]))
            listed.add(target["pathID"])
        for path_id, other in self.files[name]["objects"].items():
            if other["classID"] == GAME_OBJECT and path_id not in listed:
                raise Invalid("%s: the game object with path ID %d is not in the preload data" % (name, path_id))

    def check_game_object(self, name, info):
        game_object = decode_game_object(self.fields(name, info))
        if not game_object["name"]:
            raise Invalid("%s: game object with path ID %d has no name" % (name, info["pathID"]))
        if game_object["layer"] > 31:
            raise Invalid("%s: game object %r is in layer %d" % (name, game_object["name"], game_object["layer"]))
        components = game_object["components"]
        if not components or components[0][0] != TRANSFORM:
            raise Invalid("%s: game object %r does not start with its transform" % (name, game_object["name"]))
        for class_id, reference in components:
            if reference[0] != 0:
                raise Invalid("%s: game object %r has a component in another file" % (name, game_object["name"]))
            _, component = self.resolve(name, reference, {class_id}, "a component of %r" % game_object["name"])
            owner = self.fields(name, component).reference()
            if owner != (0, info["pathID"]):
                raise Invalid("%s: a component of %r belongs to %s" % (name, game_object["name"], owner))

    def check_transform(self, name, info):
        transform = decode_transform(self.fields(name, info))
        self.resolve(name, transform["gameObject"], {GAME_OBJECT}, "the game object of a transform")
        for child in transform["children"]:
            _, child_info = self.resolve(name, child, {TRANSFORM}, "a child transform")
            if decode_transform(self.fields(name, child_info))["father"] != (0, info["pathID"]):
                raise Invalid("%s: transform %d lists child %d, whose parent is another"
                              % (name, info["pathID"], child_info["pathID"]))
        if transform["father"] != (0, 0):
            _, father = self.resolve(name, transform["father"], {TRANSFORM}, "a parent transform")
            if (0, info["pathID"]) not in decode_transform(self.fields(name, father))["children"]:
                raise Invalid("%s: transform %d is not among its parent's children" % (name, info["pathID"]))
        scale = transform["scale"]
        if any(value != value for value in transform["rotation"] + transform["position"] + scale):
            raise Invalid("%s: transform %d holds NaN" % (name, info["pathID"]))

    def check_resource_manager(self, name, info):
        manager = decode_resource_manager(self.fields(name, info))
        paths = [path.encode("utf-8") for path, _ in manager["container"]]
        if paths != sorted(paths):
            raise Invalid("%s: resource paths are not in byte order" % name)
        for path, reference in manager["container"]:
            if path != path.lower():
                raise Invalid("%s: resource path %r is not lower case" % (name, path))
            self.resolve(name, reference, None, "resource %r" % path)
        for asset, dependencies in manager["dependentAssets"]:
            self.resolve(name, asset, None, "an asset with dependencies")
            for dependency in dependencies:
                self.resolve(name, dependency, None, "a dependency")


def files_of(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for name in sorted(os.listdir(argument)):
                path = os.path.join(argument, name)
                if os.path.isfile(path) and not name.endswith((".manifest.json", RESOURCE_SUFFIX)):
                    yield path
        else:
            yield argument


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--expect-invalid", action="store_true")
    parser.add_argument("--expect-reason", default="",
                        help="with --expect-invalid: text every refusal must hold")
    parser.add_argument("--pattern", action="store_true")
    parser.add_argument("--require-manifest", action="store_true")
    parser.add_argument("--data-folder", action="store_true")
    parser.add_argument("--script-class", action="append", default=[],
                        help="with --data-folder: a class some script component must use")
    parser.add_argument("--streamed-clip", action="append", default=[],
                        help="with --data-folder: a clip that must stream from a resource companion")
    parser.add_argument("--avatar", action="append", default=[],
                        help="with --data-folder or --avatars: NAME or NAME:human, an avatar the folder must hold "
                             "(a humanoid one)")
    parser.add_argument("--avatars", action="store_true",
                        help="every argument is a Data folder whose avatars alone are decoded and checked "
                             "(a folder built from other content than the project's)")
    parser.add_argument("--resource-companions", action="store_true",
                        help="every argument is a Data folder whose resource companions alone are checked "
                             "(a folder built from other content than the project's)")
    arguments = parser.parse_args()

    def check_streamed(data_folder):
        for clip_name in arguments.streamed_clip:
            if clip_name not in data_folder.streamed_names:
                raise Invalid("no clip %r streams from a resource companion (found %s)"
                              % (clip_name, sorted(data_folder.streamed_names)))

    def check_avatars(data_folder):
        for wanted in arguments.avatar:
            avatar_name, _, kind = wanted.partition(":")
            avatar = data_folder.avatars.get(avatar_name)
            if avatar is None or (kind == "human" and not avatar["human"]):
                raise Invalid("no %savatar %r (found %s)" % ("humanoid " if kind else "", avatar_name,
                                                           sorted(data_folder.avatars)))

    if arguments.avatars:
        for folder in arguments.paths:
            try:
                data_folder = DataFolder(folder)
                for name in sorted(data_folder.files):
                    for info in data_folder.files[name]["objects"].values():
                        if info["classID"] == AVATAR:
                            avatar = decode_avatar(data_folder.fields(name, info))
                            data_folder.avatars[avatar["name"]] = avatar
                check_avatars(data_folder)
            except (Invalid, OSError, UnicodeDecodeError) as problem:
                print("INVALID: data folder %s: %s" % (folder, problem))
                return 1
            print("ok: data folder %s: %d avatars decoded" % (folder, len(data_folder.avatars)))

    if arguments.resource_companions:
        for folder in arguments.paths:
            try:
                data_folder = DataFolder(folder)
                for name in sorted(data_folder.resources):
                    data_folder.check_resource(name)
                check_streamed(data_folder)
            except (Invalid, OSError, UnicodeDecodeError) as problem:
                print("INVALID: data folder %s: %s" % (folder, problem))
                return 1
            print("ok: data folder %s: %d streamed clips in %d resource companions"
                  % (folder, data_folder.streamed_clips, len(data_folder.resources)))

    if arguments.data_folder:
        failures = 0
        for folder in arguments.paths:
            try:
                data_folder = DataFolder(folder)
                levels, decoded = data_folder.check()
                check_streamed(data_folder)
                check_avatars(data_folder)
                for class_name in arguments.script_class:
                    if class_name not in data_folder.script_classes:
                        raise Invalid("no script component uses the script class %r (found %s)"
                                      % (class_name, sorted(data_folder.script_classes)))
            except (Invalid, OSError, UnicodeDecodeError) as problem:
                print("INVALID: data folder %s: %s" % (folder, problem))
                failures += 1
                continue
            print("ok: data folder %s: %d levels, %d game objects, transforms, resource managers and animation clips decoded, "
                  "%d script components, %d streamed clips"
                  % (folder, levels, decoded, data_folder.script_components, data_folder.streamed_clips))

        if failures:
            return 1

    failures = 0
    checked = 0
    for path in files_of(arguments.paths):
        checked += 1
        with open(path, "rb") as file:
            data = file.read()
        try:
            objects, externals = read(data)
            has_manifest = os.path.exists(path + ".manifest.json")
            if arguments.require_manifest and not has_manifest:
                raise Invalid("no manifest of the engine's reading beside it")
            if has_manifest:
                check_manifest(path, objects, externals)
            if arguments.pattern:
                check_pattern(data, objects)
        except Invalid as problem:
            if arguments.expect_invalid and arguments.expect_reason not in str(problem):
                print("REJECTED for another reason than %r: %s: %s" % (arguments.expect_reason, path, problem))
                failures += 1
            elif arguments.expect_invalid:
                print("rejected as expected: %s: %s" % (path, problem))
            else:
                print("INVALID: %s: %s" % (path, problem))
                failures += 1
            continue
        if arguments.expect_invalid:
            print("ACCEPTED but expected to be invalid: %s" % path)
            failures += 1
        else:
            print("ok: %s: %d objects, %d externals" % (path, len(objects), len(externals)))
    if checked == 0:
        print("no files to check")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
