"""Writes the fixture humanoid (every body bone, both hands with fingers) in five variants and, for
each of its 92 muscles at -1, -0.5, 0, 0.5 and 1 (the others 0), the local rotation of the muscle's
bone, in float32 with numpy and scipy's Rotation. The bone frames are built from the fixture's
geometry in the body's reference frame: x along the bone (the template's bone axis, else towards
the aim bone), z towards the template's secondary axis made orthogonal to it; a muscle turns its
bone by value times the limit (max above 0, -min below), with the template's sign, about that axis
of the frame, after the template's pre rotation; the right hand reads the hand templates reflected
through the body's x = 0 plane.

Variants: 0 T-pose at identity rotations; 1 the same positions jittered with random joint
orientations; 2 variant 1 turned 90 degrees about y; 3 variant 1 reflected left for right (x
negated, left and right bones exchanged); 4 variant 3 turned 90 degrees about y.

  N variant node parent | t (x y z) | q (x y z w)          one line per node, parents first
  B variant | 24 body bone nodes | 15 left hand nodes | 15 right hand nodes
  E variant kind muscle value | node | q (x y z w)         kind 0 body, 1 left hand, 2 right hand

Floats as 8 hex digits of their float32 pattern. Run with the system python3: human_pose_model.py OUTPUT
"""
import struct
import sys

import numpy as np
from scipy.spatial.transform import Rotation

rng = np.random.default_rng(31132)
f32 = np.float32
DEG = 0.0174532924

(HIPS, LUL, RUL, LLL, RLL, LFOOT, RFOOT, SPINE, CHEST, NECK, HEAD, LSH, RSH, LUA, RUA, LLA, RLA, LHAND,
 RHAND, LTOES, RTOES, LEYE, REYE, JAW) = range(24)

TPOSE = {HIPS: (0, 1.0, 0), LUL: (-0.1, 0.95, 0), RUL: (0.1, 0.95, 0), LLL: (-0.1, 0.5, 0.01),
         RLL: (0.1, 0.5, 0.01), LFOOT: (-0.1, 0.08, 0), RFOOT: (0.1, 0.08, 0), SPINE: (0, 1.1, 0),
         CHEST: (0, 1.3, 0), NECK: (0, 1.55, 0), HEAD: (0, 1.65, 0), LSH: (-0.05, 1.45, 0),
         RSH: (0.05, 1.45, 0), LUA: (-0.18, 1.45, 0), RUA: (0.18, 1.45, 0), LLA: (-0.45, 1.45, -0.01),
         RLA: (0.45, 1.45, -0.01), LHAND: (-0.7, 1.45, 0), RHAND: (0.7, 1.45, 0), LTOES: (-0.1, 0.02, 0.12),
         RTOES: (0.1, 0.02, 0.12), LEYE: (-0.03, 1.7, 0.08), REYE: (0.03, 1.7, 0.08), JAW: (0, 1.6, 0.05)}

# Node order: the avatar root, then the body bones and fingers, parents first.
BODY_PARENT = {HIPS: None, LUL: HIPS, LLL: LUL, LFOOT: LLL, LTOES: LFOOT, RUL: HIPS, RLL: RUL, RFOOT: RLL,
               RTOES: RFOOT, SPINE: HIPS, CHEST: SPINE, NECK: CHEST, HEAD: NECK, LEYE: HEAD, REYE: HEAD,
               JAW: HEAD, LSH: CHEST, LUA: LSH, LLA: LUA, LHAND: LLA, RSH: CHEST, RUA: RSH, RLA: RUA,
               RHAND: RLA}
BODY_ORDER = [HIPS, LUL, LLL, LFOOT, LTOES, RUL, RLL, RFOOT, RTOES, SPINE, CHEST, NECK, HEAD, LEYE, REYE, JAW,
              LSH, LUA, LLA, LHAND, RSH, RUA, RLA, RHAND]

# Finger joints of the left hand relative to the hand, finger by finger, proximal to distal.
FINGERS = [[(-0.02, -0.02, 0.03), (-0.05, -0.02, 0.05), (-0.07, -0.02, 0.065)],
           [(-0.08, 0, 0.025), (-0.115, 0, 0.025), (-0.14, 0, 0.025)],
           [(-0.08, 0, 0.005), (-0.12, 0, 0.005), (-0.147, 0, 0.005)],
           [(-0.078, 0, -0.015), (-0.113, 0, -0.015), (-0.138, 0, -0.015)],
           [(-0.072, 0, -0.035), (-0.097, 0, -0.035), (-0.117, 0, -0.035)]]

