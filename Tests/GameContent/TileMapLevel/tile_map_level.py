#!/usr/bin/env python3
"""The built tile-map level: its art, prefab and scene (make), and the screenshot's check (check).

Usage: tile_map_level.py make CONTENT_FOLDER
       tile_map_level.py check SCREENSHOT

One camera (orthographic size 5 at the origin, so 32 pixels a unit on the player's 480 x 320) looks
at a rectangular map of two layers (a ground of box tiles with a hole, sand over it, a prefab tile),
a staggered map, a static batch of two stones and a label, a repeating plank with a fitted box and
an animated gun whose two sprites carry a muzzle attach point; an atlas source stands beside them.
"""

import json
import os
import sys

import png

CLEAR = (0, 0, 0)
COLOURS = {"buoy": (255, 140, 0), "grass": (40, 200, 40), "sand": (230, 200, 60), "stone": (128, 128, 128),
           "plank": (160, 90, 30), "gun_00": (40, 80, 220), "gun_01": (40, 160, 240)}
SIZES = {"plank": (8, 4), "gun_00": (8, 16), "gun_01": (8, 16)}
EMPTY = -1
FLIP_X = 0x01000000
GRASS, SAND, BUOY = 1, 2, 0

# Harbour: 8 x 4 tiles of one unit from (-7, -4.5), blocks of 4 x 4; rows from the bottom.
HARBOUR_ORIGIN = (-7.0, -4.5)
GROUND = [[GRASS] * 8,
          [GRASS, GRASS, GRASS, EMPTY, GRASS, GRASS, GRASS, GRASS],
          [GRASS] * 6 + [EMPTY, EMPTY],
          [GRASS, GRASS] + [EMPTY] * 6]
TOP = [[EMPTY] * 8,
       [EMPTY, SAND, SAND | FLIP_X] + [EMPTY] * 5,
       [EMPTY] * 6 + [BUOY, EMPTY],
       [EMPTY] * 8]
# Reef: 4 x 3 staggered tiles (odd rows half a tile to the right) from (1.5, -4.5), one block.
REEF_ORIGIN = (2.0, -4.5)
REEF = [[SAND] * 4, [SAND, SAND, SAND, EMPTY], [EMPTY, SAND, SAND, EMPTY]]


def blocks(rows, width, height, block):
    columns, block_rows = (width + block - 1) // block, (height + block - 1) // block
    out = []
    for by in range(block_rows):
        for bx in range(columns):
            tiles = []
            for ly in range(block):
                for lx in range(block):
                    x, y = bx * block + lx, by * block + ly
                    tiles.append(rows[y][x] if x < width and y < height else EMPTY)
            out.append({"tiles": tiles if any(t != EMPTY for t in tiles) else []})
    return {"hash": 0, "width": width, "height": height, "blockColumns": columns, "blockRows": block_rows,
            "blockWidth": block, "blockHeight": block, "blockGrid": {"blocks": out}}


def layer(rows, hash_value, width, height, block=4):
    stored = blocks(rows, width, height, block)
    stored["hash"] = hash_value
    return stored


