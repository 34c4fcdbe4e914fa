"""The forest level's model, independent of the engine.

`write CONTENT` writes the level into a content folder: a flat 1024 x 40 x 1024 terrain with one
soil splat layer; two detail layers, billboard grass (a green texture) and stones (the mesh of a
yellow box prefab), over a square around the camera's first pose; 3,000 trees of two prototypes,
"parasols" that differ only in colour (red and blue): a thin trunk under a flat square canopy;
a directional wind zone; a light; and a camera whose `CameraPath` script holds it near a red tree,
then takes it up to a pose looking down over trees at every distance band, then to a pose far
above the forest. The terrain draws trees as meshes up to 40 units away horizontally, cross-fades
them between 40 and 60 (each mesh flattened along the view towards its billboard's picture) and
shows billboards of the imposter pictures beyond. It also writes expected.json: the pixels to
look at in each screenshot and what they must show, from this file's projections of the trees
as meshes, flattened meshes and billboards.

`shots` prints each screenshot's name and the frame count the player runs for it.
`check CONTENT NEAR NEAR_LATER MID FAR` holds the four screenshots against expected.json: NEAR and
NEAR_LATER are taken half a second of game time apart with the camera still at its first pose.
"""

import json
import math
import os
import sys

import png

SIZE = (1024.0, 40.0, 1024.0)
SCREEN = (320, 240)
FOV, NEAR_PLANE, FAR_PLANE = 60.0, 0.3, 2000.0
BACKGROUND = (255, 0, 255)
BILLBOARD_DISTANCE, CROSS_FADE, DETAIL_DISTANCE = 40.0, 20.0, 40.0
TREE_COUNT = 3000
# The parasol: a trunk of half width 0.3 up to 5, under a canopy of half width 4 from 5 to 5.4.
TRUNK_HALF, TRUNK_TOP = 0.3, 5.0
CANOPY_HALF, CANOPY_TOP = 4.0, 5.4
COLOURS = {"red": (0.85, 0.15, 0.15), "blue": (0.15, 0.2, 0.9)}
PROTOTYPES = ("red", "blue")
# Detail grid: 32 x 32 patches of 32 samples, one sample a unit.
PATCHES, SAMPLES = 32, 32
DETAIL_AREA = (70, 130, 70, 140)  # samples x0, x1, z0, z1 holding grass and stones
GRASS_COUNT = 5
FRAMES_PER_SECOND = 60

