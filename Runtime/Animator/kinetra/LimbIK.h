#pragma once

#include "Runtime/Animator/kinetra/MathTypes.h"
#include "Runtime/Animator/kinetra/Skeleton.h"

#include <cstdint>

// Two solvers on a three-node limb (top, middle, end) of a local pose and its global pose: an
// analytic two-bone solve blended by a weight, and a stretch of the lower segments near full reach.
namespace kinetra::skeleton
{
// Bends the middle joint for the goal's distance and aims the top joint at it. Rewrites the local
// rotations of middle and top; the caller recomputes the global pose below the top afterwards.
// A straight or zero-length limb keeps its bend; a goal at the top node keeps its aim.
void SkeletonLimbIK(const Skeleton& skeleton, std::int32_t top, std::int32_t middle, std::int32_t end,
                    const math::float4& goal, float weight, SkeletonPose& local, SkeletonPose& global);

// Scales the local translations of middle and end by up to 1 + stretch as the goal nears and
// passes the limb's reach.
void SkeletonStretchLimb(std::int32_t top, std::int32_t middle, std::int32_t end, const math::float4& goal,
                         const math::float4& stretch, SkeletonPose& local, const SkeletonPose& global);
} // namespace kinetra::skeleton
