"""The animator levels' model, independent of the engine.

`write HERO FLASH` writes two content projects. HERO: the humanoid test rig (the joints of
Tests/Runtime/Animator/HumanoidRigFixture.h) with a box on each of seven bones, its avatar, the
"Hero" controller (a 1-D blend of Walk and Run by "Speed", a "Jump" trigger, an "Upper" override
layer synced with the base, masked, with an IK pass), humanoid clips that carry the body forward,
an orthographic camera looking at it from the side and the HeroDriver script. FLASH: a sprite
renderer whose animator plays one state, a generic clip that switches the sprite at 0.5 s and
fades the tint from red to blue over its second.

`check-hero HERO LOG START_PNG END_PNG` holds the player's log against this file's run of the
state machine on the logged inputs (frame times, "Speed", the trigger frame), the hand against its
target, and the two screenshots against each other: the hero's boxes moved by the distance it
logs. `check-flash LOG FIRST_PNG SECOND_PNG` holds each screenshot against the clip at the time
logged for its last frame.
"""

import json
import math
import os
import re
import sys
import zlib

import numpy as np

f32 = np.float32

# The humanoid test rig: name, parent, local position, human bone.
RIG = [
    ("Rig", None, (0, 0, 0), None),
    ("Root", "Rig", (0, 0, 0), None),
    ("Hips", "Root", (0, 1, 0), "Hips"),
    ("LeftUpLeg", "Hips", (-0.1, 0, 0), "LeftUpperLeg"),
    ("LeftLeg", "LeftUpLeg", (0, -0.45, 0), "LeftLowerLeg"),
    ("LeftFoot", "LeftLeg", (0, -0.45, 0), "LeftFoot"),
    ("LeftToe", "LeftFoot", (0, -0.05, 0.15), "LeftToes"),
    ("RightUpLeg", "Hips", (0.1, 0, 0), "RightUpperLeg"),
    ("RightLeg", "RightUpLeg", (0, -0.45, 0), "RightLowerLeg"),
    ("RightFoot", "RightLeg", (0, -0.45, 0), "RightFoot"),
    ("Spine", "Hips", (0, 0.1, 0), "Spine"),
    ("Chest", "Spine", (0, 0.2, 0), "Chest"),
    ("Neck", "Chest", (0, 0.2, 0), "Neck"),
    ("Head", "Neck", (0, 0.1, 0), "Head"),
    ("Jaw", "Head", (0, 0, 0.05), "Jaw"),
    ("LeftShoulder", "Chest", (-0.05, 0.15, 0), "LeftShoulder"),
    ("LeftArm", "LeftShoulder", (-0.1, 0, 0), "LeftUpperArm"),
    ("LeftForeArm", "LeftArm", (-0.25, 0, 0), "LeftLowerArm"),
    ("LeftHand", "LeftForeArm", (-0.25, 0, 0), "LeftHand"),
    ("LeftThumb1", "LeftHand", (-0.03, 0, 0.03), "Left Thumb Proximal"),
    ("LeftThumb2", "LeftThumb1", (-0.03, 0, 0), "Left Thumb Intermediate"),
    ("LeftThumb3", "LeftThumb2", (-0.02, 0, 0), "Left Thumb Distal"),
    ("RightShoulder", "Chest", (0.05, 0.15, 0), "RightShoulder"),
    ("RightArm", "RightShoulder", (0.1, 0, 0), "RightUpperArm"),
    ("RightForeArm", "RightArm", (0.25, 0, 0), "RightLowerArm"),
    ("RightHand", "RightForeArm", (0.25, 0, 0), "RightHand"),
    ("RightThumb1", "RightHand", (0.03, 0, 0.03), "Right Thumb Proximal"),
]
BOXED = ("Hips", "Chest", "Head", "LeftHand", "RightHand", "LeftFoot", "RightFoot")
BOX = 0.16

HERO_SCREEN = (160, 96)
HERO_CAMERA = {"position": (-10.0, 0.0, 2.0), "size": 1.5}
HERO_BACKGROUND = (0, 0, 64)
BODY = (255, 200, 0)
MARK = (255, 0, 0)
FRAMES = 240
RAMP_FRAMES = 120
JUMP_FRAME = 90
# The left hand's target from the hero's position: in front of the shoulder and below it, within
# the arm's reach. The body's root curves all go into root motion, so the body stands with its hips
# a little below the hero's position (its centre of mass there), the shoulder 0.35 above it.
REACH = (-0.17, 0.2, 0.3)

