"""The picture the sample level's first frame should show, computed from its description.

Reads Content/Project.json and the first level it lists, and draws every mesh renderer the way
the level asks for: the camera's orthographic projection, the unit quad scaled and placed by each
transform, nearest texel sampling of the PNG files, opaque materials depth tested (the nearest
wins), then transparent ones blended in sorting-layer order, sorting order, and farther first.
Only what the sample level uses is understood; anything else stops with a message, so a changed
level cannot pass unnoticed.

As a program: sample_level_picture.py CONTENT_DIR R,G,B ACTUAL.png [TOLERANCE]
compares a screenshot with the picture (R,G,B: the host's clear colour) and exits 1 on a mismatch.
"""

import json
import os
import sys

import png

OPAQUE_SHADERS = {"Vorta/Default"}
TRANSPARENT_SHADERS = {"Sprites/Default"}
UNIT_QUAD = [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]]


class LevelError(Exception):
    pass


def _component(components, name):
    for entry in components:
        if isinstance(entry, dict) and entry.get("class") == name:
            return entry.get("fields", {})
        if entry == name:
            return {}
    return None


def _walk(objects, parent_position, parent_plain, out):
    """Places every active object; parent_plain: no rotated or scaled object above it."""
    for description in objects:
        if description.get("active", True) is False:
            continue
        transform = description.get("transform", {})
        rotated = "rotation" in transform or "eulerAngles" in transform
        position = transform.get("position", [0, 0, 0])
        position = [parent_position[i] + position[i] for i in range(3)]
        scale = transform.get("scale", [1, 1, 1])
        components = description.get("components", [])
        if (_component(components, "MeshRenderer") is not None or _component(components, "Camera") is not None) and (
                rotated or not parent_plain):
            raise LevelError("%s: rotated objects and children of rotated or scaled objects are not modelled"
                             % description["name"])
        out.append((description, position, scale))
        _walk(description.get("children", []), position, parent_plain and not rotated and scale == [1, 1, 1], out)


def _load_texture(content, description):
    if description.get("filterMode") != 0:
        raise LevelError("texture %s: only nearest filtering is modelled" % description["name"])
    width, height, rows, _ = png.Reader(filename=os.path.join(content, description["image"])).asRGBA8()
    rows = [list(row) for row in rows]
    # Texture rows go bottom to top; the PNG's first row is the top one.
    return width, height, rows[::-1]