# Camera poses: position, yaw and pitch in degrees (pitch down positive).
NEAR_POSE = ((100.0, 1.7, 100.0), 0.0, 0.0)
MID_POSE = ((500.0, 30.0, 300.0), 0.0, 25.0)
FAR_POSE = ((512.0, 150.0, 150.0), 0.0, 50.0)
# The path: near held until 70, mid held from 90 to 110, far from 130 on.
PATH = [(0, NEAR_POSE), (70, NEAR_POSE), (90, MID_POSE), (110, MID_POSE), (130, FAR_POSE)]
# The player's frame counts for the four screenshots; the two near ones half a second apart.
SHOTS = {"near": 30, "nearLater": 30 + FRAMES_PER_SECOND // 2, "mid": 100, "far": 150}

NEAR_TREE = ("red", (100.0, 112.0))
# Trees before the mid pose, as (colour, offset across, distance ahead): meshes, cross-faded, billboards.
MID_TREES = [("red", -15.0, 28.0), ("blue", 13.0, 34.0), ("blue", -30.0, 45.0), ("red", 30.0, 45.0),
             ("red", -25.0, 80.0), ("blue", 22.0, 90.0), ("red", -2.0, 105.0), ("blue", -45.0, 125.0),
             ("red", 40.0, 135.0)]
# No seeded tree stands where it would hide the placed ones.
CLEAR_BOXES = [(60.0, 140.0, 60.0, 150.0), (430.0, 570.0, 280.0, 470.0)]


def quaternion(yaw, pitch):
    """Turned by pitch about x, then by yaw about y (x, y, z, w)."""
    hy, hp = math.radians(yaw) / 2, math.radians(pitch) / 2
    qy = (0.0, math.sin(hy), 0.0, math.cos(hy))
    qp = (math.sin(hp), 0.0, 0.0, math.cos(hp))
    x1, y1, z1, w1 = qy
    x2, y2, z2, w2 = qp
    return (w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2, w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
            w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2, w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2)


def rotation_matrix(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


class View:
    """A camera pose: its axes and the projection of world points to pixels (column, row from the top)."""

    def __init__(self, pose):
        self.position, yaw, pitch = pose
        self.pitch = pitch
        self.r = rotation_matrix(quaternion(yaw, pitch))
        self.right = [self.r[i][0] for i in range(3)]
        self.up = [self.r[i][1] for i in range(3)]

    def project(self, point):
        offset = [point[i] - self.position[i] for i in range(3)]
        local = [sum(self.r[j][i] * offset[j] for j in range(3)) for i in range(3)]
        if local[2] <= NEAR_PLANE:
            return None
        aspect = SCREEN[0] / SCREEN[1]
        f = 1.0 / math.tan(math.radians(FOV) / 2)
        ndc = (f / aspect * local[0] / local[2], f * local[1] / local[2])
        return ((ndc[0] + 1) / 2 * SCREEN[0], (1 - ndc[1]) / 2 * SCREEN[1])

    def on_billboard(self, base, local):
        """Where a billboard shows the tree's local point: its picture is painted by an orthographic
        camera turned as this one, and the quad spreads from the tree's foot along the camera's
        right and up axes (the pull towards the camera seen from above is along the view axis)."""
        across = sum(local[i] * self.right[i] for i in range(3))
        along_up = sum(local[i] * self.up[i] for i in range(3))
        return [base[i] + across * self.right[i] + along_up * self.up[i] for i in range(3)]

    def horizontal_distance(self, x, z):
        return math.hypot(x - self.position[0], z - self.position[2])


def convex_hull(points):
    points = sorted(set(points))
    if len(points) < 3:
        return points

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in points:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(points):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def signed_distance(hull, point):
    """Negative inside the counter-clockwise hull: minus the distance to its nearest side."""
    inside, nearest = True, float("inf")
    for i, a in enumerate(hull):
        b = hull[(i + 1) % len(hull)]
        ex, ey = b[0] - a[0], b[1] - a[1]
        length = math.hypot(ex, ey)
        if (ex * (point[1] - a[1]) - ey * (point[0] - a[0])) < 0:
            inside = False
        t = max(0.0, min(1.0, ((point[0] - a[0]) * ex + (point[1] - a[1]) * ey) / (length * length)))
        nearest = min(nearest, math.hypot(point[0] - a[0] - t * ex, point[1] - a[1] - t * ey))
    return -nearest if inside else nearest


def squashed(view, x, z, local):
    """A mesh tree's local point as its shader places it in the cross-fade band: the fade a falls
    from 1 to 0 across the band, and the point is moved along the camera's forward axis f towards
    the plane f.p = -w just before the trunk (w half the tree's width times the angle factor k2),
    keeping a + (1 - a) 0.04 of its distance from it."""
    d = view.horizontal_distance(x, z)
    u = max(0.0, min(1.0, (BILLBOARD_DISTANCE + CROSS_FADE - d) / CROSS_FADE))
    a = 3 * u * u - 2 * u * u * u
    keep = a + (1 - a) * 0.04
    t = max(0.0, min(1.0, (abs(view.pitch) - 40.0) / 50.0))
    k2 = max(0.1, 3 * t * t - 2 * t * t * t)
    # The tree database's width of a prototype: 1.9 times its bounds' largest horizontal reach.
    w = 0.5 * 1.9 * CANOPY_HALF * k2
    forward = [view.r[i][2] for i in range(3)]
    offset = sum(forward[i] * local[i] for i in range(3)) + w
    return [(x, 0.0, z)[i] + local[i] - forward[i] * offset * (1 - keep) for i in range(3)]


def tree_band(view, x, z):
    d = view.horizontal_distance(x, z)
    if d <= BILLBOARD_DISTANCE:
        return "mesh"
    return "cross-fade" if d <= BILLBOARD_DISTANCE + CROSS_FADE else "billboard"


def tree_pixel(view, colour, x, z):
    """The pixel showing the tree's canopy top centre, and the tree's pixel box on the screen."""
    base = (x, 0.0, z)
    band = tree_band(view, x, z)
    if band == "billboard":
        def place(p):
            return view.project(view.on_billboard(base, [p[i] - base[i] for i in range(3)]))
    elif band == "cross-fade":
        def place(p):
            return view.project(squashed(view, x, z, [p[i] - base[i] for i in range(3)]))
    else:
        place = view.project
    centre = place((x, CANOPY_TOP, z))
    corners = [place((x + sx * CANOPY_HALF, y, z + sz * CANOPY_HALF)) for sx in (-1, 1) for sz in (-1, 1)
               for y in (TRUNK_TOP, CANOPY_TOP)] + [place(base)]
    if centre is None or any(c is None for c in corners):
        return None, None
    box = (min(c[0] for c in corners), min(c[1] for c in corners), max(c[0] for c in corners),
           max(c[1] for c in corners))
    return centre, box


def box_mesh(x0, x1, y0, y1, z0, z1):
    """A box's six faces, each with its outward normal, in both windings (drawn from either side)."""
    faces = [((0, 1, 0), [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)]),
             ((0, -1, 0), [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]),
             ((1, 0, 0), [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)]),
             ((-1, 0, 0), [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)]),
             ((0, 0, 1), [(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)]),
             ((0, 0, -1), [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)])]
    vertices, normals, triangles = [], [], []
    for normal, corners in faces:
        first = len(vertices)
        vertices += [list(c) for c in corners]
        normals += [list(normal)] * 4
        triangles += [first, first + 1, first + 2, first, first + 2, first + 3]
        triangles += [first, first + 2, first + 1, first, first + 3, first + 2]
    return vertices, normals, triangles


