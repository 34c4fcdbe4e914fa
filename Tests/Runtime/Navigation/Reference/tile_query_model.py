#!/usr/bin/env python3
"""Transcriptions of the tile mesh's lookup hash and of its box query over a tile's bounding-volume
tree, run on the grid fixture's bytes (read back with struct), for tables of cells and seeded
boxes. Writes lines "hash size x y bucket" and "query slot minx miny minz maxx maxy maxz
count refs...", references as the grid's meshes make them (salt 1, 2 tile bits, 3 polygon bits)."""

import random
import struct
import sys
from pathlib import Path

MASK = 0xFFFFFFFF


def bucket(x, y, size):
    return ((x * 0x8DA6B343 + y * 0xD8163841) & MASK) & (size - 1)


def tiles_of(data):
    count = struct.unpack_from("<i", data, 8)[0]
    offset = 40
    tiles = []
    for _ in range(count):
        reference, size = struct.unpack_from("<Ii", data, offset)
        tiles.append(data[offset + 8:offset + 8 + size])
        offset += 8 + size
    return tiles


def tree_of(tile):
    header = struct.unpack_from("<IiiiiIiiiiiiiiiB3xfff3f3ff", tile, 0)
    polygons, vertices, links, details, detail_vertices, detail_triangles, nodes = header[6:13]
    bounds_min, bounds_max, factor = header[19:22], header[22:25], header[25]
    offset = 104 + 12 * vertices + 36 * polygons + 12 * links + 12 * details + 12 * detail_vertices + 8 * detail_triangles
    records = [struct.unpack_from("<3H3Hi", tile, offset + 16 * i) for i in range(nodes)]
    return bounds_min, bounds_max, factor, records


def f32(value):
    """The value rounded to float32, as each step of the engine's float arithmetic rounds."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def quantize(value):
    if not value > 0:
        return 0
    return 65535 if value >= 65535 else int(value)


def query(tile, box_min, box_max, limit, base):
    bounds_min, bounds_max, factor, nodes = tree_of(tile)
    qmin, qmax = [], []
    for k in range(3):
        low = f32(min(max(box_min[k], bounds_min[k]), bounds_max[k]) - bounds_min[k])
        high = f32(min(max(box_max[k], bounds_min[k]), bounds_max[k]) - bounds_min[k])
        qmin.append(quantize(f32(factor * low)) & 0xFFFE)
        qmax.append(quantize(f32(f32(factor * high) + 1.0)) | 1)
    found = []
    i = 0
    while i < len(nodes):
        node = nodes[i]
        low, high, index = node[0:3], node[3:6], node[6]
        overlap = all(qmin[k] <= high[k] and qmax[k] >= low[k] for k in range(3))
        leaf = index >= 0
        if leaf and overlap and len(found) < limit:
            found.append(base | index)
        i += 1 if (overlap or leaf) else -index
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: tile_query_model.py GRID_SET OUTPUT")
    data = Path(sys.argv[1]).read_bytes()
    tiles = tiles_of(data)
    generator = random.Random(20261230)
    with open(sys.argv[2], "w") as out:
        cells = [(0, 0), (1, 0), (-1, -1), (2147483647, -2147483648), (12345, -678)]
        cells += [(generator.randint(-1000, 1000), generator.randint(-1000, 1000)) for _ in range(200)]
        for x, y in cells:
            out.write("hash 1 %d %d %d\n" % (x, y, bucket(x, y, 1)))
        for size in (4, 64):
            for x, y in cells:
                out.write("hash %d %d %d %d\n" % (size, x, y, bucket(x, y, size)))
        for slot in (1, 2, 3):
            base = (1 << 5) | (slot << 3)
            for _ in range(300):
                centre = [generator.uniform(-5, 25), generator.uniform(-2, 2), generator.uniform(-5, 25)]
                half = [generator.uniform(0.01, 6), generator.uniform(0.01, 2), generator.uniform(0.01, 6)]
                box_min = [f32(c - h) for c, h in zip(centre, half)]
                box_max = [f32(c + h) for c, h in zip(centre, half)]
                found = query(tiles[slot], box_min, box_max, 8, base)
                out.write("query %d %s %s %d %s\n" % (slot, " ".join("%.9g" % v for v in box_min),
                                                      " ".join("%.9g" % v for v in box_max), len(found),
                                                      " ".join(str(r) for r in found)))


if __name__ == "__main__":
    main()
