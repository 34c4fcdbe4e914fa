/*
 * Converts between the flat bone and muscle numbers scripts use and the body and hand tables of
 * the human model, and reads or edits the axes of one human's bones. The HumanTrait half needs no
 * avatar: it picks the body, left-hand or right-hand range, subtracts the range's first number,
 * asks the table and adds the offset back. The human_axes half goes from bone to skeleton node to
 * axes through AxesOfBone, whose null result callers turn into a neutral answer. Twist is
 * separated by running the skeleton's own conversions on a one-node skeleton built on the stack.
 */
#include "Runtime/Animator/HumanTrait.h"

#include "Runtime/Animator/kinetra/MathOps.h"


namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
using kinetra::math::float4;

namespace
{
// Treats x, y, z and w as consecutive floats without checking the lane; callers here pass 0 to 2.
float Lane(const float4& v, std::int32_t lane)
{
    return (&v.x)[lane];
}

float& Lane(float4& v, std::int32_t lane)
{
    return (&v.x)[lane];
}

// The lane (0 X, 1 Y, 2 Z) of its bone's axes that a combined muscle drives, -1 when none.
std::int32_t LaneOfMuscle(std::int32_t muscle, std::int32_t bone)
{
    // Inverts MuscleFromBone by trying the three axes. A muscle of -1 would match the first axis
    // that has no muscle, so callers check for a valid bone first.
    for (std::int32_t axis = 0; axis < 3; ++axis)
        if (HumanTrait::MuscleFromBone(bone, axis) == muscle)
            return axis;
    return -1;
}

const skeleton::AxesTemplate& DefaultAxesOf(std::int32_t bone)
{
    if (bone < HumanTrait::kLeftHandFirstBone)
        return human::GetBodyDefaultAxes(static_cast<std::uint32_t>(bone));
    // Both hands share one set of templates: bone 26 (26 - 24) and bone 41 (41 - 39) both read
    // hand entry 2. The bone must already be within the numbering.
    const std::int32_t first =
        bone < HumanTrait::kRightHandFirstBone ? HumanTrait::kLeftHandFirstBone : HumanTrait::kRightHandFirstBone;
    return human::GetHandDefaultAxes(static_cast<std::uint32_t>(bone - first));
}

float DefaultLimit(std::int32_t muscle, bool maximum)
{
    const std::int32_t bone = HumanTrait::BoneFromMuscle(muscle);
    if (bone < 0)
        return 0.0f;
    const std::int32_t lane = LaneOfMuscle(muscle, bone);
    if (lane < 0)
        return 0.0f;
    const skeleton::AxesTemplate& axes = DefaultAxesOf(bone);
    return Lane(maximum ? axes.m_Max : axes.m_Min, lane);
}

// The pointer leads into the human's own skeleton even though the human is const, so writing
// through it changes the axes for everything that uses that skeleton.
skeleton::Axes* AxesOfBone(const human::Human& h, std::int32_t bone)
{
    const std::int32_t node = human_axes::GetHumanBoneNodeIndex(h, bone);
    if (node < 0 || h.m_Skeleton.IsNull())
        return nullptr;
    const skeleton::Skeleton& sk = *h.m_Skeleton.Get();
    const std::int32_t axes = sk.m_Node.Get()[node].m_AxesId;
    return axes < 0 ? nullptr : sk.m_AxesArray.Get() + axes;
}

// One node with the given axes and one local rotation: the skeleton's axes conversions applied to
// a rotation that is not part of any pose.
struct OneNodeView
{
    skeleton::Node node{-1, 0};
    skeleton::Axes axes;
    kinetra::math::xform x;
    skeleton::Skeleton sk;
    skeleton::SkeletonPose pose;

    OneNodeView(const skeleton::Axes& a, const float4& rotation) : axes(a)
    {
        x.q = rotation;
        sk.m_NodeCount = 1;
        sk.m_Node.Set(&node);
        sk.m_AxesCount = 1;
        sk.m_AxesArray.Set(&axes);
        pose.m_Count = 1;
        pose.m_X.Set(&x);
    }
    // The skeleton and pose point at this object's own node, axes and x, so a view has to stay
    // where it was built.
    OneNodeView(const OneNodeView&) = delete;
    OneNodeView& operator=(const OneNodeView&) = delete;
};

// The position in the list is the number scripts use, so the order has to be body, left hand,
// right hand. With three parts per finger, i = 7 gives finger 2 (7 / 3) and part 1 (7 % 3).
std::vector<std::string> BuildNames(std::int32_t bodyCount, const char* (*body)(std::uint32_t), std::uint32_t perHand,
                                    std::uint32_t perFinger, const char* (*part)(std::uint32_t))
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < bodyCount; ++i)
        names.emplace_back(body(static_cast<std::uint32_t>(i)));
    for (const char* side : {"Left ", "Right "})
        for (std::uint32_t i = 0; i < perHand; ++i)
            names.push_back(std::string(side) + human::GetFingerName(i / perFinger) + " " + part(i % perFinger));
    return names;
}
} // namespace

