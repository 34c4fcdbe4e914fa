#!/usr/bin/env python3
"""The terrain base map, transcribed from its description in 16.16 fixed point, for
SplatDatabaseTests to compare the engine's bytes with.

Input (little-endian): int R (base-map side), int A (alphamap side), int L (layers), int K
(alphamap textures), float S.x, float S.z (terrain size); K alphamaps of A x A RGBA bytes; per
layer an int "has a texture" and, when it has one, floats tile size x, y, offset x, y, ints W0,
H0, mip count and every mip level's RGBA bytes (max(1, W0 >> m) x max(1, H0 >> m) texels).
Output: the R x R RGBA bytes of the base map's level 0.

usage: basemap_transcription.py <input file> <output file>
"""

import math
import struct
import sys


def f32(value):
    """Rounds to single precision, as each float operation of the engine does."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def fixed_floor(value):
    return math.floor(value) & 0xFFFFFFFF


def int_div(a, b):
    """Integer division toward zero, as C's."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def as_signed(value):
    return value - (1 << 32) if value & 0x80000000 else value


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def ints(self, count):
        values = struct.unpack_from("<%di" % count, self.data, self.at)
        self.at += 4 * count
        return values

    def floats(self, count):
        values = struct.unpack_from("<%df" % count, self.data, self.at)
        self.at += 4 * count
        return values

    def raw(self, count):
        values = self.data[self.at:self.at + count]
        self.at += count
        return values


def sampler(reader, side, size_x, size_z):
    (present,) = reader.ints(1)
    if not present:
        # A 1 x 1 white texel that never moves.
        return {"texels": [(255, 255, 255, 255)], "width": 1, "x_mask": 0xFFFF, "z_mask": 0xFFFF,
                "sx": 0, "sz": 0, "start_x": 0, "z": 0}
    tile_x, tile_y, offset_x, offset_y = reader.floats(4)
    w0, h0, mips = reader.ints(3)
    levels = []
    for m in range(mips):
        w, h = max(1, w0 >> m), max(1, h0 >> m)
        data = reader.raw(4 * w * h)
        levels.append([tuple(data[4 * i:4 * i + 4]) for i in range(w * h)])
    u = f32(size_x / tile_x)
    v = f32(size_z / tile_y)
    per_x = max(1, math.floor(f32(side / u)))
    per_z = max(1, math.floor(f32(side / v)))
    ratio = (w0 * h0) // (per_x * per_z)
    mip = math.floor(0.5 * math.log2(ratio)) if ratio > 0 else 0
    mip = min(max(mip, 0), mips - 1)
    width, height = max(w0 >> mip, 1), max(h0 >> mip, 1)
    sx = fixed_floor(f32(f32(f32(u * width) / side) * 65536))
    sz = fixed_floor(f32(f32(f32(v * height) / side) * 65536))
    start_x = fixed_floor(f32(f32(f32(offset_x / tile_x) * width) * 65536))
    start_z = fixed_floor(f32(f32(f32(offset_y / tile_y) * height) * 65536))
    z_mask = ((height << 16) - 1) & 0xFFFFFFFF
    return {"texels": levels[mip], "width": width, "x_mask": ((width << 16) - 1) & 0xFFFFFFFF,
            "z_mask": z_mask, "sx": sx, "sz": sz, "start_x": start_x,
            "z": (start_z + (int_div(as_signed(sz), 2) & 0xFFFFFFFF)) & z_mask}


def basemap(data):
    reader = Reader(data)
    side, alphamap, layers, textures = reader.ints(4)
    size_x, size_z = reader.floats(2)
    weights = [[0] * (alphamap * alphamap) for _ in range(layers)]
    for k in range(textures):
        pixels = reader.raw(4 * alphamap * alphamap)
        for j in range(4):
            if 4 * k + j < layers:
                weights[4 * k + j] = [pixels[4 * i + j] for i in range(alphamap * alphamap)]
    samplers = [sampler(reader, side, size_x, size_z) for _ in range(layers)]
    out = bytearray(4 * side * side)
    if layers == 0:
        return bytes([255]) * len(out)
    step = (alphamap << 16) // side
    for y in range(side):
        for s in samplers:
            s["x"] = (s["start_x"] + (int_div(as_signed(s["sx"]), 2) & 0xFFFFFFFF)) & s["x_mask"]
        ay = (y * step) >> 16
        for x in range(side):
            ax = (x * step) >> 16
            colour = [0, 0, 0]
            for layer, s in enumerate(samplers):
                w = weights[layer][ay * alphamap + ax]
                texel = s["texels"][(s["z"] >> 16) * s["width"] + (s["x"] >> 16)]
                for c in range(3):
                    colour[c] += (w * texel[c]) >> 8
                s["x"] = (s["x"] + s["sx"]) & s["x_mask"]
            at = 4 * (y * side + x)
            out[at:at + 4] = bytes([colour[0] % 256, colour[1] % 256, colour[2] % 256, 0])
        for s in samplers:
            s["z"] = (s["z"] + s["sz"]) & s["z_mask"]
    return bytes(out)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        source = f.read()
    with open(sys.argv[2], "wb") as f:
        f.write(basemap(source))
