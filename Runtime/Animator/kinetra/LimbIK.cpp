/*
 * Solves a limb in two stages: the middle joint is bent until the top-to-end distance fits the
 * goal's, then the top joint is turned to point that reach at the goal. Both are measured and
 * applied in the global pose, converted back to local and blended with the rotations saved on
 * entry, so the global pose must match the local one beforehand. The stretch only reads the global
 * pose and scales local translations, which leaves the global pose stale.
 */
#include "Runtime/Animator/kinetra/LimbIK.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra::skeleton
{
using math::float4;

namespace
{
float4 BlendShortest(const float4& from, const float4& to, float amount)
{
    // q and -q are the same rotation; the flip keeps the blend from going the long way round.
    const float4 target = math::Dot(from, to) < 0.0f ? -to : to;
    return math::Normalize(from + (target - from) * amount);
}

float InteriorAngle(float a, float b, float opposite)
{
    const float inverse = std::min(math::Reciprocal(2.0f * a * b), math::kMaxFloat);
    // Law of cosines: sides 1 and 1 with an opposite side of 1 give acos(0.5), 60 degrees. An
    // opposite side of 3 gives -3.5, which the clamp turns into a straight 180 degrees instead of
    // NaN.
    return std::acos(std::clamp((a * a + b * b - opposite * opposite) * inverse, -1.0f, 1.0f));
}
} // namespace

void SkeletonLimbIK(const Skeleton& skeleton, std::int32_t top, std::int32_t middle, std::int32_t end,
                    const math::float4& goal, float weight, SkeletonPose& local, SkeletonPose& global)
{
    math::xform* l = local.m_X.Get();
    math::xform* g = global.m_X.Get();
    const float4 topRotation = l[top].q;
    const float4 middleRotation = l[middle].q;

    // Start from a plane bend: no swing on y, 90 per cent of the bend on z.
    const float4 values = SkeletonGetAxesValues(skeleton, local, middle);
    SkeletonSetAxesValues(skeleton, local, float4{values.x, 0.0f, 0.9f * values.z, 0.0f}, middle);
    SkeletonPoseComputeGlobalNode(skeleton, local, global, end, middle);

    const float4 upper = g[middle].t - g[top].t;
    const float4 lower = g[end].t - g[middle].t;
    const float4 reach = g[end].t - g[top].t;
    const float4 toGoal = goal - g[top].t;
    const float a = math::Length3(upper), b = math::Length3(lower);
    const float c = math::Length3(reach), d = math::Length3(toGoal);
    const float current = InteriorAngle(a, b, c);
    const float target = InteriorAngle(a, b, d);

    const float4 axis = math::Cross(upper, lower);
    if (math::Dot3(axis, axis) > 0.0f)
    {
        const float4 unit = math::Normalize3(axis);
        // Turning the lower segment about this axis folds the joint: going from 120 to 90 degrees
        // is a 30 degree turn, halved for the quaternion.
        const float half = 0.5f * (current - target);
        const float s = std::sin(half);
        const float4 bend{unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
        g[middle].q = math::Normalize(math::QuatMul(bend, g[middle].q));
        SkeletonPoseComputeLocalChain(skeleton, global, local, middle, middle);
    }
    l[middle].q = BlendShortest(middleRotation, l[middle].q, weight);
    // The aim below has to start from the blended bend, not the full one.
    SkeletonPoseComputeGlobalNode(skeleton, local, global, end, middle);

    const float4 newReach = g[end].t - g[top].t;
    const float lengths = math::Dot3(newReach, newReach) * math::Dot3(toGoal, toGoal);
    if (lengths > 0.0f)
    {
        const float4 cross = math::Cross(newReach, toGoal);
        // Normalising gives the half-angle form without trigonometry. A goal exactly opposite has
        // a zero cross product, so the arc is the identity and the aim stays.
        const float4 arc =
            math::Normalize(float4{cross.x, cross.y, cross.z, math::Sqrt(lengths) + math::Dot3(newReach, toGoal)});
        g[top].q = math::Normalize(math::QuatMul(arc, g[top].q));
        SkeletonPoseComputeLocalChain(skeleton, global, local, top, top);
    }
    // At weight 0.5 only 0.0625 of the entry rotation is kept, so the aim runs ahead of the bend.
    const float keep = (1.0f - weight) * (1.0f - weight) * (1.0f - weight) * (1.0f - weight);
    l[top].q = BlendShortest(l[top].q, topRotation, keep);
}

void SkeletonStretchLimb(std::int32_t top, std::int32_t middle, std::int32_t end, const math::float4& goal,
                         const math::float4& stretch, SkeletonPose& local, const SkeletonPose& global)
{
    const math::xform* g = global.m_X.Get();
    const float length = math::Length3(g[middle].t - g[top].t) + math::Length3(g[end].t - g[middle].t);
    const float distance = math::Length3(goal - g[top].t);
    const float ratio = distance * math::Reciprocal(length);
    const float s = stretch.x;
    if (!(ratio > 1.0f - s))
        return;
    // With s = 0.1 the stretch starts at ratio 0.9; ratio 1.0 gives x = 0.5 and factor 1.025,
    // ratio 1.1 gives the full 1.1. Squaring x makes the onset smooth.
    const float x = std::clamp((ratio - (1.0f - s)) / (2.0f * s), 0.0f, 1.0f);
    const float factor = 1.0f + s * x * x;
    math::xform* l = local.m_X.Get();
    l[middle].t = l[middle].t * factor;
    l[end].t = l[end].t * factor;
}
} // namespace kinetra::skeleton
