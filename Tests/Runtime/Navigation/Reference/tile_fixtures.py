#!/usr/bin/env python3
"""Writes the navigation tile fixtures from the tile format's byte tables with Python's struct
module, never with the code under test.

Each tile is a 10 x 10 square of the x-z plane at (10 tx, 10 ty), cut in two quads: along x for
tiles whose tx + ty is even, along z for the others, so that neighbouring tiles meet edge pieces of
different lengths and their portals cover part of an edge. Quads are wound with the inside on the
right of each edge (x to the right, z up); every edge on the tile border carries its side code.

    grid_2x2.bin       a tile set of the four tiles of a 2 x 2 grid; tile (0, 0) has no bounds
                       tree, the others have one; tile (1, 0) holds a baked bidirectional off-mesh
                       connection inside it
    empty_set.bin      a tile set with no tiles
    carve_yard.bin     the 2 x 2 grid with room for 256 polygons a tile (8 polygon bits), whose tile
                       (0, 0) holds three baked connections inside it, for carving
    sparse_set.bin     a set of three entries whose middle one is empty: tiles (0, 0) and (0, 1)
                       in slots 0 and 2, slot 1 free; its tile (0, 1) carries no detail at all
    far_set.bin        two tiles a million cells apart on both axes, (0, 0) and (1000000, 1000000),
                       so that a box over both spans 10^12 cells
    grid_declared.json, maze_declared.json
                       the grid's and the maze's polygons as a scene declares a navigation mesh
                       (the maze's cells without its walls: a declaration has none), with the
                       grid's connection "Jump" and its tile (1, 1) sloping
    grid_declared.bin, maze_declared.bin
                       the tile sets the data builder must write for them, by the rules of
                       declared_tile_set below, in single precision as the builder computes
    maze.bin           a row of four tiles, each cut into 8 x 8 square cells, whose walls make one
                       serpentine corridor through all 256 cells: row r runs the whole width and
                       opens into row r + 1 only at its far end (the right end for even r, the left
                       for odd r)
"""

import json
import math
import struct
import sys
from pathlib import Path

TILE_MAGIC = 0x444E4156
TILE_VERSION = 13
SET_MAGIC = 0x4D534554
SET_VERSION = 1
BORDER = 0x8000
LINK_CAPACITY = 24
QUANTIZATION = 10.0
WALKABLE = (2.0, 0.5, 0.9)  # height, radius, climb


def rectangle(x0, z0, x1, z1):
    """The four corners, inside on the right of each edge: up the low-x side, along high z, down
    the high-x side, back along low z."""
    return [(x0, z0), (x0, z1), (x1, z1), (x1, z0)]


def tile_polygons(tx, ty):
    x0, z0 = 10.0 * tx, 10.0 * ty
    x1, z1 = x0 + 10.0, z0 + 10.0
    if (tx + ty) % 2 == 0:
        xm = x0 + 5.0
        # Edge order of each quad: low x (side 4), high z (2), high x (0), low z (6).
        return [
            (rectangle(x0, z0, xm, z1), [BORDER + 4, BORDER + 2, 2, BORDER + 6]),
            (rectangle(xm, z0, x1, z1), [1, BORDER + 2, BORDER + 0, BORDER + 6]),
        ]
    zm = z0 + 5.0
    return [
        (rectangle(x0, z0, x1, zm), [BORDER + 4, 2, BORDER + 0, BORDER + 6]),
        (rectangle(x0, zm, x1, z1), [BORDER + 4, BORDER + 2, BORDER + 0, 1]),
    ]


