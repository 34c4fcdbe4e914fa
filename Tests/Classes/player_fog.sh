#!/usr/bin/env bash
# Linear fog in a built level, drawn by the player headless: two blue quads facing the camera at
# view depths 10 and 15, fog from 0 to 20 in red, seen by an orthographic and by a perspective
# camera. Fog goes by the view-space depth for both projections, so the near quad is half fog
# (127.5, 0, 127.5) and the far one three quarters (191.25, 0, 63.75) in both pictures; by clip
# depth the orthographic camera fogged nothing. Each screenshot is compared pixel by pixel with
# the picture computed from the scene (the quads' projected rectangles over the clear colour),
# leaving out the pixels within two of a quad's edge.
# Usage: player_fog.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for projection in orthographic perspective; do
    folder="$work/content-$projection"
    mkdir -p "$folder/Scenes"
    cp -r "$content/Shaders" "$folder/"
    /usr/bin/python3 - "$content/Project.json" "$folder" "$projection" <<'PYTHON'
import json, sys
source, folder, projection = sys.argv[1], sys.argv[2], sys.argv[3]
with open(source) as f:
    project = json.load(f)
project.pop("scriptAssemblies", None)
project["levels"] = ["Scenes/Fog.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
camera = {"orthographic": projection == "orthographic", "orthographicSize": 5, "fieldOfView": 60,
          "near": 0.3, "far": 1000, "clearFlags": 2, "backgroundColor": [0, 0.25, 0, 1]}
def quad(name, x, z):
    return {"name": name, "transform": {"position": [x, 0, z], "scale": [4, 4, 1]},
            "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                           {"class": "MeshRenderer", "fields": {"materials": ["Blue"]}}]}
scene = {
    "managers": [{"class": "SceneSettings"},
                 {"class": "RenderSettings", "fields": {"fog": 1, "fogMode": 1, "fogColor": [1, 0, 0],
                                                        "linearFogStart": 0, "linearFogEnd": 20}},
                 {"class": "HaloManager"}, {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
         "components": [{"class": "Camera", "fields": camera}]},
        quad("Near", -3, 0), quad("Far", 3, 5)],
    "meshes": [{"name": "Quad", "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
                "uv": [[0, 0], [1, 0], [1, 1], [0, 1]], "triangles": [0, 2, 1, 0, 3, 2]}],
    "shaders": [{"file": "Shaders/Default.shader"}],
    "materials": [{"name": "Blue", "shader": "Vorta/Default", "colors": {"_Color": [0, 0, 1, 1]}}],
}
with open(folder + "/Scenes/Fog.json", "w") as f:
    json.dump(scene, f)
PYTHON
    bundle="$work/bundle-$projection"
    build_bundle "$folder/Project.json" "$bundle" "$projection: "
    if ! shoot_headless "$bundle" 3 "$work/$projection.png" "$projection: "; then
        failed=1
        continue
    fi
    /usr/bin/python3 - "$work/$projection.png" "$projection" <<'PYTHON' || failed=1
import math, png, sys
path, projection = sys.argv[1], sys.argv[2]
width, height, rows, _ = png.Reader(filename=path).asRGBA8()
rows = [bytes(row) for row in rows]
aspect = width / height
camera_z, size, fov, start, end = -10.0, 5.0, 60.0, 0.0, 20.0
blue, fog, clear = (0.0, 0.0, 1.0), (1.0, 0.0, 0.0), (0.0, 0.25, 0.0)
quads = [(-3.0, 0.0, 0.0), (3.0, 0.0, 5.0)]  # centre x, y, z; 4 x 4 units, facing the camera

def to_pixels(x, y, depth):
    # View-space x, y at a depth in front of the camera to pixel coordinates (top row 0).
    if projection == "orthographic":
        ndc_x, ndc_y = x / (size * aspect), y / size
    else:
        t = math.tan(math.radians(fov) / 2)
        ndc_x, ndc_y = x / (depth * t * aspect), y / (depth * t)
    return (ndc_x + 1) / 2 * width, (1 - ndc_y) / 2 * height

def expected(px, py):
    for x, y, z in quads:
        depth = z - camera_z
        left, top = to_pixels(x - 2, y + 2, depth)
        right, bottom = to_pixels(x + 2, y - 2, depth)
        if left - 2 <= px <= right + 2 and top - 2 <= py <= bottom + 2:
            if not (left + 2 <= px <= right - 2 and top + 2 <= py <= bottom - 2):
                return None  # on an edge
            f = min(max((end - depth) / (end - start), 0.0), 1.0)
            return tuple(round(255 * (b * f + g * (1 - f))) for b, g in zip(blue, fog))
    return tuple(round(255 * c) for c in clear)

bad, fogged, samples = 0, set(), []
for py in range(height):
    for px in range(width):
        want = expected(px + 0.5, py + 0.5)
        if want is None:
            continue
        got = tuple(rows[py][4 * px:4 * px + 3])
        if want != tuple(round(255 * c) for c in clear):
            fogged.add(want)
        if max(abs(a - b) for a, b in zip(got, want)) > 2:
            bad += 1
            if len(samples) < 5:
                samples.append("(%d, %d): drawn %s, computed %s" % (px, py, got, want))
print("%s: fogged colours %s, %d pixels off" % (projection, sorted(fogged), bad))
if bad or len(fogged) != 2:
    print("\n".join(samples))
    sys.exit(1)
PYTHON
done
exit $failed
