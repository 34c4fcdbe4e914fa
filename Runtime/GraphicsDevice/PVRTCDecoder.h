#pragma once

#include <cstddef>
#include <cstdint>

// Decodes PVRTC data (2 or 4 bits per pixel; with or without alpha the data is the same) into
// width x height RGBA8 pixels, rows of width x 4 bytes. The data describes a texture of at least
// 16 x 8 (2 bpp) or 8 x 8 (4 bpp) pixels with 8-byte blocks in twiddled order, of which the
// top-left width x height pixels are written. Colours are interpolated across blocks with
// wrap-around at the edges. False, writing nothing, when the data is short of the block grid.
bool DecodePVRTC(bool twoBitsPerPixel, const uint8_t* source, size_t sourceSize, int width, int height,
                 uint8_t* destination);

// The index of block (x, y) in the twiddled order of a grid of blocksX x blocksY blocks.
uint32_t PVRTCTwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);
