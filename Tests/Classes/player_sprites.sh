#!/usr/bin/env bash
# Toolkit sprites drawn by the player through a 2-D screen camera, headless and in a window on an
# Xvfb this script starts: a small script of the test's own builds, at start-up, a run-time atlas
# from a white texture and shows a quad sprite, a border-only nine-slice sprite and the left half
# of a sub-rectangle sprite, tinted yellow, under a screen camera with its default settings (960 x
# 640 native pixels, 100 a unit, origin at the centre, scaled to fit the screen). Both last frames
# must match the picture computed from the camera's closed form: a world point (x, y) lands on
# pixel (s * 100 * x + w / 2, s * 100 * y + h / 2) of a w x h screen, s = w / 960 when the screen
# is narrower than 3:2, else h / 640. Pixels within 1.5 of an edge are not compared; the others
# must be within 8 of their colour a channel.
# Usage: player_sprites.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed_source=$4
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

managed="$work/managed"
mkdir -p "$managed"
cp "$managed_source"/*.dll "$managed/"
cat > "$work/SpriteShowcase.cs" <<'CSHARP'
using VortaEngine;

public class SpriteShowcase : MonoBehaviour
{
    static readonly Color kYellow = new Color(1, 1, 0, 1);

    void Awake()
    {
        qirnScreenCamera screen = Camera.main.gameObject.AddComponentGeneric<qirnScreenCamera>();
        screen.settings = new qirnCameraSettings();
    }

    void Start()
    {
        Texture2D white = new Texture2D(16, 8, TextureFormat.ARGB32, false);
        Color[] pixels = new Color[16 * 8];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = Color.white;
        white.SetPixels(pixels);
        white.Apply();
        // 8 texels a unit: the sprite is 2 x 1 units around its origin.
        qirnSpriteAtlas atlas = qirnAtlasBuilder.BuildFromTexture(white, qirnAtlasSizing.ForPixelsPerUnit(8),
                                                                  new Rect(0, 0, 16, 8), new Vector2(8, 4));
        qirnQuadSprite quad = qirnQuadSprite.AddComponent(new GameObject("Quad"), atlas, 0);
        quad.color = kYellow;
        quad.transform.position = new Vector3(-2.5f, 1.5f, 0);
        qirnNineSliceSprite panel = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(new GameObject("Panel"), atlas, 0);
        panel.color = kYellow;
        panel.dimensions = new Vector2(40, 20);
        panel.SetBorder(0.25f, 0.25f, 0.25f, 0.25f);
        panel.BorderOnly = true;
        panel.transform.position = new Vector3(-2, -3, 0);
        qirnSubRectSprite bar = qirnBaseSprite.AddComponent<qirnSubRectSprite>(new GameObject("Bar"), atlas, 0);
        bar.color = kYellow;
        bar.VisibleMax = new Vector2(0.5f, 1);
        bar.transform.position = new Vector3(2.5f, 1.5f, 0);
    }
}
CSHARP
if ! mcs -nologo -target:library -out:"$managed/SpriteShowcase.dll" -r:"$managed/VortaEngine.dll" \
    -r:"$managed/Assembly-CSharp.dll" "$work/SpriteShowcase.cs" >"$work/mcs.txt" 2>&1; then
    cat "$work/mcs.txt"
    echo "the test script did not compile"
    exit 1
fi

folder="$work/content"
mkdir -p "$folder/Scenes"
cp -r "$content/Shaders" "$folder/"
/usr/bin/python3 - "$content/Project.json" "$folder" <<'PYTHON'
import json, sys
source, folder = sys.argv[1], sys.argv[2]
with open(source) as f:
    project = json.load(f)
project["scriptAssemblies"] = ["Assembly-CSharp.dll", "SpriteShowcase.dll"]
project["levels"] = ["Scenes/Sprites.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
scene = {
    "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                 {"class": "LightmapSettings"}],
    "gameObjects": [
        {"name": "Main Camera", "tag": 5, "transform": {"position": [0, 0, -10]},
         "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                       "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
        {"name": "Showcase", "scripts": [{"class": "SpriteShowcase"}]}],
    "shaders": [{"file": "Shaders/Sprite.shader"}],
}
with open(folder + "/Scenes/Sprites.json", "w") as f:
    json.dump(scene, f)
PYTHON
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""

check() {
    /usr/bin/python3 - "$1" "$2" <<'PYTHON'
import png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [bytes(row) for row in rows]
s = width / 960.0 if width / float(height) < 1.5 else height / 640.0
def to_pixels(x0, y0, x1, y1):
    return (s * 100 * x0 + width / 2.0, s * 100 * y0 + height / 2.0,
            s * 100 * x1 + width / 2.0, s * 100 * y1 + height / 2.0)
# The quad, the sub-rectangle's left half and the nine-slice's four border bands (0.5 units
# left and right, 0.25 units top and bottom of its 5 x 2.5 units).
shapes = [to_pixels(*r) for r in [(-3.5, 1, -1.5, 2), (1.5, 1, 2.5, 2), (-2, -3, 3, -2.75), (-2, -0.75, 3, -0.5),
                                  (-2, -2.75, -1.5, -0.75), (2.5, -2.75, 3, -0.75)]]
edge = 1.5
wrong, compared, first = 0, 0, None
for py in range(height):
    y = height - py - 0.5  # PNG rows run from the top
    for px in range(width):
        x = px + 0.5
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
        got = tuple(rows[py][4 * px:4 * px + 3])
        if any(abs(a - b) > 8 for a, b in zip(want, got)):
            wrong += 1
            first = first or "(%d, %d) is %s, not %s" % (px, py, got, want)
print("%s: %d x %d, scale %.3f, %d pixels compared, %d differ%s"
      % (sys.argv[2], width, height, s, compared, wrong, (", first " + first) if first else ""))
sys.exit(1 if wrong or not compared else 0)
PYTHON
}

failed=0
shoot_headless "$bundle" 10 "$work/headless.png" "headless: " || exit 1
check "$work/headless.png" headless || failed=1

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || exit 1
if ! DISPLAY=$x_display "$player" -bundle "$bundle" -frames 30 -screenshot "$work/window.png" >"$work/out.txt" 2>&1; then
    cat "$work/out.txt"
    echo "window: the player failed"
    exit 1
fi
check "$work/window.png" window || failed=1
[[ $failed -eq 0 ]] || cat "$work/out.txt"
exit $failed
