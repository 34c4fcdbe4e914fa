#!/usr/bin/env bash
# A skinned arm built by the data builder from its mesh's skin keys (Scenes/Arm.json: two bones, a
# blend shape widening the hand at weight 50), played by the player headless while a script turns
# the elbow 5 degrees a frame to 90 degrees. The screenshot shows the arm bent: every pixel whose
# centre lies clearly inside or clearly outside the silhouette the test computes from the scene
# (the blend shape added, each vertex moved by its bone's world matrix times its bind pose, the
# camera's orthographic projection) is the arm's colour or the clear colour.
# Usage: skinned_arm_run.sh PLAYER BUILDER ARM_CONTENT SHADERS MANAGED_FOLDER
set -uo pipefail
player=$1
builder=$2
arm=$3
shaders=$4
managed=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../Classes/player_bundle.sh"
source "$(dirname "$0")/../../Classes/lines_in_order.sh"

folder="$work/content"
mkdir -p "$folder"
cp -r "$arm/Project.json" "$arm/Scenes" "$folder/"
cp -r "$shaders" "$folder/Shaders"
bundle="$work/bundle"
build_bundle "$folder/Project.json" "$bundle" ""
shoot_headless "$bundle" 30 "$work/arm.png" "" || exit 1

failed=0
output=$(cat "$work/out.txt")
expect_lines_in_order skinned-arm "$output" "SkinnedArm: elbow at 90 degrees" || failed=1
if grep -E '(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception' <<< "$output"; then
    echo "error lines above"
    failed=1
fi
/usr/bin/python3 - "$work/arm.png" "$arm/Scenes/Arm.json" <<'PYTHON' || failed=1
import json, math, png, sys
width, height, rows, _ = png.Reader(filename=sys.argv[1]).asRGBA8()
rows = [bytes(row) for row in rows]
with open(sys.argv[2]) as f:
    scene = json.load(f)
mesh = scene["meshes"][0]
camera = scene["gameObjects"][0]
arm = scene["gameObjects"][1]
renderer = arm["components"][0]["fields"]
colour = tuple(round(255 * c) for c in scene["materials"][0]["colors"]["_Color"][:3])
clear = (0, 0, 0)

def multiply(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]

def translation(x, y, z):
    return [[1, 0, 0, x], [0, 1, 0, y], [0, 0, 1, z], [0, 0, 0, 1]]

def rotation_z(degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]

def column_major(values):
    return [[values[4 * c + r] for c in range(4)] for r in range(4)]

def bent_world(angle):
    # The shoulder sits at the arm's origin; the elbow 1 along it, turned about z by the script.
    shoulder = arm["children"][0]
    elbow = shoulder["children"][0]
    return [translation(0, 0, 0), multiply(translation(*elbow["transform"]["position"]), rotation_z(angle))]

def deformed(angle):
    positions = [list(v) for v in mesh["vertices"]]
    weights = renderer.get("m_BlendShapeWeights", [])
    for shape, weight in zip(mesh["blendShapes"], weights):
        frame = shape["frames"][0]
        for moved in frame["vertices"]:
            for axis in range(3):
                positions[moved["index"]][axis] += min(weight / frame["weight"], 1) * moved["dv"][axis]
    bones = bent_world(angle)
    poses = [column_major(p) for p in mesh["bindposes"]]
    out = []
    for p, influence in zip(positions, mesh["boneWeights"]):
        m = [[sum(w * multiply(bones[b], poses[b])[r][c] for w, b in zip(influence["w"], influence["i"]))
              for c in range(4)] for r in range(4)]
        out.append([sum(m[r][c] * (p + [1])[c] for c in range(4)) for r in range(3)])
    return out

size = camera["components"][0]["fields"]["orthographicSize"]
cx, cy = camera["transform"]["position"][:2]
aspect = width / height

def to_pixels(p):
    return ((p[0] - cx) / (size * aspect) * width / 2 + width / 2, height / 2 - (p[1] - cy) / size * height / 2)

def triangles(angle):
    points = [to_pixels(p) for p in deformed(angle)]
    t = mesh["triangles"]
    return [(points[t[i]], points[t[i + 1]], points[t[i + 2]]) for i in range(0, len(t), 3)]

def edge_distance(p, a, b):
    ax, ay, bx, by = a[0], a[1], b[0], b[1]
    length = math.hypot(bx - ax, by - ay)
    t = max(0, min(1, ((p[0] - ax) * (bx - ax) + (p[1] - ay) * (by - ay)) / (length * length)))
    return math.hypot(p[0] - ax - t * (bx - ax), p[1] - ay - t * (by - ay))

def inside(p, tri):
    a, b, c = tri
    d = [(b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]),
         (c[0] - b[0]) * (p[1] - b[1]) - (c[1] - b[1]) * (p[0] - b[0]),
         (a[0] - c[0]) * (p[1] - c[1]) - (a[1] - c[1]) * (p[0] - c[0])]
    return all(x >= 0 for x in d) or all(x <= 0 for x in d)

def classify(angle):
    tris = triangles(angle)
    xs = [p[0] for t in tris for p in t]
    ys = [p[1] for t in tris for p in t]
    cells = {}
    for y in range(max(0, int(min(ys)) - 2), min(height, int(max(ys)) + 3)):
        for x in range(max(0, int(min(xs)) - 2), min(width, int(max(xs)) + 3)):
            p = (x + 0.5, y + 0.5)
            if any(edge_distance(p, t[i], t[(i + 1) % 3]) < 1.0 for t in tris for i in range(3)):
                continue
            cells[(x, y)] = any(inside(p, t) for t in tris)
    return cells

def near(got, want):
    return max(abs(a - b) for a, b in zip(got, want)) <= 2

bent = classify(90)
bad = []
lit = 0
for (x, y), inner in bent.items():
    got = tuple(rows[y][4 * x:4 * x + 3])
    if not near(got, colour if inner else clear):
        bad.append("(%d, %d): %s, expected %s" % (x, y, got, "the arm" if inner else "the clear colour"))
    lit += inner
# Everything outside the silhouette's box is clear too.
xs = [x for x, _ in bent]
ys = [y for _, y in bent]
for y in range(0, height, 4):
    for x in range(0, width, 4):
        if not (min(xs) <= x <= max(xs) and min(ys) <= y <= max(ys)) and not near(tuple(rows[y][4 * x:4 * x + 3]), clear):
            bad.append("(%d, %d) outside the arm: %s" % (x, y, tuple(rows[y][4 * x:4 * x + 3])))
# The picture shows clear many pixels that a straight arm would light.
straight = classify(0)
apart = sum(1 for (x, y), inner in straight.items()
            if inner and not bent.get((x, y), False) and near(tuple(rows[y][4 * x:4 * x + 3]), clear))
if bad or lit == 0 or apart == 0:
    print("the screenshot is not the bent arm (%d arm pixels, %d told apart from a straight arm):" % (lit, apart))
    print("\n".join(bad[:12]))
    sys.exit(1)
print("the screenshot shows the bent arm: %d arm pixels, %d of them clear for a straight arm" % (lit, apart))
PYTHON
if [[ $failed -ne 0 ]]; then
    echo "--- the player's output"
    cat "$work/out.txt"
fi
exit $failed
