#!/usr/bin/env bash
# The game's small scene effects in a level the data builder builds, played by the player headless
# (each frame 1/60 s): two flipbook backgrounds (one by materials, one by textures) of four frames
# at 10 a second, each drawn by a camera of its own over half the screen; an idle clip cycler, a
# frame offset follower, a curve pulse and a cosine blink on toolkit sprites; both pulses on an
# object without a sprite; a prefab holder. The probe (Scripts/SceneEffectsProbe.cs) checks them
# after every frame. Each frame of a flipbook is a 2 x 1 texture, its colour then black, repeated:
# the screenshots after 0.25 s and after 0.4 s must show the frame the clock gives (2, then 0
# again) as 8 bands per half, the texture repeated 4 times over one play field.
# Usage: scene_effects_run.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
content=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"
source "$(dirname "$0")/../../Classes/lines_in_order.sh"

folder="$work/content"
mkdir -p "$folder/Scenes" "$folder/Art" "$folder/Prefabs"
cp -r "$content/Shaders" "$folder/"
/usr/bin/python3 - "$content/Project.json" "$folder" <<'PYTHON'
import json, png, sys
source, folder = sys.argv[1], sys.argv[2]
with open(source) as f:
    project = json.load(f)
# The sample's managers with the physics ones the game's scripts bring, one level of its own.
project["globalManagers"] += [{"class": "PhysicsManager"}, {"class": "Physics2DSettings"}]
project["levels"] = ["Scenes/Effects.json"]
with open(folder + "/Project.json", "w") as f:
    json.dump(project, f)
colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
for k, c in enumerate(colours):
    with open(folder + "/Art/stripe_%d.png" % k, "wb") as f:
        png.Writer(2, 1, greyscale=False, alpha=True).write(f, [list(c) + [255] + [0, 0, 0, 255]])
sprites = ["idle_00", "idle_01", "special_00", "special_01", "special_02", "walk_00", "walk_01", "walk_02", "walk_03"]
for i, name in enumerate(sprites):
    with open(folder + "/Art/%s.png" % name, "wb") as f:
        png.Writer(4, 4, greyscale=False, alpha=True).write(f, [[20 * i, 255, 255, 255] * 4] * 4)
with open(folder + "/Prefabs/Seed.json", "w") as f:
    json.dump({"name": "Seed"}, f)

def quad_sprite(name, colour=None):
    fields = {"spriteAtlas": {"asset": "Sprites"}, "_spriteId": {"sprite": name, "atlas": "Sprites"}}
    if colour:
        fields["_color"] = colour
    return {"class": "qirnQuadSprite", "fields": fields}

def animator(start_clip):
    return {"class": "qirnSpriteAnimator", "fields": {"library": {"asset": "EffectClips"}, "startClipId": start_clip,
                                                      "playOnStart": True}}

def camera(name, rect, mask, depth):
    return {"name": name, "transform": {"position": [0, 0, 570]},
            "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 2, "clearFlags": 2,
                                                          "backgroundColor": [0, 0, 0, 1], "rect": rect,
                                                          "cullingMask": mask, "depth": depth}}]}

