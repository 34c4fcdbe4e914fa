/*
 * Holds the fixed strings that name the body muscles, goal bones, fingers and finger muscles, each
 * table behind a lookup by index. A lookup returns a string literal, which lives as long as the
 * program and must not be freed, or null for an index past the end.
 */
#include "Runtime/Animator/kinetra/HumanNames.h"

namespace kinetra::human
{
namespace
{
// A name's position is its muscle number: 0 to 17 cover the trunk, head, eyes and jaw, 18 to 25
// the left leg, 26 to 33 the right leg, 34 to 42 the left arm and 43 to 51 the right arm.
// MirrorHumanPose swaps limbs by these same numbers, so the order here must match.
constexpr const char* kBodyMuscleNames[kBodyMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out",
};
constexpr const char* kGoalBoneNames[kGoalCount] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
constexpr const char* kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
// Spread sits between the first and second stretch, so the index is not a joint number.
constexpr const char* kFingerMuscleNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched",
                                                                "3 Stretched"};
} // namespace

const char* GetBodyMuscleName(std::uint32_t muscle)
{
    // The index is unsigned, so a -1 passed in arrives as 4294967295 and also gives null.
    return muscle < kBodyMuscleCount ? kBodyMuscleNames[muscle] : nullptr;
}

const char* GetGoalBoneName(std::uint32_t goal)
{
    return goal < kGoalCount ? kGoalBoneNames[goal] : nullptr;
}

const char* GetFingerName(std::uint32_t finger)
{
    return finger < kFingerCount ? kFingerNames[finger] : nullptr;
}

const char* GetFingerMuscleName(std::uint32_t muscle)
{
    return muscle < kFingerMuscleCount ? kFingerMuscleNames[muscle] : nullptr;
}
} // namespace kinetra::human
