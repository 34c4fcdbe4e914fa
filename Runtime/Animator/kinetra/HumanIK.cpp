/*
 * Bends an already posed skeleton so that the head and eyes look at a target and the feet and
 * hands reach their goals. SolveHumanIK runs the look-at first, since turning the trunk carries
 * the arms along, then all position goals, then all rotation goals, because a limb solve changes
 * the parent rotation from which an end bone's local rotation is derived. The steps share one
 * local and one global pose and refresh just the globals that are about to be read, so a step
 * added between them must refresh what it needs itself.
 */
#include "Runtime/Animator/kinetra/HumanIK.h"

#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"
#include "Runtime/Animator/kinetra/LimbIK.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra::human
{
using math::float4;
using math::xform;
using skeleton::Skeleton;
using skeleton::SkeletonPose;

namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr float4 kHeadLookAxis{0.0f, 1.0f, 0.0f, 0.0f}; // the head looks along -y of its bone frame
constexpr float4 kEyeLookAxis{-1.0f, 0.0f, 0.0f, 0.0f}; // an eye along +x

// Holds body bone numbers, not skeleton nodes; each goes through m_HumanBoneIndex before it can
// index a pose.
struct Chain
{
    std::int32_t top, middle, end;
};

constexpr Chain kGoalChains[HumanPose::kGoalCount] = {
    {kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightUpperArm, kRightLowerArm, kRightHand},
};

float4 PostRotation(const Human& human, std::int32_t node)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const std::int32_t axes = skeleton.m_Node.Get()[node].m_AxesId;
    // Without axes the bone frame is simply the node's own rotation.
    return axes < 0 ? math::Identity() : skeleton.m_AxesArray.Get()[axes].m_PostQ;
}

float4 ShortestArc(const float4& from, const float4& to)
{
    const float lengths = math::Dot3(from, from) * math::Dot3(to, to);
    const float4 c = math::Cross(from, to);
    // The cross product with |from||to| + dot as w points along the half-angle quaternion, so the
    // inputs need not be unit vectors. For perpendicular unit vectors w is 1 and the cross product
    // has length 1; normalising gives w = 0.707, a 90 degree turn.
    return math::Normalize(float4{c.x, c.y, c.z, math::Sqrt(lengths) + math::Dot3(from, to)});
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

bool Coincide(const float4& a, const float4& b)
{
    const float4 d = a - b;
    // Written as a negated comparison so that a NaN distance also counts as coinciding, and the
    // aim is then skipped.
    return !(math::Dot3(d, d) > 0.0f);
}

// The state shared by all aims of one look-at solve. The target is a copy, so clamping it leaves
// the human pose unchanged.
struct Look
{
    const Human& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;
    float4 target;

    xform& G(std::int32_t node) { return global.m_X.Get()[node]; }

    // Turns `node` about `pivot` so that the look of `viewer` (from `origin`, along `axis` of its
    // bone frame) moves towards the target, then brings the globals down to `viewer` up to date.
    void Aim(std::int32_t node, std::int32_t viewer, const float4& pivot, const float4& origin, const float4& axis,
             float weight)
    {
        if (Coincide(target, origin) || Coincide(target, pivot))
            return; // no direction to look in
        const float4 frame = BoneFrame(human, viewer, G(viewer).q);
        const float4 aim = AimRotation(pivot, origin, frame, axis, target, weight);
        // The aim is a turn in global space, so it multiplies from the left. The node's local
        // rotation is then taken from this new global before the globals down to the viewer are
        // rebuilt from the locals; in the reverse order the rebuild would lose the aim.
        G(node).q = math::Normalize(math::QuatMul(aim, G(node).q));
        skeleton::SkeletonPoseComputeLocalRotationChain(skeleton, global, local, node, node);
        skeleton::SkeletonPoseComputeGlobalNode(skeleton, local, global, viewer, node);
    }
};

void SolveLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const float4 weights = pose.m_LookAtWeight;
    const float clampWeight = Clamp01(weights.x), body = Clamp01(weights.y), head = Clamp01(weights.z),
                eyes = Clamp01(weights.w);
    const auto node = [&](std::int32_t bone) { return human.m_HumanBoneIndex[bone]; };
    Look look{human, *human.m_Skeleton.Get(), local, global, pose.m_LookAtPosition};
    const std::int32_t headNode = node(kHead);

    // Done once, before any bone turns, so that the trunk, head and eyes all aim at the same
    // reduced target.
    if (clampWeight > 0.0f)
    {
        const xform& h = look.G(headNode);
        float4 origin = h.t;
        // The look starts midway between the eyes, taken from the reference pose and carried by
        // the head's current transform. If either eye is unmapped, it starts at the head joint.
        if (node(kLeftEye) >= 0 && node(kRightEye) >= 0)
        {
            const xform* reference = human.m_SkeletonPose.Get()->m_X.Get();
            const float4 midpoint = (reference[node(kLeftEye)].t + reference[node(kRightEye)].t) * 0.5f;
            origin = h.t + math::QuatRotate(h.q, h.s * midpoint);
        }
        const float4 forward = -math::QuatRotate(BoneFrame(human, headNode, h.q), kHeadLookAxis);
        look.target = ClampLookAtTarget(origin, forward, look.target, clampWeight);
    }
    if (body > 0.0f)
    {
        const bool chest = node(kChest) >= 0;
        // With a chest, the spine takes half the weight and the chest then works on what is left.
        // A body weight of 1 gives the spine half of the turn and the chest the rest; 0.5 gives a
        // quarter, then half of the remainder, about 0.625 in all. The spine and head must be
        // mapped, as their indices are used directly.
        look.Aim(node(kSpine), headNode, look.G(node(kSpine)).t, look.G(headNode).t, kHeadLookAxis,
                 chest ? body * 0.5f : body);
        if (chest)
            look.Aim(node(kChest), headNode, look.G(node(kChest)).t, look.G(headNode).t, kHeadLookAxis, body);
    }
    if (head > 0.0f)
    {
        if (node(kNeck) >= 0)
            look.Aim(node(kNeck), headNode, look.G(node(kNeck)).t, look.G(headNode).t, kHeadLookAxis, head * 0.5f);
        // Each pass turns by a share of the angle still left. With a head weight of 0.5 the share
        // is 0.25, so three passes leave about 0.75 cubed, or 0.42, of the angle; with 1 the first
        // pass already takes the whole turn.
        for (int i = 0; i < 3; ++i)
            look.Aim(headNode, headNode, look.G(headNode).t, look.G(headNode).t, kHeadLookAxis, head * head);
    }
    if (eyes > 0.0f)
        for (std::int32_t eye : {node(kLeftEye), node(kRightEye)})
            if (eye >= 0)
            {
                // The aims above moved the head, not yet the eyes on it.
                skeleton::SkeletonPoseComputeGlobalNode(*human.m_Skeleton.Get(), local, global, eye, headNode);
                look.Aim(eye, eye, look.G(eye).t, look.G(eye).t, kEyeLookAxis, eyes);
            }
}
} // namespace

