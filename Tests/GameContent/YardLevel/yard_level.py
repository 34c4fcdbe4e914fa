"""The yard level's model, independent of the engine.

`write CONTENT` writes the level into a content folder: a declared navigation mesh of 2 x 2 tiles
of 10 units, walkable along z 0 ... 8 and 12 ... 20 with a ditch between them that a bridge
(x 2 ... 8) and a baked jump connection (x 16) cross; a terrain mound under tile (1, 0), listed
in the mesh's "heightmaps"; six agents; an obstacle waiting off the yard that the level's script
moves into the bridge at frame 60, where it carves; the script that sends the agents to their
targets and carries one of them (it does not cross links by itself) over the jump; a camera
looking straight down. It also writes expected.json.

`check CONTENT LOG [SECOND_LOG]` holds the player's log against expected.json: every agent within
its stopping distance plus radius of its target at the end, no two agents closer than their
radii minus OVERLAP after frame 1, the rerouted corners of the bridge agents clear of the
obstacle's box grown by the walkable radius (and the paths before the move through it), the
carried agent across the link, the heights of agents over the mound within 0.05 of the terrain,
and a second run's lines the same as the first's.
"""

import json
import math
import os
import re
import sys

import png

TILE = 10.0
WALKABLE_RADIUS = 0.4
DITCH = (8.0, 12.0)
BRIDGE = (2.0, 8.0)
JUMP = ((16.0, 0.0, 7.0), (16.0, 0.0, 13.0))
AGENT_RADIUS = 0.4
STOPPING = 0.1
# How far two agents may press into each other (the crowd's avoidance is not exact).
OVERLAP = 0.15
HEIGHT_TOLERANCE = 0.05
# The mound: a terrain of SIDE x SIDE samples over tile (1, 0), raised at most MOUND in its middle
# and level with the mesh along its edge at x 10, where agents come onto it.
SIDE = 33
MOUND = 0.3
TERRAIN_POSITION = (10.0, 0.0, 0.0)
TERRAIN_SIZE = (10.0, 1.0, 10.0)
RAW_FULL = 32766
# The obstacle: a box of half size OBSTACLE_HALF across, moved from off the yard into the bridge.
OBSTACLE_HALF = 0.75
OBSTACLE_START = (5.0, 0.0, -6.0)
OBSTACLE_PLACE = (5.0, 0.0, 10.0)
OBSTACLE_FRAME = 60
CORNER_FRAMES = (59, 90)
BRIDGE_AGENTS = (0, 1)
CARRIED = 4
FRAMES = 600
# (start, target): two across the bridge from either side, two over the mound, the carried one to
# the jump, one along the far side.
AGENTS = [
    ((4.6, 0.0, 2.0), (4.8, 0.0, 18.0)),
    ((5.4, 0.0, 18.0), (5.2, 0.0, 2.0)),
    ((18.0, 0.0, 2.0), (1.5, 0.0, 6.0)),
    ((12.0, 0.0, 5.0), (19.0, 0.0, 3.0)),
    ((15.0, 0.0, 3.0), (17.0, 0.0, 18.0)),
    ((9.0, 0.0, 16.0), (18.5, 0.0, 15.0)),
]
COLOURS = [(220, 40, 40), (40, 40, 220), (230, 160, 20), (200, 40, 200), (20, 200, 200), (240, 240, 240)]


def quad(x0, z0, x1, z1):
    """A rectangle wound with its inside on the right of each edge seen from above."""
    return {"vertices": [[x0, 0, z0], [x0, 0, z1], [x1, 0, z1], [x1, 0, z0]], "area": 0}


def tiles():
    low, high = DITCH
    left, right = BRIDGE
    return [
        {"x": 0, "y": 0, "polygons": [quad(0, 0, left, low), quad(left, 0, right, low), quad(right, 0, TILE, low),
                                      quad(left, low, right, TILE)]},
        {"x": 1, "y": 0, "polygons": [quad(TILE, 0, 2 * TILE, low)],
         "offMeshConnections": [{"name": "Jump", "start": list(JUMP[0]), "end": list(JUMP[1]), "radius": 0.5,
                                 "bidirectional": True, "area": 2}]},
        {"x": 0, "y": 1, "polygons": [quad(left, TILE, right, high), quad(0, high, left, 2 * TILE),
                                      quad(left, high, right, 2 * TILE), quad(right, high, TILE, 2 * TILE)]},
        {"x": 1, "y": 1, "polygons": [quad(TILE, high, 2 * TILE, 2 * TILE)]},
    ]