# The clips' lengths in seconds (Walk, Run and Wave one second, so the Move state lasts one
# second at any blend) and how far forward the body goes in each. The "Upper" layer's mask holds
# body part 0, the root, so in Move the wave's root curves are the ones that carry the hero. The
# clips do not loop: each carries it forward once per start of its state.
CLIPS = {"Walk": (1.0, 0.5), "Run": (1.0, 1.5), "Jump": (0.5, 0.4), "Wave": (1.0, 1.0)}
BASE_STATES = ["Move", "Jump"]
# The base layer's transitions: source, destination, duration (in the source's normalised time),
# the trigger it waits for or the exit time.
TRANSITIONS = {"Move": [("Jump", 0.1, "Jump", None)], "Jump": [("Move", 0.2, None, 0.9)]}

FLASH_SCREEN = (64, 64)
FLASH_BACKGROUND = (0, 0, 0)
FLASH_FRAMES = (15, 45)


def clip(name):
    length, forward = CLIPS[name]
    curves = []

    def curve(attribute, keys):
        curves.append({"path": "", "classID": 95, "attribute": attribute,
                       "curve": {"m_Curve": [{"time": t, "value": v, "inSlope": s, "outSlope": s} for t, v, s in keys]}})

    curve("RootT.z", [(0, 0, forward / length), (length, forward, forward / length)])
    if name == "Jump":
        curve("RootT.y", [(0, 1.0, 0), (length / 2, 1.25, 0), (length, 1.0, 0)])
    else:
        curve("RootT.y", [(0, 1.0, 0), (length, 1.0, 0)])
    # Legs swinging in the base clips; the right arm raised in the wave.
    if name in ("Walk", "Run"):
        curve("Left Upper Leg Front-Back", [(0, -0.5, 0), (length / 2, 0.5, 0), (length, -0.5, 0)])
        curve("Right Upper Leg Front-Back", [(0, 0.5, 0), (length / 2, -0.5, 0), (length, 0.5, 0)])
    if name == "Wave":
        curve("Right Arm Down-Up", [(0, 0.8, 0), (length, 0.8, 0)])
    return {"name": name, "fields": {"m_AnimationType": 3, "m_FloatCurves": curves}}


def controller():
    return {"name": "Hero",
            "parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "Jump", "type": "trigger"}],
            "layers": [
                {"name": "Base", "stateMachine": {"default": "Move", "states": [
                    {"name": "Move", "motion": {"blend1d": "Speed", "children": [{"clip": "Walk", "threshold": 0},
                                                                                {"clip": "Run", "threshold": 1}]},
                     "transitions": [{"to": "Jump", "duration": 0.1,
                                      "conditions": [{"mode": "if", "parameter": "Jump"}]}]},
                    {"name": "Jump", "motion": {"clip": "Jump"},
                     "transitions": [{"to": "Move", "duration": 0.2,
                                      "conditions": [{"mode": "exitTime", "value": 0.9}]}]}],
                    "anyState": []}},
                {"name": "Upper", "weight": 1, "blending": "override",
                 "mask": {"body": [0, 1, 2, 3], "transforms": [{"path": "Hips/Spine", "weight": 1}]},
                 "ikPass": True, "syncedWith": "Base", "motions": {"Move": {"clip": "Wave"}}}]}


def box_mesh():
    h = BOX / 2
    corners = [(-h, -h, -h), (h, -h, -h), (h, h, -h), (-h, h, -h), (-h, -h, h), (h, -h, h), (h, h, h), (-h, h, h)]
    faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (3, 7, 6, 2), (0, 4, 7, 3), (1, 2, 6, 5)]
    triangles = []
    for a, b, c, d in faces:
        triangles += [a, b, c, a, c, d, a, c, b, a, d, c]  # both sides: the check needs no culling rule
    return {"name": "Box", "vertices": [list(c) for c in corners], "uv": [[0, 0]] * 8, "triangles": triangles}


