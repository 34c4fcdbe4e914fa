"""The terrain level's model, independent of the engine.

`write CONTENT` writes the level into a content folder: two neighbouring terrains of 33 x 33
samples (64 x 8 x 64 units each, the second at x = 64) whose heights come from one smooth function
of the world position, so the samples on their common border are equal, with a bump at one corner
of each cell a sphere falls into (there the two ways of cutting the cell give different heights);
two splat layers, red and blue, in quadrants that alternate across the seam; a capsule-prefab tree
on the right terrain (a green box mesh as tall as its capsule, drawn by the tree renderer); a light, a camera looking straight down on the seam, and the script that
drops the spheres. It also writes expected.json: each sphere's resting height (the surface under
its centre, interpolated on the cell's triangle, plus its radius; the tree's on top of its capsule)
and the pixels to look at.

`check CONTENT LOG SCREENSHOT` holds the player's log and last frame against expected.json.
"""

import json
import math
import os
import re
import sys

import png

SIDE = 33
SIZE = (64.0, 8.0, 64.0)
CELL = SIZE[0] / (SIDE - 1)
RAW_FULL = 32766
RADIUS = 0.5
# The tree prefab's capsule: radius, height and centre height (its axis is the tree's vertical).
TREE_RADIUS, TREE_HEIGHT, TREE_CENTRE_Y = 0.5, 3.0, 1.5
SCREEN = (480, 320)
CAMERA = {"position": (64.0, 62.0, 32.0), "fov": 60.0, "near": 0.3, "far": 1000.0}
BACKGROUND = (255, 0, 255)
RED, BLUE, GREEN = (220, 40, 40), (40, 40, 220), (40, 220, 40)
ALPHA_SIDE = 32

# Each drop: terrain (0 left, 1 right), cell (x0, y0), the point within the cell (a along x, b along
# z), and the cell corner raised by 0.8 off the triangle the point lies in (so the sphere's own
# triangle stays gentle, while the cell cut the other way would hold the sphere higher).
DROPS = [
    (0, (5, 9), (0.3, 0.75), (1, 0)),
    (0, (20, 22), (0.75, 0.3), (0, 1)),
    (1, (8, 6), (0.35, 0.8), (1, 0)),
]
BUMP = 0.8
TREE = (1, (100.0, 44.0))  # terrain, world (x, z)


def base_height(wx, wz):
    return 2.0 + 1.2 * math.sin(wx / 11.0) * math.cos(wz / 13.0) + 0.6 * math.sin(wz / 7.0 + 0.5)


def raw_samples(terrain):
    """raw[x][y] for sample (x, y) of the terrain, x along world X."""
    origin = terrain * SIZE[0]
    raw = [[0] * SIDE for _ in range(SIDE)]
    for x in range(SIDE):
        for y in range(SIDE):
            h = base_height(origin + x * CELL, y * CELL)
            raw[x][y] = h
    for t, (x0, y0), _, (dx, dy) in DROPS:
        if t == terrain:
            raw[x0 + dx][y0 + dy] += BUMP
    return [[max(0, min(RAW_FULL, int(round(h / SIZE[1] * RAW_FULL)))) for h in column] for column in raw]


def sample(raw, x, y):
    x = max(0, min(SIDE - 1, x))
    y = max(0, min(SIDE - 1, y))
    return raw[x][y] * SIZE[1] / RAW_FULL


def cell_heights(raw, x0, y0):
    return (sample(raw, x0, y0), sample(raw, x0 + 1, y0), sample(raw, x0, y0 + 1), sample(raw, x0 + 1, y0 + 1))


def interpolated(raw, u, v):
    """The height at normalised (u, v): the cell is cut from (x0, y0) to (x0 + 1, y0 + 1)."""
    fx, fy = u * (SIDE - 1), v * (SIDE - 1)
    x0, y0 = int(fx), int(fy)
    a, b = fx - x0, fy - y0
    h00, h10, h01, h11 = cell_heights(raw, x0, y0)
    if a > b:
        return h00 + a * (h10 - h00) + b * (h11 - h10)
    return h00 + b * (h01 - h00) + a * (h11 - h01)