quad = [{"class": "MeshFilter", "fields": {"mesh": "Quad"}}]
scene = {
    "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                 {"class": "LightmapSettings"}],
    "gameObjects": [
        camera("Material Camera", [0, 0, 0.5, 1], 256, 0),
        camera("Texture Camera", [0.5, 0, 0.5, 1], 512, 1),
        # Both flipbooks move themselves to the background depth at the centre.
        {"name": "Material Flipbook", "id": "materialBook", "layer": 8,
         "transform": {"position": [5, 5, 5], "scale": [3, 4, 1]},
         "components": quad + [{"class": "MeshRenderer", "fields": {"materials": ["Frame 0"]}}],
         "scripts": [{"class": "MaterialFlipbook",
                      "fields": {"materials": [{"asset": "Frame %d" % k, "class": "Material"} for k in range(4)]}}]},
        {"name": "Texture Flipbook", "id": "textureBook", "layer": 9,
         "transform": {"position": [-5, -5, 5], "scale": [3, 4, 1]},
         "components": quad + [{"class": "MeshRenderer", "fields": {"materials": ["Texture Book"]}}],
         "scripts": [{"class": "TextureFlipbook",
                      "fields": {"textures": [{"asset": "Stripe %d" % k, "class": "Texture2D"} for k in range(4)]}}]},
        {"name": "Cycler", "id": "cycler", "layer": 10,
         "scripts": [quad_sprite("idle_00"), animator(0),
                     {"class": "IdleClipCycler", "fields": {"specialClipName": "special", "idleTime": 0.5}}]},
        {"name": "Walker", "id": "walker", "layer": 10,
         "children": [{"name": "Tail", "id": "tail", "layer": 10, "transform": {"position": [9, 9, 0]}}],
         "scripts": [quad_sprite("walk_00"), animator(2),
                     {"class": "FrameOffsetFollower",
                      "fields": {"offsets": [[0, 0.5, 0], [0.5, 0, 0], [0, -0.5, 0]],
                                 "target": {"ref": "tail", "component": "Transform"}}}]},
        {"name": "Pulse", "id": "pulse", "layer": 10,
         "scripts": [quad_sprite("idle_00", [0.2, 0.4, 0.6, 1]),
                     {"class": "CurveAlphaPulse",
                      "fields": {"alphaCurve": {"m_Curve": [{"time": 0, "value": 0}, {"time": 2, "value": 1}]},
                                 "period": 0.5}}]},
        {"name": "Blink", "id": "blink", "layer": 10,
         "scripts": [quad_sprite("idle_00", [0.9, 0.1, 0.3, 1]), {"class": "CosineAlphaBlink", "fields": {"period": 1.5}}]},
        {"name": "Bare", "id": "bare", "layer": 10,
         "scripts": [{"class": "CurveAlphaPulse"}, {"class": "CosineAlphaBlink"}]},
        {"name": "Holder", "id": "holder", "scripts": [{"class": "PrefabHolder", "fields": {"prefab": {"prefab": "Seed"}}}]},
        {"name": "Probe",
         "scripts": [{"class": "SceneEffectsProbe", "fields": {
             "materialBook": {"ref": "materialBook", "component": "MaterialFlipbook"},
             "textureBook": {"ref": "textureBook", "component": "TextureFlipbook"},
             "textureCopies": [{"asset": "Stripe %d copy" % k, "class": "Texture2D"} for k in range(4)],
             "cycler": {"ref": "cycler", "component": "IdleClipCycler"},
             "follower": {"ref": "walker", "component": "FrameOffsetFollower"},
             "curvePulse": {"ref": "pulse", "component": "CurveAlphaPulse"},
             "cosineBlink": {"ref": "blink", "component": "CosineAlphaBlink"},
             "bare": {"ref": "bare"},
             "holder": {"ref": "holder", "component": "PrefabHolder"}}}]}],
    "meshes": [{"name": "Quad", "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
                "uv": [[0, 0], [1, 0], [1, 1], [0, 1]], "triangles": [0, 2, 1, 0, 3, 2]}],
    "textures": [{"name": "Stripe %d%s" % (k, copy), "image": "Art/stripe_%d.png" % k, "format": "RGBA32",
                  "filterMode": 0, "wrapMode": 0} for copy in ("", " copy") for k in range(4)],
    "shaders": [{"file": "Shaders/" + name} for name in
                ("Default.shader", "Sprite.shader", "Internal-Colored.shader", "Internal-Error.shader",
                 "Internal-BlitCopy.shader")],
    "materials": [{"name": "Frame %d" % k, "shader": "Vorta/Default", "colors": {"_Color": [1, 1, 1, 1]},
                   "textures": {"_MainTex": {"texture": "Stripe %d" % k}}} for k in range(4)] +
                 [{"name": "Texture Book", "shader": "Vorta/Default", "colors": {"_Color": [1, 1, 1, 1]},
                   "textures": {"_MainTex": {"texture": "Stripe 0"}}}],
    "atlases": [{"name": "Sprites", "shader": "Sprites/Default", "orthoSize": 2, "targetHeight": 320,
                 "images": [{"name": name, "image": "Art/%s.png" % name, "trim": False} for name in sprites]}],
    "clipLibraries": [{"name": "EffectClips", "class": "qirnSpriteAnimationClipLibrary", "atlas": "Sprites", "clips": [
        {"name": "idle", "fps": 10},
        {"name": "special", "fps": 10},
        {"name": "walk", "fps": 10, "events": [{"frame": f, "text": "step"} for f in range(4)]}]}],
}
with open(folder + "/Scenes/Effects.json", "w") as f:
    json.dump(scene, f, indent=1)
