#!/usr/bin/env python3
"""Copies built serialized files with one byte between two objects (or after the last one) made
non-zero, to show that the independent reader refuses them.

The gaps come from the engine's own reading of each file (its .manifest.json beside the file), not
from the reader under test. Usage: corrupt_object_gaps.py DATA_FOLDER OUTPUT_FOLDER
"""
import json
import os
import sys


def first_gap(objects, file_size):
    held_end = None
    for info in sorted(objects, key=lambda o: o["byteStart"]) + [{"byteStart": file_size, "byteSize": 0}]:
        if held_end is not None and info["byteStart"] > held_end:
            return held_end
        end = info["byteStart"] + info["byteSize"]
        held_end = end if held_end is None else max(held_end, end)
    return None


def main():
    source, output = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    written = 0
    for name in sorted(os.listdir(source)):
        manifest_path = os.path.join(source, name + ".manifest.json")
        if not os.path.exists(manifest_path):
            continue
        with open(manifest_path, "r", encoding="utf-8") as manifest_file:
            objects = json.load(manifest_file)["objects"]
        with open(os.path.join(source, name), "rb") as file:
            data = bytearray(file.read())
        offset = first_gap(objects, len(data))
        if offset is None:
            continue
        data[offset] = 0xA5
        with open(os.path.join(output, name), "wb") as file:
            file.write(data)
        print("%s: byte %d set" % (name, offset))
        written += 1
    if written == 0:
        print("no built file has a gap between its objects")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