def interpolated_other_cut(raw, u, v):
    """The same cell cut the other way, from (x0 + 1, y0) to (x0, y0 + 1)."""
    fx, fy = u * (SIDE - 1), v * (SIDE - 1)
    x0, y0 = int(fx), int(fy)
    a, b = fx - x0, fy - y0
    h00, h10, h01, h11 = cell_heights(raw, x0, y0)
    if a + b <= 1:
        return h00 + a * (h10 - h00) + b * (h01 - h00)
    return h11 + (1 - a) * (h01 - h11) + (1 - b) * (h10 - h11)


def world_height(raws, wx, wz, surface=interpolated):
    terrain = 0 if wx < SIZE[0] else 1
    return surface(raws[terrain], (wx - terrain * SIZE[0]) / SIZE[0], wz / SIZE[2])


def vertical_drop_rest(raws, wx, wz):
    """Where a sphere held to vertical motion first touches the surface: the highest of the surface
    plus the sphere's lower half over its disc (sampled finely)."""
    best = -1e9
    for i in range(41):
        d = RADIUS * i / 40.0
        for k in range(72 if i else 1):
            angle = 2 * math.pi * k / 72
            px, pz = wx + d * math.cos(angle), wz + d * math.sin(angle)
            best = max(best, world_height(raws, px, pz) + math.sqrt(max(0.0, RADIUS * RADIUS - d * d)))
    return best


def drop_point(terrain, cell, within):
    return (terrain * SIZE[0] + (cell[0] + within[0]) * CELL, (cell[1] + within[1]) * CELL)


# The camera: a world-to-view matrix from its transform (rotation 90 degrees about x: it looks down
# -y with +z up on the screen; the view space looks down its -z), then the perspective projection.
def camera_rotation():
    half = math.radians(90.0) / 2
    return (math.sin(half), 0.0, 0.0, math.cos(half))


