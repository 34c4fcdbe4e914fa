#pragma once

#include <cstdint>

// ATC blocks to 16 RGBA8 texels in raster order: the 8-byte colour block (alpha 255), the
// explicit-alpha block (4-bit alpha, then colour) and the interpolated-alpha block.
void DecodeATCRGBBlock(const uint8_t* block, uint8_t* texels);
void DecodeATCExplicitAlphaBlock(const uint8_t* block, uint8_t* texels);
void DecodeATCInterpolatedAlphaBlock(const uint8_t* block, uint8_t* texels);
