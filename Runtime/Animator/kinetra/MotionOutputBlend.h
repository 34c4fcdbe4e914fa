#pragma once

#include "Runtime/Animator/kinetra/RootMotion.h"

#include <cstdint>

// Clearing, copying and blending MotionOutput records as clips and layers blend. Which transforms
// take part follows the root-motion flag, the human flag and the human pose mask: the delta and the
// gravity weight with root motion or a human root (mask bit 0); current, start and stop with root
// motion; the previous root and feet with a human whose leg muscles (bits 19 to 34) are all in the
// mask; the target with a human root.
namespace kinetra::animation
{
// The human pose mask's bits, as a 64-bit set over bit indices.
using HumanPoseMaskBits = std::uint64_t;
constexpr HumanPoseMaskBits kHumanPoseMaskRoot = 1ull << 0;
constexpr HumanPoseMaskBits kHumanPoseMaskLegs = ((1ull << 35) - 1) & ~((1ull << 19) - 1);

struct MotionOutputSelection
{
    bool rootMotion;
    bool human;
    HumanPoseMaskBits mask;
};

// Every transform the identity, gravity weight 0.
void MotionOutputClear(MotionOutput& output);
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, const MotionOutputSelection& selection);
// The weighted sum of `count` sources; a weight sum below 1 is filled with the identity rotation.
// Unselected transforms keep the reset values, zero rotations included.
void MotionOutputWeightedBlend(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                               std::uint32_t count, const MotionOutputSelection& selection);
// destination = destination composed with the source weighted by `weight`.
void MotionOutputAdditiveBlend(MotionOutput& destination, const MotionOutput& source, float weight,
                               const MotionOutputSelection& selection);
// Moves the destination towards the source by `weight` (a copy at 1 or more).
void MotionOutputOverrideBlend(MotionOutput& destination, const MotionOutput& source, float weight,
                               const MotionOutputSelection& selection);

// Composition and weighting of transforms as human poses blend them.
math::xform WeightXform(const math::xform& x, float weight);
} // namespace kinetra::animation
