#include "Runtime/Core/Math/Stripify.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/TriangleStripBuilder.h"

#include <memory>
#include <new>

namespace
{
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
} // namespace

size_t CountStripTriangles(const uint16_t* strip, size_t count) { return CountNonDegenerate(strip, count); }
size_t CountStripTriangles(const uint32_t* strip, size_t count) { return CountNonDegenerate(strip, count); }

void StripToTriangleList(const uint16_t* strip, size_t count, uint16_t* triangles)
{
    StripDetail::WriteStripTriangles(strip, count, triangles);
}

bool Stripify(const uint32_t* indices, size_t count, StripIndexArray& result)
{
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
    if (faceCount == 0)
        return true;

    TriangleStripBuilder builder;
    if (!builder.Init(faces, faceCount) || !builder.Compute())
        return false;

    try
    {
        StripIndexArray strip;
        strip.reserve(builder.GetStripLength());
        strip.assign(builder.GetStrip(), builder.GetStrip() + builder.GetStripLength());
        result.swap(strip);
    }
    catch (const std::bad_alloc&)
    {
        VORTA_ERROR("Stripify: out of memory for a strip of %zu indices", builder.GetStripLength());
        return false;
    }
    return true;
}