def parasol_mesh():
    tv, tn, tt = box_mesh(-TRUNK_HALF, TRUNK_HALF, 0.0, TRUNK_TOP, -TRUNK_HALF, TRUNK_HALF)
    cv, cn, ct = box_mesh(-CANOPY_HALF, CANOPY_HALF, TRUNK_TOP, CANOPY_TOP, -CANOPY_HALF, CANOPY_HALF)
    vertices = tv + cv
    return {"name": "Parasol", "vertices": vertices, "normals": tn + cn,
            "triangles": tt + [i + len(tv) for i in ct], "uv": [[0.5, 0.5]] * len(vertices),
            "colors": [[1, 1, 1, 1]] * len(vertices)}


def stone_mesh():
    v, n, t = box_mesh(-0.3, 0.3, 0.0, 0.35, -0.3, 0.3)
    return {"name": "StoneBox", "vertices": v, "normals": n, "triangles": t, "uv": [[0.5, 0.5]] * len(v)}


def write_png(path, width, height, colour):
    with open(path, "wb") as f:
        png.Writer(width, height, greyscale=False).write(f, [list(colour) * width] * height)


class Seeded:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) % (1 << 32)
        return (self.state >> 8) / 16777216.0


def trees():
    """Every tree as (colour, x, z): the placed ones first, then seeded ones outside the clear boxes."""
    out = [(NEAR_TREE[0], NEAR_TREE[1][0], NEAR_TREE[1][1])]
    mx, _, mz = MID_POSE[0]
    out += [(colour, mx + across, mz + ahead) for colour, across, ahead in MID_TREES]
    random = Seeded(113)
    while len(out) < TREE_COUNT:
        x, z, kind = 8 + random.next() * (SIZE[0] - 16), 8 + random.next() * (SIZE[2] - 16), random.next()
        if any(x0 <= x <= x1 and z0 <= z <= z1 for x0, x1, z0, z1 in CLEAR_BOXES):
            continue
        out.append((PROTOTYPES[int(kind * 2) % 2], x, z))
    return out


def detail_patches():
    """The patch records: grass (layer 0) and stones (layer 1) in the samples of DETAIL_AREA."""
    x0, x1, z0, z1 = DETAIL_AREA
    patches = []
    for pz in range(PATCHES):
        for px in range(PATCHES):
            grass, stones = [], []
            for sz in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, z = px * SAMPLES + sx, pz * SAMPLES + sz
                    inside = x0 <= x < x1 and z0 <= z < z1
                    grass.append(GRASS_COUNT if inside else 0)
                    stones.append(1 if inside and (x + 3 * z) % 7 == 0 else 0)
            layers, counts = [], []
            for index, layer in ((0, grass), (1, stones)):
                if any(layer):
                    layers.append(index)
                    counts += layer
            # Stored with the patch; the renderer culls by the meshes it builds.
            half = SAMPLES / 2 * SIZE[0] / (PATCHES * SAMPLES)
            bounds = {"m_Center": [(2 * px + 1) * half, 0, (2 * pz + 1) * half], "m_Extent": [half, 1, half]}
            patches.append({"bounds": bounds, "layerIndices": layers, "numberOfObjects": counts})
    return patches


