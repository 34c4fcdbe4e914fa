#pragma once

#include "Runtime/GraphicsDevice/GfxDevice.h"

#include <cstdint>

constexpr int kMaxTextureCombinerStages = 8;


// The combiner words of a pass's texture stages.
struct GfxTextureCombiners
{
    int stageCount = 0;
    uint32_t colorCombiners[kMaxTextureCombinerStages] = {};
    uint32_t alphaCombiners[kMaxTextureCombinerStages] = {};
};

// Immediate-mode primitive kinds.
enum ImmediateMode
{
    kImmediateTriangles = 0,
    kImmediateTriangleStrip = 1,
    kImmediateQuads = 2,
    kImmediateLines = 3,
};

// Mesh topologies and their primitive counts for the statistics.
enum GfxTopology
{
    kTopologyTriangles = 0,
    kTopologyTriangleStrip = 1,
    kTopologyQuads = 2,
    kTopologyLines = 3,
    kTopologyLineStrip = 4,
    kTopologyPoints = 5,
};
int GetPrimitiveCount(int indexCount, int topology);

// Appends count indices at cursor and returns the new cursor. A strip after others is joined
// by repeating the last index and the first new one, and an odd-length strip repeats its last
// index, so the next strip keeps its winding.
uint32_t AppendStripIndices(uint16_t* destination, uint32_t cursor, const uint16_t* source, uint32_t count,
                            bool isStrip);