def rotation_matrix(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def project(point):
    """The pixel (column, row from the top) showing a world point."""
    r = rotation_matrix(camera_rotation())
    offset = [point[i] - CAMERA["position"][i] for i in range(3)]
    # World to camera: the inverse rotation (its transpose), then the view's z flipped.
    local = [sum(r[j][i] * offset[j] for j in range(3)) for i in range(3)]
    view = (local[0], local[1], -local[2])
    aspect = SCREEN[0] / SCREEN[1]
    f = 1.0 / math.tan(math.radians(CAMERA["fov"]) / 2)
    near, far = CAMERA["near"], CAMERA["far"]
    clip = (f / aspect * view[0], f * view[1], (far + near) / (near - far) * view[2] + 2 * far * near / (near - far),
            -view[2])
    ndc = (clip[0] / clip[3], clip[1] / clip[3])
    return ((ndc[0] + 1) / 2 * SCREEN[0], (1 - ndc[1]) / 2 * SCREEN[1])


def trunk_mesh():
    """The tree's mesh: a box as wide as its capsule and as tall, standing on the tree's position."""
    r, top = TREE_RADIUS, TREE_HEIGHT
    faces = [((0, 1, 0), [(-r, top, -r), (-r, top, r), (r, top, r), (r, top, -r)]),
             ((1, 0, 0), [(r, 0, -r), (r, top, -r), (r, top, r), (r, 0, r)]),
             ((-1, 0, 0), [(-r, 0, r), (-r, top, r), (-r, top, -r), (-r, 0, -r)]),
             ((0, 0, 1), [(r, 0, r), (r, top, r), (-r, top, r), (-r, 0, r)]),
             ((0, 0, -1), [(-r, 0, -r), (-r, top, -r), (r, top, -r), (r, 0, -r)])]
    vertices, normals, triangles = [], [], []
    for normal, corners in faces:
        first = len(vertices)
        vertices += [list(c) for c in corners]
        normals += [list(normal)] * 4
        triangles += [first, first + 1, first + 2, first, first + 2, first + 3]
    return {"name": "Trunk", "vertices": vertices, "normals": normals, "uv": [[0, 0], [0, 1], [1, 1], [1, 0]] * 5,
            "triangles": triangles}


def write_png(path, width, height, colour):
    with open(path, "wb") as f:
        png.Writer(width, height, greyscale=False).write(f, [list(colour) * width] * height)


def write(content):
    os.makedirs(os.path.join(content, "Terrain"), exist_ok=True)
    os.makedirs(os.path.join(content, "Art"), exist_ok=True)
    os.makedirs(os.path.join(content, "Prefabs"), exist_ok=True)
    os.makedirs(os.path.join(content, "Scenes"), exist_ok=True)
    raws = [raw_samples(0), raw_samples(1)]
    assert all(raws[0][SIDE - 1][y] == raws[1][0][y] for y in range(SIDE)), "the terrains share their border"
    names = ("Left", "Right")
    for terrain in (0, 1):
        with open(os.path.join(content, "Terrain", names[terrain] + ".r16"), "wb") as f:
            for x in range(SIDE):
                for y in range(SIDE):
                    f.write(raws[terrain][x][y].to_bytes(2, "little"))
        # Layer 0 red, layer 1 blue: the left terrain is red below z = 32 and blue above, the right
        # one the other way round.
        weights = bytearray()
        for y in range(ALPHA_SIDE):
            red = (y < ALPHA_SIDE // 2) == (terrain == 0)
            for x in range(ALPHA_SIDE):
                weights += bytes((255, 0) if red else (0, 255))
        with open(os.path.join(content, "Terrain", names[terrain] + ".alpha"), "wb") as f:
            f.write(weights)
    write_png(os.path.join(content, "Art", "Red.png"), 4, 4, RED)
    write_png(os.path.join(content, "Art", "Blue.png"), 4, 4, BLUE)
    with open(os.path.join(content, "Prefabs", "Pine.json"), "w") as f:
        json.dump({"name": "Pine", "components": [
            {"class": "CapsuleCollider", "fields": {"m_Radius": TREE_RADIUS, "m_Height": TREE_HEIGHT,
                                                    "m_Center": [0, TREE_CENTRE_Y, 0]}},
            {"class": "MeshFilter", "fields": {"mesh": "Trunk"}},
            {"class": "MeshRenderer", "fields": {"materials": ["Bark"]}}]}, f)

    spheres = []
    for terrain, cell, within, _ in DROPS:
        wx, wz = drop_point(terrain, cell, within)
        h = world_height(raws, wx, wz)
        # The fixture is only a test of the cut if the other cut would put the sphere elsewhere,
        # and only a test of the height if nothing but the surface under the centre holds it.
        assert abs(world_height(raws, wx, wz, interpolated_other_cut) - h) > 0.08, (cell, within)
        assert abs(vertical_drop_rest(raws, wx, wz) - (h + RADIUS)) < 0.02, (cell, within)
        spheres.append({"what": "terrain %d cell %s" % (terrain, list(cell)), "x": wx, "z": wz, "y": h + RADIUS})
    tree_terrain, (tx, tz) = TREE
    tree_ground = world_height(raws, tx, tz)
    capsule_top = tree_ground + TREE_CENTRE_Y + (TREE_HEIGHT - 2 * TREE_RADIUS) / 2 + TREE_RADIUS
    spheres.append({"what": "tree", "x": tx, "z": tz, "y": capsule_top + RADIUS})
    drops = [[s["x"], s["y"] + 1.5, s["z"]] for s in spheres]

    def terrain_data(terrain):
        tree = []
        if terrain == tree_terrain:
            tree = [{"prototype": 0, "position": [(tx - terrain * SIZE[0]) / SIZE[0], tree_ground / SIZE[1],
                                                  tz / SIZE[2]]}]
        return {"name": names[terrain], "resolution": SIDE, "size": list(SIZE),
                "heights": "Terrain/%s.r16" % names[terrain], "alphamaps": "Terrain/%s.alpha" % names[terrain],
                "splats": [{"texture": "Red", "tileSize": [8, 8]}, {"texture": "Blue", "tileSize": [8, 8]}],
                "treePrototypes": [{"prefab": "Pine"}], "trees": tree}

    def terrain_object(terrain):
        return {"name": names[terrain] + " Terrain", "transform": {"position": [terrain * SIZE[0], 0, 0]},
                "components": [{"class": "TerrainCollider", "fields": {"m_TerrainData": names[terrain]}}],
                # Near enough for the tree to be drawn as its mesh, not a billboard.
                "scripts": [{"class": "Terrain", "fields": {"m_TerrainData": names[terrain],
                                                            "m_TreeBillboardDistance": 200}}]}

    scene = {
        "managers": [{"class": "SceneSettings"},
                     {"class": "RenderSettings", "fields": {"m_AmbientLight": [0.2, 0.2, 0.2, 1]}},
                     {"class": "HaloManager"}, {"class": "LightmapSettings"}],
        "gameObjects": [
            {"name": "Main Camera", "tag": 5,
             "transform": {"position": list(CAMERA["position"]), "rotation": list(camera_rotation())},
             "components": [{"class": "Camera", "fields": {
                 "fieldOfView": CAMERA["fov"], "near": CAMERA["near"], "far": CAMERA["far"], "clearFlags": 2,
                 "backgroundColor": [c / 255.0 for c in BACKGROUND] + [1]}}]},
            {"name": "Sun", "transform": {"rotation": list(camera_rotation())},
             "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Intensity": 0.5,
                                                           "m_Color": [1, 1, 1, 1]}}]},
            terrain_object(0), terrain_object(1),
            {"name": "Dropper", "scripts": [{"class": "SphereDropper", "fields": {
                "drops": drops, "radius": RADIUS, "reportFrame": 100}}]}],
        "textures": [{"name": "Red", "image": "Art/Red.png"}, {"name": "Blue", "image": "Art/Blue.png"}],
        "meshes": [trunk_mesh()],
        "materials": [{"name": "Bark", "shader": "Diffuse", "colors": {"_Color": [c / 255.0 for c in GREEN] + [1]}}],
        "shaders": [{"file": "Shaders/TerrainDiffuse.shader"}, {"file": "Shaders/TerrainFirstPass.shader"},
                    {"file": "Shaders/TerrainAddPass.shader"}, {"file": "Shaders/Diffuse.shader"},
                    {"file": "Shaders/TerrainEngine-BillboardTree.shader"}],
        "terrainData": [terrain_data(0), terrain_data(1)],
    }
    with open(os.path.join(content, "Scenes", "Terrain.json"), "w") as f:
        json.dump(scene, f, indent=1)

    # Quadrant centres with their layer's colour, and points along the seam.
    colours = []
    for terrain in (0, 1):
        for low in (True, False):
            wx, wz = terrain * SIZE[0] + 16 + 8 * terrain, 16.0 if low else 48.0
            red = low == (terrain == 0)
            colours.append({"x": wx, "z": wz, "colour": "red" if red else "blue",
                            "pixel": project((wx, world_height(raws, wx, wz), wz))})
    seam = []
    for k in range(1, 128):
        wz = SIZE[2] * k / 128
        seam.append({"z": wz, "pixel": project((SIZE[0], world_height(raws, SIZE[0] - 1e-4, wz), wz))})
    # The top of the tree's mesh, over the right terrain's red quadrant.
    colours.append({"x": tx, "z": tz, "colour": "green", "pixel": project((tx, tree_ground + TREE_HEIGHT, tz))})
    with open(os.path.join(content, "expected.json"), "w") as f:
        json.dump({"spheres": spheres, "colours": colours, "seam": seam}, f, indent=1)


