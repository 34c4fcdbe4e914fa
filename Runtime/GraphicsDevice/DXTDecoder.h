#pragma once

#include <cstdint>

// S3TC blocks to 16 RGBA8 texels in raster order. DXT1 blocks without alpha decode the
// three-colour mode's fourth entry as opaque black, as the RGB format samples it.
void DecodeDXT1Block(const uint8_t* block, uint8_t* texels);
void DecodeDXT1AlphaBlock(const uint8_t* block, uint8_t* texels);
void DecodeDXT3Block(const uint8_t* block, uint8_t* texels);
void DecodeDXT5Block(const uint8_t* block, uint8_t* texels);

// The colour half of a DXT3/DXT5 block: always the four-colour mode. Writes red, green, blue.
void DecodeDXTColorHalf(const uint8_t* block, uint8_t* texels, bool alwaysFourColors, bool punchThroughAlpha);
