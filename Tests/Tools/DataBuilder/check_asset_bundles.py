#!/usr/bin/env python3
"""Checks the asset bundles a build wrote, with struct and lzma only: for each NAME.vorta3d in the
folder, the stream header (format 3, "1.0.0a" and "1.0.0b", the level table at byte 43, one level
covering the payload), the payload ("VortaWeb": LZMA behind its 13-byte header; "VortaRaw": the
data area as it is), a directory of one file "CAB-NAME" inside the area, a serialized file the
independent reader accepts, and at path ID 1 its AssetBundle (class 142): the bundle's name, keys
in lower case and sorted, every reference local and present, the runtime mark set.

usage: check_asset_bundles.py FOLDER NAME..."""

import lzma
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import read_serialized_file as serialized  # noqa: E402

ASSET_BUNDLE_CLASS = 142


def fail(name, what):
    sys.exit("%s.vorta3d: %s" % (name, what))


def key_order(key):
    # Bytewise over the shorter length, then the shorter first: plain bytes order.
    return key.encode()


def check_bundle_object(name, fields, objects):
    local = {o["pathID"] for o in objects}
    bundle_name = fields.string()
    if bundle_name != name:
        fail(name, "the AssetBundle is named %r" % bundle_name)
    preload = [fields.reference() for _ in range(fields.count(8))]
    container = []
    for _ in range(fields.count(16)):
        key = fields.string()
        index, size = fields.i32(), fields.i32()
        container.append((key, index, size, fields.reference()))
    main = (fields.i32(), fields.i32(), fields.reference())
    scripts = []
    for _ in range(fields.count(16)):
        scripts.append((fields.string(), fields.string(), fields.string(), fields.u32()))
    classes = [(fields.i32(), fields.u32()) for _ in range(fields.count(8))]
    runtime = fields.u32()
    fields.end()
    keys = [entry[0] for entry in container]
    if keys != sorted(keys, key=key_order) or any(k != k.lower() for k in keys):
        fail(name, "container keys %r are not lower case in order" % keys)
    for reference in preload + [entry[3] for entry in container] + [main[2]]:
        if reference[0] != 0 or reference[1] not in local:
            fail(name, "a reference %r is not one of the file's objects" % (reference,))
    for key, index, size, _ in container:
        if index < 0 or size < 1 or index + size > len(preload):
            fail(name, "%s's preload slice [%d, +%d) leaves the table of %d" % (key, index, size, len(preload)))
    if runtime != 1:
        fail(name, "the runtime mark is %d" % runtime)
    if sorted(c[0] for c in classes) != [c[0] for c in classes]:
        fail(name, "class list not in class order")
    return keys, scripts


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder = sys.argv[1]
    for name in sys.argv[2:]:
        data = open(os.path.join(folder, name + ".vorta3d"), "rb").read()
        signature = data[:9]
        if signature not in (b"VortaWeb\0", b"VortaRaw\0") or data[9:27] != struct.pack(">I", 3) + b"1.0.0a\x001.0.0b\0":
            fail(name, "header starts %r" % data[:27])
        header_size, to_download, levels = struct.unpack(">III", data[31:43])
        payload_end, area_end, complete, directory_size = struct.unpack(">IIII", data[43:59])
        if (to_download, levels) != (1, 1) or complete != len(data) or payload_end != len(data) - header_size:
            fail(name, "header sizes %r" % ((header_size, to_download, levels, payload_end, complete),))
        payload = data[header_size:]
        area = lzma.decompress(payload, format=lzma.FORMAT_ALONE) if signature == b"VortaWeb\0" else payload
        if len(area) != area_end:
            fail(name, "the data area has %d bytes, the level says %d" % (len(area), area_end))
        (count,) = struct.unpack(">I", area[:4])
        end = area.index(b"\0", 4)
        file_name = area[4:end].decode()
        offset, size = struct.unpack(">II", area[end + 1:end + 9])
        if count != 1 or file_name != "CAB-" + name or end + 9 != directory_size or offset + size > len(area):
            fail(name, "directory %r" % ((count, file_name, offset, size, directory_size),))
        if (header_size + offset) % 8 != 0:
            fail(name, "the serialized file begins at %d, off an 8-byte boundary" % (header_size + offset))
        file = area[offset:offset + size]
        objects, _ = serialized.read(file)
        first = objects[0]
        if first["pathID"] != 1 or first["classID"] != ASSET_BUNDLE_CLASS:
            fail(name, "path ID 1 holds %r" % first)
        fields = serialized.Fields(file[first["byteStart"]:first["byteStart"] + first["byteSize"]], name)
        keys, scripts = check_bundle_object(name, fields, objects)
        print("%s: %s, %d objects, assets %s, scripts %s" % (name, signature[:8].decode(), len(objects), keys,
                                                            [s[1] + "." + s[0] for s in scripts]))


if __name__ == "__main__":
    main()