def rig_object(name):
    joint = next(j for j in RIG if j[0] == name)
    entry = {"name": name, "transform": {"position": list(joint[2])}}
    if name in BOXED:
        entry["components"] = [{"class": "MeshFilter", "fields": {"mesh": "Box"}},
                               {"class": "MeshRenderer", "fields": {"materials": ["Body"]}}]
    children = [rig_object(j[0]) for j in RIG if j[1] == name]
    if children:
        entry["children"] = children
    return entry


def project(name, level, scripts=True):
    return {"globalManagers": [
        {"class": "PlayerSettings", "fields": {"companyName": "Vorta Tests", "productName": name}},
        {"class": "InputManager"}, {"class": "TagManager"}, {"class": "ScriptMapper"}, {"class": "MonoManager"},
        {"class": "GraphicsSettings"}, {"class": "TimeManager"}, {"class": "AudioManager"},
        {"class": "PhysicsManager"}, {"class": "Physics2DSettings"}, {"class": "DelayedCallManager"},
        {"class": "BuildSettings"}, {"class": "QualitySettings"}, {"class": "ResourceManager"},
        {"class": "NetworkManager"}, {"class": "MasterServerInterface"}, {"class": "NavMeshLayers"}],
        "scriptAssemblies": ["Assembly-CSharp.dll"] if scripts else [], "levels": [level]}


def colour(c):
    return [v / 255.0 for v in c] + [1]


# A camera at x = -10 turned +90 degrees about y looks along +x: world +z is screen left.
SIDE_VIEW = [0.0, math.sin(math.pi / 4), 0.0, math.cos(math.pi / 4)]


def write_hero(content):
    os.makedirs(os.path.join(content, "Scenes"), exist_ok=True)
    rig = rig_object("Rig")
    rig["id"] = "rig"
    rig.setdefault("components", []).append(
        {"class": "Animator", "fields": {"m_Controller": "Hero", "m_Avatar": "Body"}})
    rig["scripts"] = [{"class": "HeroDriver", "fields": {
        "rampFrames": RAMP_FRAMES, "jumpFrame": JUMP_FRAME, "reach": list(REACH),
        "target": {"ref": "target", "component": "Transform"}}}]
    mark = {"name": "Target", "id": "target", "transform": {"position": [0, 2, 0], "scale": [1.6, 1.6, 1.6]},
            "components": [{"class": "MeshFilter", "fields": {"mesh": "Box"}},
                           {"class": "MeshRenderer", "fields": {"materials": ["Mark"]}}]}
    camera = {"name": "Main Camera", "tag": 5,
              "transform": {"position": list(HERO_CAMERA["position"]), "rotation": SIDE_VIEW},
              "components": [{"class": "Camera", "fields": {
                  "orthographic": True, "orthographicSize": HERO_CAMERA["size"], "clearFlags": 2,
                  "backgroundColor": colour(HERO_BACKGROUND)}}]}
    bones = [{"boneName": j[0], "humanName": j[3]} for j in RIG if j[3] is not None]
    scene = {
        "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                     {"class": "LightmapSettings"}],
        "gameObjects": [camera, rig, mark],
        "meshes": [box_mesh()],
        "shaders": [{"file": "Shaders/Default.shader"}],
        "materials": [{"name": "Body", "shader": "Vorta/Default", "colors": {"_Color": colour(BODY)}},
                      {"name": "Mark", "shader": "Vorta/Default", "colors": {"_Color": colour(MARK)}}],
        "animationClips": [clip(name) for name in CLIPS],
        "avatars": [{"name": "Body", "root": "rig", "human": {"humanBones": bones}}],
        "animatorControllers": [controller()],
    }
    with open(os.path.join(content, "Scenes", "Hero.json"), "w") as f:
        json.dump(scene, f, indent=1)
    with open(os.path.join(content, "Project.json"), "w") as f:
        json.dump(project("Hero Level", "Scenes/Hero.json"), f, indent=1)


