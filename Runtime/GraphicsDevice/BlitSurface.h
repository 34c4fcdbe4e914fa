#pragma once

#include "Runtime/GraphicsDevice/PixelLayout.h"

#include <cstdint>

enum BlitScaleMode
{
    kBlitScaleNone = 0,    // copy or convert, clipped to the common size
    kBlitScaleNearest = 1,
    kBlitScaleBilinear = 2
};

enum BlitClearChannels
{
    kClearColorChannels = 1, // red, green and blue, or grey
    kClearAlphaChannel = 2
};

// A borrowed view of pixel memory in one layout; owns nothing and lives for one call.
struct BlitSurface
{
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    PixelLayout layout;
    uint8_t* data; // top row; not owned

    BlitSurface(int32_t width_, int32_t height_, int32_t rowBytes_, const PixelLayout& layout_, uint8_t* data_)
        : width(width_), height(height_), rowBytes(rowBytes_), layout(layout_), data(data_)
    {
    }
    // Copies the format's words; the format record may be discarded afterwards.
    BlitSurface(int32_t width_, int32_t height_, int32_t rowBytes_, const PixelLayout* layout_, uint8_t* data_)
        : BlitSurface(width_, height_, rowBytes_, *layout_, data_)
    {
    }

    // Converts and scales the source into this surface.
    void Blit(const BlitSurface& source, int scaleMode);
    // `color` is four bytes blue, green, red, alpha in g_ClearColorLayout; `channels` is a set of
    // BlitClearChannels. Unselected bits keep their value.
    void Clear(const uint8_t* color, int channels);
    void FlipVertical();
};

// The record the image code hands to the pixel routines.
using PixelImageDescriptor = BlitSurface;

// Each of `count` pixels of 1 to 4 bytes becomes value OR (pixel AND keep).
void FillSpan(uint8_t* row, int count, int bytesPerPixel, uint32_t value, uint32_t keep);