def check(content, log_path, screenshot):
    with open(os.path.join(content, "expected.json")) as f:
        expected = json.load(f)
    log = open(log_path).read()
    problems = []
    found = {int(i): (float(x), float(y), float(z))
             for i, x, y, z in re.findall(r"TerrainLevel: sphere (\d+) x=(\S+) y=(\S+) z=(\S+)", log)}
    for i, sphere in enumerate(expected["spheres"]):
        if i not in found:
            problems.append("no line for sphere %d (%s)" % (i, sphere["what"]))
            continue
        x, y, z = found[i]
        print("sphere %d (%s): rests at y %.4f, expected %.4f" % (i, sphere["what"], y, sphere["y"]))
        if not abs(y - sphere["y"]) <= 0.05 or abs(x - sphere["x"]) > 1e-3 or abs(z - sphere["z"]) > 1e-3:
            problems.append("sphere %d (%s) at (%.4f, %.4f, %.4f), expected (%.4f, %.4f, %.4f) within 0.05"
                            % (i, sphere["what"], x, y, z, sphere["x"], sphere["y"], sphere["z"]))

    width, height, rows, _ = png.Reader(filename=screenshot).asRGBA8()
    rows = [bytes(row) for row in rows]
    if (width, height) != SCREEN:
        problems.append("the screenshot is %d x %d, expected %d x %d" % (width, height, SCREEN[0], SCREEN[1]))
        width, height = min(width, SCREEN[0]), min(height, SCREEN[1])

    def pixel(at):
        column, row = int(math.floor(at[0])), int(math.floor(at[1]))
        if not (0 <= column < width and 0 <= row < height):
            return None
        return tuple(rows[row][4 * column:4 * column + 3])

    for point in expected["colours"]:
        shown = pixel(point["pixel"])
        r, g, b = shown if shown else (0, 0, 0)
        is_red = r > 80 and r > 2 * g and r > 2 * b
        is_blue = b > 80 and b > 2 * g and b > 2 * r
        is_green = g > 80 and g > 2 * r and g > 2 * b
        print("(%g, %g) at pixel (%d, %d): %s, %s expected" % (point["x"], point["z"], point["pixel"][0],
                                                              point["pixel"][1], shown, point["colour"]))
        if not {"red": is_red, "blue": is_blue, "green": is_green}[point["colour"]]:
            problems.append("(%g, %g) shows %s, not the %s layer" % (point["x"], point["z"], shown, point["colour"]))
        # The screenshot keeps the frame's alpha: the terrain is opaque in it, as on the screen.
        column, row = int(math.floor(point["pixel"][0])), int(math.floor(point["pixel"][1]))
        if point["colour"] != "green" and shown and rows[row][4 * column + 3] != 255:
            problems.append("(%g, %g) has alpha %d in the screenshot, not 255"
                            % (point["x"], point["z"], rows[row][4 * column + 3]))
    holes = []
    for point in expected["seam"]:
        for dx in (-1, 0, 1):
            shown = pixel((point["pixel"][0] + dx, point["pixel"][1]))
            if shown is None or max(abs(shown[c] - BACKGROUND[c]) for c in range(3)) <= 8:
                holes.append((point["z"], dx, shown))
    print("seam: %d points, %d background pixels" % (len(expected["seam"]), len(holes)))
    if holes:
        problems.append("the background shows along the seam at (z, column offset, pixel) %s" % holes[:8])
    if problems:
        print("\n".join(problems))
        return False
    return True


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        sys.exit(0 if check(sys.argv[2], sys.argv[3], sys.argv[4]) else 1)
