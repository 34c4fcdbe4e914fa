#!/usr/bin/env bash
# Joints, a character controller, wheels and cloths in a level built by the data builder
# (Scenes/Proofs.json) and played by the player headless: a door on a hinge limited to -30..60
# degrees pushed open and shut by a script, a controller walking onto a 0.25 step and against a
# 0.35 one (step offset 0.3), a four-wheel car driven 10 m by its wheels' torque and braked to
# rest, a sheet pinned at two corners falling over a ball, and a skinned cape on a two-bone body
# whose cloth keeps each vertex within its maxDistance of the skin. Each script logs what it
# measured; the checks below hold it against the closed forms. The same level with the cape's
# cloth disabled draws the plain skin: the screenshots tell the two apart by how low the cape
# reaches.
# Usage: physics_proofs_run.sh PLAYER BUILDER CONTENT SHADERS MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
content=$3
shaders=$4
managed=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"

failed=0
for variant in cloth plain; do
    folder="$work/$variant/content"
    mkdir -p "$folder"
    cp -r "$content/Project.json" "$content/Scenes" "$folder/"
    cp -r "$shaders" "$folder/Shaders"
    if [[ $variant == plain ]]; then
        /usr/bin/python3 - "$folder/Scenes/Proofs.json" <<'PYTHON'
import json, sys
with open(sys.argv[1]) as f:
    scene = json.load(f)
for entry in scene["gameObjects"]:
    for component in entry.get("components", []):
        if component["class"] == "SkinnedCloth":
            component["fields"]["m_Enabled"] = False
with open(sys.argv[1], "w") as f:
    json.dump(scene, f)
PYTHON
    fi
    build_bundle "$folder/Project.json" "$work/$variant/bundle" "$variant: "
    shoot_headless "$work/$variant/bundle" 480 "$work/$variant.png" "$variant: " || exit 1
    cp "$work/out.txt" "$work/$variant.txt"
done

/usr/bin/python3 - "$work/cloth.txt" "$work/cloth.png" "$work/plain.png" <<'PYTHON' || failed=1
import math, png, re, sys

log = open(sys.argv[1]).read()
problems = []
values = {}
for what, fields in re.findall(r"^PhysicsProofs: (\w+ \w+) (.*)$", log, re.M):
    values[what] = {k: float(v) for k, v in re.findall(r"(\w+)=(\S+)", fields)}
    print("%s: %s" % (what, fields))
if re.search(r"\bNaN\b", log):
    problems.append("a value that is not a number")

def need(what, check, text):
    if what not in values:
        problems.append("no line for %s" % what)
        return
    v = values[what]
    if any(math.isnan(x) for x in v.values()) or not check(v):
        problems.append("%s: %s (%s)" % (what, text, v))

need("door opened", lambda v: abs(v["angle"] - v["limit"]) < 1.5, "held at the upper limit")
need("door closed", lambda v: abs(v["angle"] - v["limit"]) < 1.5, "held at the lower limit")
# The step of 0.25 is climbed, the one of 0.35 above it stops the walker at its face.
need("walker stopped", lambda v: abs(v["y"] - v["ground"] - 0.25) < 0.02 and 22.0 < v["x"] < 23.0 - 0.29,
     "on the lower step, stopped before the higher")
need("car settled", lambda v: v["wheels"] == 4, "on four wheels")
need("car accelerated", lambda v: abs(v["measured"] - v["expected"]) < 0.08 * v["expected"], "at n torque / (r m)")
need("car braking", lambda v: 10 <= v["distance"] < 10.2, "braking after 10 m")
need("car rests", lambda v: v["speed"] < 0.05 and v["distance"] > 10, "at rest")
need("cloth hangs", lambda v: v["pinned"] < 0.1 and v["inside"] < 0.06 and v["lowest"] < v["top"] - 0.5 and v["nan"] == 0,
     "pinned, over the ball and hanging")
need("cape hangs", lambda v: v["pinned"] < 1e-4 and v["past"] < 1e-3 and v["sag"] > 0.02 and v["nan"] == 0
     and v["vertices"] == v["skin"], "on the skin within each distance, and sagging")

def lowest_cape_row(path):
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    low = -1
    for y, row in enumerate(rows):
        row = bytes(row)
        if any(row[4 * x + 2] > 128 and row[4 * x] < 128 for x in range(width)):
            low = y
    return low

cloth_row, plain_row = lowest_cape_row(sys.argv[2]), lowest_cape_row(sys.argv[3])
print("the cape reaches row %d with its cloth, row %d as plain skin" % (cloth_row, plain_row))
if plain_row < 0 or cloth_row < plain_row + 3:
    problems.append("the screenshots do not show the cloth hanging below the plain skin")
if problems:
    print("\n".join(problems))
    sys.exit(1)
PYTHON
if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' "$work/cloth.txt" "$work/plain.txt"; then
    echo "error lines above"
    failed=1
fi
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output"
    cat "$work/cloth.txt"
fi
exit $failed
