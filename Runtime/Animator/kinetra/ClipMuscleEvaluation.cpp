/*
 * Turns a clip's curves into humanoid data and checks the clip constant beforehand. Both
 * evaluation paths go through m_IndexArray: the xform functions sample seven curves directly from
 * the clip, while the pose functions read values that are already sampled, or the stored start
 * values. ComputeClipTime supplies the clip time for the sampling path. The evaluators follow
 * references and indices without checking them, so a constant from outside must pass
 * ValidateClipMuscleConstant first.
 */
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kinetra::animation
{
namespace
{
// Samples the seven curves from position `first` on: three of translation, then four of rotation.
// Every read goes through the same cursor in `memory`, so that memory must belong to this
// constant's clip.
math::xform EvaluateCurveX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime,
                           std::int32_t first)
{
    const Clip& clip = *constant.m_Clip.Get();
    // Curves that are absent keep these lanes, which make a zero translation and the identity
    // rotation (w = 1).
    float lanes[kCurvesPerXform] = {0, 0, 0, 0, 0, 0, 1};
    for (std::int32_t k = 0; k < kCurvesPerXform; ++k)
    {
        const std::int32_t index = constant.m_IndexArray[static_cast<std::uint32_t>(first + k)];
        if (index != -1)
            lanes[k] = EvaluateClipCurve(clip, clipTime, memory, static_cast<std::uint32_t>(index));
    }
    math::xform x;
    x.t = math::float4{lanes[0], lanes[1], lanes[2], 0.0f};
    // The four components are sampled independently, so the result is generally not of unit length
    // until normalized.
    x.q = math::Normalize(math::float4{lanes[3], lanes[4], lanes[5], lanes[6]});
    return x;
}

// Reads a humanoid curve's value through the index array; 0 (or `missing`) when it has no curve.
template <typename Read>
void FillHumanPose(const ClipMuscleConstant& constant, Read read, human::HumanPose& pose)
{
    // `missing` applies only when the index is -1; a curve that exists and reads 0 stays 0.
    auto value = [&](std::int32_t position, float missing = 0.0f) {
        const std::int32_t index = constant.m_IndexArray[static_cast<std::uint32_t>(position)];
        return index == -1 ? missing : read(index);
    };
    auto xformAt = [&](std::int32_t first, math::xform& x) {
        x.t = math::float4{value(first), value(first + 1), value(first + 2), 0.0f};
        // A missing w reads as 1, so a rotation without any curves normalizes to the identity
        // instead of having zero length.
        x.q = math::Normalize(math::float4{value(first + 3), value(first + 4), value(first + 5), value(first + 6, 1.0f)});
    };
    xformAt(kRootCurveStart, pose.m_RootX);
    // No curve carries a scale, so the root's is set to one here.
    pose.m_RootX.s = math::float4{1.0f, 1.0f, 1.0f, 1.0f};
    // Goal 2, for example, starts at position 14 + 7 * 2 = 28.
    for (std::uint32_t goal = 0; goal < human::HumanPose::kGoalCount; ++goal)
        xformAt(kGoalCurveStart + kCurvesPerXform * std::int32_t(goal), pose.m_GoalArray[goal].m_X);
    for (std::int32_t i = 0; i < std::int32_t(human::HumanPose::kDoFCount); ++i)
        pose.m_DoFArray[std::uint32_t(i)] = value(kBodyMuscleCurveStart + i);
    for (std::int32_t i = 0; i < std::int32_t(human::HandPose::kDoFCount); ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[std::uint32_t(i)] = value(kLeftHandCurveStart + i);
        pose.m_RightHandPose.m_DoFArray[std::uint32_t(i)] = value(kRightHandCurveStart + i);
    }
}

// Always returns false, so a check can report and leave in one statement. The numbers arrive as
// long long, which is why every format uses %lld; a format with fewer placeholders ignores the
// surplus. Text beyond 255 characters is cut off.
bool Fail(std::string& error, const char* format, long long a, long long b = 0)
{
    char text[256];
    snprintf(text, sizeof text, format, a, b);
    error = text;
    return false;
}

// Walks the stream block by block, checking that each piece fits before reading it. An empty
// stream passes.
bool ValidateStream(const StreamedClip& stream, std::string& error)
{
    // The byte count is taken in 64 bits, since the word count times four can exceed 32.
    const std::int64_t totalBytes = std::int64_t{stream.data.size()} * 4;
    std::int64_t offset = 0;
    const std::uint32_t* words = stream.data.data();
    while (offset < totalBytes)
    {
        if (offset + 8 > totalBytes)
            return Fail(error, "its key block at byte %lld has no room for its header (the stream holds %lld bytes)",
                        offset, totalBytes);
        const std::int32_t keys = static_cast<std::int32_t>(words[offset / 4 + 1]);
        if (keys < 0)
            return Fail(error, "its key block at byte %lld counts %lld keys", offset, keys);
        // Two keys at offset 0 end at byte 8 + 2 * 20 = 48. This must precede the key loop, which
        // reads all of those words.
        if (offset + 8 + std::int64_t{keys} * 20 > totalBytes)
            return Fail(error, "its key block at byte %lld runs past the stream's end with %lld keys", offset, keys);
        for (std::int32_t k = 0; k < keys; ++k)
        {
            // For the block at byte 48, the curve index of key 1 is word 12 + 2 + 5 = 19.
            const std::int32_t curve = static_cast<std::int32_t>(words[offset / 4 + 2 + std::int64_t{k} * 5]);
            if (curve < 0 || std::uint32_t(curve) >= stream.curveCount)
                return Fail(error, "a key at byte %lld names curve %lld", offset, curve);
        }
        // Advances by at least the 8-byte header, so even blocks without keys bring the walk to
        // its end.
        offset += 8 + std::int64_t{keys} * 20;
    }
    return true;
}
} // namespace

