#pragma once

#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/RootMotion.h"

// A clip played on a humanoid: the sampled curves become a human pose whose body root moves the
// character (the root motion), while the pose keeps what the motion does not carry; the goals and
// the previous feet are expressed in the motion's frame, the target of target matching is found,
// a looping clip blends towards its start pose, and the result is mirrored when asked.
namespace kinetra::animation
{
// The body root and both feet at the input's previous time, for EvaluateHumanClip.
void EvaluateHumanPrevious(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                           ClipMemory& memory);
// Fills `pose` from `values` (every curve of the clip sampled at the input's time) and the output's
// delta, current motion, previous feet and target. Call EvaluateHumanPrevious first.
void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                       MotionOutput& output, human::HumanPose& pose, ClipMemory& memory);
// a x inverse(b).
math::xform XformMulInverse(const math::xform& a, const math::xform& b);
} // namespace kinetra::animation
