#pragma once

#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"

#include <cstdint>
#include <string>

// What a clip muscle constant gives the runtime: its clip time, the motion, root and goal xforms
// from its humanoid curves, and a human pose from sampled values.
namespace kinetra::animation
{
// Positions in m_IndexArray (the humanoid curve index).
constexpr std::int32_t kMotionCurveStart = 0;
constexpr std::int32_t kRootCurveStart = 7;
constexpr std::int32_t kGoalCurveStart = 14;
constexpr std::int32_t kCurvesPerXform = 7;
constexpr std::int32_t kBodyMuscleCurveStart = 42;
constexpr std::int32_t kLeftHandCurveStart = 94;
constexpr std::int32_t kRightHandCurveStart = 114;

// The clip time (seconds) of a normalized time. `cycleOffset` is the constant's plus the state's.
// Writes the effective normalized time and the whole cycles (with the sign of the time, so a time
// just before the start reports -0).
float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop,
                      bool reverse, float& effectiveNormalizedTime, float& cycleCount);

math::xform EvaluateMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::xform EvaluateRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::xform EvaluateGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, std::int32_t goal);

// Fills the root, the goals' xforms and every muscle from sampled values (a ClipOutput's);
// the goals' scales and weights, the look-at and the hands' other fields are left as they are.
void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
// The same from each curve's start value.
void GetHumanPoseAtStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose);

std::uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

// Checks a constant read from outside before anything evaluates it: the key stream's blocks lie
// inside its words with curve indices below the streamed count, counts are not negative, the dense
// samples are frames times curves (with frames when there are curves) at a finite rate, the binding
// and the start and stop values have one entry per curve, and every humanoid curve index names a
// curve or is -1. False with the first fault described in `error`.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string& error);
} // namespace kinetra::animation
