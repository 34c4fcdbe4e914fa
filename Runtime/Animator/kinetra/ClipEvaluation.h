#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"

#include <cstdint>

// Playing a Clip: the per-clip cursor over its key stream, the value output, and the evaluation of
// all curves or of one curve at a time. Curve indices run over the streamed curves first, then the
// dense, then the constant ones. Evaluation allocates nothing.
namespace kinetra::animation
{
// The last key applied to one streamed curve: its block's time and cubic coefficients.
struct StreamedCurveCache
{
    float m_Time = 0.0f;
    float m_Coefficient3 = 0.0f;
    float m_Coefficient2 = 0.0f;
    float m_Coefficient1 = 0.0f;
    float m_Coefficient0 = 0.0f;
};

// The cursor: playing forward reads only the keys passed since the previous evaluation.
struct StreamedClipMemory
{
    StreamedCurveCache* m_Caches = nullptr; // one per streamed curve; null for none
    std::int32_t m_CurveCount = 0;
    float m_Time = 0.0f;              // minus infinity when new
    std::int32_t m_ReadOffset = 0;    // bytes into the key stream of the first block not applied
};

struct ClipMemory
{
    StreamedClipMemory m_Streamed;
    std::int32_t m_ConstantCount = 0;
};

// The values of every curve of a clip, in curve-index order.
struct ClipOutput
{
    float* m_Values = nullptr;
};

// `totalCurveCount` is S + D + C of the clip (GetClipCurveCount). The result belongs to the caller,
// freed with DestroyClipMemory on the same allocator; null when a block cannot be had.
ClipMemory* CreateClipMemory(const Clip& clip, std::int32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(std::int32_t valueCount, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Writes the values of all S + D + C curves at `time` to the output.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
// The value of curve `index` at `time` (streamed, then dense, then constant).
float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, std::uint32_t index);

// S + D + C: every curve of the clip.
std::uint32_t GetClipCurveCount(const Clip& clip);
} // namespace kinetra::animation
