#pragma once

#include "Runtime/Textures/PixelImage.h"

#include <cstddef>
#include <cstdint>

// Where a decoder puts its pixels. `prepare` is called once the size is known and returns the
// view to fill (width x height of the format, row 0 the bottom of the picture), or an empty
// view to abandon the decode. The decoders never write outside that view.
struct ImageDecodeTarget
{
    void* context;
    PixelImage (*prepare)(void* context, int width, int height, int format);
};

// Sides above this are refused by both decoders: no texture can be that large.
constexpr int kMaxDecodedImageSide = 16384;

// JPEG into RGB24 (bytes red, green, blue); grey pictures are expanded. Only 1 or 3 output
// components are accepted. False on any library error, which is printed to the console.
bool DecodeJPEGImage(const uint8_t* bytes, size_t size, const ImageDecodeTarget& target);

// PNG of any colour type and bit depth (with transparency and interlacing) into ARGB32 (bytes
// alpha, red, green, blue). False unless the bytes start with the PNG signature, on any library
// error, and on data that ends before the picture does.
bool DecodePNGImage(const uint8_t* bytes, size_t size, const ImageDecodeTarget& target);

// The 8 x 8 RGB24 picture that stands in for undecodable images, row 0 the bottom row.
extern const uint8_t kErrorImage[8 * 8 * 3];
