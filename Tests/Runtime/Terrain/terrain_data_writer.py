#!/usr/bin/env python3
"""Writes a terrain asset's stored form (file references as file and path IDs), transcribed from
its layout, for TerrainDataTests to load and write back.

The asset: "Hills", two splat layers, one alphamap, a detail patch with one layer, a detail
prototype, two tree instances of one prototype and a 33 x 33 height map (1 coarser level: 5
patches), whose 1,089 heights take 2,178 bytes and are followed by 2 bytes of padding.

Options change single stored values, as a damaged or hostile file would hold them.

usage: terrain_data_writer.py <output file> [--alphamap-resolution N] [--basemap-resolution N]
       [--detail-patch-count N] [--detail-patch-samples N] [--detail-counts N]
"""

import argparse
import struct

SIDE = 33
PATCHES = 5


class Writer:
    def __init__(self):
        self.out = bytearray()

    def i32(self, *values):
        self.out += struct.pack("<%di" % len(values), *values)

    def u32(self, *values):
        self.out += struct.pack("<%dI" % len(values), *values)

    def f32(self, *values):
        self.out += struct.pack("<%df" % len(values), *values)

    def pad(self):
        while len(self.out) % 4:
            self.out.append(0)

    def string(self, text):
        data = text.encode()
        self.i32(len(data))
        self.out += data
        self.pad()

    def pptr(self, file_id, path_id):
        self.i32(file_id, path_id)

    def bytes_aligned(self, values):
        self.i32(len(values))
        self.out += bytes(values)
        self.pad()


def heights():
    return [(x * 997 + y * 131) % 32767 for x in range(SIDE) for y in range(SIDE)]


def write(path, options):
    w = Writer()
    w.string("Hills")
    # m_SplatDatabase
    w.i32(2)
    w.pptr(0, 11), w.pptr(0, 12), w.f32(15, 15), w.f32(0, 0)
    w.pptr(0, 13), w.pptr(0, 0), w.f32(7.5, 4), w.f32(1, 2)
    w.i32(1), w.pptr(0, 14)
    w.i32(options.alphamap_resolution, options.basemap_resolution)
    # m_DetailDatabase
    w.i32(1)
    w.f32(10, 1, 10, 10, 1, 10)
    w.bytes_aligned([0])
    w.bytes_aligned([(k * 3) % 7 for k in range(options.detail_counts)])
    w.i32(1)
    w.pptr(0, 0), w.pptr(0, 15)
    w.f32(1, 2, 1, 2, 10, 1)
    w.f32(67 / 255, 249 / 255, 42 / 255, 1)
    w.f32(205 / 255, 188 / 255, 26 / 255, 1)
    w.f32(1)
    w.i32(2, 0)
    w.i32(options.detail_patch_count, options.detail_patch_samples)
    w.i32(1), w.f32(0.25, 0.5, 0.75)
    w.f32(0.7, 0.6, 0.5, 0)
    w.f32(0.5, 0.5, 0.5)
    w.i32(2)
    w.f32(0.25, 0.1, 0.75, 1.5, 2.0), w.u32(0xFF8040C0, 0xFFFFFFFF), w.i32(0)
    w.f32(0.5, 0.2, 0.5, 1.0, 1.0), w.u32(0x01020304, 0x80808080), w.i32(0)
    w.i32(1), w.pptr(0, 16), w.f32(0.75)
    w.i32(1), w.pptr(0, 15)
    # m_Heightmap
    samples = heights()
    w.i32(len(samples))
    w.out += struct.pack("<%dh" % len(samples), *samples)
    assert len(w.out) % 4 == 2, "the heights end 2 bytes short of a multiple of 4"
    w.pad()
    w.i32(PATCHES), w.f32(0, 0, 0, 0, 0.125)
    w.i32(2 * PATCHES), w.f32(*[0.0, 1.0] * PATCHES)
    w.pptr(0, 17)
    w.i32(SIDE, SIDE, 1)
    w.f32(6.25, 30, 6.25)
    with open(path, "wb") as f:
        f.write(w.out)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--alphamap-resolution", type=int, default=256)
    parser.add_argument("--basemap-resolution", type=int, default=128)
    parser.add_argument("--detail-patch-count", type=int, default=1)
    parser.add_argument("--detail-patch-samples", type=int, default=8)
    parser.add_argument("--detail-counts", type=int, default=64)
    arguments = parser.parse_args()
    write(arguments.output, arguments)