def raw_samples():
    """raw[x][y] for sample (x, y) of the mound, x along world X."""
    raw = [[0] * SIDE for _ in range(SIDE)]
    for x in range(SIDE):
        for y in range(SIDE):
            u, v = x / (SIDE - 1), y / (SIDE - 1)
            h = MOUND * math.sin(math.pi * u) * math.sin(math.pi * v)
            raw[x][y] = max(0, min(RAW_FULL, int(round(h / TERRAIN_SIZE[1] * RAW_FULL))))
    return raw


def terrain_height(raw, wx, wz):
    """The mound's height at a world point, interpolated on the cell's triangle (the cell is cut
    from (x0, y0) to (x0 + 1, y0 + 1)), or None off the mound."""
    u = (wx - TERRAIN_POSITION[0]) / TERRAIN_SIZE[0]
    v = (wz - TERRAIN_POSITION[2]) / TERRAIN_SIZE[2]
    if not (0 <= u <= 1 and 0 <= v <= 1):
        return None
    fx, fy = u * (SIDE - 1), v * (SIDE - 1)
    x0, y0 = min(int(fx), SIDE - 2), min(int(fy), SIDE - 2)
    a, b = fx - x0, fy - y0

    def h(x, y):
        return raw[x][y] * TERRAIN_SIZE[1] / RAW_FULL

    h00, h10, h01, h11 = h(x0, y0), h(x0 + 1, y0), h(x0, y0 + 1), h(x0 + 1, y0 + 1)
    if a > b:
        return TERRAIN_POSITION[1] + h00 + a * (h10 - h00) + b * (h11 - h10)
    return TERRAIN_POSITION[1] + h00 + b * (h01 - h00) + a * (h11 - h01)


def box_mesh(name, half, height):
    faces = [((0, 1, 0), [(-half, height, -half), (-half, height, half), (half, height, half), (half, height, -half)]),
             ((1, 0, 0), [(half, 0, -half), (half, height, -half), (half, height, half), (half, 0, half)]),
             ((-1, 0, 0), [(-half, 0, half), (-half, height, half), (-half, height, -half), (-half, 0, -half)]),
             ((0, 0, 1), [(half, 0, half), (half, height, half), (-half, height, half), (-half, 0, half)]),
             ((0, 0, -1), [(-half, 0, -half), (-half, height, -half), (half, height, -half), (half, 0, -half)])]
    vertices, normals, triangles = [], [], []
    for normal, corners in faces:
        first = len(vertices)
        vertices += [list(c) for c in corners]
        normals += [list(normal)] * 4
        triangles += [first, first + 1, first + 2, first, first + 2, first + 3]
    return {"name": name, "vertices": vertices, "normals": normals, "uv": [[0, 0], [0, 1], [1, 1], [1, 0]] * 5,
            "triangles": triangles}


def floor_mesh():
    """The walkable polygons off the mound, drawn a little below the agents' ground."""
    vertices, triangles = [], []
    for tile in tiles():
        if (tile["x"], tile["y"]) == (1, 0):
            continue
        for polygon in tile["polygons"]:
            first = len(vertices)
            vertices += [[c[0], -0.02, c[2]] for c in polygon["vertices"]]
            triangles += [first, first + 1, first + 2, first, first + 2, first + 3]
    return {"name": "Floor", "vertices": vertices, "normals": [[0, 1, 0]] * len(vertices),
            "uv": [[0, 0]] * len(vertices), "triangles": triangles}


def write_png(path, colour):
    with open(path, "wb") as f:
        png.Writer(4, 4, greyscale=False).write(f, [list(colour) * 4] * 4)


def material(name, colour):
    return {"name": name, "shader": "Diffuse", "colors": {"_Color": [c / 255.0 for c in colour] + [1]}}