def tile_bytes(tx, ty, layer=0, height=0.0, tree=True, off_mesh=None, off_meshes=(), detail=True):
    """One tile's data. off_mesh: (start, end, radius, bidirectional, side) of one baked
    connection, added as a third polygon after the two quads; off_meshes: more of them, after it."""
    quads = tile_polygons(tx, ty)
    vertices = []
    polygons = []
    for corners, codes in quads:
        indices = []
        for x, z in corners:
            key = (x, height, z)
            if key not in vertices:
                vertices.append(key)
            indices.append(vertices.index(key))
        polygons.append((indices, codes, 1 << 0, 4, 0))  # flags 1 << area 0, 4 vertices, ground
    connections = []
    for start, end, radius, bidirectional, side in ([off_mesh] if off_mesh is not None else []) + list(off_meshes):
        vertices.append(tuple(start))
        vertices.append(tuple(end))
        polygons.append(([len(vertices) - 2, len(vertices) - 1], [0, 0], 1 << 0, 2, 1))
        connections.append((start, end, radius, -1.0, len(polygons) - 1, 1 if bidirectional else 0, side,
                            77 + len(connections)))

    x0, z0 = 10.0 * tx, 10.0 * ty
    bounds_min = (x0, height - 1.0, z0)
    bounds_max = (x0 + 10.0, height + 1.0, z0 + 10.0)

    # Detail: each quad as two triangles of its own corners, no extra vertices.
    detail_meshes = [(0, 2 * i, 0, 2) for i in range(len(quads))] if detail else []
    detail_triangles = [(0, 1, 2, 0), (0, 2, 3, 0)] * len(quads) if detail else []

    nodes = []
    if tree:
        def quantized(corners_min, corners_max):
            low = [int((corners_min[k] - bounds_min[k]) * QUANTIZATION) for k in range(3)]
            high = [int((corners_max[k] - bounds_min[k]) * QUANTIZATION + 0.999) for k in range(3)]
            return low, high
        leaves = []
        for i, (corners, _) in enumerate(quads):
            xs = [x for x, _ in corners]
            zs = [z for _, z in corners]
            leaves.append((quantized((min(xs), height, min(zs)), (max(xs), height, max(zs))), i))
        root = quantized(bounds_min, bounds_max)
        nodes.append((root[0], root[1], -(1 + len(leaves))))
        for (low, high), index in leaves:
            nodes.append((low, high, index))

    return pack_tile(tx, ty, layer, vertices, polygons, detail_meshes, detail_triangles, nodes, connections,
                     bounds_min, bounds_max)


def pack_tile(tx, ty, layer, vertices, polygons, detail_meshes, detail_triangles, nodes, connections, bounds_min,
              bounds_max, link_capacity=LINK_CAPACITY):
    """The tile's bytes, section by section as the format lays them out. polygons: (vertex indices,
    neighbour codes, flags, vertex count, type) each."""
    polygon_count = len(polygons)
    header = struct.pack(
        "<IiiiiIiiiiiiiiiB3xfff3f3ff",
        TILE_MAGIC, TILE_VERSION, tx, ty, layer, 0,
        polygon_count, len(vertices), link_capacity, len(detail_meshes), 0, len(detail_triangles),
        len(nodes), len(connections), 2 if connections else polygon_count,
        0,
        *WALKABLE, *bounds_min, *bounds_max, QUANTIZATION)
    assert len(header) == 104
    body = b"".join(struct.pack("<3f", *v) for v in vertices)
    for indices, codes, flags, count, kind in polygons:
        indices = indices + [0] * (6 - len(indices))
        codes = codes + [0] * (6 - len(codes))
        body += struct.pack("<I6H6HIBBxx", 0xFFFFFFFF, *indices, *codes, flags, count, (kind << 6) | 0)
    body += struct.pack("<IIBBBB", 0, 0, 0, 0, 0, 0) * link_capacity
    body += b"".join(struct.pack("<IIHH", *m) for m in detail_meshes)
    body += b"".join(struct.pack("<4H", *t) for t in detail_triangles)
    body += b"".join(struct.pack("<3H3Hi", *low, *high, index) for low, high, index in nodes)
    for start, end, radius, cost, polygon, flags, side, user in connections:
        body += struct.pack("<3f3fffHBBI", *start, *end, radius, cost, polygon, flags, side, user)
    return header + body


def tile_set(tiles, max_tiles, max_polygons, poly_bits, tile_bits):
    data = struct.pack("<Iii3fffii", SET_MAGIC, SET_VERSION, len(tiles), 0.0, 0.0, 0.0, 10.0, 10.0, max_tiles,
                       max_polygons)
    for slot, tile in enumerate(tiles):
        if tile is None:
            data += struct.pack("<Ii", 0, 0)
            continue
        reference = (1 << (poly_bits + tile_bits)) | (slot << poly_bits)
        data += struct.pack("<Ii", reference, len(tile)) + tile
    return data


