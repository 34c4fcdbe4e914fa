#!/usr/bin/env bash
# A sheet of toolkit labels over a bitmap font the data builder bakes (DejaVu Sans at 20 pixels,
# one font pixel a screen pixel of the player's 480 x 320 screen), drawn by the player headless
# through a screen camera and compared with the golden picture Golden/label_sheet.png: numbers,
# style codes (colours, half alpha and an escaped caret), a paragraph wrapped at 180 texels with a
# line gap, a two-colour tint, a centred two-line label and a label stored in the older inline
# fields. Every label comes from its serialized fields alone.
# Usage: player_labels.sh PLAYER BUILDER CONTENT MANAGED_FOLDER [UPDATE]
# With UPDATE set to "update", the screenshot replaces the golden picture.
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed=$4
update=${5:-}
golden="$(dirname "$0")/Golden/label_sheet.png"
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
project["levels"] = ["Scenes/Labels.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
font = {"asset": "Sheet", "class": "qirnBitmapFont"}


def label(name, position, **fields):
    data = {"font": font, "maxCharacters": 64, "dataVersion": 1}
    data.update(fields)
    return {"name": name, "transform": {"position": position},
            "scripts": [{"class": "qirnLabelMesh", "fields": {"data": data}}]}


legacy = {"name": "Legacy", "transform": {"position": [0.5, -3.0, 0]},
          "scripts": [{"class": "qirnLabelMesh",
                       "fields": {"_font": font, "_text": "Stored 2013", "_color": [0, 1, 1, 1], "_maxCharacters": 32}}]}
scene = {
    "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                 {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "tag": 5, "transform": {"position": [0, 0, -10]},
         "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                       "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}],
         "scripts": [{"class": "qirnScreenCamera", "fields": {"dataVersion": 1}}]},
        label("Numbers", [-4.5, 2.6, 0], text="0123456789 x12 +1,250"),
        label("Codes", [-4.5, 1.8, 0], text="^cf00fRed ^C00ff00ffGreen ^c08ffBlue ^^ ^cfff8half", styleCodes=True),
        label("Wrapped", [-4.5, 1.2, 0], text="The quick brown fish swims past the lazy net", anchor=0,
              wrapEnabled=True, wrapWidth=180, lineGap=0.08),
        label("Tint", [-4.5, -2.4, 0], text="TWO COLOURS 88", color=[1, 1, 0, 1], color2=[1, 0, 0, 1], useColor2=True),
        label("Centre", [2.4, -1.0, 0], text="centred\nsnap", anchor=4),
        legacy,
    ],
    "shaders": [{"file": "Shaders/Sprite.shader"}],
    "bitmapFonts": [{"name": "Sheet", "system": "truetype/dejavu/DejaVuSans.ttf", "size": 20, "kerning": True,
                     "shader": "Sprites/Default", "orthoSize": 3.2, "targetHeight": 320}],
}
with open(folder + "/Scenes/Labels.json", "w") as f:
    json.dump(scene, f)
PYTHON
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""
shoot_headless "$bundle" 10 "$work/labels.png" "" || exit 1
if [[ $update == update ]]; then
    cp "$work/labels.png" "$golden"
    echo "golden picture updated: $golden"
    exit 0
fi
/usr/bin/python3 - "$(dirname "$0")" "$work/labels.png" "$golden" <<'PYTHON' || { cat "$work/out.txt"; exit 1; }
import sys
sys.path.insert(0, sys.argv[1])
import golden_picture
sys.exit(0 if golden_picture.matches(sys.argv[2], sys.argv[3], "label sheet") else 1)
PYTHON