def write(content):
    for folder in ("Terrain", "Art", "Scenes"):
        os.makedirs(os.path.join(content, folder), exist_ok=True)
    raw = raw_samples()
    assert all(raw[0][y] == 0 for y in range(SIDE)), "the mound meets the mesh's level along x 10"
    with open(os.path.join(content, "Terrain", "Mound.r16"), "wb") as f:
        for x in range(SIDE):
            for y in range(SIDE):
                f.write(raw[x][y].to_bytes(2, "little"))
    with open(os.path.join(content, "Terrain", "Mound.alpha"), "wb") as f:
        f.write(bytes((255, 0)) * (32 * 32))
    write_png(os.path.join(content, "Art", "Grass.png"), (60, 150, 60))
    write_png(os.path.join(content, "Art", "Soil.png"), (120, 90, 50))

    agents = []
    for i, (start, _) in enumerate(AGENTS):
        fields = {"m_Radius": AGENT_RADIUS, "m_StoppingDistance": STOPPING, "avoidancePriority": 40 + i}
        if i == CARRIED:
            fields["m_AutoTraverseOffMeshLink"] = False
        agents.append({"name": "Agent%d" % i, "transform": {"position": list(start)},
                       "components": [{"class": "NavMeshAgent", "fields": fields},
                                      {"class": "MeshFilter", "fields": {"mesh": "AgentBox"}},
                                      {"class": "MeshRenderer", "fields": {"materials": ["Agent%d" % i]}}]})
    camera_rotation = [math.sin(math.pi / 4), 0, 0, math.cos(math.pi / 4)]
    scene = {
        "managers": [{"class": "SceneSettings"},
                     {"class": "RenderSettings", "fields": {"m_AmbientLight": [0.3, 0.3, 0.3, 1]}},
                     {"class": "HaloManager"}, {"class": "LightmapSettings"},
                     {"class": "NavMeshSettings", "fields": {"m_NavMesh": "Yard"}}],
        "gameObjects": [
            {"name": "Main Camera", "tag": 5, "transform": {"position": [10, 26, 10], "rotation": camera_rotation},
             "components": [{"class": "Camera", "fields": {"fieldOfView": 60, "near": 0.3, "far": 100,
                                                            "clearFlags": 2, "backgroundColor": [0.1, 0.1, 0.1, 1]}}]},
            {"name": "Sun", "transform": {"rotation": camera_rotation},
             "components": [{"class": "Light", "fields": {"m_Type": 1, "m_Intensity": 0.6, "m_Color": [1, 1, 1, 1]}}]},
            {"name": "Mound", "id": "mound", "transform": {"position": list(TERRAIN_POSITION)},
             "components": [{"class": "TerrainCollider", "fields": {"m_TerrainData": "Mound"}}],
             "scripts": [{"class": "Terrain", "fields": {"m_TerrainData": "Mound"}}]},
            {"name": "Floor", "components": [{"class": "MeshFilter", "fields": {"mesh": "Floor"}},
                                             {"class": "MeshRenderer", "fields": {"materials": ["Stone"]}}]},
            {"name": "Obstacle", "transform": {"position": list(OBSTACLE_START)},
             "components": [{"class": "NavMeshObstacle", "fields": {"m_Radius": OBSTACLE_HALF, "m_Height": 1.0,
                                                                     "m_Carve": True,
                                                                     "m_Enabled": False}},
                            {"class": "MeshFilter", "fields": {"mesh": "ObstacleBox"}},
                            {"class": "MeshRenderer", "fields": {"materials": ["Crate"]}}]},
        ] + agents + [
            {"name": "Walkers", "scripts": [{"class": "YardWalkers", "fields": {
                "targets": [list(target) for _, target in AGENTS], "obstaclePlace": list(OBSTACLE_PLACE),
                "obstacleFrame": OBSTACLE_FRAME, "carriedIndex": CARRIED, "carryFrames": 20,
                "cornerFrames": list(CORNER_FRAMES), "cornerAgents": list(BRIDGE_AGENTS)}}]}],
        "navMeshes": [{"name": "Yard", "tileSize": TILE, "walkableHeight": 2, "walkableRadius": WALKABLE_RADIUS,
                       "walkableClimb": 0.5, "tiles": tiles(), "heightmaps": [{"terrain": "mound"}]}],
        "textures": [{"name": "Grass", "image": "Art/Grass.png"}, {"name": "Soil", "image": "Art/Soil.png"}],
        "meshes": [box_mesh("AgentBox", AGENT_RADIUS, 0.8), box_mesh("ObstacleBox", OBSTACLE_HALF, 1.0), floor_mesh()],
        "materials": [material("Agent%d" % i, COLOURS[i]) for i in range(len(AGENTS))] +
                     [material("Stone", (150, 150, 150)), material("Crate", (90, 60, 30))],
        "shaders": [{"file": "Shaders/TerrainDiffuse.shader"}, {"file": "Shaders/TerrainFirstPass.shader"},
                    {"file": "Shaders/TerrainAddPass.shader"}, {"file": "Shaders/Diffuse.shader"},
                    {"file": "Shaders/TerrainEngine-BillboardTree.shader"},
                    {"file": "Shaders/TerrainEngine-Details-Vertexlit.shader"},
                    {"file": "Shaders/TerrainEngine-Details-WavingDoublePass.shader"},
                    {"file": "Shaders/TerrainEngine-Details-BillboardWavingDoublePass.shader"}],
        "terrainData": [{"name": "Mound", "resolution": SIDE, "size": list(TERRAIN_SIZE),
                         "heights": "Terrain/Mound.r16", "alphamaps": "Terrain/Mound.alpha",
                         "splats": [{"texture": "Grass", "tileSize": [4, 4]}, {"texture": "Soil", "tileSize": [4, 4]}]}],
    }
    with open(os.path.join(content, "Scenes", "Yard.json"), "w") as f:
        json.dump(scene, f, indent=1)
    with open(os.path.join(content, "expected.json"), "w") as f:
        json.dump({"raw": raw}, f)