def png_rgba(width, height, pixels):
    """An RGBA PNG of rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return len(data).to_bytes(4, "big") + kind + data + zlib.crc32(kind + data).to_bytes(4, "big")

    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes((8, 6, 0, 0, 0))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG without interlacing."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat = 8, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8] == 8 and body[9] in (2, 6) and body[12] == 0, "8-bit RGB(A), not interlaced"
            channels = 3 if body[9] == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


# The flash level: Full is the texture's left half (all white), Dot its right half (a white 4 x 4
# square in a clear border). The clip shows Full before 0.5 s and Dot from then on, and its tint's
# red falls from 1 to 0 while its blue rises from 0 to 1 over its second (straight lines).
def write_flash(content):
    os.makedirs(os.path.join(content, "Scenes"), exist_ok=True)
    os.makedirs(os.path.join(content, "Art"), exist_ok=True)
    pixels = [[(255, 255, 255, 255) if x < 8 or (10 <= x < 14 and 2 <= y < 6) else (0, 0, 0, 0) for x in range(16)]
              for y in range(8)]
    with open(os.path.join(content, "Art", "Pair.png"), "wb") as f:
        f.write(png_rgba(16, 8, pixels))
    line = lambda a, b: {"m_Curve": [{"time": 0, "value": a, "inSlope": b - a, "outSlope": b - a},
                                     {"time": 1, "value": b, "inSlope": b - a, "outSlope": b - a}]}
    flash = {"name": "Flash", "fields": {"m_AnimationType": 2,
             "m_PPtrCurves": [{"classID": 212, "attribute": "m_Sprite",
                               "curve": [{"time": 0, "value": "Full"}, {"time": 0.5, "value": "Dot"}]}],
             "m_FloatCurves": [{"classID": 212, "attribute": "m_Color.r", "curve": line(1, 0)},
                               {"classID": 212, "attribute": "m_Color.g", "curve": line(0, 0)},
                               {"classID": 212, "attribute": "m_Color.b", "curve": line(0, 1)}]}}
    scene = {
        "managers": [{"class": "SceneSettings"}, {"class": "RenderSettings"}, {"class": "HaloManager"},
                     {"class": "LightmapSettings"}],
        "gameObjects": [
            {"name": "Main Camera", "tag": 5, "transform": {"position": [0, 0, -10]},
             "components": [{"class": "Camera", "fields": {"orthographic": True, "orthographicSize": 1,
                                                           "clearFlags": 2,
                                                           "backgroundColor": colour(FLASH_BACKGROUND)}}]},
            {"name": "Flasher",
             "components": [{"class": "SpriteRenderer", "fields": {"m_Sprite": {"asset": "Full", "class": "Sprite"},
                                                                   "materials": ["SpriteLook"]}},
                            {"class": "Animator", "fields": {"m_Controller": "Blink"}}],
             "scripts": [{"class": "FlashWatcher"}]}],
        "textures": [{"name": "Pair", "image": "Art/Pair.png", "format": "RGBA32"}],
        "sprites": [{"name": "Full", "texture": "Pair", "rect": [0, 0, 8, 8], "pixelsToUnits": 8, "meshType": 0},
                    {"name": "Dot", "texture": "Pair", "rect": [8, 0, 8, 8], "pixelsToUnits": 8, "meshType": 0}],
        "shaders": [{"file": "Shaders/Sprite.shader"}],
        "materials": [{"name": "SpriteLook", "shader": "Sprites/Default"}],
        "animationClips": [flash],
        "animatorControllers": [{"name": "Blink", "parameters": [], "layers": [
            {"name": "Base", "stateMachine": {"states": [{"name": "Flash", "motion": {"clip": "Flash"}}]}}]}],
    }
    with open(os.path.join(content, "Scenes", "Flash.json"), "w") as f:
        json.dump(scene, f, indent=1)
    with open(os.path.join(content, "Project.json"), "w") as f:
        json.dump(project("Flash Level", "Scenes/Flash.json"), f, indent=1)


def signed_crc(name):
    value = zlib.crc32(name.encode())
    return value - (1 << 32) if value >= 1 << 31 else value


def fraction(x):
    return f32(x - f32(math.floor(x)))


def exit_time_holds(e, p, c):
    """(holds, overshoot) of an exit-time condition at e between the state's times p and c."""
    e = f32(e)
    if e <= 1:
        pf, cf = fraction(p), fraction(c)
        if pf <= cf:
            return (pf < e <= cf), f32(cf - e)
        if pf - f32(1) < e <= cf:
            return True, f32(cf - e)
        if pf < e <= cf + f32(1):
            return True, f32(cf + f32(1) - e)
        return False, f32(0)
    return (p < e <= c), f32(c - e)


