#pragma once

#include "Runtime/Core/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Triangle k of a strip s is (s[k], s[k+1], s[k+2]) for even k and (s[k+1], s[k], s[k+2]) for odd
// k; a triangle with two equal indices is degenerate and draws nothing.

// Turns count / 3 triangles into one strip that keeps every triangle's winding; leftover indices
// are ignored and triangles with a repeated index are left out (they draw nothing). The result is
// emptied first and on success holds exactly the strip. False when count is below 3, when an edge
// is shared by three or more triangles, or without memory. The strip's storage has the label
// TempAlloc, whatever the array had before.
bool Stripify(const uint32_t* indices, size_t count, dynamic_array<uint32_t>& result);

// Number of non-degenerate triangles of a strip.
size_t CountStripTriangles(const uint16_t* strip, size_t count);
size_t CountStripTriangles(const uint32_t* strip, size_t count);

// Appends the strip's non-degenerate triangles to a growable array of 32-bit indices; when the
// array cannot grow it is left as it was.
void StripToTriangleList(const uint16_t* strip, size_t count, dynamic_array<uint32_t>& triangles);
void StripToTriangleList(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& triangles);

// Writes the strip's non-degenerate triangles to a buffer of 3 x CountStripTriangles indices.
void StripToTriangleList(const uint16_t* strip, size_t count, uint16_t* triangles);
