"""The generic clip of the built animated level and what its bound targets hold at 0, 0.5 and 1 s.

  animated_level_model.py FOLDER

writes FOLDER/clip.json (the clip "Play": the position of the root's child "Body", the rotation
of its child "Body/Fin" about z, the alpha of Body's material colour with its other components
held at 1, a sprite switch on Fin, the "Smile" blend shape of "Skin", the float "speed" of the
behaviour on "Driver" and the active flag of "Marker") and FOLDER/expected.json: per time the
local position of Body and the rotation of Fin (scipy's CubicHermiteSpline over each component's
segment, the rotation normalised by scipy's Rotation), the alpha, the sprite's name, the blend
weight, the float and the active flag (a value beyond 0.001 either side is active).
"""
import json
import os
import sys

import numpy as np
from scipy.spatial.transform import Rotation

from muscle_clip_model import component_value

f32 = np.float32
TIMES = [0.0, 0.5, 1.0]


def z_turn(degrees):
    half = np.radians(degrees) / 2
    return [0.0, 0.0, float(f32(np.sin(half))), float(f32(np.cos(half)))]


# (time, value, in slope, out slope); vectors component by component.
BODY = [(0.0, [-2.0, -0.25, 0.0], [0, 0, 0], [1.5, 0.5, 0]),
        (0.375, [-1.625, 0.375, 0.0], [0.25, -0.5, 0], [-0.75, 1.0, 0]),
        (1.0, [-2.25, 0.125, 0.0], [0.5, -1.0, 0], [0, 0, 0])]
FIN = [(0.0, z_turn(0), [0, 0, 0.5, -0.25], [0, 0, 0.75, 0]),
       (0.625, z_turn(50), [0, 0, 0.25, -0.5], [0, 0, 0.5, -0.25]),
       (1.0, z_turn(90), [0, 0, 0, 0], [0, 0, 0, 0])]
ALPHA = [(0.0, [1.0], [0], [-0.5]), (1.0, [0.25], [-1.0], [0])]
SMILE = [(0.0, [0.0], [0], [40.0]), (1.0, [100.0], [120.0], [0])]
SPEED = [(0.0, [1.0], [0], [0.0]), (0.25, [1.5], [3.0], [2.0]), (1.0, [3.0], [0.5], [0])]
ACTIVE = [(0.0, [1.0], [0], [0]), (0.5, [0.0], [0], [0]), (1.0, [1.0], [0], [0])]
SPRITES = [(0.0, "Ball"), (0.5, "Ring")]


def keys_json(keys, scalar):
    pick = (lambda v: v[0]) if scalar else (lambda v: v)
    return {"m_Curve": [{"time": t, "value": pick(v), "inSlope": pick(i), "outSlope": pick(o)} for t, v, i, o in keys]}


def flat(v):
    return {"m_Curve": [{"time": 0, "value": v}, {"time": 1, "value": v}]}


def main(folder):
    floats = [{"path": "Body", "classID": 23, "attribute": "material._Color.a", "curve": keys_json(ALPHA, True)}]
    floats += [{"path": "Body", "classID": 23, "attribute": "material._Color." + c, "curve": flat(1)} for c in "rgb"]
    floats += [{"path": "Skin", "classID": 137, "attribute": "blendShape.Smile", "curve": keys_json(SMILE, True)},
               {"path": "Driver", "classID": 114, "script": "BuilderTests.AnimatedLevelFields", "attribute": "speed",
                "curve": keys_json(SPEED, True)},
               {"path": "Marker", "classID": 1, "attribute": "m_IsActive", "curve": keys_json(ACTIVE, True)}]
    clip = [{"name": "Play", "fields": {
        "m_AnimationType": 2,
        "m_PositionCurves": [{"path": "Body", "curve": keys_json(BODY, False)}],
        "m_RotationCurves": [{"path": "Body/Fin", "curve": keys_json(FIN, False)}],
        "m_FloatCurves": floats,
        "m_PPtrCurves": [{"path": "Body/Fin", "classID": 212, "attribute": "m_Sprite",
                          "curve": [{"time": t, "value": {"asset": n, "class": "Sprite"}} for t, n in SPRITES]}]}}]
    expected = []
    for t in TIMES:
        quaternion = Rotation.from_quat([component_value(FIN, c, t) for c in range(4)]).as_quat()
        sprite = [n for time, n in SPRITES if time <= t][-1]
        expected.append({"time": t, "bodyPosition": [component_value(BODY, c, t) for c in range(3)],
                         "finRotation": list(map(float, quaternion)), "alpha": component_value(ALPHA, 0, t), "sprite": sprite,
                         "smile": component_value(SMILE, 0, t), "speed": component_value(SPEED, 0, t),
                         "active": abs(component_value(ACTIVE, 0, t)) > 0.001})
    with open(os.path.join(folder, "clip.json"), "w") as out:
        json.dump(clip, out, indent=1)
    with open(os.path.join(folder, "expected.json"), "w") as out:
        json.dump(expected, out, indent=1)


if __name__ == '__main__':
    main(sys.argv[1])
