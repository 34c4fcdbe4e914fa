/*
 * Turns a clip's root xforms into the movement between two evaluations. The generic path maps both
 * input times to clip times, samples the motion curves there, applies the clip's switches to the
 * previous, current, start and stop xforms together, and only then takes the delta. That order
 * matters, since the delta of a looping clip is pieced together from all four and they must share
 * one reference. The switches and the delta are separate functions so that xforms from another
 * source can take the same steps.
 */
#include "Runtime/Animator/kinetra/RootMotion.h"

#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra::animation
{
using math::float4;
using math::xform;

namespace
{
constexpr float kHalfTurnLimit = 1.5707954f; // just below a quarter turn: tan stays finite
constexpr float kOffsetDegreesToRadians = 0.017453292f;
} // namespace

xform MotionProjection(const xform& x)
{
    xform result;
    result.t = x.t;
    result.q = math::Normalize(float4{0.0f, x.q.y, 0.0f, x.q.w});
    return result;
}

void ApplyRootMotionSettings(const ClipMuscleConstant& constant, RootMotionXforms& xforms)
{
    xform* all[] = {&xforms.previous, &xforms.current, &xforms.start, &xforms.stop};
    for (xform* x : all)
        *x = MotionProjection(*x);

    // A copy, because the loop rewrites xforms.start before it reaches stop; through a reference,
    // stop would be measured from an already zeroed start.
    const xform original = xforms.start;
    for (xform* x : all)
    {
        if (constant.m_KeepOriginalPositionY)
            x->t.y -= original.t.y;
        if (constant.m_KeepOriginalPositionXZ)
        {
            x->t.x -= original.t.x;
            x->t.z -= original.t.z;
        }
        // Every rotation here is pure yaw after the projection, so this subtracts the start's yaw
        // and leaves the start itself at the identity.
        if (constant.m_KeepOriginalOrientation)
            x->q = math::QuatMul(math::QuatConj(original.q), x->q);
    }

    // Half the offset angle, as quaternions need. Offsets beyond half a turn either way are held
    // just short of it.
    const float half = std::clamp(constant.m_OrientationOffsetY * kOffsetDegreesToRadians * 0.5f, -kHalfTurnLimit,
                                  kHalfTurnLimit);
    // Normalising (0, tan h, 0, 1) gives (0, sin h, 0, cos h). An offset of 90 degrees has tan h =
    // 1 and becomes (0, 0.7071, 0, 0.7071).
    const float4 offset = math::Normalize(float4{0.0f, std::tan(half), 0.0f, 1.0f});
    for (xform* x : all)
    {
        x->q = math::QuatMul(offset, x->q);
        x->t.y += constant.m_Level;
    }

    // A reference is enough here, since the loop below leaves start out. Each blended component
    // takes the start's value and so shows no movement.
    const xform& start = xforms.start;
    for (xform* x : {&xforms.previous, &xforms.current, &xforms.stop})
    {
        if (constant.m_LoopBlendOrientation)
            x->q = start.q;
        if (constant.m_LoopBlendPositionY)
            x->t.y = start.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x->t.x = start.t.x;
            x->t.z = start.t.z;
        }
    }
}

xform ComputeRootMotionDelta(const ClipMuscleConstant& constant, const RootMotionXforms& xforms,
                             float previousNormalizedTime, float currentNormalizedTime, const ClipMuscleInput& input)
{
    const xform& p = xforms.previous;
    const xform& c = xforms.current;
    xform delta;
    if (constant.m_LoopTime)
    {
        // A jump of more than half the clip is read as a wrap. From 0.9 to 0.1 the step is -0.8,
        // so the delta runs from previous to stop and on from start to current; from 0.1 to 0.9 it
        // runs the other way round.
        const float step = currentNormalizedTime - previousNormalizedTime;
        if (std::fabs(step) <= 0.5f)
        {
            if (currentNormalizedTime != previousNormalizedTime)
                delta = math::Relative(p, c);
        }
        else if (currentNormalizedTime < previousNormalizedTime) // wrapped forward past the stop
            delta = math::Compose(math::Relative(p, xforms.stop), math::Relative(xforms.start, c));
        else // wrapped backward past the start
            delta = math::Compose(math::Relative(p, xforms.start), math::Relative(xforms.stop, c));
    }
    else if (input.m_Time != input.m_PreviousTime)
        delta = math::Relative(p, c);

    // The delta keeps its yaw alone, with w >= 0.
    const float w = delta.q.w != 0.0f ? delta.q.w : 1e-6f;
    // Dividing by w folds q and -q, which are the same rotation, into one: y = -0.6, w = -0.8
    // gives 0.75 and normalises to y = 0.6, w = 0.8.
    delta.q = math::Normalize(float4{0.0f, delta.q.y / w, 0.0f, 1.0f});
    if (constant.m_LoopBlendPositionY)
        delta.t.y = 0.0f;
    if (constant.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0.0f;
        delta.t.z = 0.0f;
    }
    if (constant.m_LoopBlendOrientation)
        delta.q = math::Identity();
    return delta;
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                               ClipMemory& memory)
{
    // Reset before the early return, so that a clip without motion curves does not keep the
    // previous evaluation's movement in output.
    output.m_DX = xform{};
    output.m_MotionX = xform{};
    if (constant.m_IndexArray[kMotionCurveStart] == -1)
        return;

    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    float previousU = 0.0f, currentU = 0.0f, cycles = 0.0f;
    // The returned clip time drives the curves, while previousU receives the normalized time that
    // the wrap test in ComputeRootMotionDelta compares.
    const float previousTime = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime,
                                               cycleOffset, constant.m_LoopTime, input.m_Reverse, previousU, cycles);
    const float currentTime = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                              constant.m_LoopTime, input.m_Reverse, currentU, cycles);

    // Braced initialisers run left to right, so the previous time is evaluated through memory
    // before the current one.
    RootMotionXforms xforms{EvaluateMotionX(constant, memory, previousTime),
                            EvaluateMotionX(constant, memory, currentTime), constant.m_MotionStartX,
                            constant.m_MotionStopX};
    ApplyRootMotionSettings(constant, xforms);
    output.m_MotionX = xforms.current;
    output.m_MotionStartX = xforms.start;
    output.m_MotionStopX = xforms.stop;
    output.m_DX = ComputeRootMotionDelta(constant, xforms, previousU, currentU, input);
}
} // namespace kinetra::animation
