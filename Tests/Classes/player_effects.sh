#!/usr/bin/env bash
# Plays the built level of an effect prefab (a layer of one static sprite, a life of 2 s) paced, so
# that the effect steps by real time: the probe reports the layer as the builder wrote it, the
# first node, the end of the effect past its life, the replay started by Activate and its node,
# then quits. The screenshot shows the replayed sprite, a square of the layer's colour, where the
# level puts it: the follow transform's position plus the emission offset, seen by the top-down
# orthographic camera; everything else is the camera's clear colour.
# Usage: player_effects.sh PLAYER BUNDLE BUNDLE_SOURCE
set -uo pipefail
player=$1
bundle=$2
source_folder=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CACHE_HOME"
source "$(dirname "$0")/lines_in_order.sh"

failed=0
env -u DISPLAY -u WAYLAND_DISPLAY "$player" -bundle "$bundle" -paced -frames 1800 -screenshot "$work/effect.png" >"$work/out.txt" 2>&1
status=$?
output=$(cat "$work/out.txt")
grep -E '^EffectProbe:' <<< "$output"
if [[ $status -ne 0 ]]; then
    echo "the player ended with status $status"
    failed=1
fi
expect_lines_in_order effects "$output" "EffectProbe: layer Sparks with 2 gradient keys, emission curve at 1 s 10, material Spark, pools 1|EffectProbe: emitted at (2.0, 0.0, 1.5)|EffectProbe: finished past its life: True, time back to 0|EffectProbe: restarted, active True, time 0, live nodes 0|EffectProbe: emitted again at (2.0, 0.0, 1.5)|EffectProbe: quitting" || failed=1
# The layer's message handler takes the effect's step, which the engine's script check reports
# once when it reads the class; nothing else may go wrong.
if grep -v -x -F 'Script error (EffectLayer): Update() can not take parameters.' <<< "$output" |
    grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception'; then
    echo "error lines above"
    failed=1
fi
/usr/bin/python3 - "$work/effect.png" "$source_folder/Scenes/Effects.json" "$source_folder/Prefabs/Effects/Spark.json" <<'PYTHON' || failed=1
import json, png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [bytes(row) for row in rows]
with open(sys.argv[2]) as f:
    scene = json.load(f)
with open(sys.argv[3]) as f:
    prefab = json.load(f)
objects = {o.get("name"): o for o in scene["gameObjects"]}
camera = objects["Top Camera"]
size = camera["components"][0]["fields"]["orthographicSize"]
clear = tuple(round(255 * c) for c in camera["components"][0]["fields"]["backgroundColor"][:3])
layer = prefab["children"][0]["scripts"][0]["fields"]
colour = tuple(round(255 * c) for c in layer["StartColor"][:3])
# The layer follows the anchor; its sprite lies flat in the x-z plane at the anchor plus the offset.
anchor = objects["Anchor"]["transform"]["position"]
centre = [a + o for a, o in zip(anchor, layer["EmitOffset"])]
# The camera looks down the y axis with the z axis up the screen.
cx, _, cz = camera["transform"]["position"]
scale = height / (2 * size)
px = width / 2 + (centre[0] - cx) * scale
py = height / 2 - (centre[2] - cz) * scale
half_w, half_h = layer["SpriteWidth"] / 2 * scale, layer["SpriteHeight"] / 2 * scale

def near(got, want):
    return max(abs(a - b) for a, b in zip(got, want)) <= 2

bad = []
lit = 0
for y in range(height):
    for x in range(width):
        dx, dy = abs(x + 0.5 - px), abs(y + 0.5 - py)
        if half_w - 1 < dx < half_w + 1 or half_h - 1 < dy < half_h + 1:
            continue
        inside = dx < half_w and dy < half_h
        got = tuple(rows[y][4 * x:4 * x + 3])
        if not near(got, colour if inside else clear):
            bad.append("(%d, %d): %s, expected %s" % (x, y, got, "the sprite" if inside else "the clear colour"))
        lit += inside
if bad or lit == 0:
    print("the screenshot does not show the sprite at (%.1f, %.1f) (%d sprite pixels):" % (px, py, lit))
    print("\n".join(bad[:12]))
    sys.exit(1)
print("the screenshot shows the sprite at (%.1f, %.1f): %d pixels" % (px, py, lit))
PYTHON
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output"
    cat "$work/out.txt"
fi
exit $failed