def detail_prototype(prefab, texture, mode, widths, heights):
    """A detail layer's prototype: a prefab's mesh or a texture's built-in quad, white."""
    return {"prototype": {"prefab": prefab} if prefab else None, "prototypeTexture": texture, "minWidth": widths[0], "maxWidth": widths[1],
            "minHeight": heights[0], "maxHeight": heights[1], "noiseSpread": 10, "bendFactor": 1,
            "healthyColor": [1, 1, 1, 1], "dryColor": [1, 1, 1, 1], "lightmapFactor": 1, "renderMode": mode,
            "usePrototypeMesh": 1 if prefab else 0}


def write(content):
    for folder in ("Terrain", "Art", "Prefabs", "Scenes"):
        os.makedirs(os.path.join(content, folder), exist_ok=True)
    with open(os.path.join(content, "Terrain", "Forest.alpha"), "wb") as f:
        f.write(bytes([255] * 16 * 16))
    for name, colour in (("Soil", (120, 100, 80)), ("White", (255, 255, 255)), ("Grass", (70, 190, 60)),
                         ("Yellow", (235, 215, 60))):
        write_png(os.path.join(content, "Art", name + ".png"), 4, 4, colour)
    for colour in PROTOTYPES:
        name = colour.capitalize() + "Parasol"
        with open(os.path.join(content, "Prefabs", name + ".json"), "w") as f:
            json.dump({"name": name, "components": [
                {"class": "MeshFilter", "fields": {"mesh": "Parasol"}},
                {"class": "MeshRenderer", "fields": {"materials": [colour.capitalize() + "Bark"]}}]}, f)
    with open(os.path.join(content, "Prefabs", "Stone.json"), "w") as f:
        json.dump({"name": "Stone", "components": [
            {"class": "MeshFilter", "fields": {"mesh": "StoneBox"}},
            {"class": "MeshRenderer", "fields": {"materials": ["StoneMaterial"]}}]}, f)

    forest = trees()
    prefabs = [c.capitalize() + "Parasol" for c in PROTOTYPES]
    terrain_data = {
        "name": "Forest", "resolution": 33, "size": list(SIZE), "alphamaps": "Terrain/Forest.alpha",
        "splats": [{"texture": "Soil", "tileSize": [16, 16]}], "treePrototypes": [{"prefab": p} for p in prefabs],
        "trees": [{"prototype": PROTOTYPES.index(c), "position": [x / SIZE[0], 0, z / SIZE[2]]} for c, x, z in forest],
        "fields": {"m_DetailDatabase": {
            "m_PatchCount": PATCHES, "m_PatchSamples": SAMPLES, "m_Patches": detail_patches(),
            "m_DetailPrototypes": [
                detail_prototype(None, "Grass", 0, (0.5, 0.9), (0.35, 0.6)),
                detail_prototype("Stone", None, 1, (1.0, 1.3), (1.0, 1.3))],
            # Fast waves, so half a second moves every blade.
            "m_WavingGrassStrength": 4, "m_WavingGrassAmount": 0.8, "m_WavingGrassSpeed": 0.8,
            # A light bend, so the wind moves the trees without taking their canopies off their places.
            "m_TreePrototypes": [{"prefab": {"prefab": p}, "bendFactor": 0.1} for p in prefabs]}},
    }
    path = {"frames": [f for f, _ in PATH], "positions": [list(p[0]) for _, p in PATH],
            "rotations": [list(quaternion(p[1], p[2])) for _, p in PATH]}
    scene = {
        "managers": [{"class": "SceneSettings"},
                     {"class": "RenderSettings", "fields": {"m_AmbientLight": [0.5, 0.5, 0.5, 1]}},
                     {"class": "HaloManager"}, {"class": "LightmapSettings"}],
        "gameObjects": [
            {"name": "Main Camera", "tag": 5,
             "transform": {"position": list(NEAR_POSE[0]), "rotation": list(quaternion(NEAR_POSE[1], NEAR_POSE[2]))},
             "components": [{"class": "Camera", "fields": {
                 "fieldOfView": FOV, "near": NEAR_PLANE, "far": FAR_PLANE, "clearFlags": 2,
                 "backgroundColor": [c / 255.0 for c in BACKGROUND] + [1]}}],
             "scripts": [{"class": "CameraPath", "fields": path}]},
            {"name": "Sun", "transform": {"rotation": list(quaternion(30.0, 60.0))},
             "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Intensity": 0.5, "m_Color": [1, 1, 1, 1]}}]},
            {"name": "Wind", "transform": {"rotation": list(quaternion(90.0, 0.0))},
             "components": [{"class": "WindZone", "fields": {"m_Mode": 0, "m_WindMain": 2}}]},
            {"name": "Forest Terrain",
             "scripts": [{"class": "Terrain", "fields": {
                 "m_TerrainData": "Forest", "m_TreeBillboardDistance": BILLBOARD_DISTANCE,
                 "m_TreeCrossFadeLength": CROSS_FADE, "m_DetailObjectDistance": DETAIL_DISTANCE}}]}],
        "textures": [{"name": n, "image": "Art/%s.png" % n} for n in ("Soil", "White", "Grass", "Yellow")],
        "meshes": [parasol_mesh(), stone_mesh()],
        "materials": [{"name": c.capitalize() + "Bark", "shader": "Nature/Soft Occlusion Bark",
                       "colors": {"_Color": list(COLOURS[c]) + [1]}, "textures": {"_MainTex": {"texture": "White"}}}
                      for c in PROTOTYPES] +
                     [{"name": "StoneMaterial", "shader": "Diffuse", "textures": {"_MainTex": {"texture": "Yellow"}}}],
        "shaders": [{"file": "Shaders/%s.shader" % name} for name in (
            "TerrainDiffuse", "TerrainFirstPass", "TerrainAddPass", "Diffuse", "TerrainEngine-BillboardTree",
            "Nature-SoftOcclusionBark", "TerrainEngine-SoftOcclusionImposter",
            "TerrainEngine-Details-BillboardWavingDoublePass", "TerrainEngine-Details-Vertexlit",
            "TerrainEngine-Details-WavingDoublePass")],
        "terrainData": [terrain_data],
    }
    with open(os.path.join(content, "Scenes", "Forest.json"), "w") as f:
        json.dump(scene, f)
    with open(os.path.join(content, "expected.json"), "w") as f:
        json.dump(expectations(forest), f, indent=1)