MAZE_CELLS = 8
MAZE_TILES = 4


def maze_tile(tx):
    size = 10.0 / MAZE_CELLS
    x0 = 10.0 * tx
    vertices = [(x0 + size * i, 0.0, size * k) for k in range(MAZE_CELLS + 1) for i in range(MAZE_CELLS + 1)]

    def vertex(i, k):
        return k * (MAZE_CELLS + 1) + i

    def cell(i, k):
        return k * MAZE_CELLS + i

    last_column = MAZE_CELLS * MAZE_TILES - 1
    polygons = []
    for k in range(MAZE_CELLS):
        for i in range(MAZE_CELLS):
            column = tx * MAZE_CELLS + i
            # Low x, high z, high x, low z, inside on the right of each edge.
            corners = [vertex(i, k), vertex(i, k + 1), vertex(i + 1, k + 1), vertex(i + 1, k)]
            low_x = BORDER + 4 if i == 0 else 1 + cell(i - 1, k)
            high_x = BORDER + 0 if i == MAZE_CELLS - 1 else 1 + cell(i + 1, k)
            opens_up = (k % 2 == 0 and column == last_column) or (k % 2 == 1 and column == 0)
            opens_down = k > 0 and (((k - 1) % 2 == 0 and column == last_column) or ((k - 1) % 2 == 1 and column == 0))
            high_z = (1 + cell(i, k + 1)) if opens_up and k + 1 < MAZE_CELLS else 0
            low_z = (1 + cell(i, k - 1)) if opens_down else 0
            polygons.append((corners, [low_x, high_z, high_x, low_z], 1, 4, 0))
    detail_meshes = [(0, 2 * i, 0, 2) for i in range(len(polygons))]
    detail_triangles = [(0, 1, 2, 0), (0, 2, 3, 0)] * len(polygons)
    return pack_tile(tx, 0, 0, vertices, polygons, detail_meshes, detail_triangles, [], [], (x0, -1.0, 0.0),
                     (x0 + 10.0, 1.0, 10.0), link_capacity=4 * len(polygons) + 16)


