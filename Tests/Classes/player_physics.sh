#!/usr/bin/env bash
# Rigid boxes in a built level fall onto a static box collider and come to rest on it: three unit
# boxes with rigid bodies, dropped from heights 1, 3 and 5 above a ground whose top is at y = 0,
# drawn by the player headless after three seconds of game time through an orthographic camera.
# Each box's blue quad then covers y from 0 to 1 around its own x (within two pixels), and nothing
# blue is left where the boxes started.
# Usage: player_physics.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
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
project["levels"] = ["Scenes/Boxes.json"]
if not any(m["class"] == "PhysicsManager" for m in project["globalManagers"]):
    project["globalManagers"].append({"class": "PhysicsManager"})
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
def box(name, x, y):
    return {"name": name, "transform": {"position": [x, y, 0]},
            "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                           {"class": "MeshRenderer", "fields": {"materials": ["Blue"]}},
                           {"class": "Rigidbody", "fields": {"mass": 2}},
                           {"class": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}
scene = {
    "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                 {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "transform": {"position": [0, 2, -10]},
         "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                       "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"class": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        box("Low", -3, 1.5), box("Middle", 0, 3.5), box("High", 3, 5.5)],
    "meshes": [{"name": "Quad", "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
                "uv": [[0, 0], [1, 0], [1, 1], [0, 1]], "triangles": [0, 2, 1, 0, 3, 2]}],
    "shaders": [{"file": "Shaders/Default.shader"}],
    "materials": [{"name": "Blue", "shader": "Vorta/Default", "colors": {"_Color": [0, 0, 1, 1]}}],
}
with open(folder + "/Scenes/Boxes.json", "w") as f:
    json.dump(scene, f)
PYTHON
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""
# Headless frames are 1/60 s of game time each.
shoot_headless "$bundle" 180 "$work/boxes.png" "" || exit 1
if grep -q "Couldn't load physics" "$work/out.txt"; then
    cat "$work/out.txt"
    echo "the player ran without physics"
    exit 1
fi
/usr/bin/python3 - "$work/boxes.png" <<'PYTHON'
import png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [bytes(row) for row in rows]
size, camera_y = 5.0, 2.0
scale = height / (2 * size)  # pixels per unit
def world(px, py):
    return ((px + 0.5 - width / 2) / scale, camera_y + (height / 2 - py - 0.5) / scale)
failed = False
for name, centre in (("Low", -3.0), ("Middle", 0.0), ("High", 3.0)):
    blue = [(px, py) for py in range(height) for px in range(width)
            if abs(world(px, py)[0] - centre) < 1.0 and rows[py][4 * px + 2] > 200 and rows[py][4 * px] < 50]
    if not blue:
        print("%s: no box drawn" % name)
        failed = True
        continue
    xs = [world(px, py)[0] for px, py in blue]
    ys = [world(px, py)[1] for px, py in blue]
    low, top = min(ys), max(ys)
    left, right = min(xs), max(xs)
    print("%s: x %.3f to %.3f, y %.3f to %.3f" % (name, left, right, low, top))
    tolerance = 2.0 / scale
    if abs(low - 0.0) > tolerance or abs(top - 1.0) > tolerance or abs(left - (centre - 0.5)) > tolerance \
            or abs(right - (centre + 0.5)) > tolerance:
        print("%s: expected x %.1f to %.1f, y 0 to 1 (within %.3f)" % (name, centre - 0.5, centre + 0.5, tolerance))
        failed = True
sys.exit(1 if failed else 0)
PYTHON
