#pragma once

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <cstdint>

// What every render surface record holds. The device creates and frees the records.
struct RenderSurfaceBase
{
    // The texture holding the contents; 0 for renderbuffer-only surfaces.
    TextureID textureID = 0;
    int width = 0;
    int height = 0;
    // 0 or 1: not multisampled.
    int samples = 1;
    // RenderSurfaceFlags.
    uint32_t flags = 0;
    bool isColor = false;
    // Stands for the display's own buffer and owns no GL objects.
    bool backBuffer = false;
    bool discardPending = false;
    bool clearPending = false;
    uint32_t renderbuffer = 0;
    // The GL context the surface's objects were made on; those of a lost context are forgotten,
    // not deleted.
    uint32_t contextGeneration = 0;
};

struct RenderColorSurface : RenderSurfaceBase
{
    // RenderTextureFormat.
    int format = 0;
    // kTexDim2D or kTexDimCUBE.
    int dimension = kTexDim2D;
};

struct RenderDepthSurface : RenderSurfaceBase
{
    // DepthBufferFormat.
    int depthFormat = kDepthFormatNone;
    // The storage has a stencil part.
    bool stencil = false;
};