def run_state_machine(dts, speeds, jump_frame):
    """The base layer frame by frame on float32 values: for each frame (from 1) the current state,
    its normalised time, and the next state, its time and the transition's progress (None, 0, 0
    when none runs)."""
    durations = {"Move": f32(1.0), "Jump": f32(CLIPS["Jump"][0])}
    previous = {s: f32(0) for s in BASE_STATES}
    current, nxt = "Move", None
    progress = transition_duration = f32(0)
    goto = None  # (normalised time, start overshoot in seconds) of the destination's first frame
    trigger = False
    active = None  # the running transition
    rows = []

    def evaluate(state, dt):
        nonlocal goto
        d = durations[state]
        s = f32(dt / d) if d != 0 else f32(dt)
        if goto is not None and state == nxt:
            time, overshoot = goto
            new = f32(time + f32(overshoot / d))
            before = f32(time - s)
            goto = None
        else:
            new = f32(previous[state] + s)
            before = previous[state]
        previous[state] = new
        return before, new

    for frame, (dt, speed) in enumerate(zip(dts, speeds), start=1):
        dt = f32(dt)
        if frame == jump_frame:
            trigger = True
        running = nxt is not None
        before, now = evaluate(current, dt)
        if not running:
            for destination, duration, needs, exit_time in TRANSITIONS[current]:
                fires, start, overshoot = True, f32(0), f32(0)
                if needs is not None:
                    fires = trigger
                else:
                    fires, overshoot = exit_time_holds(exit_time, before, now)
                    if fires:
                        start = f32(overshoot / f32(duration)) if duration != 0 else f32(1)
                if fires:
                    active = (destination, duration, needs, exit_time)
                    nxt, transition_duration, progress = destination, f32(duration), start
                    goto = (f32(0), f32(overshoot * durations[current]))
                    break
        next_time = f32(0)
        if nxt is not None:
            if running:
                step = f32(1) if transition_duration == 0 else f32(
                    dt / f32(transition_duration * (durations[current] if durations[current] != 0 else f32(1))))
                progress = f32(progress + step)
            _, next_time = evaluate(nxt, dt)
            if progress >= 1:
                # A trigger its condition waits for is spent when the transition ends.
                if running and active[2] is not None:
                    trigger = False
                current, nxt, progress = nxt, None, f32(0)
                rows.append((current, previous[current], None, f32(0), f32(0)))
                continue
        rows.append((current, now, nxt, next_time, progress))
    return rows


POINT = r"\((\S+), (\S+), (\S+)\)"
LINE = re.compile(r"HeroLevel: frame (\d+) dt (\S+) speed (\S+) state (-?\d+) time (\S+) next (-?\d+) (\S+) "
                  r"progress (\S+) at " + POINT + " hand " + POINT + " target " + POINT + "$")


def hero_lines(path):
    return [m for m in (LINE.search(line) for line in open(path)) if m]


def body_pixels(rows, colour_wanted):
    return [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row)
            if max(abs(p[c] - colour_wanted[c]) for c in range(3)) <= 24]