# Axes templates: pre rotation, secondary axis, min, max (degrees), signs, bone-axis selector.
BODY_TEMPLATES = [
    ((0, 0, 0, 1), (-1, 0, 0), (-40, -40, -40), (40, 40, 40), (1, 1, 1), 0),
    ((-0.268, 0, 0, 1), (1, 0, 0), (-60, -60, -90), (60, 60, 50), (1, 1, 1), 0),
    ((-0.268, 0, 0, 1), (1, 0, 0), (-60, -60, -90), (60, 60, 50), (-1, -1, 1), 0),
    ((0.839, 0, 0, 1), (1, 0, 0), (-90, 0, -80), (90, 0, 80), (1, 1, -1), 0),
    ((0.839, 0, 0, 1), (1, 0, 0), (-90, 0, -80), (90, 0, 80), (-1, 1, -1), 0),
    ((0, 0, 0, 1), (1, 0, 0), (0, -30, -50), (0, 30, 50), (1, 1, 1), -2),
    ((0, 0, 0, 1), (1, 0, 0), (0, -30, -50), (0, 30, 50), (1, -1, 1), -2),
    ((0, 0, 0, 1), (-1, 0, 0), (-40, -40, -40), (40, 40, 40), (1, 1, 1), 0),
    ((0, 0, 0, 1), (-1, 0, 0), (-40, -40, -40), (40, 40, 40), (1, 1, 1), 0),
    ((0, 0, 0, 1), (-1, 0, 0), (-40, -40, -40), (40, 40, 40), (1, 1, 1), 0),
    ((0, 0, 0, 1), (-1, 0, 0), (-40, -40, -40), (40, 40, 40), (1, 1, 1), 2),
    ((0, 0, 0, 1), (0, 0, 1), (0, -15, -15), (0, 15, 30), (1, 1, -1), 0),
    ((0, 0, 0, 1), (0, 0, 1), (0, -15, -15), (0, 15, 30), (1, 1, 1), 0),
    ((0, 0.268, 0.364, 1), (0, 0, 1), (-90, -100, -60), (90, 100, 100), (1, 1, -1), 0),
    ((0, -0.268, -0.364, 1), (0, 0, 1), (-90, -100, -60), (90, 100, 100), (-1, 1, 1), 0),
    ((0, 0.839, 0, 1), (0, 1, 0), (-90, 0, -80), (90, 0, 80), (1, 1, -1), 0),
    ((0, -0.839, 0, 1), (0, 1, 0), (-90, 0, -80), (90, 0, 80), (-1, 1, 1), 0),
    ((0, 0, 0, 1), (0, 0, 1), (0, -40, -80), (0, 40, 80), (1, 1, -1), 0),
    ((0, 0, 0, 1), (0, 0, 1), (0, -40, -80), (0, 40, 80), (1, 1, 1), 0),
    ((0, 0, 0, 1), (1, 0, 0), (0, 0, -50), (0, 0, 50), (1, 1, 1), 3),
    ((0, 0, 0, 1), (1, 0, 0), (0, 0, -50), (0, 0, 50), (1, 1, 1), 3),
    ((0, 0, 0, 1), (1, 0, 0), (0, -20, -10), (0, 20, 15), (1, 1, -1), 3),
    ((0, 0, 0, 1), (1, 0, 0), (0, -20, -10), (0, 20, 15), (1, -1, -1), 3),
    ((0.09, 0, 0, 1), (1, 0, 0), (0, -10, -10), (0, 10, 10), (1, 1, -1), 3),
]
JOINT = ((0, 0, 0.33, 1), (0, 0, 1), (0, 0, -45), (0, 0, 45), (-1, 1, -1), 0)
HAND_TEMPLATES = [
    ((0, 0.125, 0.125, 1), (0, 1, 0), (0, -25, -20), (0, 25, 20), (-1, -1, 1), 0),
    ((0, -0.2, 0, 1), (0, 1, 0), (0, 0, -40), (0, 0, 35), (-1, 1, 1), 0),
    ((0, -0.2, 0, 1), (0, 1, 0), (0, 0, -40), (0, 0, 35), (-1, 1, 1), 0),
    ((0, 0.08, 0.3, 1), (0, 0, 1), (0, -20, -50), (0, 20, 50), (-1, -1, -1), 0), JOINT, JOINT,
    ((0, 0.04, 0.3, 1), (0, 0, 1), (0, -7.5, -50), (0, 7.5, 50), (-1, -1, -1), 0), JOINT, JOINT,
    ((0, -0.04, 0.3, 1), (0, 0, 1), (0, -7.5, -50), (0, 7.5, 50), (-1, 1, -1), 0), JOINT, JOINT,
    ((0, -0.08, 0.3, 1), (0, 0, 1), (0, -20, -50), (0, 20, 50), (-1, 1, -1), 0), JOINT, JOINT,
]

