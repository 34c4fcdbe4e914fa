#!/usr/bin/env python3
"""Lays out the game content with a probe: probe_content.py CONTENT OUT.

OUT mirrors CONTENT (each top-level entry a link to the original) except Scenes/, whose scene
files are copies with one more root object, "GameProbe", carrying the probe's class GameProbe. The
level paths, prefabs, design values and art stay the content's own. Files are rewritten only when
their bytes change, so a second run leaves OUT as it is.
"""

import json
import os
import sys


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(content, out):
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(content)):
        target = os.path.join(out, name)
        if name == "Scenes":
            continue
        source = os.path.join(content, name)
        if os.path.islink(target) and os.readlink(target) == source:
            continue
        if os.path.lexists(target):
            os.remove(target)
        os.symlink(source, target)
    scenes = os.path.join(out, "Scenes")
    if os.path.islink(scenes):
        os.remove(scenes)
    os.makedirs(scenes, exist_ok=True)
    for name in sorted(os.listdir(os.path.join(content, "Scenes"))):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(content, "Scenes", name), encoding="utf-8") as f:
            scene = json.load(f)
        scene.setdefault("gameObjects", []).append({"name": "GameProbe", "scripts": [{"class": "GameProbe"}]})
        write_if_changed(os.path.join(scenes, name), json.dumps(scene, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