def f32(value):
    """The value rounded to single precision, as the builder holds it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


NEIGHBOURS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
TREE_UNITS_PER_TILE = 1000.0


def declared_tile(declaration, tile):
    """One declared tile's bytes: corners welded in first-use order, then each connection's two
    ends; ground polygons, then a two-corner polygon per connection; links one per ground edge and
    four per connection; a fan per ground polygon; a root and a leaf per ground polygon in the
    bounds tree; the height range that of the corners."""
    size = f32(declaration["tileSize"])
    tx, ty = tile["x"], tile["y"]
    low = [f32(size * tx), 0.0, f32(size * ty)]
    high = [f32(low[0] + size), 0.0, f32(low[2] + size)]
    vertices = []
    index_of = {}
    polygons = []
    ys = []
    for polygon in tile.get("polygons", []):
        corners = []
        for corner in polygon["vertices"]:
            key = tuple(f32(c) for c in corner)
            if key not in index_of:
                index_of[key] = len(vertices)
                vertices.append(key)
            corners.append(index_of[key])
            ys.append(key[1])
        polygons.append((corners, polygon.get("area", 0)))
    if ys:
        low[1], high[1] = min(ys), max(ys)
    ground_vertices = len(vertices)
    connections = tile.get("offMeshConnections", [])
    sides = []
    for connection in connections:
        start = tuple(f32(c) for c in connection["start"])
        end = tuple(f32(c) for c in connection["end"])
        vertices += [start, end]
        ex, ez = math.floor(f32(end[0] / size)), math.floor(f32(end[2] / size))
        sides.append(255 if (ex, ez) == (tx, ty) else NEIGHBOURS.index((ex - tx, ez - ty)))
    p, f = len(polygons), len(connections)
    edges = {}
    for i, (corners, _) in enumerate(polygons):
        for k in range(len(corners)):
            edges[(corners[k], corners[(k + 1) % len(corners)])] = i

    def border(a, b):
        for axis, bound, code in ((0, high[0], 0), (2, high[2], 2), (0, low[0], 4), (2, low[2], 6)):
            if a[axis] == bound and b[axis] == bound:
                return BORDER + code
        return 0

    records = []
    for i, (corners, area) in enumerate(polygons):
        codes = []
        for k in range(len(corners)):
            a, b = corners[k], corners[(k + 1) % len(corners)]
            other = edges.get((b, a))
            codes.append(other + 1 if other is not None and other != i else border(vertices[a], vertices[b]))
        records.append((corners, codes, 1 << area, len(corners), area))
    for i, connection in enumerate(connections):
        area = connection.get("area", 0)
        records.append(([ground_vertices + 2 * i, ground_vertices + 2 * i + 1], [0, 0], 1 << area, 2, area | (1 << 6)))

    links = 4 * f + sum(len(corners) for corners, _ in polygons)
    fans = [len(corners) - 2 for corners, _ in polygons]
    quantization = f32(TREE_UNITS_PER_TILE / size)
    header = struct.pack(
        "<IiiiiIiiiiiiiiiB3xfff3f3ff",
        TILE_MAGIC, TILE_VERSION, tx, ty, 0, 0,
        p + f, len(vertices), links, p, 0, sum(fans), p + 1 if p else 0, f, p,
        0,
        f32(declaration["walkableHeight"]), f32(declaration["walkableRadius"]), f32(declaration["walkableClimb"]),
        *low, *high, quantization)
    body = b"".join(struct.pack("<3f", *v) for v in vertices)
    for corners, codes, flags, count, area_and_type in records:
        body += struct.pack("<I6H6HIBBxx", 0xFFFFFFFF, *(corners + [0] * (6 - len(corners))),
                            *(codes + [0] * (6 - len(codes))), flags, count, area_and_type)
    body += bytes(12 * links)
    base = 0
    for fan in fans:
        body += struct.pack("<IIHH", 0, base, 0, fan)
        base += fan
    for fan in fans:
        for k in range(fan):
            body += struct.pack("<4H", 0, k + 1, k + 2, 4 + (1 if k == 0 else 0) + (16 if k == fan - 1 else 0))

    def node(lo, hi, index):
        def q(value, rounding):
            value = rounding(f32(f32(value) * quantization))
            return max(0, min(65535, value))
        mins = [q(f32(lo[k] - low[k]), math.floor) for k in range(3)]
        maxs = [q(f32(hi[k] - low[k]), math.ceil) for k in range(3)]
        return struct.pack("<3H3Hi", *mins, *maxs, index)

    if p:
        body += node(low, high, -(p + 1))
        for i, (corners, _) in enumerate(polygons):
            points = [vertices[c] for c in corners]
            body += node([min(v[k] for v in points) for k in range(3)], [max(v[k] for v in points) for k in range(3)], i)
    for i, connection in enumerate(connections):
        start = [f32(c) for c in connection["start"]]
        end = [f32(c) for c in connection["end"]]
        body += struct.pack("<3f3fffHBBI", *start, *end, f32(connection.get("radius", 0.5)), -1.0, p + i,
                            1 if connection.get("bidirectional", True) else 0, sides[i], 0)
    return header + body


def bits_for(count):
    bits = 0
    while count > 1 and (1 << bits) < count:
        bits += 1
    return bits


def declared_tile_set(declaration):
    tiles = declaration["tiles"]
    most = max([1] + [len(t.get("polygons", [])) + len(t.get("offMeshConnections", [])) for t in tiles])
    # Room for carved pieces: the index bits the tiles leave of 22 (10 salt bits), at most 15.
    tile_bits = bits_for(len(tiles))
    poly_bits = max(bits_for(most), min(15, 22 - tile_bits) if tile_bits < 22 else 0)
    size = f32(declaration["tileSize"])
    data = struct.pack("<Iii3fffii", SET_MAGIC, SET_VERSION, len(tiles), 0.0, 0.0, 0.0, size, size, len(tiles),
                       1 << poly_bits)
    for slot, tile in enumerate(tiles):
        payload = declared_tile(declaration, tile)
        data += struct.pack("<Ii", (1 << (tile_bits + poly_bits)) | (slot << poly_bits), len(payload)) + payload
    return data


def grid_declaration():
    tiles = []
    for ty in range(2):
        for tx in range(2):
            # Tile (1, 1) slopes, so that its bounds tree rounds corners that fall between units.
            def height(x, z):
                return 0.013 * x + 0.007 * z if (tx, ty) == (1, 1) else 0.0
            polygons = [{"vertices": [[x, height(x, z), z] for x, z in corners], "area": 0}
                        for corners, _ in tile_polygons(tx, ty)]
            tile = {"x": tx, "y": ty, "polygons": polygons}
            if (tx, ty) == (1, 0):
                tile["offMeshConnections"] = [{"name": "Jump", "start": [12.0, 0.0, 2.0], "end": [17.0, 0.0, 8.0],
                                               "radius": 1.0, "bidirectional": True, "area": 2}]
            tiles.append(tile)
    return {"name": "Yard", "tileSize": 10, "walkableHeight": 2, "walkableRadius": 0.5, "walkableClimb": 0.9,
            "tiles": tiles}


def maze_declaration():
    size = 10.0 / MAZE_CELLS
    tiles = []
    for tx in range(MAZE_TILES):
        x0 = 10.0 * tx
        polygons = []
        for k in range(MAZE_CELLS):
            for i in range(MAZE_CELLS):
                corners = [(i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)]
                polygons.append({"vertices": [[x0 + size * a, 0.0, size * b] for a, b in corners], "area": k % 3})
        tiles.append({"x": tx, "y": 0, "polygons": polygons})
    return {"name": "Yard", "tileSize": 10, "walkableHeight": 2, "walkableRadius": 0.4, "walkableClimb": 0.5,
            "tiles": tiles}


FAR_TILE = 1000000


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tile_fixtures.py OUTPUT_FOLDER")
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    grid = [
        tile_bytes(0, 0, tree=False),
        tile_bytes(1, 0, off_mesh=((12.0, 0.0, 2.0), (17.0, 0.0, 8.0), 1.0, True, 255)),
        tile_bytes(0, 1),
        tile_bytes(1, 1),
    ]
    # 4 tiles: 2 tile bits; up to 8 polygons a tile: 3 polygon bits.
    (folder / "grid_2x2.bin").write_bytes(tile_set(grid, 4, 8, 3, 2))
    yard = [
        tile_bytes(0, 0, off_meshes=[((1.0, 0.0, 1.0), (4.0, 0.0, 9.0), 0.5, True, 255),
                                     ((6.0, 0.0, 9.0), (9.0, 0.0, 1.0), 0.6, False, 255),
                                     ((2.0, 0.0, 5.0), (8.0, 0.0, 5.0), 0.7, True, 255)]),
        tile_bytes(1, 0),
        tile_bytes(0, 1),
        tile_bytes(1, 1),
    ]
    # 4 tiles: 2 tile bits; up to 256 polygons a tile: 8 polygon bits.
    (folder / "carve_yard.bin").write_bytes(tile_set(yard, 4, 256, 8, 2))
    (folder / "sparse_set.bin").write_bytes(tile_set([tile_bytes(0, 0), None, tile_bytes(0, 1, detail=False)], 4, 256, 8, 2))
    (folder / "empty_set.bin").write_bytes(tile_set([], 4, 8, 3, 2))
    # 2 tiles: 1 tile bit; up to 8 polygons a tile: 3 polygon bits.
    (folder / "far_set.bin").write_bytes(tile_set([tile_bytes(0, 0), tile_bytes(FAR_TILE, FAR_TILE)], 2, 8, 3, 1))
    # 4 tiles: 2 tile bits; 64 cells a tile: 6 polygon bits.
    for name, declaration in (("grid_declared", grid_declaration()), ("maze_declared", maze_declaration())):
        (folder / (name + ".json")).write_text(json.dumps(declaration))
        (folder / (name + ".bin")).write_bytes(declared_tile_set(declaration))
    (folder / "maze.bin").write_bytes(tile_set([maze_tile(tx) for tx in range(MAZE_TILES)], 4, 64, 6, 2))


if __name__ == "__main__":
    main()
