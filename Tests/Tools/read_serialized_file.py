#!/usr/bin/env python3
"""Independent reader of the serialized-file container written by the data builder.

Parses each file with nothing but the standard library and checks it against what the player
expects of the files the project writes: format 9, engine version "4.3.1f1", target platform 9,
no type trees, an object table in ascending unique path IDs whose objects lie inside the object
data, start on absolute 8-byte boundaries and do not overlap, and externals named by path.

A file with a "<file>.manifest.json" beside it (the engine reader's view of the file) must agree
with it entry for entry. With --pattern, the bytes of every object must be the sample pattern
(byte i of the object with path ID p is (p * 31 + i) mod 256). With --expect-invalid every file
given must be rejected instead.

Arguments are files or folders (every file in a folder except manifests). Exit status 0 when
every file came out as expected.
"""

import argparse
import json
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


def files_of(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for name in sorted(os.listdir(argument)):
                path = os.path.join(argument, name)
                if os.path.isfile(path) and not name.endswith(".manifest.json"):
                    yield path
        else:
            yield argument


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--expect-invalid", action="store_true")
    parser.add_argument("--pattern", action="store_true")
    parser.add_argument("--require-manifest", action="store_true")
    arguments = parser.parse_args()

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
            if arguments.expect_invalid:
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
