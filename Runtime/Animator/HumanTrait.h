#pragma once

#include "Runtime/Animator/kinetra/Human.h"

#include <cstdint>
#include <string>
#include <vector>

// The humanoid model's facts in the numbering scripts use: 54 bones (the 24 body bones, then the
// left hand's 15 and the right hand's 15) and 92 muscles (the 52 body muscles, then 20 per hand,
// left first).
class HumanTrait
{
public:
    static constexpr std::int32_t kBoneCount = 54;
    static constexpr std::int32_t kMuscleCount = 92;
    static constexpr std::int32_t kLeftHandFirstBone = 24;
    static constexpr std::int32_t kRightHandFirstBone = 39;
    static constexpr std::int32_t kLeftHandFirstMuscle = 52;
    static constexpr std::int32_t kRightHandFirstMuscle = 72;

    // Built on first use, kept for the life of the process.
    static const std::vector<std::string>& GetMuscleNames();
    static const std::vector<std::string>& GetBoneNames();

    // -1 for a bone or muscle outside the numbering, an axis outside 0 (X) to 2 (Z), or no muscle.
    static std::int32_t MuscleFromBone(std::int32_t bone, std::int32_t axis);
    static std::int32_t BoneFromMuscle(std::int32_t muscle);
    static bool RequiredBone(std::int32_t bone);
    static std::int32_t RequiredBoneCount();
    // Degrees; 0 outside the numbering.
    static float GetMuscleDefaultMin(std::int32_t muscle);
    static float GetMuscleDefaultMax(std::int32_t muscle);
};

// What an avatar answers about a human's bones, in the numbering above. A bone's node is a node of
// the human's skeleton (-1 when the bone is not mapped, or its hand is absent); a bone without a
// node, or whose node has no axes, gives the neutral answer each function names.
namespace human_axes
{
std::int32_t GetHumanBoneNodeIndex(const kinetra::human::Human& human, std::int32_t bone);
// True for a body bone with a collider.
bool HasCollider(const kinetra::human::Human* human, std::int32_t bone);
// Parameter 0 to 6: arm, forearm, upper-leg and leg twist, arm and leg stretch, feet spacing;
// others are ignored.
void SetParameter(kinetra::human::Human* human, std::int32_t parameter, float value);
// Changes the limits (degrees) of the muscle's lane of its bone's axes in place.
void SetMuscleMinMax(kinetra::human::Human& human, std::int32_t muscle, float minimum, float maximum);
float GetAxisLength(const kinetra::human::Human& human, std::int32_t bone); // 0
kinetra::math::float4 GetPreRotation(const kinetra::human::Human& human, std::int32_t bone);  // identity
kinetra::math::float4 GetPostRotation(const kinetra::human::Human& human, std::int32_t bone); // identity
kinetra::math::float4 GetLimitSign(const kinetra::human::Human& human, std::int32_t bone);    // (1, 1, 1)
// The rotation `rotation` with its twist removed, in the frame of `parentRotation`; the identity.
kinetra::math::float4 GetZYPostQ(const kinetra::human::Human& human, std::int32_t bone,
                                 const kinetra::math::float4& parentRotation, const kinetra::math::float4& rotation);
// The rotation, in the bone's axes frame, of three muscle values (swing after twist); the identity.
kinetra::math::float4 GetZYRoll(const kinetra::human::Human& human, std::int32_t bone,
                                const kinetra::math::float4& values);
} // namespace human_axes
