"""A humanoid clip's description and the humanoid values its built muscle clip must hold.

  humanoid_clip_model.py write FOLDER
      writes FOLDER/clips.json: one seeded humanoid clip "Walk" with the body root, both foot
      goals, two body muscles and a finger muscle of each hand, some curves with a key inside the
      clip and one starting late.
  humanoid_clip_model.py check FOLDER FILE
      decodes "Walk" of the built FILE with the independent reader and compares its start and foot
      start transforms and its delta pose with the rule computed here from the description.

The rule: every named curve is read at the clip's start and stop (its first value before its first
key, its last after its last); the start transform is the body root at the start (its rotation
normalised), the foot start transforms the foot goals at the start; the delta pose takes the stop
pose onto the start pose: a muscle start minus stop (0 for a muscle without a curve), the body
root and each goal stop^-1 * start.
"""
import json
import os
import sys

import numpy as np
from scipy.spatial.transform import Rotation

f32 = np.float32
rng = np.random.default_rng(31122)
STOP = 1.5
MUSCLES = {"Spine Front-Back": ("dof", 0), "Spine Twist Left-Right": ("dof", 2),
           "LeftHand.Index.Spread": ("left", 5), "RightHand.Thumb.1 Stretched": ("right", 0)}


def description():
    """(curves: name -> [(time, value)], the clip's description)."""
    curves = {}
    for prefix in ("Root", "LeftFoot", "RightFoot"):
        t0, t1 = rng.uniform(-1, 1, 3), rng.uniform(-1, 1, 3)
        q0, q1 = Rotation.random(2, random_state=int(rng.integers(1 << 30))).as_quat()
        for c, axis in enumerate("xyz"):
            curves["%sT.%s" % (prefix, axis)] = [(0.0, t0[c]), (0.5, rng.uniform(-1, 1)), (STOP, t1[c])]
        for c, axis in enumerate("xyzw"):
            curves["%sQ.%s" % (prefix, axis)] = [(0.0, q0[c]), (STOP, q1[c])]
    for name in MUSCLES:
        curves[name] = [(0.0, rng.uniform(-1, 1)), (0.75, rng.uniform(-1, 1)), (STOP, rng.uniform(-1, 1))]
    curves["Spine Twist Left-Right"] = [(0.5, rng.uniform(-1, 1)), (STOP, rng.uniform(-1, 1))]  # starts late
    curves = {name: [(float(f32(t)), float(f32(v))) for t, v in keys] for name, keys in curves.items()}
    records = [{"path": "", "classID": 95, "attribute": name,
                "curve": {"m_Curve": [{"time": t, "value": v} for t, v in keys]}} for name, keys in curves.items()]
    return curves, [{"name": "Walk", "fields": {"m_AnimationType": 3, "m_FloatCurves": records}}]


def xform_at(curves, prefix, end):
    t = np.array([curves["%sT.%s" % (prefix, a)][end][1] for a in "xyz"], dtype=np.float64)
    q = np.array([curves["%sQ.%s" % (prefix, a)][end][1] for a in "xyzw"], dtype=np.float64)
    return t, q / np.linalg.norm(q)


def relative(stop, start):
    """stop^-1 * start as (t, q)."""
    inverse = Rotation.from_quat(stop[1]).inv()
    return inverse.apply(start[0] - stop[0]), (inverse * Rotation.from_quat(start[1])).as_quat()


def write(folder):
    _, clips = description()
    with open(os.path.join(folder, "clips.json"), "w") as file:
        json.dump(clips, file)


def close(problems, what, got, want):
    got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
    if not np.allclose(got, want, atol=1e-5):
        problems.append("%s: %s, expected %s" % (what, got.tolist(), want.tolist()))


def close_xform(problems, what, got, want):
    """A stored xform (t, q, s as four floats each) against (t, q); q and -q are one rotation."""
    close(problems, what + ".t", got[0:3], want[0])
    q = np.asarray(want[1])
    close(problems, what + ".q", got[4:8], q if np.dot(got[4:8], q) >= 0 else -q)
    close(problems, what + ".s", got[8:11], [1, 1, 1])


def check(folder, path):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import read_serialized_file as serialized
    clips = serialized.animation_clips_in_file(path)
    muscle = next(c for c in clips if c["name"] == "Walk")["muscle"]
    curves, _ = description()
    problems = []
    close_xform(problems, "startX", muscle["startX"], xform_at(curves, "Root", 0))
    close_xform(problems, "leftFootStartX", muscle["leftFootStartX"], xform_at(curves, "LeftFoot", 0))
    close_xform(problems, "rightFootStartX", muscle["rightFootStartX"], xform_at(curves, "RightFoot", 0))
    delta = muscle["deltaPose"]
    close_xform(problems, "delta root", delta["rootX"], relative(xform_at(curves, "Root", -1), xform_at(curves, "Root", 0)))
    for goal, prefix in enumerate(("LeftFoot", "RightFoot")):
        close_xform(problems, "delta %s" % prefix, delta["goals"][goal][0:12],
                    relative(xform_at(curves, prefix, -1), xform_at(curves, prefix, 0)))
    # The hand goals have no curves: identity on both ends.
    for goal in (2, 3):
        close_xform(problems, "delta goal %d" % goal, delta["goals"][goal][0:12], (np.zeros(3), np.array([0, 0, 0, 1.0])))
    want = {"dof": [0.0] * 52, "left": [0.0] * 20, "right": [0.0] * 20}
    for name, (part, index) in MUSCLES.items():
        want[part][index] = curves[name][0][1] - curves[name][-1][1]
    close(problems, "delta muscles", delta["dof"], want["dof"])
    close(problems, "delta left hand", delta["hands"][0], want["left"])
    close(problems, "delta right hand", delta["hands"][1], want["right"])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
