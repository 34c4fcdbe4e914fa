#pragma once

#include <cstdint>

// Pixel formats of textures, images and render targets. The numbers are stored in asset files
// and must not change.
enum TextureFormat : int32_t
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGB24Alt = 8,
    kTexFormatAlphaLum16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatBGRA32 = 37,
    kTexFormatReserved38 = 38,
    kTexFormatReserved39 = 39,
    kTexFormatReserved40 = 40,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatCount = 60
};

// How the OpenGL ES 2.0 device uploads one format. -1 in a GL field means no mapping; a fallback
// of 0 or less means RGBA32.
struct TextureUploadRecord
{
    int32_t linearFormat;
    int32_t sRGBFormat;
    int32_t type;
    int32_t fallback;
};

// The largest width or height (and depth) of a texture.
constexpr int kMaxTextureSide = 10000;

bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
// The formats a pixel view converts, clears and flips: 1 to 8, 13 and 37.
bool IsImageTextureFormat(int format);
int GetBytesPerPixel(int format);
int ComputeRowBytes(int width, int format);
// Pixels per block side that sizes must be multiples of (4 for 4x4-block formats, else 1).
int GetBlockAlignment(int format);
// The smallest level size the format stores in each direction.
int GetMinimumBlockDimension(int format);
// Bytes of one level, of the levels before `levels`, and of the whole chain; block-compressed
// levels in whole blocks. 64-bit: the largest sides overflow 32 bits.
int64_t CalculateImageSize(int width, int height, int format);
int64_t CalculateMipMapOffset(int width, int height, int format, int levels);
int64_t CalculateImageMipMapSize(int width, int height, int format);
int CalculateMipMapCount(int width, int height, int depth = 0);
// The format's name as the engine's messages print it; "" for numbers without one.
const char* GetTextureFormatName(int format);
// Formats outside 0..59 get the all-zero record.
TextureUploadRecord GetTextureUploadRecord(int format);
