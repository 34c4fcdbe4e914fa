/*
 * Converts between triangle lists and strips. Stripify drops degenerate triangles, lets
 * TriangleStripBuilder make the strip and hands it over only when complete. The other direction
 * walks the strip with a window of three indices, first counting the real triangles and then
 * writing them. Counting and writing must apply the same degenerate test, because the count sizes
 * the buffer that the writer fills without a bounds check.
 */
#include "Runtime/Core/Math/Stripify.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/TriangleStripBuilder.h"

#include <memory>
#include <new>

namespace
{
template <typename Index, typename Out>
Out* WriteStripTriangles(const Index* strip, size_t count, Out* out)
{
    // Adding to k instead of subtracting from count keeps strips of fewer than three indices from
    // wrapping round; they give nothing.
    for (size_t k = 0; k + 2 < count; ++k)
    {
        const Index a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a == b || a == c || b == c)
            continue;
        // The parity is that of the position in the strip, and skipped triangles count too. Strip
        // 5 5 6 7 skips k = 0 and writes 6 5 7 for k = 1.
        if (k & 1)
        {
            *out++ = b;
            *out++ = a;
        }
        else
        {
            *out++ = a;
            *out++ = b;
        }
        *out++ = c;
    }
    return out;
}

template <typename Index>
size_t CountNonDegenerate(const Index* strip, size_t count)
{
    size_t triangles = 0;
    for (size_t k = 0; k + 2 < count; ++k)
    {
        const Index a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}
template <typename Index>
void AppendStripTriangles(const Index* strip, size_t count, dynamic_array<uint32_t>& triangles)
{
    const size_t oldSize = triangles.size();
    // The array grows once to the exact size; the new elements are unset until the writer fills
    // them all.
    if (!triangles.resize_uninitialized(oldSize + 3 * CountNonDegenerate(strip, count)))
        return;
    WriteStripTriangles(strip, count, triangles.data() + oldSize);
}
} // namespace

size_t CountStripTriangles(const uint16_t* strip, size_t count) { return CountNonDegenerate(strip, count); }
size_t CountStripTriangles(const uint32_t* strip, size_t count) { return CountNonDegenerate(strip, count); }

void StripToTriangleList(const uint16_t* strip, size_t count, uint16_t* triangles)
{
    WriteStripTriangles(strip, count, triangles);
}

void StripToTriangleList(const uint16_t* strip, size_t count, dynamic_array<uint32_t>& triangles)
{
    AppendStripTriangles(strip, count, triangles);
}

void StripToTriangleList(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& triangles)
{
    AppendStripTriangles(strip, count, triangles);
}

bool Stripify(const uint32_t* indices, size_t count, dynamic_array<uint32_t>& result)
{
    // Clearing first means every failure below leaves an empty result.
    result.clear();
    if (count < 3)
        return false;
    const size_t inputFaces = count / 3;

    size_t faceCount = 0;
    for (size_t f = 0; f < inputFaces; ++f)
    {
        const uint32_t* t = indices + f * 3;
        if (t[0] != t[1] && t[0] != t[2] && t[1] != t[2])
            ++faceCount;
    }
    // Triangles with a repeated index draw nothing and have no edges to link; strip the rest.
    std::unique_ptr<uint32_t[]> kept;
    const uint32_t* faces = indices;
    if (faceCount != inputFaces)
    {
        kept.reset(new (std::nothrow) uint32_t[faceCount * 3 + 1]);
        VORTA_FAIL_COND_V(kept == nullptr, false, "Stripify: out of memory for %zu triangles",
                          faceCount);
        uint32_t* out = kept.get();
        for (size_t f = 0; f < inputFaces; ++f)
        {
            const uint32_t* t = indices + f * 3;
            if (t[0] != t[1] && t[0] != t[2] && t[1] != t[2])
            {
                *out++ = t[0];
                *out++ = t[1];
                *out++ = t[2];
            }
        }
        faces = kept.get();
    }
    // Input with nothing but degenerate triangles succeeds with an empty strip.
    if (faceCount == 0)
        return true;

    TriangleStripBuilder builder;
    if (!builder.Init(faces, faceCount) || !builder.Compute())
        return false;

    // The strip is copied because the builder owns its buffer; swapping only after a full copy
    // keeps a partial strip out of result.
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    if (!strip.assign(builder.GetStrip(), builder.GetStrip() + builder.GetStripLength()))
        return false;
    result.swap(strip);
    return true;
}
