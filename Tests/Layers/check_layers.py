#!/usr/bin/env python3
"""Checks the include lines of the sources below a root folder against the engine's layers.

A file may include its own folder and the layers below it: Runtime/Core < Runtime/Loading <
Runtime/Mono < the modules (each may include those before it in MODULE_ORDER) <
Runtime/Bindings < Runtime/Modules < Classes/ and Tools/. Platform/ may include only itself and
Runtime/Core, and nothing under Runtime/ includes Platform/. Tests/, Bench/ and Fuzz/ may include
anything. Prints each offending include as "file:line: message" and exits 1 when there is one.

usage: check_layers.py <root folder>
"""

import os
import re
import sys

MODULE_ORDER = [
    "GraphicsDevice", "Textures", "Shading", "Procedural", "Rendering", "Scene", "IMGUI", "Physics", "Physics2D", "Audio",
    "Particles", "Animator/kinetra", "Animation", "Networking", "Animator", "Terrain", "Navigation",
]

# Includes that still reach above their layer, each with the reason it stays.
KNOWN_UPWARD_INCLUDES = {
    # Script fields of type GUIStyle are stored as the GUI's own records; the header holds
    # plain records on the core's serialization and links nothing of the GUI module.
    ("Runtime/Mono/ScriptFieldTransfer.h", "Runtime/IMGUI/GUIStyle.h"),
}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl")
CHECKED_TOP_FOLDERS = ("Runtime", "Platform", "Classes", "Tools")
FREE_TOP_FOLDERS = ("Tests", "Bench", "Fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

RANK_CORE, RANK_LOADING, RANK_MONO, RANK_MODULES = 0, 1, 2, 3
RANK_BINDINGS = RANK_MODULES + len(MODULE_ORDER)
RANK_REGISTRATION = RANK_BINDINGS + 1
RANK_HOST = RANK_REGISTRATION + 1


class UnknownFolder(Exception):
    pass


def layer_of(path):
    """(name, rank) of the layer a '/'-separated path below the root belongs to, None for a
    path outside the checked layers."""
    parts = path.split("/")
    top = parts[0]
    if top in ("Classes", "Tools"):
        return top, RANK_HOST
    if top == "Platform":
        return "Platform", None
    if top != "Runtime" or len(parts) < 3:
        return None
    folder = parts[1]
    fixed = {"Core": RANK_CORE, "Loading": RANK_LOADING, "Mono": RANK_MONO,
             "Bindings": RANK_BINDINGS, "Modules": RANK_REGISTRATION}
    if folder in fixed:
        return "Runtime/" + folder, fixed[folder]
    # A module may keep a library of its own in a sub-folder at an earlier place in the order
    # (the animator runtime, which legacy animation builds on).
    if len(parts) > 3 and folder + "/" + parts[2] in MODULE_ORDER:
        folder = folder + "/" + parts[2]
    if folder in MODULE_ORDER:
        return "Runtime/" + folder, RANK_MODULES + MODULE_ORDER.index(folder)
    raise UnknownFolder("Runtime/" + folder)


def check_include(source, included):
    """The message for an include that breaks the layers, None when it is allowed."""
    if included.split("/")[0] in FREE_TOP_FOLDERS:
        return "%s may not include the test folders (%s)" % (source.split("/")[0], included)
    own = layer_of(source)
    target = layer_of(included)
    if target is None or own is None:
        return None
    if (source, included) in KNOWN_UPWARD_INCLUDES:
        return None
    own_name, own_rank = own
    target_name, target_rank = target
    if own_name == "Platform":
        if target_name in ("Platform", "Runtime/Core"):
            return None
        return "Platform/ may include only itself and Runtime/Core, not %s" % included
    if target_name == "Platform":
        if own_name.startswith("Runtime/"):
            return "nothing under Runtime/ includes Platform/ (%s): declare an interface the host fills" % included
        return None
    if own_name == target_name or target_rank < own_rank or (own_rank == RANK_HOST == target_rank):
        return None
    return "%s is below %s and may not include it (%s)" % (own_name, target_name, included)


def source_files(root):
    for top in CHECKED_TOP_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = argv[1]
    problems = 0
    for source in source_files(root):
        try:
            layer_of(source)
        except UnknownFolder as error:
            print("%s: the folder %s is in no layer: add it to MODULE_ORDER in %s" % (source, error, argv[0]))
            problems += 1
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as lines:
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                try:
                    message = check_include(source, match.group(1))
                except UnknownFolder as error:
                    message = "the folder %s is in no layer: add it to MODULE_ORDER in %s" % (error, argv[0])
                if message:
                    print("%s:%d: %s" % (source, number, message))
                    problems += 1
    if problems:
        print("%d include(s) break the layers" % problems)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