PYTHON
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""

failed=0
# check_run FRAMES TIME FRAME EXPECTED: the player's run of FRAMES ticks ends on the probe's frame
# at TIME s, which shows flipbook frame FRAME, and so does its screenshot; EXPECTED are more probe
# lines, in order.
check_run() {
    local frames=$1 time=$2 frame=$3 expected=$4
    local picture="$work/frames-$frames.png"
    if ! shoot_headless "$bundle" "$frames" "$picture" "" -random-seed 1; then
        failed=1
        return
    fi
    local output
    output=$(cat "$work/out.txt")
    local last
    last=$(grep -E '^EffectsProbe: frame [0-9]+ at ' <<< "$output" | tail -n 1)
    echo "$frames frames: ${last#EffectsProbe: }"
    if [[ $last != *" at $time s shows $frame" ]]; then
        echo "the last frame of $frames ticks should be at $time s and show flipbook frame $frame"
        failed=1
    fi
    if [[ -n $expected ]] && ! expect_lines_in_order scene-effects "$output" "$expected"; then
        failed=1
    fi
    if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$output"; then
        echo "error lines above"
        failed=1
    fi
    /usr/bin/python3 - "$picture" "$frame" <<'PYTHON' || failed=1
import png, sys
width, height, rows, info = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [list(r) for r in rows]
frame = int(sys.argv[2])
colour = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)][frame]
half = width // 2
band = half / 8.0
bad = []
for side in (0, 1):
    for j in range(8):
        x = int(side * half + (j + 0.5) * band)
        for y in (height // 4, height // 2, 3 * height // 4):
            got = tuple(rows[y][4 * x:4 * x + 3])
            want = colour if j % 2 == 0 else (0, 0, 0)
            if any(abs(a - b) > 2 for a, b in zip(got, want)):
                bad.append("%s band %d at (%d, %d): %s, expected %s" % (("material", "texture")[side], j, x, y, got, want))
if bad:
    print("the screenshot of flipbook frame %d differs:" % frame)
    print("\n".join(bad[:12]))
    sys.exit(1)
print("the screenshot shows flipbook frame %d in 8 bands on both halves" % frame)
PYTHON
    if [[ $failed -ne 0 ]]; then
        echo "--- the player's output"
        cat "$work/out.txt"
    fi
}
# The player's ticks run the probe's frame count two ahead.
check_run 13 0.2500 2 ""
check_run 22 0.4000 0 ""
check_run 140 2.3333 3 "EffectsProbe: flipbooks at 0 0 580 and 0 0 580, scales 3 4 1 and 3 4 1, tiling 4 and 4|EffectsProbe: flipbook frame changes 23, material writes 23, texture writes 23|EffectsProbe: idle cycler: 3 specials after 0.5 s of idle, 2 returns after 0.3 s|EffectsProbe: frame offsets checked on 135 frames after 5 waiting for the first event, the target moved 17 times|EffectsProbe: alpha pulses checked on 140 and 140 frames|EffectsProbe: without a sprite: curve pulse False, cosine blink False|EffectsProbe: the prefab holder keeps Seed|EffectsProbe: no fault"
exit $failed
