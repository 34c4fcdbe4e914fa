#pragma once

#include <cstdint>

// Index strips of a terrain patch: a 17 x 17 vertex grid whose vertex (x, z) has index 17x + z,
// the order the height map writes a patch's vertices in.
//
// Edge mask bits: 0 the -x side, 1 the +x side, 2 the +z side, 3 the -z side. A set bit draws that
// side at full resolution; a clear bit stitches it to a neighbour one level coarser, so the side
// uses only its vertices 0, 2, ..., 16 and meets the coarser patch without a crack.

constexpr int kPatchIndexMaskCount = 16;

// The triangle list of a mask's low four bits, every triangle clockwise seen from +y, covering
// the 16 x 16 cells once: 512 triangles, 8 fewer per stitched side. The caller owns the array
// (kMemTerrain) and frees it with FreeWithLabel; null when no memory is left.
uint32_t* BuildPatchIndexList(int mask, int& count);

// The one triangle strip of a mask's low four bits, built on first request and kept, shared by
// every terrain, until the process ends. Count 0 (and null) when no single strip could be made.
// Main thread only.
const uint16_t* GetPatchIndices(int mask, int& count);
