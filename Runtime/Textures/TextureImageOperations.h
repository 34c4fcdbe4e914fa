#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/PixelImage.h"

#include <cstdint>

// Pixel reads and writes on raw texture data (level 0 of an image unless a level's data is
// given). `clamp` chooses clamped addressing, else repeat.

// Alpha8, RGB24, RGBA32, ARGB32 and RGB565; others log and write nothing.
void SetPixelOnImage(const PixelImage& image, int x, int y, bool clamp, const ColorRGBAf& color);
// Four bytes red, green, blue, alpha. Formats 1, 2, 3, 4, 5, 7, 13, 37 and DXT1/3/5 (through
// the block holding the pixel); others log and give 255 in every byte.
void GetPixelFromData(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y, uint8_t* rgba);
// Bilinear without a half-texel offset; formats 1, 3, 4, 5, 37 and DXT.
ColorRGBAf GetPixelBilinearFromData(const uint8_t* data, int width, int height, int format, bool clamp, float u,
                                    float v);
bool GetPixelsFromData(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                       int blockHeight, ColorRGBAf* colors);
bool SetPixelsToData(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                     int colorCount, const ColorRGBAf* colors);
// The checks SetPixelsToData makes first, with its messages, for a caller that must not log while
// it holds a lock; and whether SetPixelOnImage writes a format.
bool PixelsWriteIsValid(int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                        int colorCount);
bool PixelWriteSupportsFormat(int format);

// The coordinate after clamping or repeating into 0..size-1; 0 for a size of 0 or less.
int AddressPixel(int coordinate, int size, bool clamp);
// 0 below 0 (and for NaN), `maximum` above 1, else value x maximum + 0.5 truncated.
uint8_t FloatToChannel(float value, int maximum = 255);
