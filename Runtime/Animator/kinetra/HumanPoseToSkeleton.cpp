/*
 * Turns a pose of muscles, root and goals into the local transforms of a skeleton, and can
 * afterwards shift twist between neighbouring limb bones. HumanPoseToSkeleton fills the caller's
 * working pose with the placed root and goals, starts the skeleton from the human's stored pose,
 * applies the muscles, measures the resulting body centre, and sets the hips and node 0 from it.
 * An optional second pose then replaces the muscle rotations, while the hips keep the placement
 * the first pose gave them. The twist functions all go through MoveTwist, edit a local pose that
 * is already filled in, and use the global pose as scratch.
 */
#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"

#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include <cmath>

namespace kinetra::human
{
using math::float4;
using math::xform;
using skeleton::Axes;
using skeleton::Skeleton;
using skeleton::SkeletonPose;

namespace
{
constexpr float kShoulderToArmDownUp = 0.15f; // 0x3E19999A
constexpr float kShoulderToArmFrontBack = 0.28125f;

xform* Xforms(const SkeletonPose& pose)
{
    return pose.m_X.Get();
}

// A negative axes index marks a node without axes and gives null, so callers test the result
// before use. The node itself must be a valid index.
const Axes* AxesOf(const Skeleton& skeleton, std::int32_t node)
{
    const std::int32_t index = skeleton.m_Node.Get()[node].m_AxesId;
    return index < 0 ? nullptr : skeleton.m_AxesArray.Get() + index;
}

std::int32_t ParentOf(const Skeleton& skeleton, std::int32_t node)
{
    return skeleton.m_Node.Get()[node].m_ParentId;
}

void MoveMuscles(HumanPose& pose, std::uint32_t from, std::uint32_t to, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        pose.m_DoFArray[to + i] += pose.m_DoFArray[from + i];
        pose.m_DoFArray[from + i] = 0.0f;
    }
}

float MuscleOrZero(const float* muscles, std::int32_t index)
{
    return index < 0 ? 0.0f : muscles[index];
}

// The twist part of a frame rotation, with w >= 0 so that its angle lies within a half turn either way.
float4 PositiveTwist(const float4& r)
{
    const float4 twist = math::Normalize(float4{r.x, 0.0f, 0.0f, r.w});
    return twist.w < 0.0f ? -twist : twist;
}

// The local rotation with its twist (about the bone axis) turned to `keep` times the old twist
// plus `added`, both in radians; the swing stays.
void SetTwist(const Axes& axes, float4& rotation, float keep, float added)
{
    // Into the axes' frame, where the bone axis is x; the last line of the function applies the
    // exact inverse of this change of frame.
    const float4 r =
        math::Normalize(math::QuatMul(math::QuatMul(math::QuatConj(axes.m_PreQ), rotation), axes.m_PostQ));
    // Both twist-and-swing orders give the twist's half-angle tangent as x / w.
    const float4 twist = PositiveTwist(r);
    // For example, a twist of 60 degrees with keep 0.5 and nothing added becomes 30 degrees, so
    // the new quaternion holds sin 15 and cos 15 degrees (0.259 and 0.966).
    const float angle = 2.0f * std::atan2(twist.x, twist.w) * keep + added;
    const float4 newTwist{std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)};
    float4 turned;
    // The old twist is cancelled on the side where this axes type composes it, and the new one
    // goes in on the same side. Using the other side would change the swing.
    if (axes.m_Type == skeleton::kAxesSwingTwist)
        turned = math::QuatMul(newTwist, math::QuatMul(math::QuatConj(twist), r));
    else
        turned = math::QuatMul(math::QuatMul(r, math::QuatConj(twist)), newTwist);
    rotation = math::Normalize(math::QuatMul(math::QuatMul(axes.m_PreQ, turned), math::QuatConj(axes.m_PostQ)));
}

// The direction of the bone axis (x of the axes' frame) in the space that `rotation` is relative
// to.
float4 BoneAxisIn(const Axes& axes, const float4& rotation)
{
    return math::QuatRotate(math::QuatMul(rotation, axes.m_PostQ), float4{1.0f, 0.0f, 0.0f, 0.0f});
}

