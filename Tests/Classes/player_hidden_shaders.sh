#!/usr/bin/env bash
# The engine's hidden shaders in a built level that lists none of them: a lit wall under a point
# and a spot light, a halo and a lens flare, drawn by the player headless on the forward and on the
# pre-pass path. The level lists only the wall's own shader ("Vorta/Lit"); the pre-pass lighting,
# halo and flare shaders come from the built-in resources by name. The ambient light and the clear
# colour are black, so every bright pixel is light, a halo or a flare: on each path the wall in
# front of each light shows that path's light (the pre-pass attenuates point and spot lights
# otherwise than the forward passes), the halo's and the flare's centres are white, and a corner of
# the wall no light reaches is black.
# Usage: player_hidden_shaders.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for path in forward prepass; do
    folder="$work/content-$path"
    mkdir -p "$folder/Scenes" "$folder/Art"
    cp -r "$content/Shaders" "$folder/"
    /usr/bin/python3 - "$content/Project.json" "$folder" "$path" <<'PYTHON'
import json, png, sys
source, folder, path = sys.argv[1], sys.argv[2], sys.argv[3]
with open(source) as f:
    project = json.load(f)
project.pop("scriptAssemblies", None)
project["levels"] = ["Scenes/Hidden.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
with open(folder + "/Art/White.png", "wb") as f:
    png.Writer(4, 4, greyscale=False, alpha=True).write(f, [[255] * 16] * 4)
camera = {"orthographic": False, "fieldOfView": 60, "near": 0.3, "far": 100, "clearFlags": 2,
          "backgroundColor": [0, 0, 0, 1], "m_RenderingPath": 1 if path == "forward" else 2}
scene = {
    "managers": [{"class": "SceneSettings"},
                 {"class": "RenderSettings", "fields": {"m_AmbientLight": [0, 0, 0, 1], "m_HaloStrength": 1,
                                                        "m_FlareStrength": 1, "m_HaloTexture": "White"}},
                 {"class": "HaloManager"}, {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
         "components": [{"class": "Camera", "fields": camera}, "FlareLayer"]},
        {"name": "Wall", "transform": {"scale": [20, 20, 1]},
         "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                        {"class": "MeshRenderer", "fields": {"materials": ["Wall"]}}]},
        {"name": "Point", "transform": {"position": [-3, 0, -1]},
         "components": [{"class": "Light", "fields": {"m_Type": 2, "m_Range": 4, "m_Intensity": 1,
                                                       "m_Color": [1, 1, 1, 1]}}]},
        {"name": "Spot", "transform": {"position": [3, 0, -2]},
         "components": [{"class": "Light", "fields": {"m_Type": 0, "m_Range": 6, "m_SpotAngle": 60,
                                                       "m_Intensity": 1, "m_Color": [1, 1, 1, 1]}}]},
        {"name": "Glow", "transform": {"position": [0, 3, -2]},
         "components": [{"class": "Halo", "fields": {"m_Color": [4294967295], "m_Size": 1}}]},
        {"name": "Shine", "transform": {"position": [0, -3, -2]},
         "components": [{"class": "LensFlare", "fields": {"m_Flare": "Shine", "m_Color": [1, 1, 1, 1],
                                                           "m_Brightness": 1, "m_FadeSpeed": 1000}}]}],
    "meshes": [{"name": "Quad", "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
                "normals": [[0, 0, -1]] * 4, "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
                "triangles": [0, 2, 1, 0, 3, 2]}],
    "textures": [{"name": "White", "image": "Art/White.png", "format": "RGBA32", "filterMode": 0}],
    "flares": [{"name": "Shine", "fields": {"m_FlareTexture": "White", "m_TextureLayout": 3, "m_Elements": [
        {"m_ImageIndex": 0, "m_Position": 0, "m_Size": 10, "m_Color": [1, 1, 1, 1], "m_UseLightColor": False,
         "m_Rotate": False, "m_Zoom": False, "m_Fade": False}]}}],
    "shaders": [{"file": "Shaders/Lit.shader"}],
    "materials": [{"name": "Wall", "shader": "Vorta/Lit", "colors": {"_Color": [1, 1, 1, 1]}}],
}
with open(folder + "/Scenes/Hidden.json", "w") as f:
    json.dump(scene, f)
PYTHON
    bundle="$work/bundle-$path"
    build_bundle "$folder/Project.json" "$bundle" "$path: "
    if ! shoot_headless "$bundle" 5 "$work/$path.png" "$path: "; then
        failed=1
        continue
    fi
    if grep -q "The built-in shader" "$work/out.txt"; then
        grep "The built-in shader" "$work/out.txt"
        echo "$path: a built-in shader was missing"
        failed=1
    fi
    /usr/bin/python3 - "$work/$path.png" "$path" <<'PYTHON' || failed=1
import math, png, sys
shot, path = sys.argv[1], sys.argv[2]
width, height, rows, _ = png.Reader(filename=shot).asRGBA8()
rows = [bytes(row) for row in rows]
t = math.tan(math.radians(30))

def pixel(x, y, z):
    # The world point's pixel: the camera at z -10 looks along +z with a 60 degree field of view.
    depth = z + 10
    px = (x / (depth * t * width / height) + 1) / 2 * width
    py = (1 - y / (depth * t)) / 2 * height
    return rows[int(py)][4 * int(px):4 * int(px) + 3]

def light(x):
    # A white light of intensity 1 on the white wall head on, x = d^2 / r^2: the forward passes
    # attenuate by 1 - x, the pre-pass lighting by 1 / (1 + 25 x) (the spot light's cookie is 1 at
    # its centre).
    return 255 * ((1 - x) if path == "forward" else 1 / (1 + 25 * x))

# What each sample must show, and how far from it a pixel may be.
samples = [("the wall before the point light", pixel(-3, 0, 0), light(1 / 16), 3),
           ("the wall before the spot light", pixel(3, 0, 0), light(4 / 36), 3),
           ("the halo's centre", pixel(0, 3, -2), 255, 3),
           ("the flare's centre", pixel(0, -3, -2), 255, 3),
           ("a corner no light reaches", pixel(-8, 8, 0), 0, 3)]
bad = []
for what, rgb, expected, tolerance in samples:
    print("%s: %s %s, computed %.1f" % (path, what, tuple(rgb), expected))
    if max(abs(c - expected) for c in rgb) > tolerance:
        bad.append(what)
if bad:
    sys.exit("%s: not as computed: %s" % (path, ", ".join(bad)))
PYTHON
done
exit $failed