# The muscle of each body bone on its Z, Y and X axis; a hand muscle: finger * 4 + (phalanx's entry).
BODY_MUSCLES = [(-1, -1, -1), (18, 19, 20), (26, 27, 28), (21, -1, 22), (29, -1, 30), (23, 24, -1),
                (31, 32, -1), (0, 1, 2), (3, 4, 5), (6, 7, 8), (9, 10, 11), (34, 35, -1), (43, 44, -1),
                (36, 37, 38), (45, 46, 47), (39, -1, 40), (48, -1, 49), (41, 42, -1), (50, 51, -1),
                (25, -1, -1), (33, -1, -1), (12, 13, -1), (14, 15, -1), (16, 17, -1)]
PHALANX_MUSCLES = [(0, 1, -1), (2, -1, -1), (3, -1, -1)]
SELECTOR = {1: (1, 0, 0), 2: (0, 1, 0), 3: (0, 0, 1), -1: (-1, 0, 0), -2: (0, -1, 0)}
AIM = {HIPS: SPINE, LUL: LLL, RUL: RLL, LLL: LFOOT, RLL: RFOOT, SPINE: CHEST, CHEST: NECK, NECK: HEAD,
       LSH: LUA, RSH: RUA, LUA: LLA, RUA: RLA, LLA: LHAND, RLA: RHAND, LHAND: LLA, RHAND: RLA,
       LTOES: LFOOT, RTOES: RFOOT, HEAD: NECK}
SWAP = {LUL: RUL, LLL: RLL, LFOOT: RFOOT, LTOES: RTOES, LEYE: REYE, LSH: RSH, LUA: RUA, LLA: RLA, LHAND: RHAND}
SWAP.update({v: k for k, v in SWAP.items()})


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def words(values):
    return ' '.join(hexf(v) for v in values)


def build_nodes():
    """Nodes as (kind, index, parent node): kind 'root', 'body', 'left' or 'right' finger bone."""
    nodes = [('root', 0, -1)]
    where = {}
    for bone in BODY_ORDER:
        parent = 0 if BODY_PARENT[bone] is None else where[('body', BODY_PARENT[bone])]
        where[('body', bone)] = len(nodes)
        nodes.append(('body', bone, parent))
        if bone in (LHAND, RHAND):
            side = 'left' if bone == LHAND else 'right'
            for finger in range(5):
                parent = where[('body', bone)]
                for phalanx in range(3):
                    where[(side, finger * 3 + phalanx)] = len(nodes)
                    nodes.append((side, finger * 3 + phalanx, parent))
                    parent = len(nodes) - 1
    return nodes, where


NODES, WHERE = build_nodes()