float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop,
                      bool reverse, float& effectiveNormalizedTime, float& cycleCount)
{
    float whole;
    // Looping over 1 s to 3 s, a time of 2.0 with an offset of 0.25 gives 2 cycles and a fraction
    // of 0.25, hence a clip time of 1.5 s.
    const float fraction = std::modf(normalizedTime + cycleOffset, &whole);
    cycleCount = whole;
    float u = loop ? fraction : std::min(1.0f, std::max(0.0f, normalizedTime));
    // Mirrors the position within the clip: 0.25 becomes 0.75, and the reported effective time is
    // the mirrored one.
    if (reverse)
        u = 1.0f - u;
    effectiveNormalizedTime = u;
    return startTime + u * (stopTime - startTime);
}

math::xform EvaluateMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime)
{
    return EvaluateCurveX(constant, memory, clipTime, kMotionCurveStart);
}

math::xform EvaluateRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime)
{
    return EvaluateCurveX(constant, memory, clipTime, kRootCurveStart);
}

math::xform EvaluateGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, std::int32_t goal)
{
    return EvaluateCurveX(constant, memory, clipTime, kGoalCurveStart + kCurvesPerXform * goal);
}

void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    // `values` must be in curve-index order and reach every index that m_IndexArray names.
    FillHumanPose(constant, [values](std::int32_t index) { return values[index]; }, pose);
}

void GetHumanPoseAtStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose)
{
    FillHumanPose(constant, [deltas](std::int32_t index) { return deltas[index].m_Start; }, pose);
}

std::uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0 : GetClipCurveCount(*constant.m_Clip.Get());
}

bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string& error)
{
    if (constant.m_Clip.IsNull())
    {
        error = "it has no clip record";
        return false;
    }
    const Clip& clip = *constant.m_Clip.Get();
    if (!ValidateStream(clip.m_StreamedClip, error))
        return false;
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_FrameCount < 0)
        return Fail(error, "its dense clip counts %lld frames", dense.m_FrameCount);
    if (dense.m_CurveCount != 0 && dense.m_FrameCount == 0)
        return Fail(error, "its dense clip has %lld curves but no frames", dense.m_CurveCount);
    // The product is taken in 64 bits so it cannot wrap to a matching size; the frame count is
    // already known not to be negative.
    if (std::uint64_t{dense.m_SampleArray.size()} != std::uint64_t(dense.m_FrameCount) * dense.m_CurveCount)
        return Fail(error, "its dense clip holds %lld samples for %lld frames", dense.m_SampleArray.size(),
                    dense.m_FrameCount);
    if (!std::isfinite(dense.m_SampleRate))
        return Fail(error, "its dense clip's sample rate is not a finite number", 0);
    const std::uint64_t curves =
        std::uint64_t{clip.m_StreamedClip.curveCount} + dense.m_CurveCount + clip.m_ConstantClip.data.size();
    // Curve indices are held as signed 32-bit numbers, so the total must fit in one.
    if (curves > 0x7FFFFFFFu)
        return Fail(error, "it counts %lld curves", static_cast<long long>(curves));
    const std::uint64_t bindings = clip.m_Binding.IsNull() ? 0 : clip.m_Binding.Get()->m_ValueArray.size();
    if (bindings != curves)
        return Fail(error, "its binding names %lld values for %lld curves", static_cast<long long>(bindings),
                    static_cast<long long>(curves));
    if (constant.m_ValueArrayDelta.size() != curves)
        return Fail(error, "it holds %lld start and stop values for %lld curves", constant.m_ValueArrayDelta.size(),
                    static_cast<long long>(curves));
    for (std::uint32_t p = 0; p < ClipMuscleConstant::kIndexCount; ++p)
    {
        const std::int32_t index = constant.m_IndexArray[p];
        // The comparison with -1 comes first, so the cast to unsigned is applied to non-negative
        // indices only.
        if (index < -1 || (index >= 0 && std::uint64_t(index) >= curves))
            return Fail(error, "its humanoid curve %lld names curve %lld", p, index);
    }
    return true;
}
} // namespace kinetra::animation
