#pragma once

#include <cstddef>
#include <cstdint>

// Software decoding of compressed texture data into RGBA8 pixels (bytes red, green, blue,
// alpha), rows of width x 4 bytes; row 0 is the first row of blocks in the data.

// Decodes one 4x4 block into 16 texels of 4 bytes in raster order.
using BlockDecoder = void (*)(const uint8_t* block, uint8_t* texels);

// Decodes an image stored as 4x4 blocks, left to right and then top to bottom, ceil(width / 4)
// blocks per row; texels beyond the width or height are not written. False, writing nothing,
// when `sourceSize` is smaller than the blocks the size needs.
bool DecodeBlockImage(BlockDecoder decoder, int blockBytes, const uint8_t* source, size_t sourceSize,
                      int width, int height, uint8_t* destination);

// Bytes of compressed data a level of the given size needs in a format this file decodes
// (the texture format's own size rule); 0 for formats it does not decode.
size_t GetCompressedDataSize(int format, int width, int height);

// True when the format is one of the compressed formats decoded here: DXT1/3/5, PVRTC 2 and
// 4 bpp, ETC1, ATC and ETC2.
bool CanDecompressTextureFormat(int format);

// Decodes one level of `width` x `height` pixels. False, writing nothing, for formats it does
// not decode, for sizes at or below zero and when `sourceSize` is short of what the level needs.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, size_t sourceSize,
                                   uint8_t* destination);
