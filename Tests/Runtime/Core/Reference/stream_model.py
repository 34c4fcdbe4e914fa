#!/usr/bin/env python3
"""Reference answers for the stream helpers: zlib.crc32 and hashlib.sha1 over seeded byte strings
of lengths around the hash's block edges, and stream headers written with struct from the stream
format's table (versions 1 to 3, both signatures, and the two kinds of bad header). One case per
line, bytes in hexadecimal."""

import hashlib
import random
import struct
import sys
import zlib


def header(signature, version, first, second, levels, levels_to_download, complete=1234567, directory=77, pad=5):
    body = signature + b"\0" + struct.pack(">I", version) + first + b"\0" + second + b"\0"
    fields = struct.pack(">I", 424242)  # the size field nobody uses
    rest = struct.pack(">II", levels_to_download, len(levels)) + b"".join(struct.pack(">II", *l) for l in levels)
    if version >= 2:
        rest += struct.pack(">I", complete)
    if version >= 3:
        rest += struct.pack(">I", directory)
    size = len(body) + len(fields) + 4 + len(rest) + pad
    return body + fields + struct.pack(">I", size) + rest + b"\xAB" * pad


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stream_model.py OUTPUT")
    generator = random.Random(20261230)
    with open(sys.argv[1], "w") as out:
        for length in [0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 4096, 70000]:
            data = bytes(generator.getrandbits(8) for _ in range(length))
            out.write("hash %s %08x %s\n" % (data.hex() or "-", zlib.crc32(data), hashlib.sha1(data).hexdigest()))
        levels = [(100, 2000), (350, 9000)]
        for signature in (b"VortaWeb", b"VortaRaw"):
            for version in (1, 2, 3):
                data = header(signature, version, b"1.0.0a", b"1.0.0b", levels, 1)
                complete = 0 if version < 2 else 1234567
                out.write("header 0 %s %d %d %d %d %s\n" % (data.hex(), version, int(signature == b"VortaWeb"),
                                                          complete, len(data), " ".join("%d %d" % l for l in levels)))
        out.write("header 2 %s\n" % header(b"VortaZip", 3, b"a", b"b", levels, 1).hex())
        out.write("header 2 %s\n" % header(b"VortaWeb", 3, b"a", b"b", levels, 3).hex())


if __name__ == "__main__":
    main()