const std::vector<std::string>& HumanTrait::GetMuscleNames()
{
    static const std::vector<std::string> names =
        BuildNames(human::kBodyMuscleCount, human::GetBodyMuscleName, human::kHandMuscleCount,
                   human::kFingerMuscleCount, human::GetFingerMuscleName);
    return names;
}

const std::vector<std::string>& HumanTrait::GetBoneNames()
{
    static const std::vector<std::string> names = BuildNames(human::kBodyBoneCount, human::GetBodyBoneName,
                                                             human::kHandBoneCount, human::kPhalanxCount,
                                                             human::GetPhalanxName);
    return names;
}

std::int32_t HumanTrait::MuscleFromBone(std::int32_t bone, std::int32_t axis)
{
    if (axis < 0 || axis > 2 || bone < 0 || bone >= kBoneCount)
        return -1;
    const auto a = static_cast<std::uint32_t>(axis);
    if (bone < kLeftHandFirstBone)
        return human::BodyMuscleOfBone(static_cast<std::uint32_t>(bone), a);
    const bool left = bone < kRightHandFirstBone;
    const std::int32_t muscle =
        human::HandMuscleOfBone(static_cast<std::uint32_t>(bone - (left ? kLeftHandFirstBone : kRightHandFirstBone)), a);
    // A hand muscle of 3 becomes 55 on the left and 75 on the right. The -1 has to be kept apart:
    // with the offset added it would read as 51 or 71, valid numbers in the range before.
    return muscle < 0 ? -1 : muscle + (left ? kLeftHandFirstMuscle : kRightHandFirstMuscle);
}

std::int32_t HumanTrait::BoneFromMuscle(std::int32_t muscle)
{
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    if (muscle < kLeftHandFirstMuscle)
        return human::BodyBoneOfMuscle(static_cast<std::uint32_t>(muscle));
    const bool left = muscle < kRightHandFirstMuscle;
    const std::int32_t bone = human::HandBoneOfMuscle(
        static_cast<std::uint32_t>(muscle - (left ? kLeftHandFirstMuscle : kRightHandFirstMuscle)));
    // Likewise, -1 plus the offset would name bone 23 or 38 instead of none.
    return bone < 0 ? -1 : bone + (left ? kLeftHandFirstBone : kRightHandFirstBone);
}

bool HumanTrait::RequiredBone(std::int32_t bone)
{
    return bone >= 0 && bone < human::kBodyBoneCount && human::IsRequiredBodyBone(static_cast<std::uint32_t>(bone));
}

std::int32_t HumanTrait::RequiredBoneCount()
{
    std::int32_t count = 0;
    // RequiredBone is false for hand bones, so counting the body bones is enough; each true adds
    // 1.
    for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
        count += RequiredBone(bone);
    return count;
}

float HumanTrait::GetMuscleDefaultMin(std::int32_t muscle)
{
    return DefaultLimit(muscle, false);
}

float HumanTrait::GetMuscleDefaultMax(std::int32_t muscle)
{
    return DefaultLimit(muscle, true);
}

