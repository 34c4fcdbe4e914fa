#!/usr/bin/env python3
"""Whole stream files for the stream object's tests, written with struct and lzma: a seeded data
area (a directory of 8 files, random and repetitive bytes) behind a "VortaWeb" header (the LZMA
payload with the 13-byte header written here) or a "VortaRaw" one, in format versions 1 to 3, and
two whose level tables the data cannot meet.

For each case NAME it writes NAME.stream and NAME.data (the data area) into OUTPUT_DIR, and a line
to OUTPUT_DIR/StreamFiles.txt (UnmeetableStreamFiles.txt for the two whose levels cannot be met):
    NAME compressed crc header_size levels_to_download level_count (payload_end uncompressed_end)...
        entry_count (name offset size)...
crc is zlib.crc32 over the entries' bytes in directory order."""

import lzma
import os
import random
import struct
import sys
import zlib


def data_area(generator, sizes):
    names = ["CAB-%d" % i if i % 3 else "file%d.resS" % i for i in range(len(sizes))]
    directory_size = 4 + sum(len(n) + 1 + 8 for n in names)
    offset = directory_size + 16  # a gap the CRC does not cover
    entries = []
    body = b""
    for name, size in zip(names, sizes):
        if len(entries) % 2:
            content = generator.randbytes(size)
        else:
            word = b"fish %d " % generator.randrange(1000)
            content = (word * (size // len(word) + 1))[:size]
        entries.append((name, offset, size))
        body += content + b"\x5A" * 7
        offset += size + 7
    directory = struct.pack(">I", len(entries))
    for name, at, size in entries:
        directory += name.encode() + b"\0" + struct.pack(">II", at, size)
    area = directory + b"\xEE" * 16 + body
    return area, entries, directory_size


def lzma_payload(area):
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 23, "lc": 3, "lp": 0, "pb": 2}]
    coded = lzma.compress(area, format=lzma.FORMAT_RAW, filters=filters)
    properties = 3 + 9 * (0 + 5 * 2)
    return struct.pack("<BIQ", properties, 1 << 23, len(area)) + coded


def stream_file(compressed, version, area, entries, directory_size, levels_to_download, pad, table="whole"):
    payload = lzma_payload(area) if compressed else area
    # Three levels: after the first two files, after the fifth, and the whole area; "none" has no
    # level at all, "past" ends its last level 1000 bytes past the area (neither can complete).
    cuts = [entries[1][1] + entries[1][2], entries[4][1] + entries[4][2], len(area)]
    if table == "none":
        cuts = []
    elif table == "past":
        cuts[-1] += 1000
    levels = [(len(payload) * cut // len(area), cut) for cut in cuts]
    signature = b"VortaWeb" if compressed else b"VortaRaw"
    head = signature + b"\0" + struct.pack(">I", version) + b"1.0.0a\0" + b"1.0.0b\0" + struct.pack(">I", 0)
    rest = struct.pack(">II", levels_to_download, len(levels)) + b"".join(struct.pack(">II", *l) for l in levels)
    size = len(head) + 4 + len(rest) + (4 if version >= 2 else 0) + (4 if version >= 3 else 0) + pad
    if version >= 2:
        rest += struct.pack(">I", size + len(payload))
    if version >= 3:
        rest += struct.pack(">I", directory_size)
    header = head + struct.pack(">I", size) + rest + b"\0" * pad
    assert len(header) == size
    return header + payload, size, levels


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stream_files.py OUTPUT_DIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    generator = random.Random(20261230)
    cases = [
        # name, compressed, version, sizes, levels to download, header padding
        ("web3", True, 3, [70000, 150000, 9, 0, 260000, 120000, 30000, 90001], 2, 3),
        ("web1", True, 1, [40000, 2000, 300000, 5, 60000, 1, 110000, 7000], 3, 0),
        ("raw3", False, 3, [70000, 150000, 9, 0, 260000, 120000, 30000, 90001], 2, 0),
        ("raw2", False, 2, [120000, 3000, 1, 250000, 90000, 40000, 7, 500000], 1, 11),
        ("none3", False, 3, [100, 200, 300, 400, 500, 600, 700, 800], 0, 0),
        ("big3", False, 3, [400000, 500000, 300000, 600000, 1, 700000, 200000, 300000], 3, 0),
        # Level tables the data can never meet (small: they are also seeds of the stream fuzzers).
        ("nolevels3", False, 3, [10, 20, 30, 40, 50, 60, 70, 80], 0, 0, "none"),
        ("pastend3", True, 3, [10, 20, 30, 40, 50, 60, 70, 80], 3, 0, "past"),
    ]
    manifests = {name: open(os.path.join(out_dir, name), "w")
                 for name in ("StreamFiles.txt", "UnmeetableStreamFiles.txt")}
    with manifests["StreamFiles.txt"], manifests["UnmeetableStreamFiles.txt"]:
        for name, compressed, version, sizes, to_download, pad, *table in cases:
            manifest = manifests["UnmeetableStreamFiles.txt" if table else "StreamFiles.txt"]
            area, entries, directory_size = data_area(generator, sizes)
            data, header_size, levels = stream_file(compressed, version, area, entries, directory_size,
                                                    to_download, pad, *table)
            crc = 0
            for _, at, size in entries:
                crc = zlib.crc32(area[at:at + size], crc)
            with open(os.path.join(out_dir, name + ".stream"), "wb") as f:
                f.write(data)
            with open(os.path.join(out_dir, name + ".data"), "wb") as f:
                f.write(area)
            fields = [name, str(int(compressed)), "%08x" % crc, str(header_size), str(to_download), str(len(levels))]
            fields += ["%d %d" % l for l in levels]
            fields += [str(len(entries))] + ["%s %d %d" % e for e in entries]
            manifest.write(" ".join(fields) + "\n")


if __name__ == "__main__":
    main()