def check_hero(log_path, start_log, start_png, end_png):
    problems = []
    logged = hero_lines(log_path)
    frames = [int(m.group(1)) for m in logged]
    # The player runs a frame or two beyond the count it is given; the screenshot is the last.
    if len(frames) < FRAMES or frames != list(range(1, len(frames) + 1)):
        print("frames logged: %s ... %s" % (frames[:5], frames[-5:]))
        return False
    dts = [float(m.group(2)) for m in logged]
    speeds = [float(m.group(3)) for m in logged]
    hashes = {signed_crc("Base." + s): s for s in BASE_STATES}
    model = run_state_machine(dts, speeds, JUMP_FRAME)
    changes = []
    for frame, (m, want) in enumerate(zip(logged, model), start=1):
        state = hashes.get(int(m.group(4)), m.group(4))
        nxt = hashes.get(int(m.group(6))) if int(m.group(6)) != 0 else None
        got = (state, f32(m.group(5)), nxt, f32(m.group(7)), f32(m.group(8)))
        if got[0] != want[0] or got[2] != want[2] or any(
                abs(float(got[i]) - float(want[i])) > 1e-5 * max(1.0, abs(float(want[i]))) for i in (1, 3, 4)):
            problems.append("frame %d: logged %s, the model %s" % (frame, got, want))
        if frame > 1 and (want[0], want[2]) != (model[frame - 2][0], model[frame - 2][2]):
            changes.append("frame %d: %s%s" % (frame, want[0], " -> " + want[2] if want[2] else ""))
    print("state changes: " + "; ".join(changes))
    # The fixture decides the frames only if it has both transitions run and end.
    if len(changes) != 4:
        problems.append("the model's run has %d state changes, not the two transitions' starts and ends" % len(changes))

    first = hero_lines(start_log)
    if not first:
        problems.append("no frame line in the first run")
    else:
        begin = [float(v) for v in first[-1].groups()[8:11]]
        values = [float(v) for v in logged[-1].groups()[8:17]]
        at, hand, target = values[0:3], values[3:6], values[6:9]
        gap = math.dist(hand, target)
        print("hero from %s to %s; hand %s, target %s, %.6f apart" % (begin, at, hand, target, gap))
        if not gap <= 1e-3:
            problems.append("the hand is %.6f from its target" % gap)
        moved = at[2] - begin[2]
        if moved < 0.5:
            problems.append("the hero moved %.3f forward, expected some distance" % moved)
        # The picture: the body's boxes, seen from the side, shifted left by what it moved.
        pixels_per_unit = HERO_SCREEN[1] / (2 * HERO_CAMERA["size"])
        shapes = []
        for path in (start_png, end_png):
            width, height, rows = read_png(path)
            if (width, height) != HERO_SCREEN:
                problems.append("%s is %d x %d" % (path, width, height))
            shapes.append((body_pixels(rows, BODY), body_pixels(rows, MARK)))
        (first_body, _), (last_body, mark) = shapes
        if len(first_body) < 20 or len(last_body) < 20 or not mark:
            problems.append("the body shows %d then %d pixels, the target %d"
                            % (len(first_body), len(last_body), len(mark)))
        else:
            mean = lambda points: sum(p[0] for p in points) / len(points)
            shift = mean(first_body) - mean(last_body)
            print("body: %d pixels centred at column %.1f, then %d at %.1f (a shift of %.1f pixels, %.1f expected)"
                  % (len(first_body), mean(first_body), len(last_body), mean(last_body), shift,
                     moved * pixels_per_unit))
            if abs(shift - moved * pixels_per_unit) > 0.25 * pixels_per_unit:
                problems.append("the body's pixels moved %.1f columns, not the %.1f of its %.3f units"
                                % (shift, moved * pixels_per_unit, moved))
    if problems:
        print("\n".join(problems[:20]))
        return False
    return True


def flash_expected(time):
    """The sprite and the tint (0-255) the clip gives at a time within its second."""
    sprite = "Full" if time < 0.5 else "Dot"
    return sprite, (round(255 * (1 - time)), 0, round(255 * time))


def check_flash(logs, pngs):
    problems = []
    for frames, log_path, path in zip(FLASH_FRAMES, logs, pngs):
        times = re.findall(r"FlashLevel: frame (\d+) time (\S+)", open(log_path).read())
        if len(times) < frames:
            problems.append("%d frames logged in the run of %d" % (len(times), frames))
            continue
        # The screenshot is the last frame's.
        frames, time = int(times[-1][0]), float(times[-1][1])
        sprite, tint = flash_expected(time)
        width, height, rows = read_png(path)
        cx, cy = width // 2, height // 2
        centre = rows[cy][cx]
        # 32 pixels a unit: Full covers 32 x 32 about the centre, Dot's square 16 x 16.
        rim = rows[cy - 12][cx + 12]
        print("frame %d at %.4f s: centre %s, rim %s; the clip gives %s tinted %s"
              % (frames, time, centre, rim, sprite, tint))
        if max(abs(centre[c] - tint[c]) for c in range(3)) > 3:
            problems.append("frame %d: centre %s, not the tint %s" % (frames, centre, tint))
        rim_wanted = tint if sprite == "Full" else FLASH_BACKGROUND
        if max(abs(rim[c] - rim_wanted[c]) for c in range(3)) > 3:
            problems.append("frame %d: rim %s, not %s of %s" % (frames, rim, rim_wanted, sprite))
    if problems:
        print("\n".join(problems))
        return False
    return True


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write_hero(sys.argv[2])
        write_flash(sys.argv[3])
    elif sys.argv[1] == "check-hero":
        sys.exit(0 if check_hero(*sys.argv[2:6]) else 1)
    else:
        sys.exit(0 if check_flash(sys.argv[2:4], sys.argv[4:6]) else 1)
