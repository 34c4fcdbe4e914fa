#!/usr/bin/env bash
# Toolkit sprites described in a scene over an atlas the data builder packs, drawn by the player
# headless: a screen camera on the main camera (its stored data version 1, default settings: 960 x
# 640 native pixels, 100 a unit, origin at the centre, scaled to fit), a quad sprite and a
# border-only nine-slice sprite whose atlas, sprite, tint and size come from their serialized fields
# (`spriteAtlas`, `_spriteId`, `_color`, `_dimensions`, `_anchor`). The packed image is 200 x 100
# white pixels at 100 pixels a unit. The last frame must match the picture computed from the
# camera's closed form (as player_sprites.sh): pixels within 1.5 of an edge are not compared, the
# others must be within 8 of their colour a channel.
# Usage: player_sprite_atlas.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folder="$work/content"
mkdir -p "$folder/Scenes" "$folder/Art"
cp -r "$content/Shaders" "$folder/"
/usr/bin/python3 - "$content/Project.json" "$folder" <<'PYTHON'
import json, png, sys
source, folder = sys.argv[1], sys.argv[2]
with open(source) as f:
    project = json.load(f)
project["levels"] = ["Scenes/Atlas.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
with open(folder + "/Art/Block.png", "wb") as f:
    png.Writer(200, 100, greyscale=False, alpha=True).write(f, [[255] * (200 * 4)] * 100)
atlas = {"asset": "Blocks", "class": "qirnSpriteAtlas"}
block = {"sprite": "block", "atlas": "Blocks"}
yellow = [1, 1, 0, 1]
scene = {
    "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                 {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "tag": 5, "transform": {"position": [0, 0, -10]},
         "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                       "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}],
         "scripts": [{"class": "qirnScreenCamera", "fields": {"dataVersion": 1}}]},
        {"name": "Quad", "transform": {"position": [-2.5, 1.5, 0]},
         "scripts": [{"class": "qirnQuadSprite", "fields": {"spriteAtlas": atlas, "_spriteId": block, "_color": yellow}}]},
        {"name": "Panel", "transform": {"position": [-2, -3, 0]},
         "scripts": [{"class": "qirnNineSliceSprite",
                      "fields": {"spriteAtlas": atlas, "_spriteId": block, "_color": yellow, "_dimensions": [500, 250],
                                 "_anchor": 0, "borderOnly": True, "borderLeft": 0.25, "borderRight": 0.25,
                                 "borderTop": 0.25, "borderBottom": 0.25}}]}],
    "shaders": [{"file": "Shaders/Sprite.shader"}],
    "atlases": [{"name": "Blocks", "shader": "Sprites/Default", "orthoSize": 3.2, "targetHeight": 640,
                 "images": [{"name": "block", "image": "Art/Block.png", "trim": False, "anchor": "MiddleCenter"}]}],
}
with open(folder + "/Scenes/Atlas.json", "w") as f:
    json.dump(scene, f)
PYTHON
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""
shoot_headless "$bundle" 10 "$work/atlas.png" "" || exit 1
/usr/bin/python3 - "$work/atlas.png" <<'PYTHON' || { cat "$work/out.txt"; exit 1; }
import png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [bytes(row) for row in rows]
s = width / 960.0 if width / float(height) < 960.0 / 640.0 else height / 640.0
k = s * 100
def to_pixels(x0, y0, x1, y1):
    return (k * x0 + width / 2.0, k * y0 + height / 2.0, k * x1 + width / 2.0, k * y1 + height / 2.0)
# The 2 x 1 quad around (-2.5, 1.5) and the four border bands of the 5 x 2.5 panel from (-2, -3).
shapes = [to_pixels(*r) for r in [(-3.5, 1, -1.5, 2), (-2, -3, 3, -2.75), (-2, -0.75, 3, -0.5),
                                  (-2, -2.75, -1.5, -0.75), (2.5, -2.75, 3, -0.75)]]
edge = 1.5
wrong, compared, first = 0, 0, None
for row in range(height):
    y = height - row - 0.5
    for column in range(width):
        x = column + 0.5
        inside = near = False
        for x0, y0, x1, y1 in shapes:
            in_x, in_y = x0 < x < x1, y0 < y < y1
            edge_x = abs(x - x0) < edge or abs(x - x1) < edge
            edge_y = abs(y - y0) < edge or abs(y - y1) < edge
            if (edge_x and (in_y or edge_y)) or (edge_y and (in_x or edge_x)):
                near = True
            inside = inside or (in_x and in_y)
        if near:
            continue
        compared += 1
        want = (255, 255, 0) if inside else (0, 0, 0)
        got = tuple(rows[row][4 * column:4 * column + 3])
        if any(abs(a - b) > 8 for a, b in zip(want, got)):
            wrong += 1
            first = first or "(%d, %d) is %s, not %s" % (column, row, got, want)
print("%d x %d, scale %.3f, %d pixels compared, %d differ%s"
      % (width, height, s, compared, wrong, (", first " + first) if first else ""))
sys.exit(1 if wrong or not compared else 0)
PYTHON
