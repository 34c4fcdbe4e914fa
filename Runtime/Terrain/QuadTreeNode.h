#pragma once

#include "Runtime/Core/Math/AABB.h"

#include <cstdint>

class VBO;

// One patch of one level of a terrain's quadtree as one patch renderer draws it.
struct QuadTreeNode
{
    enum State
    {
        // A drawn ancestor covers the patch.
        kStateHidden = 0,
        // The four children decide.
        kStateSplit = 1,
        kStateDrawn = 2,
    };
    enum Flags
    {
        // Drawn with the splat materials rather than the base map.
        kFlagNear = 1,
        kFlagRebuildVertices = 2,
        kFlagRebuildIndices = 4,
    };

    // What the height map wrote when it filled the buffer: 289 vertices, a triangle strip.
    struct DrawRange
    {
        int firstIndex = 0;
        int indexCount = 0;
        int topology = 0;
        int firstVertex = 0;
        int vertexCount = 0;
    };

    // Taken from and returned to the patch renderer's buffer pool; null while the patch holds none.
    VBO* vertexBuffer = nullptr;
    DrawRange drawRange;
    // Relative to the terrain position.
    AABB localBounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
    // Sides as in GetPatchIndices; all set until the patch is first drawn.
    int edgeMask = -1;
    // The height map's precomputed error; +infinity while its computation is deferred.
    float error = 1.0F;
    int state = kStateHidden;
    // The state at the end of the renderer's last render.
    int previousState = kStateHidden;
    int x = 0;
    int z = 0;
    int level = 0;
    AABB worldBounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
    uint8_t flags = 0;
};