def expectations(forest):
    near = View(NEAR_POSE)
    colour, (tx, tz) = NEAR_TREE
    # The near tree's canopy seen from below: points of its underside, where the mesh shows it in
    # perspective. Its billboard would show the canopy edge on, as a thin band around the canopy's
    # height: only points well outside that band tell the mesh from the billboard.
    base = (tx, 0.0, tz)
    band_rows = [near.project(near.on_billboard(base, (0.0, y, 0.0)))[1] for y in (TRUNK_TOP, CANOPY_TOP)]
    underside = []
    for i in range(1, 8):
        for j in range(1, 8):
            lx, lz = -CANOPY_HALF + CANOPY_HALF * 2 * i / 8, -CANOPY_HALF + CANOPY_HALF * 2 * j / 8
            at = near.project((tx + lx, TRUNK_TOP, tz + lz))
            if at and min(abs(at[1] - r) for r in band_rows) > 3 and not min(band_rows) - 3 <= at[1] <= max(band_rows) + 3:
                underside.append({"pixel": at, "colour": colour})
    assert len(underside) >= 20, "the near canopy must show well away from its billboard's band"
    # The ground from 3 to 5 units ahead lies in the grass (the bottom rows of the screen).
    rows = [r for r in range(SCREEN[1]) if 3.0 <= ground_distance(near, r) <= 5.0]
    x0, x1, z0, z1 = DETAIL_AREA
    assert rows and x0 < NEAR_POSE[0][0] - 8 and NEAR_POSE[0][0] + 8 < x1 and z0 < NEAR_POSE[0][2] + 3, rows

    def placed(view, trees_here, what):
        out = []
        for colour, x, z in trees_here:
            pixel, box = tree_pixel(view, colour, x, z)
            if pixel and 2 <= pixel[0] < SCREEN[0] - 2 and 2 <= pixel[1] < SCREEN[1] - 2:
                out.append({"what": what, "x": x, "z": z, "colour": colour, "band": tree_band(view, x, z),
                            "pixel": pixel, "box": box})
        return out

    mid = View(MID_POSE)
    mx, _, mz = MID_POSE[0]
    mid_trees = placed(mid, [(c, mx + a, mz + d) for c, a, d in MID_TREES], "placed")
    assert len(mid_trees) == len(MID_TREES), "every placed tree is on the mid screen"
    assert {t["band"] for t in mid_trees} == {"mesh", "cross-fade", "billboard"}
    # No nearer tree covers a placed one.
    everything = placed(mid, forest, "any")
    for tree in mid_trees:
        d = mid.horizontal_distance(tree["x"], tree["z"])
        assert not [o for o in everything if overlaps(o, tree) and mid.horizontal_distance(o["x"], o["z"]) < d - 0.1], tree
    squash = [squash_probes(mid, t, [o for o in everything if (o["x"], o["z"]) != (t["x"], t["z"])])
              for t in mid_trees if t["band"] == "cross-fade"]

    far = View(FAR_POSE)
    far_all = placed(far, forest, "seeded")
    far_trees = [t for t in far_all if t["band"] == "billboard" and t["box"][2] - t["box"][0] >= 4 and
                 not [o for o in far_all if o is not t and overlaps(o, t)]]
    assert len(far_trees) >= 30, len(far_trees)
    return {"near": {"canopy": underside, "grassRows": rows}, "mid": mid_trees, "squash": squash, "far": far_trees}


