#pragma once

#include "Runtime/Animator/kinetra/Human.h"

#include <cstdint>

// Humanoid inverse kinematics on a skeleton pose made from a human pose: the spine, chest, neck,
// head and eyes turn towards the pose's look-at target, then each foot and hand is pulled to its
// goal position and turned to its goal rotation with the goal's weights. Works on caller-owned
// poses and allocates nothing.
namespace kinetra::human
{
// Applies the look-at, the position goals and the rotation goals of `pose` (whose root and goals
// are in the skeleton's space, as HumanPoseToSkeleton leaves its working pose). `global` must be the
// global form of `local` on entry; it is kept current only where the steps need it, so recompute it
// afterwards. `scratch` is a pose of the same skeleton, overwritten.
void SolveHumanIK(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local,
                  skeleton::SkeletonPose& global, skeleton::SkeletonPose& scratch);
// The turn about `pivot` that brings the point the look axis reaches from `origin` (the look runs
// along the negated `axis` rotated by `frame`, as far as the target) onto `target`, weighted
// towards the identity by `weight`. The identity when the target lies at the origin or the pivot.
math::float4 AimRotation(const math::float4& pivot, const math::float4& origin, const math::float4& frame,
                         const math::float4& axis, const math::float4& target, float weight);
// The node's bone frame from a rotation of the node, and back.
math::float4 BoneFrame(const Human& human, std::int32_t node, const math::float4& rotation);
math::float4 RotationFromBoneFrame(const Human& human, std::int32_t node, const math::float4& frame);
// The look-at target drawn back towards the forward direction `forward` (a unit vector from
// `origin`) by `clampWeight` (0 leaves it, 1 allows no more than a quarter turn of half angle less):
// the distance from the origin stays, the angle shrinks. A target at the origin stays where it is.
math::float4 ClampLookAtTarget(const math::float4& origin, const math::float4& forward, const math::float4& target,
                               float clampWeight);
// Gives the end bone of goal `goal` the global rotation `rotation` and moves its twist onto the
// middle bone of the chain, keeping the end bone's rotation.
void SetGoalEndRotation(const Human& human, const math::float4& rotation, std::uint32_t goal,
                        skeleton::SkeletonPose& local, skeleton::SkeletonPose& global,
                        skeleton::SkeletonPose& scratch);
} // namespace kinetra::human