namespace human_axes
{
std::int32_t GetHumanBoneNodeIndex(const human::Human& h, std::int32_t bone)
{
    if (bone < 0 || bone >= HumanTrait::kBoneCount)
        return -1;
    if (bone < HumanTrait::kLeftHandFirstBone)
        return h.m_HumanBoneIndex[bone];
    const bool left = bone < HumanTrait::kRightHandFirstBone;
    const kinetra::OffsetPtr<human::Hand>& hand = left ? h.m_LeftHand : h.m_RightHand;
    // The presence flag and the pointer must both allow it before the hand is read; bone 39 then
    // reads entry 0 of the right hand.
    if (!(left ? h.m_HasLeftHand : h.m_HasRightHand) || hand.IsNull())
        return -1;
    return hand.Get()->m_HandBoneIndex[bone - (left ? HumanTrait::kLeftHandFirstBone : HumanTrait::kRightHandFirstBone)];
}

bool HasCollider(const human::Human* h, std::int32_t bone)
{
    return h != nullptr && bone >= 0 && bone < human::kBodyBoneCount && h->m_ColliderIndex[bone] != -1;
}

void SetParameter(human::Human* h, std::int32_t parameter, float value)
{
    // This range check also keeps the index inside the seven-entry array below, whose order
    // defines the parameter numbers.
    if (h == nullptr || parameter < 0 || parameter > 6)
        return;
    float* const fields[] = {&h->m_ArmTwist,   &h->m_ForeArmTwist, &h->m_UpperLegTwist, &h->m_LegTwist,
                             &h->m_ArmStretch, &h->m_LegStretch,   &h->m_FeetSpacing};
    *fields[parameter] = value;
}

void SetMuscleMinMax(human::Human& h, std::int32_t muscle, float minimum, float maximum)
{
    const std::int32_t bone = HumanTrait::BoneFromMuscle(muscle);
    skeleton::Axes* axes = AxesOfBone(h, bone);
    const std::int32_t lane = bone < 0 ? -1 : LaneOfMuscle(muscle, bone);
    if (axes == nullptr || lane < 0)
        return;
    // Only the muscle's own lane changes; the limits of the bone's other lanes stay. A minimum of
    // -90 degrees is stored as about -1.571.
    Lane(axes->m_Limit.m_Min, lane) = minimum * kinetra::math::kDegreesToRadians;
    Lane(axes->m_Limit.m_Max, lane) = maximum * kinetra::math::kDegreesToRadians;
}

float GetAxisLength(const human::Human& h, std::int32_t bone)
{
    const skeleton::Axes* axes = AxesOfBone(h, bone);
    return axes == nullptr ? 0.0f : axes->m_Length;
}

float4 GetPreRotation(const human::Human& h, std::int32_t bone)
{
    const skeleton::Axes* axes = AxesOfBone(h, bone);
    return axes == nullptr ? kinetra::math::Identity() : kinetra::math::Normalize(axes->m_PreQ);
}

float4 GetPostRotation(const human::Human& h, std::int32_t bone)
{
    const skeleton::Axes* axes = AxesOfBone(h, bone);
    return axes == nullptr ? kinetra::math::Identity() : kinetra::math::Normalize(axes->m_PostQ);
}

float4 GetLimitSign(const human::Human& h, std::int32_t bone)
{
    const skeleton::Axes* axes = AxesOfBone(h, bone);
    return axes == nullptr ? float4{1.0f, 1.0f, 1.0f, 0.0f} : float4{axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z, 0.0f};
}

float4 GetZYPostQ(const human::Human& h, std::int32_t bone, const float4& parentRotation, const float4& rotation)
{
    const skeleton::Axes* axes = AxesOfBone(h, bone);
    if (axes == nullptr)
        return kinetra::math::Identity();
    // The conjugate of a unit quaternion is its inverse, so for rotation = parent * local this
    // product leaves local, the rotation the bone's axes are applied to.
    OneNodeView view(*axes, kinetra::math::Normalize(
                                kinetra::math::QuatMul(kinetra::math::QuatConj(parentRotation), rotation)));
    float4 values = skeleton::SkeletonGetAxesValues(view.sk, view.pose, 0);
    values.x = 0.0f; // the twist
    // Writes the twist-free rotation back into view.x, which the return line reads and multiplies
    // by the parent again to leave the local frame.
    skeleton::SkeletonSetAxesValues(view.sk, view.pose, values, 0);
    return kinetra::math::Normalize(kinetra::math::QuatMul(parentRotation, view.x.q));
}

float4 GetZYRoll(const human::Human& h, std::int32_t bone, const float4& values)
{
    const skeleton::Axes* axes = AxesOfBone(h, bone);
    if (axes == nullptr)
        return kinetra::math::Identity();
    // Swing after twist whatever the bone's own type, and outside its frame.
    skeleton::Axes bare = *axes;
    bare.m_Type = skeleton::kAxesTwistSwing;
    // With both frame rotations at identity, the result stays in the axes frame. The changes go to
    // a copy, so the human's own axes are untouched.
    bare.m_PreQ = kinetra::math::Identity();
    bare.m_PostQ = kinetra::math::Identity();
    OneNodeView view(bare, kinetra::math::Identity());
    skeleton::SkeletonSetAxesValues(view.sk, view.pose, float4{values.x, values.y, values.z, 0.0f}, 0);
    return view.x.q;
}
} // namespace human_axes