def read_log(path):
    text = open(path).read()
    frames = {}
    for frame, rest in re.findall(r"YardLevel: frame (\d+)((?: \S+,\S+,\S+)+)", text):
        frames[int(frame)] = [tuple(float(v) for v in p.split(",")) for p in rest.split()]
    corners = {}
    for frame, agent, rest in re.findall(r"YardLevel: corners frame (\d+) agent (\d+):((?: \S+,\S+)*)", text):
        corners[(int(frame), int(agent))] = [tuple(float(v) for v in p.split(",")) for p in rest.split()]
    lines = [line[line.index("YardLevel:"):] for line in text.splitlines() if "YardLevel:" in line]
    return text, frames, corners, lines


def segment_enters_box(a, b, centre, half):
    """Whether the segment a-b (x, z) passes through the inside of the axis-aligned square."""
    low = [centre[0] - half, centre[1] - half]
    high = [centre[0] + half, centre[1] + half]
    enter, leave = 0.0, 1.0
    for k in range(2):
        d = b[k] - a[k]
        if d == 0:
            if not (low[k] < a[k] < high[k]):
                return False
            continue
        t0, t1 = (low[k] - a[k]) / d, (high[k] - a[k]) / d
        enter, leave = max(enter, min(t0, t1)), min(leave, max(t0, t1))
    return enter < leave