def make(folder):
    os.makedirs(os.path.join(folder, "Art"), exist_ok=True)
    os.makedirs(os.path.join(folder, "Scenes"), exist_ok=True)
    os.makedirs(os.path.join(folder, "Prefabs"), exist_ok=True)
    for name, colour in COLOURS.items():
        w, h = SIZES.get(name, (8, 8))
        with open(os.path.join(folder, "Art", name + ".png"), "wb") as f:
            png.Writer(w, h, greyscale=False, alpha=True).write(f, [list(colour + (255,)) * w for _ in range(h)])
    with open(os.path.join(folder, "Prefabs", "Buoy.json"), "w") as f:
        json.dump({"name": "Buoy"}, f)

    def image(name, **more):
        entry = {"name": name, "image": "Art/%s.png" % name, "trim": False}
        entry.update(more)
        return entry

    atlas = {"name": "Tiles", "shader": "Sprites/Default", "orthoSize": 5, "targetHeight": 80, "images": [
        image("buoy", physics="Physics2D"),
        image("grass", anchor="LowerLeft", collider="Box", physics="Physics2D"),
        image("sand", anchor="LowerLeft", collider="Box", physics="Physics2D"),
        image("stone", collider="Box", colliderDepth=1),
        image("plank", anchor="LowerLeft", collider="Box", colliderDepth=1),
        image("gun_00", anchor="LowerCenter", attachPoints=[{"name": "Muzzle", "position": [0, -16]}]),
        image("gun_01", anchor="LowerCenter", attachPoints=[{"name": "Muzzle", "position": [2, -14], "angle": 15}]),
    ]}
    tiles = {"asset": "Tiles"}
    harbour_asset = {"name": "HarbourMap", "class": "qirnTileMapAsset", "fields": {
        "tileSize": [1, 1, 0], "layout": 0, "tilePrefabs": [{"prefab": "Buoy"}],
        "layerSettings": [{"name": "Ground", "hash": 11, "z": 0},
                          {"name": "Top", "hash": 12, "z": 0.1, "generateColliders": False}]}}
    reef_asset = {"name": "ReefMap", "class": "qirnTileMapAsset", "fields": {
        "tileSize": [1, 1, 0], "layout": 1,
        "layerSettings": [{"name": "Reef", "hash": 21, "z": 0}]}}

    def tile_map(name, origin, asset, layers, width, height):
        return {"name": name, "transform": {"position": [origin[0], origin[1], 0]},
                "scripts": [{"class": "qirnTileMap", "fields": {
                    "mapData": {"asset": asset}, "atlas": tiles, "widthInTiles": width, "heightInTiles": height,
                    "blockWidth": 4, "blockHeight": 4, "layers": layers}}]}

    def placed(x, y):
        # Version-3 entries draw where their matrix puts them (column by column: the translation last).
        return {"position": [x, y, 0], "entryMatrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1]}

    stone = {"atlas": tiles, "kind": 1, "spriteId": {"sprite": "stone", "atlas": "Tiles"}}
    font = {"asset": "Small", "class": "qirnBitmapFont"}
    scene = {
        "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                     {"class": "LightmapSettings"}],
        "shaders": [{"file": "Shaders/Sprite.shader"}],
        "atlases": [atlas],
        "clipLibraries": [{"name": "GunClips", "class": "qirnSpriteAnimationClipLibrary", "atlas": "Tiles",
                           "clips": [{"name": "gun", "fps": 10}]}],
        "bitmapFonts": [{"name": "Small", "system": "truetype/dejavu/DejaVuSans.ttf", "size": 12,
                         "shader": "Sprites/Default", "orthoSize": 5, "targetHeight": 320}],
        "scriptAssets": [harbour_asset, reef_asset],
        "gameObjects": [
            {"name": "Main Camera", "tag": 5, "transform": {"position": [0, 0, -10]},
             "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                           "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
            tile_map("Harbour", HARBOUR_ORIGIN, "HarbourMap", [layer(GROUND, 11, 8, 4), layer(TOP, 12, 8, 4)], 8, 4),
            tile_map("Reef", REEF_ORIGIN, "ReefMap", [layer(REEF, 21, 4, 3)], 4, 3),
            {"name": "Pier", "transform": {"position": [-1, 1.5, 0]},
             "components": [{"class": "MeshFilter"}, {"class": "MeshRenderer"}],
             "scripts": [{"class": "qirnStaticSpriteBatcher", "fields": {
                 "dataVersion": 3, "flags": 1,
                 "entries": [dict(stone, entryName="left", **placed(0, 0)),
                             dict(stone, entryName="right", **placed(1, 0)),
                             dict({"entryName": "name", "kind": 5, "labelIndex": 0, "labelText": "PIER"}, **placed(-0.5, 0.6))],
                 "labels": [{"font": font, "maxCharacters": 8, "dataVersion": 1}]}}]},
            {"name": "Rail", "transform": {"position": [-6, 2.5, 0]},
             "components": [{"class": "MeshFilter"}, {"class": "MeshRenderer"}, {"class": "BoxCollider"}],
             "scripts": [{"class": "qirnRepeatingSprite", "fields": {
                 "spriteAtlas": tiles, "_spriteId": {"sprite": "plank", "atlas": "Tiles"},
                 "size": [40, 4], "anchor": 0, "fitBoxCollider": True}}]},
            {"name": "Gun", "id": "gun", "transform": {"position": [5, 1, 0]},
             "scripts": [{"class": "qirnAnimatedSprite", "fields": {
                             "spriteAtlas": tiles, "_spriteId": {"sprite": "gun_00", "atlas": "Tiles"},
                             "library": {"asset": "GunClips"}, "clipId": 0, "playOnStart": True}},
                         {"class": "qirnSpriteAttachPoints", "fields": {
                             "sprite": {"ref": "gun", "component": "qirnAnimatedSprite"}}}]},
            {"name": "Source", "scripts": [{"class": "qirnAtlasSource"}]},
            {"name": "TileLevelProbe", "scripts": [{"class": "TileLevelProbe"}]},
        ]}
    with open(os.path.join(folder, "Scenes", "Tiles.json"), "w") as f:
        json.dump(scene, f, indent=1)


def expected_cells():
    """(world centre, colour, what) of every tile cell the picture must show."""
    cells = []
    for y in range(4):
        for x in range(8):
            top, ground = TOP[y][x], GROUND[y][x]
            if top not in (EMPTY, BUOY):
                colour, what = COLOURS["sand"], "sand"
            elif ground != EMPTY:
                colour, what = COLOURS["grass"], "grass"
            else:
                colour, what = CLEAR, "nothing"
            cells.append(((HARBOUR_ORIGIN[0] + x + 0.5, HARBOUR_ORIGIN[1] + y + 0.5), colour, "Harbour (%d, %d) %s" % (x, y, what)))
    for y in range(3):
        for x in range(4):
            shift = 0.5 * (y & 1)
            filled = REEF[y][x] != EMPTY
            cells.append(((REEF_ORIGIN[0] + x + shift + 0.5, REEF_ORIGIN[1] + y + 0.5),
                          COLOURS["sand"] if filled else CLEAR, "Reef (%d, %d) %s" % (x, y, "sand" if filled else "nothing")))
    cells.append(((-1.25, 1.25), COLOURS["stone"], "the pier's left stone"))
    cells.append(((0.25, 1.25), COLOURS["stone"], "the pier's right stone"))
    for x in range(5):
        cells.append(((-6 + x + 0.5, 2.75), COLOURS["plank"], "the rail's plank %d" % x))
    return cells


def check(screenshot):
    width, height, rows, _ = png.Reader(filename=screenshot).asRGBA8()
    rows = [bytes(row) for row in rows]
    bad = []
    cells = expected_cells()
    for (x, y), colour, what in cells:
        px = int(round((x + 7.5) * height / 10.0 - 0.5))
        py = int(round((5 - y) * height / 10.0 - 0.5))
        # The cell's middle pixels, away from its edges.
        for dx, dy in ((0, 0), (-4, -4), (4, 4), (-4, 4), (4, -4)):
            got = tuple(rows[py + dy][4 * (px + dx):4 * (px + dx) + 3])
            if max(abs(a - b) for a, b in zip(got, colour)) > 3:
                bad.append("%s at pixel (%d, %d): %s, expected %s" % (what, px + dx, py + dy, got, colour))
    gun = tuple(rows[int((5 - 1.5) * height / 10)][4 * int((5 + 7.5) * height / 10):][:3])
    if gun not in (COLOURS["gun_00"], COLOURS["gun_01"]):
        bad.append("the gun's middle shows %s" % (gun,))
    if bad:
        print("the screenshot does not show the level's tiles:")
        print("\n".join(bad[:20]))
        return 1
    print("the screenshot shows every tile cell, the pier, the rail and the gun (%d cells)" % len(cells))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2]))
    else:
        sys.exit(__doc__)
