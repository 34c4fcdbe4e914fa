#!/usr/bin/env bash
# A built level's text mesh, drawn by the player headless: a player name with accents, Greek and
# Cyrillic ("Zoë Ωα Жа") in a dynamic font of Liberation Sans from its Debian package, anchored
# at its centre in front of an orthographic camera. The screenshot shows white text on the clear
# colour, centred on the screen, as wide and as tall as the letters at that size can be, and
# nothing elsewhere.
# Usage: player_text.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/content"
mkdir -p "$folder/Scenes"
cp -r "$content/Shaders" "$folder/"
/usr/bin/python3 - "$content/Project.json" "$folder" <<'PYTHON'
import json, sys
source, folder = sys.argv[1], sys.argv[2]
with open(source) as f:
    project = json.load(f)
project.pop("scriptAssemblies", None)
project["levels"] = ["Scenes/Names.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
scene = {
    "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                 {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
         "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 5, "near": 0.3,
                                                        "far": 100, "clearFlags": 2,
                                                        "backgroundColor": [0, 0, 0.25, 1]}}]},
        {"name": "Name plate", "transform": {"position": [0, 0, 0]},
         "components": [{"class": "MeshRenderer", "fields": {"materials": ["Name Text"]}},
                        {"class": "TextMesh", "fields": {"text": "Zo\u00eb \u03a9\u03b1 \u0416\u0430",
                                                          "font": "Names", "anchor": 4, "alignment": 1,
                                                          "characterSize": 0.5, "color": [1, 1, 1, 1]}}]}],
    "fonts": [{"name": "Names", "system": "truetype/liberation2/LiberationSans-Regular.ttf", "size": 32,
               "material": "Name Text"}],
    "shaders": [{"file": "Shaders/Text.shader"}],
    "materials": [{"name": "Name Text", "shader": "GUI/Text Shader", "textures": {"_MainTex": {"texture": "Names"}}}],
}
with open(folder + "/Scenes/Names.json", "w") as f:
    json.dump(scene, f)
PYTHON
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""
shoot_headless "$bundle" 3 "$work/text.png" "" || exit 1
/usr/bin/python3 - "$work/text.png" <<'PYTHON'
import png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [bytes(row) for row in rows]
clear = (0, 0, 64)
lit = [(x, y) for y in range(height) for x in range(width)
       if max(abs(a - b) for a, b in zip(rows[y][4 * x:4 * x + 3], clear)) > 40]
if not lit:
    print("no text drawn")
    sys.exit(1)
xs, ys = [p[0] for p in lit], [p[1] for p in lit]
left, right, top, bottom = min(xs), max(xs) + 1, min(ys), max(ys) + 1
# One font pixel is 0.05 world units (pixel scale 0.1, character size 0.5); the camera shows 10
# units across the height: a 32-pixel font is 1.6 units, height / 10 x 1.6 screen pixels.
em = height / 10 * 1.6
print("screen %dx%d, text %d..%d x %d..%d, em %.1f" % (width, height, left, right, top, bottom, em))
ok = True
if left == 0 or top == 0 or right == width or bottom == height:
    print("the text reaches the screen's edge"); ok = False
if abs((left + right) / 2 - width / 2) > 0.05 * em:
    print("the block is not centred across"); ok = False
if abs((top + bottom) / 2 - height / 2) > 0.35 * em:
    print("the block is not centred down"); ok = False
if not (0.6 * em <= bottom - top <= 1.3 * em):
    print("the letters are not one line of the font's size"); ok = False
if not (3.0 * em <= right - left <= 6.0 * em):
    print("the line is not nine letters wide"); ok = False
sys.exit(0 if ok else 1)
PYTHON