float4 BoneFrame(const Human& human, std::int32_t node, const float4& rotation)
{
    return math::Normalize(math::QuatMul(rotation, PostRotation(human, node)));
}

float4 RotationFromBoneFrame(const Human& human, std::int32_t node, const float4& frame)
{
    return math::Normalize(math::QuatMul(frame, math::QuatConj(PostRotation(human, node))));
}

float4 AimRotation(const float4& pivot, const float4& origin, const float4& frame, const float4& axis,
                   const float4& target, float weight)
{
    if (Coincide(target, origin) || Coincide(target, pivot))
        return math::Identity();
    const float distance = math::Length3(target - origin);
    // The compared point lies on the look axis as far out as the target. When pivot and origin
    // differ, as for the spine, the turn aligns two directions seen from the pivot but not their
    // lengths, so even full weight can leave a remainder for the next bone.
    const float4 look = origin - math::QuatRotate(frame, axis) * distance;
    const float4 r = ShortestArc(look - pivot, target - pivot);
    return math::QuatWeight(r, weight);
}

float4 ClampLookAtTarget(const float4& origin, const float4& forward, const float4& target, float clampWeight)
{
    const float4 toTarget = target - origin;
    const float distance = math::Length3(toTarget);
    if (!(distance > 0.0f))
        return target;
    const float4 q = ShortestArc(forward, toTarget * math::Reciprocal(distance));
    // A clampWeight of 0.5 gives c = 0.707, a half angle of 45 degrees, so targets up to 90
    // degrees from forward pass unchanged. With 0, c is about zero and nothing is clamped.
    const float c = std::cos((1.0f - clampWeight) * kHalfPi); // the largest half angle's cosine
    float4 clamped = q;
    if (c > q.w)
    {
        // d grows from 0 at the limit towards 1 as the target nears straight behind, which draws
        // the look back to forward instead of holding it at the edge. With c = 0.707 and q.w =
        // 0.3535, d is 0.5: the vector part halves and w becomes 0.854.
        const float d = (c - q.w) / c;
        clamped = float4{q.x * (1.0f - d), q.y * (1.0f - d), q.z * (1.0f - d), c + d * (1.0f - c)};
    }
    // The rotation formula of a unit quaternion applied to the unnormalised one on purpose: the
    // look vector shortens by as much as the angle shrinks, as the clamp cone is drawn.
    const float4 u{clamped.x, clamped.y, clamped.z, 0.0f};
    const float4 v = forward * (2.0f * clamped.w * clamped.w - 1.0f) + u * (2.0f * math::Dot3(u, forward)) +
                     math::Cross(u, forward) * (2.0f * clamped.w);
    return origin + v * distance;
}