def t_pose_positions():
    p = np.zeros((len(NODES), 3))
    for i, (kind, index, _) in enumerate(NODES):
        if kind == 'body':
            p[i] = TPOSE[index]
        elif kind in ('left', 'right'):
            hand = np.array(TPOSE[LHAND if kind == 'left' else RHAND])
            offset = np.array(FINGERS[index // 3][index % 3])
            if kind == 'right':
                offset[0] = -offset[0]
            p[i] = hand + offset
    return p


def mirrored(p, rotations):
    """Reflected through x = 0: every node's position reflected and its orientation reflected into
    the proper rotation (x, -y, -z, w); the bones are then named left for right (see main)."""
    q = p * (-1, 1, 1)
    r = [Rotation.from_quat(rotation.as_quat() * (1, -1, -1, 1)) for rotation in rotations]
    return q, r


def turned(p, rotations, turn):
    q = p.copy()
    r = list(rotations)
    for i in range(1, len(NODES)):
        q[i] = turn.apply(p[i])
        r[i] = turn * rotations[i]
    return q, r


def body_rotation(p):
    at = lambda bone: p[WHERE[('body', bone)]]
    x = (at(RUL) - at(LUL)) + (at(RUA) - at(LUA))
    y = (at(LUA) + at(RUA)) * 0.5 - (at(LUL) + at(RUL)) * 0.5
    x, y = x / np.linalg.norm(x), y / np.linalg.norm(y)
    z = np.cross(x, y)
    z /= np.linalg.norm(z)
    x = np.cross(y, z)
    return Rotation.from_matrix(np.column_stack([x, y, z]))


def bone_frame(direction, secondary):
    x = direction / np.linalg.norm(direction)
    y = np.cross(secondary, x)
    y /= np.linalg.norm(y)
    return Rotation.from_matrix(np.column_stack([x, y, np.cross(x, y)]))


def finger_aim(side, bone):
    finger, phalanx = divmod(bone, 3)
    return WHERE[(side, finger * 3 + (phalanx + 1 if phalanx < 2 else 1))]


def expected_rotation(p, rotations, body, node, template, aim, mirror, axis, value):
    pre, secondary, low, high, signs, selector = template
    pre, secondary, signs = np.array(pre, float), np.array(secondary, float), np.array(signs, float)
    if mirror:
        pre *= (1, -1, -1, 1)
        secondary *= (-1, 1, 1)
        signs *= (-1, 1, -1)
    if selector != 0:
        direction = np.array(SELECTOR[selector], float)
    else:
        direction = body.inv().apply(p[aim] - p[node])
    frame = bone_frame(direction, secondary)
    limit = high[axis] if value > 0 else -low[axis]
    angle = signs[axis] * value * limit * DEG
    turn = Rotation.from_rotvec(np.eye(3)[axis] * angle)
    parent = NODES[node][2]
    parent_rotation = rotations[parent] if parent >= 0 else Rotation.identity()
    q = parent_rotation.inv() * body * Rotation.from_quat(pre) * frame * turn * frame.inv() * body.inv() * rotations[node]
    return q.as_quat()


def muscle_cases(p, rotations):
    body = body_rotation(p)
    cases = []
    for bone in range(24):
        for axis in range(3):
            muscle = BODY_MUSCLES[bone][2 - axis]
            if muscle < 0:
                continue
            node = WHERE[('body', bone)]
            aim = WHERE[('body', AIM[bone])] if bone in AIM else None
            cases.append((0, muscle, node, BODY_TEMPLATES[bone], aim, False, axis))
    for kind, side in ((1, 'left'), (2, 'right')):
        for bone in range(15):
            for axis in range(3):
                entry = PHALANX_MUSCLES[bone % 3][2 - axis]
                if entry < 0:
                    continue
                cases.append((kind, (bone // 3) * 4 + entry, WHERE[(side, bone)], HAND_TEMPLATES[bone],
                              finger_aim(side, bone), side == 'right', axis))
    lines = []
    for kind, muscle, node, template, aim, mirror, axis in sorted(cases, key=lambda c: (c[0], c[1])):
        for value in (-1.0, -0.5, 0.0, 0.5, 1.0):
            q = expected_rotation(p, rotations, body, node, template, aim, mirror, axis, value)
            lines.append((kind, muscle, value, node, q))
    return lines


def main(path):
    base = t_pose_positions()
    identity = [Rotation.identity()] * len(NODES)
    jittered = base + np.vstack([np.zeros((1, 3)), rng.uniform(-0.01, 0.01, size=(len(NODES) - 1, 3))])
    oriented = [Rotation.identity()] + list(Rotation.random(len(NODES) - 1, random_state=31132))
    quarter = Rotation.from_rotvec([0, np.pi / 2, 0])
    reflected = mirrored(jittered, oriented)
    variants = [(base, identity), (jittered, oriented), turned(jittered, oriented, quarter), reflected,
                turned(*reflected, quarter)]
    out = []
    for v, (p, rotations) in enumerate(variants):
        p = p.astype(f32).astype(float)
        for i, (_, _, parent) in enumerate(NODES):
            out.append('N %d %d %d | %s | %s' % (v, i, parent, words(p[i]), words(rotations[i].as_quat())))
        mirror = v >= 3
        side = lambda bone: SWAP.get(bone, bone) if mirror else bone
        body_nodes = [WHERE[('body', side(b))] for b in range(24)]
        left = [WHERE[('right' if mirror else 'left', b)] for b in range(15)]
        right = [WHERE[('left' if mirror else 'right', b)] for b in range(15)]
        out.append('B %d | %s | %s | %s' % (v, ' '.join(map(str, body_nodes)), ' '.join(map(str, left)),
                                             ' '.join(map(str, right))))
        # The mirrored variants keep their node order; the bones are named by the mapping above.
        if mirror:
            names = {}
            for b in range(24):
                names[body_nodes[b]] = ('body', b)
            for b in range(15):
                names[left[b]] = ('left', b)
                names[right[b]] = ('right', b)
            saved = dict(WHERE)
            WHERE.update({names[n]: n for n in names})
        for kind, muscle, value, node, q in muscle_cases(p, rotations):
            out.append('E %d %d %d %s | %d | %s' % (v, kind, muscle, hexf(value), node, words(q)))
        if mirror:
            WHERE.clear()
            WHERE.update(saved)
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
