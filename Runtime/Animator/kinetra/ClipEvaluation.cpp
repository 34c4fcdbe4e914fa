/*
 * Samples an animation clip at a given time into a flat array of floats: streamed curves first,
 * then dense ones, then constants. Streamed curves are cubic pieces read through a cursor and a
 * per-curve cache in `ClipMemory`, so a sample depends on that state and changes it; dense curves
 * interpolate between two frames, and constants are copied. `CreateClipMemory` has to run before
 * either evaluation function, and one `ClipMemory` serves one clip. `EvaluateClip` writes the
 * whole array, while `EvaluateClipCurve` computes one entry by the same index order.
 */
#include "Runtime/Animator/kinetra/ClipEvaluation.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kinetra::animation
{
namespace
{
// A key block: its time and key count, then per key the curve index and c3, c2, c1, c0.
constexpr std::int32_t kBlockHeaderBytes = 8;
// Five 4-byte words, which the `k * 5` step in `SeekStreamedClip` has to match.
constexpr std::int32_t kKeyBytes = 20;

// Copies the bits unchanged, where a pointer cast would break the aliasing rules: 0x3F800000 gives
// 1.0.
float WordAsFloat(std::uint32_t word)
{
    float value;
    memcpy(&value, &word, sizeof value);
    return value;
}

// Moves the cursor to `time`, applying the keys of every block up to it. A block that does not
// fit in the stream's words stops the cursor where it is, as a later block would.
void SeekStreamedClip(const StreamedClip& stream, StreamedClipMemory& memory, float time)
{
    // The caches already hold the pieces for this time, so reading several curves at one time
    // costs a single seek.
    if (time == memory.m_Time)
        return;
    if (time < memory.m_Time)
    {
        // Blocks can only be applied forward, so an earlier time replays the stream from its first
        // block: going from 2.0 back to 1.0 applies again the blocks up to 1.0.
        memory.m_Time = -std::numeric_limits<float>::infinity();
        memory.m_ReadOffset = 0;
    }
    const std::uint32_t* words = stream.data.data();
    const std::int64_t totalBytes = std::int64_t{stream.data.size()} * 4;
    std::int64_t offset = memory.m_ReadOffset;
    while (offset + kBlockHeaderBytes <= totalBytes)
    {
        const std::uint32_t* block = words + offset / 4;
        const float blockTime = WordAsFloat(block[0]);
        // Stops at the first later block, which relies on blocks being stored in ascending time.
        // Written as a negation so that a NaN block time stops the loop too.
        if (!(blockTime <= time))
            break;
        const std::int32_t keyCount = static_cast<std::int32_t>(block[1]);
        // The 64-bit product keeps a huge key count from overflowing and slipping past the bound.
        // Two keys make a block of 8 + 2 * 20 = 48 bytes.
        if (keyCount < 0 || offset + kBlockHeaderBytes + std::int64_t{keyCount} * kKeyBytes > totalBytes)
            break;
        for (std::int32_t k = 0; k < keyCount; ++k)
        {
            const std::uint32_t* key = block + 2 + k * 5;
            const std::int32_t curve = static_cast<std::int32_t>(key[0]);
            // Keeps a bad curve index from writing outside the caches; the block's other keys
            // still apply.
            if (curve < 0 || curve >= memory.m_CurveCount)
                continue;
            memory.m_Caches[curve] = {blockTime, WordAsFloat(key[1]), WordAsFloat(key[2]), WordAsFloat(key[3]),
                                      WordAsFloat(key[4])};
        }
        offset += kBlockHeaderBytes + std::int64_t{keyCount} * kKeyBytes;
    }
    // Stores the requested time, not the last block's, so the next call can tell whether it moves
    // forward or back. The offset points at the first block not yet applied.
    memory.m_Time = time;
    memory.m_ReadOffset = static_cast<std::int32_t>(offset);
}

// The cubic runs on the time since the key, not on clip time. A key at 1.0 with c3 = c2 = 0, c1 =
// 2 and c0 = 5 gives 2 * 0.5 + 5 = 6 at time 1.5.
float EvaluateCache(const StreamedCurveCache& cache, float time)
{
    const float d = time - cache.m_Time;
    return ((cache.m_Coefficient3 * d + cache.m_Coefficient2) * d + cache.m_Coefficient1) * d + cache.m_Coefficient0;
}

void SampleStreamedClip(const StreamedClip& stream, StreamedClipMemory& memory, float time, float* destination)
{
    SeekStreamedClip(stream, memory, time);
    const std::int32_t count = memory.m_CurveCount;
    std::int32_t j = 0;
    // Four curves a lane; the same single-precision operations as the one-by-one rest.
    const __m128 t = _mm_set1_ps(time);
    for (; j + 4 <= count; j += 4)
    {
        const StreamedCurveCache* c = memory.m_Caches + j;
        const __m128 d = _mm_sub_ps(t, _mm_setr_ps(c[0].m_Time, c[1].m_Time, c[2].m_Time, c[3].m_Time));
        __m128 v = _mm_setr_ps(c[0].m_Coefficient3, c[1].m_Coefficient3, c[2].m_Coefficient3, c[3].m_Coefficient3);
        v = _mm_add_ps(_mm_mul_ps(v, d), _mm_setr_ps(c[0].m_Coefficient2, c[1].m_Coefficient2, c[2].m_Coefficient2,
                                                     c[3].m_Coefficient2));
        v = _mm_add_ps(_mm_mul_ps(v, d), _mm_setr_ps(c[0].m_Coefficient1, c[1].m_Coefficient1, c[2].m_Coefficient1,
                                                     c[3].m_Coefficient1));
        v = _mm_add_ps(_mm_mul_ps(v, d), _mm_setr_ps(c[0].m_Coefficient0, c[1].m_Coefficient0, c[2].m_Coefficient0,
                                                     c[3].m_Coefficient0));
        // An unaligned store, as `destination` is not required to lie on a 16-byte boundary.
        _mm_storeu_ps(destination + j, v);
    }
    // Takes the zero to three curves left over: with 6 curves, the loop above does 0 to 3 and this
    // one 4 and 5.
    for (; j < count; ++j)
        destination[j] = EvaluateCache(memory.m_Caches[j], time);
}

struct DenseFrames
{
    const float* a;
    const float* b;
    float fraction;
};

// Finds the two sample rows around `time` and the fraction between them; the clip needs at least
// one frame. With begin time 0 and rate 30, time 0.55 gives x = 16.5, so rows 16 and 17 and
// fraction 0.5.
DenseFrames DenseClipFrames(const DenseClip& dense, float time)
{
    const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole;
    const float fraction = std::modf(x, &whole);
    // Times far outside the clip convert to the nearest representable frame before clamping.
    const float bounded = std::clamp(whole, -2147483520.0f, 2147483520.0f);
    // Converting a NaN or an out-of-range float to an integer is undefined, hence the clamp and
    // the NaN test before the cast.
    const std::int32_t i = std::isnan(bounded) ? 0 : static_cast<std::int32_t>(bounded);
    const std::int32_t last = dense.m_FrameCount - 1;
    const std::int32_t a = std::min(std::max(i, 0), last);
    // Past the last frame both rows are the same, so the fraction has no effect and the last value
    // holds: with 10 frames, x = 12.25 gives a = b = 9.
    const std::int32_t b = std::min(std::max(i < std::numeric_limits<std::int32_t>::max() ? i + 1 : i, 0), last);
    const float* samples = dense.m_SampleArray.data();
    // Samples are stored frame by frame, one float per curve, so a row starts at frame * curve
    // count; the product is taken in 64 bits.
    return {samples + std::int64_t{a} * dense.m_CurveCount, samples + std::int64_t{b} * dense.m_CurveCount, fraction};
}

void SampleDenseClip(const DenseClip& dense, float time, float* destination)
{
    const DenseFrames frames = DenseClipFrames(dense, time);
    for (std::uint32_t j = 0; j < dense.m_CurveCount; ++j)
        destination[j] = frames.a[j] + (frames.b[j] - frames.a[j]) * frames.fraction;
}
} // namespace

ClipMemory* CreateClipMemory(const Clip& clip, std::int32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = memory::Construct<ClipMemory>(allocator, alignof(ClipMemory));
    if (memory == nullptr)
        return nullptr;
    const std::uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (streamed != 0)
    {
        // Cleared, so a curve read before its first key reads 0 rather than old heap bytes.
        memory->m_Streamed.m_Caches =
            memory::ConstructArray<StreamedCurveCache>(allocator, streamed, memory::kDefaultAlignment);
        if (memory->m_Streamed.m_Caches == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
    }
    memory->m_Streamed.m_CurveCount = static_cast<std::int32_t>(streamed);
    // Earlier than any finite time, so the first seek goes forward from offset 0.
    memory->m_Streamed.m_Time = -std::numeric_limits<float>::infinity();
    memory->m_Streamed.m_ReadOffset = 0;
    // Constants are what remains of the total: 10 curves with 4 streamed and 3 dense leave 3.
    // `EvaluateClip` copies this many, so the total must not claim more constants than the clip
    // stores.
    memory->m_ConstantCount =
        totalCurveCount - static_cast<std::int32_t>(streamed) - static_cast<std::int32_t>(clip.m_DenseClip.m_CurveCount);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The caches go first, because their pointer is read from the record freed next.
    allocator.Deallocate(memory->m_Streamed.m_Caches);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(std::int32_t valueCount, memory::Allocator& allocator)
{
    ClipOutput* output = memory::Construct<ClipOutput>(allocator, alignof(ClipOutput));
    // A count of zero or less still yields a record, just without a value array; null means that
    // an allocation failed.
    if (output == nullptr || valueCount <= 0)
        return output;
    output->m_Values = memory::ConstructArray<float>(allocator, static_cast<std::uint32_t>(valueCount),
                                                     memory::kDefaultAlignment);
    if (output->m_Values == nullptr)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

// `output` must have room for the streamed, dense and constant counts together, as nothing here
// checks its size.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* p = output.m_Values;
    if (clip.m_StreamedClip.curveCount != 0)
    {
        SampleStreamedClip(clip.m_StreamedClip, memory.m_Streamed, time, p);
        p += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        SampleDenseClip(clip.m_DenseClip, time, p);
        p += clip.m_DenseClip.m_CurveCount;
    }
    if (memory.m_ConstantCount > 0)
        memcpy(p, clip.m_ConstantClip.data.data(), std::size_t(memory.m_ConstantCount) * sizeof(float));
}

// `index` must be below `GetClipCurveCount`. With 4 streamed and 3 dense curves, index 5 is dense
// curve 1 and index 8 is constant 1. A streamed index moves the shared cursor for all streamed
// curves, not just this one.
float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, std::uint32_t index)
{
    const std::uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (index < streamed)
    {
        SeekStreamedClip(clip.m_StreamedClip, memory.m_Streamed, time);
        return EvaluateCache(memory.m_Streamed.m_Caches[index], time);
    }
    const std::uint32_t dense = index - streamed;
    if (dense < clip.m_DenseClip.m_CurveCount)
    {
        const DenseFrames frames = DenseClipFrames(clip.m_DenseClip, time);
        return frames.a[dense] + (frames.b[dense] - frames.a[dense]) * frames.fraction;
    }
    return clip.m_ConstantClip.data[dense - clip.m_DenseClip.m_CurveCount];
}

// Counts the constants the clip actually stores, so passing this result to `CreateClipMemory`
// makes `m_ConstantCount` match them.
std::uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.data.size();
}
} // namespace kinetra::animation