def squash_probes(view, tree, others):
    """Pixels that tell a cross-faded tree from its whole mesh: inside its flattened canopy, and
    inside the whole canopy's outline but well outside the flattened one (no other tree there)."""
    x, z = tree["x"], tree["z"]
    corners = [(sx * CANOPY_HALF, y, sz * CANOPY_HALF) for sx in (-1, 1) for sz in (-1, 1)
               for y in (TRUNK_TOP, CANOPY_TOP)]
    whole = convex_hull([view.project((x + c[0], c[1], z + c[2])) for c in corners])
    flat = convex_hull([tuple(view.project(squashed(view, x, z, c))) for c in corners])
    inside = []
    for i in range(1, 8):
        for j in range(1, 8):
            local = (-CANOPY_HALF + CANOPY_HALF * 2 * i / 8, CANOPY_TOP, -CANOPY_HALF + CANOPY_HALF * 2 * j / 8)
            at = view.project(squashed(view, x, z, local))
            if signed_distance(flat, at) < -1.5:
                inside.append(at)
    outside = [(c + 0.5, r + 0.5) for c in range(SCREEN[0]) for r in range(SCREEN[1])
               if signed_distance(whole, (c + 0.5, r + 0.5)) < -1.5 and signed_distance(flat, (c + 0.5, r + 0.5)) > 3
               and not [o for o in others if o["box"][0] - 2 <= c <= o["box"][2] + 2 and o["box"][1] - 2 <= r <= o["box"][3] + 2]]
    assert len(inside) >= 20 and len(outside) >= 15, (tree, len(inside), len(outside))
    return {"x": x, "z": z, "colour": tree["colour"], "inside": inside, "outside": outside}


def ground_distance(view, row):
    """How far ahead the ground shows at a screen row of a level view (infinite above the horizon)."""
    f = 1.0 / math.tan(math.radians(FOV) / 2)
    ndc = 1 - 2 * (row + 0.5) / SCREEN[1]
    return view.position[1] * f / -ndc if ndc < 0 else float("inf")


def overlaps(a, b, margin=1.5):
    return not (a["box"][2] + margin < b["box"][0] or b["box"][2] + margin < a["box"][0] or
                a["box"][3] + margin < b["box"][1] or b["box"][3] + margin < a["box"][1])


def classify(rgb):
    r, g, b = rgb
    if r >= 50 and r > 1.8 * g and r > 1.8 * b:
        return "red"
    if b >= 50 and b > 1.8 * r and b > 1.8 * g:
        return "blue"
    if g >= 50 and g > 1.4 * r and g > 1.4 * b:
        return "green"
    if r >= 90 and g >= 80 and b < 0.6 * min(r, g):
        return "yellow"
    return "other"


def read_screenshot(path):
    width, height, rows, _ = png.Reader(filename=path).asRGBA8()
    rows = [bytes(row) for row in rows]
    return width, height, lambda column, row: tuple(rows[row][4 * column:4 * column + 3])


