#pragma once

#include "Runtime/Core/Math/Vector3.h"

// A humanoid hierarchy in a T-pose for the avatar builder's tests: legs down, arms out along x, the
// left thumb's three phalanges and the right one's first. Each joint names its parent (null for
// the rig's root) and the human bone it plays (null for none).
struct RigJoint
{
    const char* name;
    const char* parent; // null for the rig's root
    Vector3f position;
    const char* humanName; // null for a transform no human bone names
};

inline const RigJoint kHumanoidRig[] = {
    {"Rig", nullptr, {0, 0, 0}, nullptr},
    {"Root", "Rig", {0, 0, 0}, nullptr},
    {"Hips", "Root", {0, 1, 0}, "Hips"},
    {"LeftUpLeg", "Hips", {-0.1f, 0, 0}, "LeftUpperLeg"},
    {"LeftLeg", "LeftUpLeg", {0, -0.45f, 0}, "LeftLowerLeg"},
    {"LeftFoot", "LeftLeg", {0, -0.45f, 0}, "LeftFoot"},
    {"LeftToe", "LeftFoot", {0, -0.05f, 0.15f}, "LeftToes"},
    {"RightUpLeg", "Hips", {0.1f, 0, 0}, "RightUpperLeg"},
    {"RightLeg", "RightUpLeg", {0, -0.45f, 0}, "RightLowerLeg"},
    {"RightFoot", "RightLeg", {0, -0.45f, 0}, "RightFoot"},
    {"Spine", "Hips", {0, 0.1f, 0}, "Spine"},
    {"Chest", "Spine", {0, 0.2f, 0}, "Chest"},
    {"Neck", "Chest", {0, 0.2f, 0}, "Neck"},
    {"Head", "Neck", {0, 0.1f, 0}, "Head"},
    {"Jaw", "Head", {0, 0, 0.05f}, "Jaw"},
    {"LeftShoulder", "Chest", {-0.05f, 0.15f, 0}, "LeftShoulder"},
    {"LeftArm", "LeftShoulder", {-0.1f, 0, 0}, "LeftUpperArm"},
    {"LeftForeArm", "LeftArm", {-0.25f, 0, 0}, "LeftLowerArm"},
    {"LeftHand", "LeftForeArm", {-0.25f, 0, 0}, "LeftHand"},
    {"LeftThumb1", "LeftHand", {-0.03f, 0, 0.03f}, "Left Thumb Proximal"},
    {"LeftThumb2", "LeftThumb1", {-0.03f, 0, 0}, "Left Thumb Intermediate"},
    {"LeftThumb3", "LeftThumb2", {-0.02f, 0, 0}, "Left Thumb Distal"},
    {"RightShoulder", "Chest", {0.05f, 0.15f, 0}, "RightShoulder"},
    {"RightArm", "RightShoulder", {0.1f, 0, 0}, "RightUpperArm"},
    {"RightForeArm", "RightArm", {0.25f, 0, 0}, "RightLowerArm"},
    {"RightHand", "RightForeArm", {0.25f, 0, 0}, "RightHand"},
    {"RightThumb1", "RightHand", {0.03f, 0, 0.03f}, "Right Thumb Proximal"},
};

