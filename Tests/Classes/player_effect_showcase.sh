#!/usr/bin/env bash
# The effects package's showcase level (EffectShowcase/: a registry with a template, a group of a
# trail and a cone, a timeline of screen-glow, shake, light and time-scale events beside a white
# beacon, a particle driver, and two of the small module's behaviours) built by the data builder
# and played paced by the player headless, twice: as it is and without its glow event. The
# probe's lines say each event fired within a frame of its time and did its work, the registry
# took its template and one copy and then reused both, the group switched itself off and played
# again, the trail grew, the cone spun, the driver set its particles' velocities, the beam demo
# stretched its beam and the small module's destroyer removed its object. Around the beacon, the
# screenshot with the glow is brighter than the one without; the one without shows the beam demo's
# caption where its label goes.
# Usage: player_effect_showcase.sh PLAYER BUILDER SOURCE_FOLDER CONTENT_FOLDER MANAGED_FOLDER PROBE_ASSEMBLY
set -uo pipefail
player=$1
builder=$2
source_folder=$3
game_content=$4
managed=$5
probe=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CACHE_HOME"
source "$(dirname "$0")/lines_in_order.sh"
failed=0

# content NAME: the level's content folder, with the content's shaders (the level's and the
# built-in ones) and the built-in GUI skin with its pictures.
content() {
    local folder=$work/$1/content
    mkdir -p "$folder/Art"
    cp -r "$source_folder/Project.json" "$source_folder/Scenes" "$source_folder/Prefabs" "$game_content/Shaders" \
        "$game_content/Skin" "$folder/"
    cp -r "$game_content/Art/GameSkin" "$folder/Art/"
}
# play NAME: builds the named content into its bundle and plays it; the output in NAME/out.txt.
play() {
    local bundle=$work/$1/bundle
    mkdir -p "$bundle/Data/Managed"
    cp "$managed"/VortaEngine.dll "$managed"/Assembly-CSharp.dll "$managed"/Assembly-VortaScript.dll "$probe" "$bundle/Data/Managed/"
    if ! "$builder" "$work/$1/content/Project.json" "$bundle/Data" "$bundle/Data" >"$work/$1/build.txt" 2>&1; then
        cat "$work/$1/build.txt"
        echo "$1: the data builder failed"
        exit 1
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY "$player" -bundle "$bundle" -paced -frames 3000 -screenshot "$work/$1/shot.png" \
        >"$work/$1/out.txt" 2>&1
    local status=$?
    grep -E '^ShowcaseProbe:' "$work/$1/out.txt"
    if [[ $status -ne 0 ]]; then
        echo "$1: the player ended with status $status"
        failed=1
    fi
    # The layer's message handler takes the effect's step, which the engine's script check
    # reports once when it reads the class; nothing else may go wrong.
    if grep -v -x -F 'Script error (EffectLayer): Update() can not take parameters.' "$work/$1/out.txt" |
        grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception'; then
        echo "$1: error lines above"
        failed=1
    fi
}

content glow
content plain
# The plain level: no glow event, and one probe line fewer for it and its firing.
/usr/bin/python3 - "$work/plain/content/Scenes/Showcase.json" <<'PYTHON'
import json, sys
path = sys.argv[1]
with open(path) as f:
    scene = json.load(f)
objects = {o.get("name"): o for o in scene["gameObjects"]}
timeline = objects["Timeline"]
timeline["children"] = [c for c in timeline["children"] if c["name"] != "Glow"]
objects["Probe"]["scripts"][0]["fields"]["expectedLines"] -= 2
with open(path, "w") as f:
    json.dump(scene, f)
PYTHON
play glow
play plain

output=$(cat "$work/glow/out.txt")
p="ShowcaseProbe:"
expect_lines_in_order showcase "$output" "$p registry holds Burst True, group of 2 effects, timeline of 4 events|$p event Glow fired within a frame of its time 0.25: True|$p the camera glows: True|$p event Shake fired within a frame of its time 0.5: True|$p the shake moves the camera: True|$p event Light fired within a frame of its time 1: True|$p the light is on at intensity 3 range 6: True|$p event Slow fired within a frame of its time 1.5: True|$p time runs at 0.5|$p time runs at 1 again once the event has held it for its duration: True|$p quitting"
expect_lines_in_order registry "$output" "$p two plays in a frame take the template and a copy: True, instances 2|$p two more plays after they ended reuse them: True, instances 2"
expect_lines_in_order group "$output" "$p the group switched itself off after its effects ended|$p the group plays again: True"
expect_lines_in_order trail "$output" "$p the trail grew: True"
expect_lines_in_order small "$output" "$p the small module's destroyer removed its object after its second: True"
expect_lines_in_order cone "$output" "$p the cone spins under the small module's spinner: True, its geometry has 8 segments"
expect_lines_in_order driver "$output" "$p the particle driver sets its particles' velocities: True"
expect_lines_in_order beam "$output" "$p the beam demo stretches its beam to its end point and faces it: True"
expect_lines_in_order plain "$(cat "$work/plain/out.txt")" "$p registry holds Burst True, group of 2 effects, timeline of 3 events|$p quitting"
if grep -q -F "$p event Glow" "$work/plain/out.txt"; then
    echo "plain: a glow event fired in the level without one"
    failed=1
fi

# The beacon: a white unit square at (1, 0, 1) under the top-down camera of orthographic size 5;
# the band from 0.2 to 1 unit beyond its edges.
/usr/bin/python3 - "$work/glow/shot.png" "$work/plain/shot.png" <<'PYTHON' || failed=1
import png, sys

def band(path):
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    rows = [bytes(row) for row in rows]
    scale = height / 10.0
    cx, cy = width / 2 + 1 * scale, height / 2 - 1 * scale
    total = count = 0
    for y in range(height):
        for x in range(width):
            d = max(abs(x + 0.5 - cx), abs(y + 0.5 - cy)) / scale
            if 0.7 <= d <= 1.5:
                total += sum(rows[y][4 * x:4 * x + 3])
                count += 1
    return total / (3.0 * count)

glow, plain = band(sys.argv[1]), band(sys.argv[2])
print("around the beacon: mean %.2f with the glow, %.2f without" % (glow, plain))
if not glow > plain + 4:
    print("the glow does not brighten the beacon's surroundings")
    sys.exit(1)

# The beam demo's caption: a label at (150, 0) of the GUI, 25 pixels high, over an empty top band.
width, height, rows, _ = png.Reader(filename=sys.argv[2]).asRGBA8()
rows = [bytes(row) for row in rows]
caption = sum(1 for y in range(25) for x in range(150, width) if sum(rows[y][4 * x:4 * x + 3]) > 300)
left = sum(1 for y in range(25) for x in range(0, 150) if sum(rows[y][4 * x:4 * x + 3]) > 300)
print("the caption lights %d pixels right of 150 and %d left of it" % (caption, left))
if caption < 50 or left != 0:
    print("the beam demo's caption is not drawn where its label goes")
    sys.exit(1)
PYTHON
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output with the glow"
    cat "$work/glow/out.txt"
fi
exit $failed