void SetGoalEndRotation(const Human& human, const float4& rotation, std::uint32_t goal, SkeletonPose& local,
                        SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const Chain& chain = kGoalChains[goal];
    const std::int32_t end = human.m_HumanBoneIndex[chain.end];
    const std::int32_t parent = skeleton.m_Node.Get()[end].m_ParentId;
    xform& l = local.m_X.Get()[end];
    // Reads the parent's global rotation, so the chain must be refreshed beforehand, as
    // SolveHumanIK does. The local rotation has to be set before GatherTwist, which takes the
    // twist from it.
    l.q = math::Normalize(math::QuatMul(math::QuatConj(global.m_X.Get()[parent].q), rotation));
    GatherTwist(human, local, scratch, chain.middle, chain.end);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    SolveLookAt(human, pose, local, global);

    xform* g = global.m_X.Get();
    for (std::uint32_t goal = 0; goal < HumanPose::kGoalCount; ++goal)
    {
        const HumanGoal& h = pose.m_GoalArray[goal];
        if (!(h.m_WeightT > 0.0f))
            continue;
        const float w = Clamp01(h.m_WeightT);
        const Chain& chain = kGoalChains[goal];
        const std::int32_t top = human.m_HumanBoneIndex[chain.top], middle = human.m_HumanBoneIndex[chain.middle],
                           end = human.m_HumanBoneIndex[chain.end];
        // Goals below kLeftHandGoal are the feet. The stretch allowance shrinks with the weight,
        // so a goal of weight 0.5 may use half of it.
        const float stretch = (goal < kLeftHandGoal ? human.m_LegStretch : human.m_ArmStretch) * w;
        skeleton::SkeletonPoseComputeGlobalNode(skeleton, local, global, end, 0);
        // The limb is lengthened only for the point that the weighted solve heads for: with the
        // hand at 0, the goal at 1 and a weight of 0.25, that is 0.25. The solve below still gets
        // the full goal, with the weight applied separately.
        const float4 partway = g[end].t + (h.m_X.t - g[end].t) * w;
        skeleton::SkeletonStretchLimb(top, middle, end, partway, float4{stretch, stretch, stretch, stretch}, local,
                                      global);
        // The limb solve starts from the globals, so they must include the stretch just made.
        skeleton::SkeletonPoseComputeGlobalNode(skeleton, local, global, end, 0);
        skeleton::SkeletonLimbIK(skeleton, top, middle, end, h.m_X.t, w, local, global);
    }
    for (std::uint32_t goal = 0; goal < HumanPose::kGoalCount; ++goal)
    {
        const HumanGoal& h = pose.m_GoalArray[goal];
        if (!(h.m_WeightR > 0.0f))
            continue;
        const float w = Clamp01(h.m_WeightR);
        const std::int32_t end = human.m_HumanBoneIndex[kGoalChains[goal].end];
        skeleton::SkeletonPoseComputeGlobalNode(skeleton, local, global, end, 0);
        const float4 frame = BoneFrame(human, end, g[end].q);
        // q and -q are the same rotation; taking the sign nearer to the current frame makes the
        // blend below go the short way round.
        const float4 goalRotation = math::Dot(frame, h.m_X.q) < 0.0f ? -h.m_X.q : h.m_X.q;
        const float4 turned = math::Normalize(frame + (goalRotation - frame) * w);
        SetGoalEndRotation(human, RotationFromBoneFrame(human, end, turned), goal, local, global, scratch);
    }
}
} // namespace kinetra::human
