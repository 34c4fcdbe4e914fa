#pragma once

#include <cstddef>
#include <cstdint>

// ETC1 and ETC2/EAC blocks. Each 8-byte half is a big-endian 64-bit word, as the format
// defines; texels come out as RGBA8 in raster order (the format's own texel order is column
// by column and is undone here).
void DecodeETC1Block(const uint8_t* block, uint8_t* texels);
void DecodeETC2RGBBlock(const uint8_t* block, uint8_t* texels);
void DecodeETC2RGBA1Block(const uint8_t* block, uint8_t* texels);
void DecodeETC2RGBA8Block(const uint8_t* block, uint8_t* texels);

// Decodes one colour block given as its high (first four bytes) and low word in the individual,
// differential, T, H and planar modes; `colors` receives 16 texels x 3 bytes in the format's
// texel order (column x 4 + row). With `punchThrough` the differential bit is the opaque bit and
// `alphas` (16 bytes, same order) receives 0 for transparent texels and 255 otherwise; a
// transparent texel's colour is 0, 0, 0. `alphas` may be null without punch-through.
void DecodeETC2ColorBlock(uint32_t lowWord, uint32_t highWord, uint8_t* colors, uint8_t* alphas, bool punchThrough);

// The three image decoders: width x height pixels, rows of width x 4 bytes. False, writing
// nothing, when the data is short of ceil(width/4) x ceil(height/4) blocks.
bool DecompressETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height);
bool DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height);
bool DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height);
