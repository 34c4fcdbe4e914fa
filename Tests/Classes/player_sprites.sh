#!/usr/bin/env bash
# Toolkit sprites drawn by the player through a 2-D screen camera, headless and in a window on an
# Xvfb this script starts: a small script of the test's own sets up the screen camera (960 x 640
# native pixels, 100 a unit) and builds, at start-up, a run-time atlas from
# a white texture and shows a quad sprite, a border-only nine-slice sprite, the left half of a
# sub-rectangle sprite and a quad sprite pinned by a view pin to the upper right corner of the view
# (120 and 70 native pixels in), all tinted yellow. Each case (origin, zoom, auto-scale) is drawn
# both ways on the player's screen, and each last frame must match the picture computed from the
# camera's closed form (toolkit_picture.py).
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
    [[ -n $xvfb_pid ]] && stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

managed="$work/managed"
mkdir -p "$managed"
cp "$managed_source"/*.dll "$managed/"
cat > "$work/SpriteShowcase.cs" <<'CSHARP'
using System;
using VortaEngine;

// The case comes as "origin zoom autoScale" in SPRITE_SHOWCASE.
public class SpriteShowcase : MonoBehaviour
{
    static readonly Color kYellow = new Color(1, 1, 0, 1);

    void Awake()
    {
        string[] fields = Environment.GetEnvironmentVariable("SPRITE_SHOWCASE").Split(' ');
        qirnScreenCamera screen = Camera.main.gameObject.AddComponentGeneric<qirnScreenCamera>();
        screen.settings = new qirnCameraSettings();
        screen.settings.originPlacement = int.Parse(fields[0]);
        screen.Zoom = float.Parse(fields[1], System.Globalization.CultureInfo.InvariantCulture);
        screen.resolutionOverrides[0].autoScale = int.Parse(fields[2]);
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
        qirnQuadSprite pinned = qirnQuadSprite.AddComponent(new GameObject("Pinned"), atlas, 0);
        pinned.color = kYellow;
        qirnViewPin pin = pinned.gameObject.AddComponentGeneric<qirnViewPin>();
        pin.PinCamera = Camera.main;
        pin.AnchorPoint = qirnAnchorPoint.UpperRight;
        pin.Offset = new Vector2(-120, -70);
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

# check PNG LABEL ORIGIN ZOOM AUTOSCALE: the quad, the sub-rectangle's left half, the nine-slice's
# four border bands (0.5 units left and right, 0.25 units top and bottom of its 5 x 2.5 units) and
# the pinned quad, centred 120 x 70 native pixels in from the upper right corner of the screen.
check() {
    /usr/bin/python3 - "$(dirname "$0")" "$@" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
import toolkit_picture
path, label, origin, zoom, auto = sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6])
def pinned(width, height, s):
    k = s * zoom * 100
    x, y = width - 120 * s * zoom, height - 70 * s * zoom
    return [(x - k, y - k / 2, x + k, y + k / 2)]
world = [(-3.5, 1, -1.5, 2), (1.5, 1, 2.5, 2), (-2, -3, 3, -2.75), (-2, -0.75, 3, -0.5), (-2, -2.75, -1.5, -0.75),
         (2.5, -2.75, 3, -0.75)]
sys.exit(0 if toolkit_picture.check(path, label, world, origin, zoom, auto, pinned) else 1)
PYTHON
}

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" || exit 1
failed=0
# origin zoom auto-scale: fitted with the origin at the centre; native pixels from the bottom left
# (the native screen centred: 240 and 160 pixels off it on a 480 x 320 screen); zoom 2; native
# pixels from the centre.
for case in "1 1 3" "0 1 6" "1 2 3" "1 1 6"; do
    read -r origin zoom auto <<<"$case"
    export SPRITE_SHOWCASE=$case
    shoot_headless "$bundle" 30 "$work/headless.png" "headless $case: " || exit 1
    check "$work/headless.png" "headless $case" "$origin" "$zoom" "$auto" || failed=1
    if ! DISPLAY=$x_display "$player" -bundle "$bundle" -frames 30 -screenshot "$work/window.png" >"$work/out.txt" 2>&1; then
        cat "$work/out.txt"
        echo "window $case: the player failed"
        exit 1
    fi
    check "$work/window.png" "window $case" "$origin" "$zoom" "$auto" || failed=1
done
exit $failed
