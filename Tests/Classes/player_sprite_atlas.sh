#!/usr/bin/env bash
# Toolkit sprites described in a scene over an atlas the data builder packs, drawn by the player
# headless: a screen camera on the main camera (its stored data version 1, default settings: 960 x
# 640 native pixels, 100 a unit, origin at the centre, scaled to fit), a quad sprite and a
# border-only nine-slice sprite whose atlas, sprite, tint and size come from their serialized fields
# (`spriteAtlas`, `_spriteId`, `_color`, `_dimensions`, `_anchor`). The packed image is 200 x 100
# white pixels at 100 pixels a unit. The last frame must match the picture computed from the
# camera's closed form (toolkit_picture.py).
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
# The 2 x 1 quad around (-2.5, 1.5) and the four border bands of the 5 x 2.5 panel from (-2, -3).
/usr/bin/python3 - "$(dirname "$0")" "$work/atlas.png" <<'PYTHON' || { cat "$work/out.txt"; exit 1; }
import sys
sys.path.insert(0, sys.argv[1])
import toolkit_picture
world = [(-3.5, 1, -1.5, 2), (-2, -3, 3, -2.75), (-2, -0.75, 3, -0.5), (-2, -2.75, -1.5, -0.75), (2.5, -2.75, 3, -0.75)]
sys.exit(0 if toolkit_picture.check(sys.argv[2], "atlas sprites", world) else 1)
PYTHON
