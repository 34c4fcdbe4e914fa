#!/usr/bin/env bash
# A level whose perspective camera was saved with a near distance of 0 (which cannot project):
# the sample level (Content/Scenes/Start.json) with its camera made perspective, built by the
# data builder and drawn by the player. Loading repairs the near distance to 0.01, so the frame
# must be exactly the frame of the same level saved with near 0.01, and show the level (not only
# the clear colour). Usage: player_near_zero.sh PLAYER BUILDER CONTENT MANAGED_FOLDER
set -uo pipefail
source "$(dirname "$0")/player_bundle.sh"
player=$1
builder=$2
content=$3
managed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for near in 0 0.01; do
    cp -r "$content" "$work/content-$near"
    /usr/bin/python3 - "$work/content-$near/Scenes/Start.json" "$near" <<'PYTHON'
import json, sys
path, near = sys.argv[1], float(sys.argv[2])
with open(path) as f:
    level = json.load(f)
cameras = [o for o in level["gameObjects"] if o["name"] == "Main Camera"]
assert len(cameras) == 1, "the sample level has one Main Camera"
cameras[0]["components"] = [{"class": "Camera", "fields": {
    "orthographic": False, "fieldOfView": 60, "near": near, "far": 100, "clearFlags": 3}}]
with open(path, "w") as f:
    json.dump(level, f)
PYTHON
    bundle="$work/bundle-$near"
    build_bundle "$work/content-$near/Project.json" "$bundle" "near $near: "
    shoot_headless "$bundle" 3 "$work/near-$near.png" "near $near: " -clear-color 0,64,255 || failed=1
done
/usr/bin/python3 - "$work/near-0.png" "$work/near-0.01.png" <<'PYTHON' || failed=1
import png, sys
def pixels(path):
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    return width, height, [bytes(row) for row in rows]
zero, repaired = pixels(sys.argv[1]), pixels(sys.argv[2])
clear = bytes([0, 64, 255, 255])
drawn = sum(1 for row in repaired[2] for i in range(0, len(row), 4) if row[i:i + 4] != clear)
if drawn < repaired[0] * repaired[1] // 10:
    sys.exit("the level with near 0.01 draws only %d pixels over the clear colour" % drawn)
if zero != repaired:
    differing = sum(1 for a, b in zip(zero[2], repaired[2]) for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])
    sys.exit("the level saved with near 0 differs from near 0.01 in %d pixels" % differing)
print("near 0 draws as near 0.01: %d pixels of the level" % drawn)
PYTHON
exit $failed
