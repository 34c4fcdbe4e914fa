#!/usr/bin/python3
"""An independent description of the avatar builder's fixture humanoid (a T-pose rig) and what
building it must give: the avatar skeleton in depth-first pre-order (path, parent), the human
skeleton (an added root for the hips' parent, then every transform on a chain from a mapped bone up
to the hips, in avatar order), each body bone's human node and each hand bone's, and the name
identifier (CRC-32) of every path.

    humanoid_rig_model.py OUTPUT.txt

Lines: "avatar <index> <parent> <crc32> <path>", "human <index> <parent> <crc32>",
"bone <body bone> <human node>", "left <hand bone> <human node>", "right <hand bone> <human node>".
"""

import sys
import zlib

# (name, parent, human bone) in child order; the rig's root first.
RIG = [
    ("Rig", None, None), ("Root", "Rig", None), ("Hips", "Root", "Hips"),
    ("LeftUpLeg", "Hips", "LeftUpperLeg"), ("LeftLeg", "LeftUpLeg", "LeftLowerLeg"),
    ("LeftFoot", "LeftLeg", "LeftFoot"), ("LeftToe", "LeftFoot", "LeftToes"),
    ("RightUpLeg", "Hips", "RightUpperLeg"), ("RightLeg", "RightUpLeg", "RightLowerLeg"),
    ("RightFoot", "RightLeg", "RightFoot"), ("Spine", "Hips", "Spine"), ("Chest", "Spine", "Chest"),
    ("Neck", "Chest", "Neck"), ("Head", "Neck", "Head"), ("Jaw", "Head", "Jaw"),
    ("LeftShoulder", "Chest", "LeftShoulder"), ("LeftArm", "LeftShoulder", "LeftUpperArm"),
    ("LeftForeArm", "LeftArm", "LeftLowerArm"), ("LeftHand", "LeftForeArm", "LeftHand"),
    ("LeftThumb1", "LeftHand", "Left Thumb Proximal"), ("LeftThumb2", "LeftThumb1", "Left Thumb Intermediate"),
    ("LeftThumb3", "LeftThumb2", "Left Thumb Distal"), ("RightShoulder", "Chest", "RightShoulder"),
    ("RightArm", "RightShoulder", "RightUpperArm"), ("RightForeArm", "RightArm", "RightLowerArm"),
    ("RightHand", "RightForeArm", "RightHand"), ("RightThumb1", "RightHand", "Right Thumb Proximal"),
]

BODY = ["Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
        "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
        "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"]
FINGERS = ["Thumb", "Index", "Middle", "Ring", "Little"]
PHALANGES = ["Proximal", "Intermediate", "Distal"]


def crc(text):
    return zlib.crc32(text.encode()) & 0xFFFFFFFF


def main():
    children = {}
    for name, parent, _ in RIG:
        children.setdefault(parent, []).append(name)
    human_of = {name: bone for name, _, bone in RIG}
    # Depth-first pre-order from the rig's root; a path starts below the top-most ancestor.
    order = []

    def visit(name, path, parent_index):
        order.append((name, path, parent_index))
        index = len(order) - 1
        for child in children.get(name, []):
            visit(child, child if path == "" else path + "/" + child, index)

    visit("Rig", "", -1)
    lines = ["avatar %d %d %d %s" % (i, parent, crc(path), path) for i, (_, path, parent) in enumerate(order)]

    hips = max(i for i, (name, _, _) in enumerate(order) if human_of[name] == "Hips")
    marked = set()
    for i, (name, _, _) in enumerate(order):
        if human_of[name] is None:
            continue
        k = i
        while k >= 0:
            marked.add(k)
            if k == hips:
                break
            k = order[k][2]
    human = [(crc(order[order[hips][2]][1]), -1)]
    for k in sorted(marked):
        parent_id = crc(order[order[k][2]][1])
        parent = next(i for i, (identifier, _) in enumerate(human) if identifier == parent_id)
        human.append((crc(order[k][1]), parent))
    lines += ["human %d %d %d" % (i, parent, identifier) for i, (identifier, parent) in enumerate(human)]

    def human_node(name):
        path = next(p for n, p, _ in order if n == name)
        return next(i for i, (identifier, _) in enumerate(human) if identifier == crc(path))

    for b, bone in enumerate(BODY):
        mapped = [name for name, _, h in RIG if h == bone]
        lines.append("bone %d %d" % (b, human_node(mapped[-1]) if mapped else -1))
    for side in ("Left", "Right"):
        for h in range(15):
            wanted = "%s %s %s" % (side, FINGERS[h // 3], PHALANGES[h % 3])
            mapped = [name for name, _, bone in RIG if bone == wanted]
            lines.append("%s %d %d" % (side.lower(), h, human_node(mapped[-1]) if mapped else -1))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