def check(content, log_path, second_log=None):
    raw = json.load(open(os.path.join(content, "expected.json")))["raw"]
    text, frames, corners, lines = read_log(log_path)
    problems = []
    if not frames:
        print("no frame lines in the log")
        return False
    last = max(frames)
    print("frames logged: %d, the last %d" % (len(frames), last))
    if len(frames[last]) != len(AGENTS):
        problems.append("the last frame lists %d agents, not %d" % (len(frames[last]), len(AGENTS)))

    # Arrival.
    for i, (_, target) in enumerate(AGENTS):
        x, _, z = frames[last][i]
        distance = math.hypot(x - target[0], z - target[2])
        print("agent %d ends %.3f from its target" % (i, distance))
        if distance > STOPPING + AGENT_RADIUS:
            problems.append("agent %d ends at (%.3f, %.3f), %.3f from its target" % (i, x, z, distance))

    # Spacing after frame 1.
    closest = (1e9, None)
    for frame in sorted(frames):
        if frame <= 1:
            continue
        at = frames[frame]
        for i in range(len(at)):
            for j in range(i + 1, len(at)):
                d = math.hypot(at[i][0] - at[j][0], at[i][2] - at[j][2])
                if d < closest[0]:
                    closest = (d, (frame, i, j))
    print("closest pair: %.4f (frame, agents) %s" % closest)
    if closest[0] < 2 * AGENT_RADIUS - OVERLAP:
        problems.append("agents %s came %.4f apart, below %.2f" % (closest[1], closest[0], 2 * AGENT_RADIUS - OVERLAP))
    if closest[0] > 2 * AGENT_RADIUS + 0.5:
        problems.append("no two agents came near each other: the fixture does not test their spacing")

    # The bridge agents' corners: through the obstacle's grown box before the move, clear of it after.
    grown = OBSTACLE_HALF + WALKABLE_RADIUS
    centre = (OBSTACLE_PLACE[0], OBSTACLE_PLACE[2])
    for agent in BRIDGE_AGENTS:
        for frame, should_enter in ((CORNER_FRAMES[0], True), (CORNER_FRAMES[1], False)):
            path = corners.get((frame, agent))
            if not path:
                problems.append("no corners of agent %d at frame %d" % (agent, frame))
                continue
            start = frames.get(frame, [None] * len(AGENTS))[agent]
            points = ([(start[0], start[2])] if start else []) + path
            # A corner on the box's outline is clear of it: the carved outline is the grown box.
            enters = any(segment_enters_box(points[k], points[k + 1], centre, grown - 1e-3)
                         for k in range(len(points) - 1))
            print("agent %d corners at frame %d: %s (%s the grown box)" % (agent, frame, path,
                                                                            "through" if enters else "clear of"))
            if enters != should_enter:
                problems.append("agent %d's corners at frame %d %s the grown obstacle box" %
                                (agent, frame, "pass through" if enters else "do not pass through"))

    # The carried agent: on the link, then released at its far end, and across the ditch after.
    reached = re.search(r"YardLevel: carried agent on the link at frame (\d+)", text)
    released = re.search(r"YardLevel: carried agent released at frame (\d+) at (\S+),(\S+)", text)
    if not reached or not released:
        problems.append("the carried agent was not both taken onto and released from the link")
    else:
        on, off = int(reached.group(1)), int(released.group(1))
        x, z = float(released.group(2)), float(released.group(3))
        print("carried agent: on the link at frame %d, released at frame %d at (%.3f, %.3f)" % (on, off, x, z))
        if "still on the link" in released.group(0) or math.hypot(x - JUMP[1][0], z - JUMP[1][2]) > 0.5:
            problems.append("the carried agent was released at (%.3f, %.3f), not at the link's end" % (x, z))
        before = [frames[f][CARRIED][2] for f in frames if f < on]
        after = [frames[f][CARRIED][2] for f in frames if f > off]
        if not before or max(before) > DITCH[0] or not after or min(after) < DITCH[1]:
            problems.append("the carried agent did not stay on the near side before the link and the far side after")

    # Heights over the mound.
    samples, raised, worst = 0, 0, (0.0, None)
    for frame, at in frames.items():
        for i, (x, y, z) in enumerate(at):
            h = terrain_height(raw, x, z)
            if h is None or x <= TERRAIN_POSITION[0] + 1e-3:
                continue
            if reached and released and i == CARRIED and int(reached.group(1)) <= frame <= int(released.group(1)):
                continue
            samples += 1
            raised += 1 if h > 0.1 else 0
            if abs(y - h) > worst[0]:
                worst = (abs(y - h), (frame, i, x, y, z, h))
    print("over the mound: %d positions, %d where it is above 0.1; largest height difference %.4f at %s"
          % (samples, raised, worst[0], worst[1]))
    if raised < 50:
        problems.append("only %d agent positions over the raised mound: the fixture does not test heights" % raised)
    if worst[0] > HEIGHT_TOLERANCE:
        problems.append("an agent over the mound stands %.4f off the terrain (frame, agent, x, y, z, terrain) %s"
                        % worst)

    if second_log is not None:
        other = read_log(second_log)[3]
        if other != lines:
            differ = next((k for k in range(min(len(lines), len(other))) if lines[k] != other[k]), None)
            problems.append("the second run's lines differ (%d and %d lines; first difference at %s)"
                            % (len(lines), len(other), differ))
    if problems:
        print("\n".join(problems))
        return False
    return True


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        sys.exit(0 if check(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None) else 1)
