/*
 * Turns a constant table with one row per body bone into the colliders of one particular humanoid.
 * BuildHumanColliders measures the shoulder and hip widths in the global reference pose, walks the
 * bones in order, multiplies each row's factors by the bone's length or by one of those widths,
 * and writes the result into the next free collider. The human's bone map, skeleton and collider
 * array must be in place before the call, because the code reads and fills them but allocates
 * nothing.
 */
#include "Runtime/Animator/kinetra/HumanColliders.h"

#include "Runtime/Animator/kinetra/MathOps.h"

namespace kinetra::human
{
using math::float4;

namespace
{
// What a size is measured in: the bone's length L, the shoulder width Ws or the hip width Wh.
enum Unit : std::uint8_t
{
    kUnitOne,
    kUnitLength,
    kUnitShoulders,
    kUnitHips,
};

struct Measure
{
    float factor;
    Unit unit;
};

// X has its own lower and upper bound, so its range can be lopsided; Y and Z carry an upper bound
// only, and no minimum is written for them.
struct Limits
{
    float minX, maxX, maxY, maxZ;
};

struct ColliderRow
{
    // The components are x, y and z, with x along the bone: a translation of L(0.5) in x puts the
    // middle of the box halfway down the bone.
    Measure scale[3];
    Measure translation[3];
    std::uint32_t type;
    std::uint32_t motion[3]; // 0 on all three: no joint, the limits stay as constructed
    Limits limits;
};

constexpr Measure L(float f) { return {f, kUnitLength}; }
constexpr Measure Ws(float f) { return {f, kUnitShoulders}; }
constexpr Measure Wh(float f) { return {f, kUnitHips}; }
constexpr Measure One(float f) { return {f, kUnitOne}; }

constexpr ColliderRow kLegRow{{L(1), L(0.175f), L(0.175f)}, {L(0.5f), One(0), One(0)}, 4, {2, 2, 2}, {-70, 10, 45, 60}};
constexpr ColliderRow kLowerLegRow{{L(1), L(0.175f), L(0.175f)}, {L(0.5f), One(0), One(0)}, 4, {2, 1, 2}, {0, 130, 0, 10}};
constexpr ColliderRow kFootRow{{L(1), Ws(0.85f), Ws(0.4f)}, {L(0.5f), Ws(-0.25f * 0.85f), One(0)}, 1, {2, 2, 2}, {-45, 20, 30, 50}};
constexpr ColliderRow kShoulderRow{{L(1), Ws(0.2f), Ws(0.1f)}, {L(0.5f), One(0), One(0)}, 0, {0, 0, 0}, {}};
constexpr ColliderRow kUpperArmRow{{L(1), L(0.25f), L(0.25f)}, {L(0.5f), One(0), One(0)}, 4, {2, 2, 2}, {-100, 100, 20, 45}};
constexpr ColliderRow kHandRow{{L(1), L(0.2f), L(0.5f)}, {L(0.5f), One(0), One(0)}, 1, {2, 2, 2}, {-30, 30, 40, 25}};
constexpr ColliderRow kToesRow{{L(1), Ws(0.2f), Ws(0.4f)}, {L(0.5f), Ws(-0.5f * 0.2f), One(0)}, 0, {0, 0, 0}, {}};
constexpr ColliderRow kFaceRow{{L(1), One(1), One(1)}, {L(0.5f), One(0), One(0)}, 0, {0, 0, 0}, {}};

// Looked up directly by body bone number, so the rows must stay in bone order. A left and right
// pair with equal values repeats one shared row; the lower arms need separate rows because their x
// ranges are opposite, -130 to 0 and 0 to 130.
constexpr ColliderRow kRows[kBodyBoneCount] = {
    {{L(1), Wh(1), Wh(1.5f)}, {One(0), One(0), One(0)}, 1, {0, 0, 0}, {}}, // Hips
    kLegRow, kLegRow, kLowerLegRow, kLowerLegRow, kFootRow, kFootRow,
    {{L(1), Wh(0.8f), Wh(1.2f)}, {L(0.5f), One(0), One(0)}, 2, {2, 2, 2}, {-7, 7, 7, 7}},     // Spine
    {{L(1), Ws(0.6f), Ws(1)}, {L(0.5f), One(0), One(0)}, 1, {2, 2, 2}, {-11, 11, 11, 11}},     // Chest
    {{L(1), L(0.33f), L(0.33f)}, {L(0.5f), L(0.1f), One(0)}, 2, {2, 2, 2}, {-10, 10, 20, 5}}, // Neck
    // The head's size along its bone comes from the shoulders; its offset is still half its length.
    {{Ws(0.6f), Ws(0.45f), Ws(0.4f)}, {L(0.5f), Ws(0.2f * 0.6f), One(0)}, 2, {2, 2, 2}, {-5, 8, 20, 10}},
    kShoulderRow, kShoulderRow, kUpperArmRow, kUpperArmRow,
    {{L(1), L(0.25f), L(0.25f)}, {L(0.5f), One(0), One(0)}, 4, {2, 1, 2}, {-130, 0, 5, 20}}, // LeftLowerArm
    {{L(1), L(0.25f), L(0.25f)}, {L(0.5f), One(0), One(0)}, 4, {2, 1, 2}, {0, 130, 5, 20}},  // RightLowerArm
    kHandRow, kHandRow, kToesRow, kToesRow, kFaceRow, kFaceRow, kFaceRow,
};

float Width(const Human& human, const skeleton::SkeletonPose& global, std::int32_t left, std::int32_t right)
{
    const std::int32_t a = human.m_HumanBoneIndex[left], b = human.m_HumanBoneIndex[right];
    // An unmapped side gives width 0, and every size or offset measured in that width then becomes
    // 0 as well.
    if (a < 0 || b < 0)
        return 0.0f;
    return math::Length3(global.m_X.Get()[b].t - global.m_X.Get()[a].t);
}
} // namespace

void BuildHumanColliders(Human& human, const skeleton::SkeletonPose& global)
{
    const float shoulders = Width(human, global, kLeftUpperArm, kRightUpperArm);
    const float hips = Width(human, global, kLeftUpperLeg, kRightUpperLeg);
    const skeleton::Skeleton& skeleton = *human.m_Skeleton.Get();
    std::uint32_t next = 0;
    for (std::int32_t bone = 0; bone < kBodyBoneCount; ++bone)
    {
        const std::int32_t node = human.m_HumanBoneIndex[bone];
        // A skipped bone does not advance `next`, so the colliders stay packed: with bones 0 and 2
        // mapped and bone 1 unmapped, bone 2 gets collider 1. Once the array is full, the
        // remaining bones keep the index they had.
        if (node < 0 || next >= human.m_ColliderCount)
            continue;
        const std::int32_t axes = skeleton.m_Node.Get()[node].m_AxesId;
        // A node without axes has no stored length; 1 makes the L factors act as absolute sizes.
        const float length = axes < 0 ? 1.0f : skeleton.m_AxesArray.Get()[axes].m_Length;
        const auto size = [&](const Measure& m) {
            const float unit = m.unit == kUnitLength ? length : m.unit == kUnitShoulders ? shoulders : m.unit == kUnitHips ? hips : 1.0f;
            // With shoulders 0.4 apart, the head's Ws(0.6) gives an x size of 0.24 whatever the
            // bone's length is.
            return m.factor * unit;
        };
        const ColliderRow& row = kRows[bone];
        human.m_ColliderIndex[bone] = static_cast<std::int32_t>(next);
        Collider& collider = human.m_ColliderArray.Get()[next++];
        // Resets the slot first, so that a row without a joint leaves default limits and not those
        // of an earlier build.
        collider = Collider{};
        collider.m_X.s = float4{size(row.scale[0]), size(row.scale[1]), size(row.scale[2]), 1.0f};
        collider.m_X.t = float4{size(row.translation[0]), size(row.translation[1]), size(row.translation[2]), 0.0f};
        collider.m_Type = row.type;
        collider.m_XMotionType = row.motion[0];
        collider.m_YMotionType = row.motion[1];
        collider.m_ZMotionType = row.motion[2];
        if (row.motion[0] != 0 || row.motion[1] != 0 || row.motion[2] != 0)
        {
            collider.m_MinLimitX = row.limits.minX;
            collider.m_MaxLimitX = row.limits.maxX;
            collider.m_MaxLimitY = row.limits.maxY;
            collider.m_MaxLimitZ = row.limits.maxZ;
        }
    }
}
} // namespace kinetra::human