def check(content, near_path, later_path, mid_path, far_path):
    with open(os.path.join(content, "expected.json")) as f:
        expected = json.load(f)
    problems = []
    shots = {}
    for name, path in (("near", near_path), ("nearLater", later_path), ("mid", mid_path), ("far", far_path)):
        width, height, pixel = read_screenshot(path)
        if (width, height) != SCREEN:
            problems.append("%s: the screenshot is %d x %d, expected %d x %d" % (name, width, height, *SCREEN))
            return report(problems)
        shots[name] = pixel

    def shows(shot, at):
        return classify(shots[shot](int(math.floor(at[0])), int(math.floor(at[1]))))

    # Near: the tree is a mesh (its canopy's underside in perspective), grass and stones lie
    # before the camera, and the grass has moved half a second later.
    for shot in ("near", "nearLater"):
        points = expected["near"]["canopy"]
        hits = sum(1 for p in points if shows(shot, p["pixel"]) == p["colour"])
        print("%s: %d of %d points of the near tree's canopy underside show its colour" % (shot, hits, len(points)))
        if hits < 0.9 * len(points):
            problems.append("%s: the near tree is not drawn as its mesh (%d of %d canopy points)"
                            % (shot, hits, len(points)))
    grass_pixels = [(c, r) for r in expected["near"]["grassRows"] for c in range(SCREEN[0])]
    green = sum(1 for c, r in grass_pixels if classify(shots["near"](c, r)) == "green")
    print("near: %d of %d pixels of the ground 3 to 5 units ahead show grass" % (green, len(grass_pixels)))
    if green < 0.4 * len(grass_pixels):
        problems.append("near: too little grass before the camera (%d of %d)" % (green, len(grass_pixels)))
    yellow = sum(1 for c in range(SCREEN[0]) for r in range(SCREEN[1] // 2, SCREEN[1])
                 if classify(shots["near"](c, r)) == "yellow")
    print("near: %d stone pixels" % yellow)
    if yellow < 5:
        problems.append("near: no stones shown (%d pixels)" % yellow)
    moved = sum(1 for c, r in grass_pixels if shots["near"](c, r) != shots["nearLater"](c, r))
    print("near: %d of %d grass pixels changed over half a second" % (moved, len(grass_pixels)))
    if moved < 0.1 * len(grass_pixels):
        problems.append("the grass did not move between the two near frames (%d of %d)" % (moved, len(grass_pixels)))

    # Mid: a tree in the cross-fade band is its mesh flattened towards its billboard's picture.
    for probe in expected["squash"]:
        inside = sum(1 for p in probe["inside"] if shows("mid", p) == probe["colour"])
        outside = sum(1 for p in probe["outside"] if shows("mid", p) == probe["colour"])
        print("mid: the cross-faded %s tree at (%.1f, %.1f): %d of %d pixels of its flattened canopy show it, %d of "
              "%d pixels only its whole mesh would cover" % (probe["colour"], probe["x"], probe["z"], inside,
                                                             len(probe["inside"]), outside, len(probe["outside"])))
        if inside < 0.9 * len(probe["inside"]) or outside > 0.1 * len(probe["outside"]):
            problems.append("mid: the %s tree at (%.1f, %.1f) is not flattened as the cross-fade asks"
                            % (probe["colour"], probe["x"], probe["z"]))

    # Mid and far: every tree looked at shows its own colour at its place, as a mesh, cross-faded
    # or as a billboard of its imposter picture.
    for shot in ("mid", "far"):
        trees_here = expected[shot]
        by_band = {}
        for tree in trees_here:
            got = shows(shot, tree["pixel"])
            hit = got == tree["colour"]
            by_band.setdefault(tree["band"], [0, 0])
            by_band[tree["band"]][0] += hit
            by_band[tree["band"]][1] += 1
            if shot == "mid" and not hit:
                problems.append("mid: the %s tree at (%.1f, %.1f) (%s) shows %s at pixel (%.1f, %.1f)"
                                % (tree["colour"], tree["x"], tree["z"], tree["band"], got, *tree["pixel"]))
        print("%s: %s" % (shot, ", ".join("%s %d of %d" % (b, h, n) for b, (h, n) in sorted(by_band.items()))))
        if shot == "far":
            hits, count = by_band.get("billboard", [0, 0])
            if hits < 0.9 * count:
                problems.append("far: only %d of %d billboards show their imposter's colour at their place"
                                % (hits, count))
    return report(problems)


def report(problems):
    if problems:
        print("\n".join(problems))
        return False
    return True


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "shots":
        print(" ".join("%s:%d" % item for item in SHOTS.items()))
    else:
        sys.exit(0 if check(*sys.argv[2:7]) else 1)
