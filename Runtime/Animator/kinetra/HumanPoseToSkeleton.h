#pragma once

#include "Runtime/Animator/kinetra/Human.h"

#include <cstdint>

// A human pose turned into local and global poses of the human's skeleton: the root and the goals
// placed in avatar space, every body and finger muscle turned into its bone's local rotation, the
// hips placed so that the centre of mass and the body rotation land on the pose's root, and the
// limbs' twist spread over their bones afterwards. Every record belongs to the caller; nothing
// allocates.
namespace kinetra::human
{
// Builds the local pose `local` of `pose` (and the bone rotations of `second` when it is not null,
// whose goals are then taken too) under the root transform `root`. `working` receives the root and
// goals in avatar space and the muscles as applied. `global` is left as the global form of the
// local pose before the hips and node 0 were placed: recompute it when global transforms are needed.
void HumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* second, const math::xform& root,
                         HumanPose& working, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
// The muscles of an unmapped neck, chest or shoulder move onto their mapped neighbours.
void SpreadMissingBoneMuscles(const Human& human, HumanPose& pose);
// The local rotation of every mapped body bone but the hips, and of every mapped finger bone of the
// hands the human has.
void ApplyHumanMuscles(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local);
void ApplyBoneMuscles(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local, std::int32_t bone);
void ApplyHandMuscles(const Hand& hand, const skeleton::Skeleton& skeleton, const HandPose& handPose,
                      skeleton::SkeletonPose& local);

// Moves twist down each limb with the human's twist shares; `global` is scratch (recompute it after).
void DistributeTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
// Keeps `share` of the bone's twist (about its bone axis) on the bone and hands the rest to the
// child, whose rotation relative to the bone's parent stays. Writes the local rotations of the two
// bones; `global` holds them relative to the bone's parent afterwards.
void ShareTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global, std::int32_t bone,
                std::int32_t child, float share);
// Adds all of the child's twist to the bone's; the child keeps its swing and its rotation relative
// to the bone's parent. Twist moves in radians, so a child without twist limits (a hand, a foot)
// gives its twist too.
void GatherTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global, std::int32_t bone,
                 std::int32_t child);
// The twist of the node's local rotation about its bone axis, in radians and without the axes'
// signs or limits; 0 for a node without axes.
float BoneTwistAngle(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& local, std::int32_t node);
} // namespace kinetra::human