def expected_frame(content, width, height, clear):
    """Rows top to bottom of (r, g, b) floats from 0 to 1; clear is the host's clear colour."""
    project = json.load(open(os.path.join(content, "Project.json")))
    layers = ["Default"]
    for manager in project["globalManagers"]:
        if manager["class"] == "TagManager":
            layers = manager.get("fields", {}).get("sortingLayers", layers)
    if "Default" not in layers:
        layers = ["Default"] + layers
    level = json.load(open(os.path.join(content, project["levels"][0])))
    placed = []
    _walk(level["gameObjects"], [0, 0, 0], True, placed)

    cameras = [(d, p) for d, p, _ in placed if _component(d.get("components", []), "Camera") is not None]
    if len(cameras) != 1:
        raise LevelError("the level has %d cameras; one is modelled" % len(cameras))
    camera_fields = _component(cameras[0][0]["components"], "Camera")
    if not camera_fields.get("orthographic") or camera_fields.get("clearFlags") != 3:
        raise LevelError("only an orthographic camera that clears depth only is modelled")
    camera_position = cameras[0][1]
    half_height = camera_fields.get("orthographicSize", 5)
    half_width = half_height * width / height

    meshes = {m["name"]: m for m in level.get("meshes", [])}
    textures = {t["name"]: t for t in level.get("textures", [])}
    materials = {m["name"]: m for m in level.get("materials", [])}
    loaded = {}
    quads = []
    for index, (description, position, scale) in enumerate(placed):
        components = description.get("components", [])
        renderer = _component(components, "MeshRenderer")
        if renderer is None:
            continue
        mesh = meshes[_component(components, "MeshFilter")["mesh"]]
        if mesh["vertices"] != UNIT_QUAD or any(c != [1, 1, 1, 1] for c in mesh.get("colors", [])):
            raise LevelError("%s: only the white unit quad is modelled" % description["name"])
        material = materials[renderer["materials"][0]]
        shader = material["shader"]
        if shader not in OPAQUE_SHADERS | TRANSPARENT_SHADERS:
            raise LevelError("%s: shader %s is not modelled" % (description["name"], shader))
        texture_name = material["textures"]["_MainTex"]["texture"]
        if texture_name not in loaded:
            loaded[texture_name] = _load_texture(content, textures[texture_name])
        quads.append({
            "name": description["name"],
            "left": position[0] - scale[0] / 2, "right": position[0] + scale[0] / 2,
            "bottom": position[1] - scale[1] / 2, "top": position[1] + scale[1] / 2,
            "z": position[2],
            "transparent": shader in TRANSPARENT_SHADERS,
            "tint": material.get("colors", {}).get("_Color", [1, 1, 1, 1]),
            "texture": loaded[texture_name],
            "layer": layers.index(renderer.get("sortingLayer", "Default")),
            "order": renderer.get("sortingOrder", 0),
            "index": index,
        })
    opaque = [q for q in quads if not q["transparent"]]
    # Transparent: sorting layer, then sorting order, then farther (larger z from a camera
    # looking along +z) first.
    transparent = sorted((q for q in quads if q["transparent"]),
                         key=lambda q: (q["layer"], q["order"], -(q["z"] - camera_position[2])))

    def sample(q, x, y):
        tw, th, rows = q["texture"]
        u = (x - q["left"]) / (q["right"] - q["left"])
        v = (y - q["bottom"]) / (q["top"] - q["bottom"])
        tx, ty = min(int(u * tw), tw - 1), min(int(v * th), th - 1)
        texel = rows[ty][4 * tx:4 * tx + 4]
        return [texel[c] / 255.0 * q["tint"][c] for c in range(4)]

    frame = []
    for row in range(height):
        py = height - 1 - row
        y = camera_position[1] - half_height + (py + 0.5) * 2 * half_height / height
        line = []
        for px in range(width):
            x = camera_position[0] - half_width + (px + 0.5) * 2 * half_width / width
            colour = list(clear)
            depth = float("inf")
            for q in opaque:
                if q["left"] < x < q["right"] and q["bottom"] < y < q["top"] and q["z"] < depth:
                    depth = q["z"]
                    colour = sample(q, x, y)[:3]
            for q in transparent:
                if q["left"] < x < q["right"] and q["bottom"] < y < q["top"] and q["z"] <= depth:
                    src = sample(q, x, y)
                    a = src[3]
                    colour = [src[c] * a + colour[c] * (1 - a) for c in range(3)]
            line.append(colour)
        frame.append(line)
    return frame


def compare(expected, actual_rows, tolerance):
    """actual_rows: rows top to bottom of (r, g, b) bytes. The mismatches, at most 10 described."""
    problems = []
    count = 0
    for row, (want_line, got_line) in enumerate(zip(expected, actual_rows)):
        for x, (want, got) in enumerate(zip(want_line, got_line)):
            want_bytes = [int(round(min(max(c, 0.0), 1.0) * 255)) for c in want]
            if any(abs(want_bytes[c] - got[c]) > tolerance for c in range(3)):
                count += 1
                if len(problems) < 10:
                    problems.append("pixel (%d, %d) from the top left is %s, expected %s"
                                    % (x, row, list(got[:3]), want_bytes))
    if count:
        problems.append("%d pixels differ by more than %d" % (count, tolerance))
    return problems


def main(argv):
    content, clear_text, actual = argv[1], argv[2], argv[3]
    tolerance = int(argv[4]) if len(argv) > 4 else 2
    clear = [int(c) / 255.0 for c in clear_text.split(",")]
    width, height, rows, _ = png.Reader(filename=actual).asRGBA8()
    rows = [[tuple(row[4 * x:4 * x + 3]) for x in range(width)] for row in rows]
    problems = compare(expected_frame(content, width, height, clear), rows, tolerance)
    for line in problems:
        print(line)
    if not problems:
        print("%s: %d x %d pixels match the sample level's picture within %d" % (actual, width, height, tolerance))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
