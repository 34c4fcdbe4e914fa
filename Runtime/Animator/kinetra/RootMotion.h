#pragma once

#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/MathTypes.h"

#include <cstdint>

// Root motion: the movement of a clip's root between the previous and the current evaluation,
// with the clip's orientation offset, level, keep-original and loop-blend switches applied.
namespace kinetra::animation
{
// One clip's arguments for one evaluation, built by the caller.
struct ClipMuscleInput
{
    float m_Time = 0.0f;         // normalized time of the clip's state now
    float m_PreviousTime = 0.0f; // normalized time at the previous evaluation
    std::int32_t m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f; // the state's, added to the constant's
};

// Root motion and target transforms of a clip, a layer or an animator.
struct alignas(16) MotionOutput
{
    math::xform m_DX;             // previous to current, in the frame of the previous motion xform
    math::xform m_MotionX;        // at the current time
    math::xform m_MotionStartX;   // at the clip's start
    math::xform m_MotionStopX;    // at the clip's stop
    math::xform m_PrevRootX;      // body root at the previous time (humanoid)
    math::xform m_PrevLeftFootX;  // (humanoid)
    math::xform m_PrevRightFootX; // (humanoid)
    math::xform m_TargetX;        // target body part at the target time, relative to m_MotionX
    float m_GravityWeight = 0.0f;
};

// The motion xforms (previous, current, start, stop) of a clip after its switches, and the delta
// between the first two; humanoid evaluation feeds body-root xforms through the same steps.
struct RootMotionXforms
{
    math::xform previous;
    math::xform current;
    math::xform start;
    math::xform stop;
};
void ApplyRootMotionSettings(const ClipMuscleConstant& constant, RootMotionXforms& xforms);
math::xform ComputeRootMotionDelta(const ClipMuscleConstant& constant, const RootMotionXforms& xforms,
                                   float previousNormalizedTime, float currentNormalizedTime,
                                   const ClipMuscleInput& input);

// The vertical projection of a root xform: its translation with the rotation's yaw alone,
// normalise(0, q.y, 0, q.w), scale 1. A rotation without y and w projects to the identity.
math::xform MotionProjection(const math::xform& x);

// Fills delta, current, start and stop from the clip's motion curves and its start and stop
// xforms; a clip without motion curves gives identity delta and current and leaves the rest.
void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                               ClipMemory& memory);
} // namespace kinetra::animation