// Both twist moves: the bone's twist becomes keep times its own plus `gathered` times the child's
// (taken about the bone's axis), and the child's rotation relative to the bone's parent stays.
void MoveTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, std::int32_t bone, std::int32_t child,
               float keep, bool gather)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const std::int32_t n = human.m_HumanBoneIndex[bone];
    const std::int32_t c = human.m_HumanBoneIndex[child];
    // An unmapped bone or child, or a bone without axes, makes the move do nothing. The child must
    // lie below the bone in the hierarchy.
    if (n < 0 || c < 0)
        return;
    const Axes* axes = AxesOf(skeleton, n);
    if (axes == nullptr)
        return;
    xform* l = Xforms(local);
    xform* g = Xforms(global);
    const std::int32_t p = ParentOf(skeleton, n);
    // With the parent at identity, the rotations computed below it are relative to that parent,
    // whatever an earlier move left in `global`.
    if (p >= 0)
        g[p].q = math::Identity();
    skeleton::SkeletonPoseComputeGlobalRotationNode(skeleton, local, global, c, n);
    // Saved before the bone turns, because this is the rotation the child must still have at the
    // end.
    const float4 childRotation = g[c].q;

    float added = 0.0f;
    const Axes* childAxes = AxesOf(skeleton, c);
    if (gather && childAxes != nullptr)
    {
        // The child's twist about its own axis, which may point either way along the bone's.
        const float alignment = math::Dot3(BoneAxisIn(*axes, g[n].q), BoneAxisIn(*childAxes, childRotation));
        // Read while the child's local rotation is still the old one. If the two axes point in
        // opposite directions, a child twist of 40 degrees counts as -40 about the bone's axis.
        added = BoneTwistAngle(skeleton, local, c) * (alignment < 0.0f ? -1.0f : 1.0f);
    }
    SetTwist(*axes, l[n].q, keep, added);

    // Nodes may sit between the bone and the child, so the chain is recomputed down to the child's
    // direct parent, and the child's new local rotation is taken against that parent.
    skeleton::SkeletonPoseComputeGlobalRotationNode(skeleton, local, global, ParentOf(skeleton, c), n);
    l[c].q = math::Normalize(math::QuatMul(math::QuatConj(g[ParentOf(skeleton, c)].q), childRotation));
    g[c].q = childRotation;
}
} // namespace

float BoneTwistAngle(const Skeleton& skeleton, const SkeletonPose& local, std::int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return 0.0f;
    // Not normalized here, since PositiveTwist normalizes the x and w part it extracts and a
    // common factor drops out. The result lies between minus pi and pi.
    const float4 r = math::QuatMul(math::QuatMul(math::QuatConj(axes->m_PreQ), Xforms(local)[node].q), axes->m_PostQ);
    const float4 twist = PositiveTwist(r);
    return 2.0f * std::atan2(twist.x, twist.w);
}

void SpreadMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    const auto missing = [&](std::int32_t bone) { return human.m_HumanBoneIndex[bone] < 0; };
    if (missing(kNeck))
        MoveMuscles(pose, 6, 9, 3);
    if (missing(kChest))
        MoveMuscles(pose, 3, 0, 3);
    const struct
    {
        std::int32_t bone;
        std::uint32_t shoulder; // down-up, then front-back
        std::uint32_t arm;
    } shoulders[] = {{kLeftShoulder, 34, 36}, {kRightShoulder, 43, 45}};
    for (const auto& s : shoulders)
    {
        if (!missing(s.bone))
            continue;
        // With down-up and front-back both at 0.4 on an unmapped left shoulder, muscle 36 gains
        // 0.06 and muscle 37 gains 0.1125.
        pose.m_DoFArray[s.arm] += kShoulderToArmDownUp * pose.m_DoFArray[s.shoulder];
        pose.m_DoFArray[s.arm + 1] += kShoulderToArmFrontBack * pose.m_DoFArray[s.shoulder + 1];
        pose.m_DoFArray[s.shoulder] = 0.0f;
        pose.m_DoFArray[s.shoulder + 1] = 0.0f;
    }
}

void ApplyBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, std::int32_t bone)
{
    const std::int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    const float* muscles = &pose.m_DoFArray[0];
    // A negative muscle index means the bone has no muscle on that axis, which is then set to 0.
    const float4 values{MuscleOrZero(muscles, BodyMuscleOfBone(bone, 0)), MuscleOrZero(muscles, BodyMuscleOfBone(bone, 1)),
                        MuscleOrZero(muscles, BodyMuscleOfBone(bone, 2)), 0.0f};
    skeleton::SkeletonSetAxesValues(*human.m_Skeleton.Get(), local, values, node);
}

void ApplyHandMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& local)
{
    const float* muscles = &handPose.m_DoFArray[0];
    for (std::uint32_t bone = 0; bone < kHandBoneCount; ++bone)
    {
        const std::int32_t node = hand.m_HandBoneIndex[bone];
        if (node < 0)
            continue;
        // Fingers take no twist: the first axis stays 0 and muscles drive just the other two.
        const float4 values{0.0f, MuscleOrZero(muscles, HandMuscleOfBone(bone, 1)),
                            MuscleOrZero(muscles, HandMuscleOfBone(bone, 2)), 0.0f};
        skeleton::SkeletonSetAxesValues(skeleton, local, values, node);
    }
}

void ApplyHumanMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    // The hips are left out because HumanPoseToSkeleton places them from the body centre instead.
    for (std::int32_t bone = kHips + 1; bone < kBodyBoneCount; ++bone)
        ApplyBoneMuscles(human, pose, local, bone);
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    if (human.m_HasLeftHand)
        ApplyHandMuscles(*human.m_LeftHand.Get(), skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand)
        ApplyHandMuscles(*human.m_RightHand.Get(), skeleton, pose.m_RightHandPose, local);
}

void HumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* second, const xform& root,
                         HumanPose& working, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    // `working` must not be the same record as `second`: this copy would overwrite the second pose
    // before its goals and muscles are read.
    CopyHumanPose(working, pose, false);
    // Scaled before composing, so the human's scale affects the pose's translation but not that of
    // `root`. The goals follow the same order.
    working.m_RootX.t = working.m_RootX.t * human.m_Scale;
    working.m_RootX = math::Compose(root, working.m_RootX);

    const HumanPose& goals = second != nullptr ? *second : pose;
    for (std::uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform goal = goals.m_GoalArray[g].m_X;
        goal.t = goal.t * human.m_Scale;
        goal = math::Compose(root, goal);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // The goal is the sole; the foot node stands its height above it.
            const float height = GetFootBottomHeight(human, g == kLeftFootGoal);
            // The shift runs along the goal's own x axis. With identity rotation, unit scale and a
            // height of 0.08, the goal moves by (-0.08, 0, 0).
            goal.t = goal.t + math::QuatRotate(goal.q, goal.s * float4{-height, 0.0f, 0.0f, 0.0f});
        }
        working.m_GoalArray[g].m_X = goal;
    }

    // Nodes that no muscle drives keep the transforms copied here, so this has to come before the
    // muscles.
    skeleton::SkeletonPoseCopy(*human.m_SkeletonPose.Get(), local);
    SpreadMissingBoneMuscles(human, working);
    ApplyHumanMuscles(human, working, local);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);

    // The hips seen from the muscle pose's centre of mass and body rotation, which node 0 (the
    // pose's root) then carries.
    const xform centre = ComputeHumanRootX(human, global);
    const std::int32_t hips = human.m_HumanBoneIndex[kHips];
    const float4 inverse = math::QuatConj(centre.q);
    const xform& placed = Xforms(global)[hips];
    xform& hipsLocal = Xforms(local)[hips];
    // Example without rotation: centre (0, 1, 0) and hips (0, 0.95, 0) give a local offset of (0,
    // -0.05, 0). A root at (2, 1, 0) then puts the hips at (2, 0.95, 0), with the centre on the
    // root. This relies on the hips being placed relative to node 0.
    hipsLocal.t = math::QuatRotate(inverse, placed.t - centre.t);
    hipsLocal.q = math::Normalize(math::QuatMul(inverse, placed.q));
    hipsLocal.s = placed.s;

    if (second != nullptr)
    {
        // Copying just the muscles keeps the root and goals already placed in `working`. The hips
        // are not measured again.
        CopyHumanPose(working, *second, true);
        SpreadMissingBoneMuscles(human, working);
        ApplyHumanMuscles(human, working, local);
    }
    Xforms(local)[0] = working.m_RootX;
}

// A share of 1 leaves the twist where it is, and 0 hands all of it to the child.
void ShareTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, std::int32_t bone, std::int32_t child,
                float share)
{
    MoveTwist(human, local, global, bone, child, share, false);
}

// With aligned axes, a bone twisted 20 degrees and a child twisted 40 end with the bone at 60.
void GatherTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, std::int32_t bone, std::int32_t child)
{
    MoveTwist(human, local, global, bone, child, 1.0f, true);
}

void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& global)
{
    const struct
    {
        std::int32_t bone;
        std::int32_t child;
        float share;
    } order[] = {
        // Each limb's lower pair first, so twist handed down from the upper bone stays on the middle one.
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    // With an arm share of 0.5, an upper arm twisted 60 degrees passes 30 to the lower arm. In the
    // reverse order the lower arm would pass part of those 30 on to the hand.
    for (const auto& step : order)
        ShareTwist(human, local, global, step.bone, step.child, step.share);
}
} // namespace kinetra::human
