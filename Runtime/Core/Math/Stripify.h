#pragma once

#include "Runtime/Core/LabelAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Triangle k of a strip s is (s[k], s[k+1], s[k+2]) for even k and (s[k+1], s[k], s[k+2]) for odd
// k; a triangle with two equal indices is degenerate and draws nothing.

using StripIndexArray = std::vector<uint32_t, LabelAllocator<uint32_t, kMemTempAlloc>>;

// Turns count / 3 triangles into one strip that keeps every triangle's winding; leftover indices
// are ignored and triangles with a repeated index are left out (they draw nothing). The result is
// emptied first and on success holds exactly the strip. False when count is below 3, when an edge
// is shared by three or more triangles, or without memory.
bool Stripify(const uint32_t* indices, size_t count, StripIndexArray& result);

// Number of non-degenerate triangles of a strip.
size_t CountStripTriangles(const uint16_t* strip, size_t count);
size_t CountStripTriangles(const uint32_t* strip, size_t count);

namespace StripDetail
{
template <typename Index, typename Out>
Out* WriteStripTriangles(const Index* strip, size_t count, Out* out)
{
    for (size_t k = 0; k + 2 < count; ++k)
    {
        const Index a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a == b || a == c || b == c)
            continue;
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

template <typename Index, class IndexArray>
void AppendStripTriangles(const Index* strip, size_t count, IndexArray& triangles)
{
    const size_t oldSize = triangles.size();
    triangles.resize(oldSize + 3 * CountStripTriangles(strip, count));
    WriteStripTriangles(strip, count, triangles.data() + oldSize);
}
} // namespace StripDetail

// Appends the strip's non-degenerate triangles to a growable array of 32-bit indices.
template <class IndexArray>
void StripToTriangleList(const uint16_t* strip, size_t count, IndexArray& triangles)
    requires requires(IndexArray a) { a.resize(size_t()); *a.data() = uint32_t(); }
{
    StripDetail::AppendStripTriangles(strip, count, triangles);
}

template <class IndexArray>
void StripToTriangleList(const uint32_t* strip, size_t count, IndexArray& triangles)
    requires requires(IndexArray a) { a.resize(size_t()); *a.data() = uint32_t(); }
{
    StripDetail::AppendStripTriangles(strip, count, triangles);
}

// Writes the strip's non-degenerate triangles to a buffer of 3 x CountStripTriangles indices.
void StripToTriangleList(const uint16_t* strip, size_t count, uint16_t* triangles);
