#pragma once

#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/MotionOutputBlend.h"

#include <cstdint>

// Humanoid poses combined in muscle space: clear, copy, add, subtract, weight, mirror and blend.
// The operations touch the root and goal transforms and the body and hand muscles (the parts the
// human pose mask names); the look-at fields, the goal weights and the hand poses' other fields of
// a destination stay as they were. All work on caller-owned records and allocate nothing.
namespace kinetra::human
{
using animation::HumanPoseMaskBits;

// Root and goals to the identity, every muscle to 0.
void ClearHumanPose(HumanPose& pose);
// The muscles and, unless `musclesOnly`, the root and goal transforms.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// What the mask selects from the source; the rest is reset (identity transforms, zero muscles).
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, HumanPoseMaskBits mask);
// Goals and root composed a ∘ b, muscles added.
void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// a relative to b: goals and root seen from b (unit scale), muscles subtracted.
void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// Transforms weighted towards the identity, muscles scaled.
void WeightHumanPose(HumanPose& destination, const HumanPose& source, float weight);
// Left for right in place; applying it twice restores the pose bit for bit.
void MirrorHumanPose(HumanPose& pose);
// One transform reflected as MirrorHumanPose reflects the root, and a goal transform as it reflects
// goal `goal` (after the exchange: the reflected left foot is the right foot's goal).
math::xform MirrorHumanRootX(const math::xform& x);
math::xform MirrorHumanGoalX(const math::xform& x, std::uint32_t goal);
// The weighted sum of `count` poses, rotations sign-aligned and a weight sum below 1 filled with
// the identity rotation; translations and muscles are not divided by the weight sum.
void BlendHumanPoses(HumanPose& destination, const HumanPose* poses, const float* weights, std::uint32_t count);
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights, std::uint32_t count);
// Moves the masked parts of the destination towards the source by `weight` (a copy at 1 or more,
// nothing at 0 or below).
void BlendHumanPoseOver(HumanPose& destination, const HumanPose& source, float weight, HumanPoseMaskBits mask);
// Adds the source weighted by `weight` onto the masked parts of the destination.
void BlendHumanPoseAdditive(HumanPose& destination, const HumanPose& source, float weight, HumanPoseMaskBits mask);
} // namespace kinetra::human
