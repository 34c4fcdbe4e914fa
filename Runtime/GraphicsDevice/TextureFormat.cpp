/*
 * Answers questions about a texture format from its number: byte sizes, block rules, mip chains,
 * names and the GL ES 2.0 upload mapping. Range tests and switches classify the number, and tables
 * indexed by it supply the rest, so the enum values, the table order and the ranges must change
 * together. CalculateImageSize is the base of the size functions: the mip offset sums it over
 * levels, and the size of a chain is the offset just past its last level. The code holds only
 * constant data and needs no order of calls.
 */
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <algorithm>
#include <cstdint>

namespace
{
// GL ES 2.0 and extension enumerants, spelled out so that this table needs no GL header.
constexpr int32_t kGLUnsignedByte = 0x1401;
constexpr int32_t kGLAlpha = 0x1906;
constexpr int32_t kGLRGB = 0x1907;
constexpr int32_t kGLRGBA = 0x1908;
constexpr int32_t kGLUnsignedShort4444 = 0x8033;
constexpr int32_t kGLUnsignedShort565 = 0x8363;
constexpr int32_t kGLHalfFloatOES = 0x8D61;
constexpr int32_t kGLSRGB = 0x8C40;
constexpr int32_t kGLSRGBAlpha = 0x8C42;
constexpr int32_t kGLBGRA = 0x80E1;

// Indexed by format number, with the columns in the order linear format, sRGB format, type,
// fallback. Rows left out at the end are zero-filled, and because readers of the GL fields accept
// only values above 0, a zero row counts as unmapped just as -1 does. Compressed rows have -1 as
// type since a compressed upload passes none.
const TextureUploadRecord kUploadRecords[kTexFormatCount] = {
    {0, 0, 0, 0},                                             // 0
    {kGLAlpha, kGLAlpha, kGLUnsignedByte, 0},                 // Alpha8
    {kGLRGBA, kGLRGBA, kGLUnsignedShort4444, 0},              // ARGB4444
    {kGLRGB, kGLSRGB, kGLUnsignedByte, 0},                    // RGB24
    {kGLRGBA, kGLSRGBAlpha, kGLUnsignedByte, 0},              // RGBA32
    {-1, -1, -1, kTexFormatRGBA32},                           // ARGB32
    {kGLRGBA, kGLSRGBAlpha, kGLHalfFloatOES, kTexFormatRGBA32}, // ARGBFloat
    {kGLRGB, kGLRGB, kGLUnsignedShort565, 0},                 // RGB565
    {-1, -1, -1, kTexFormatRGB24},                            // 8
    {-1, -1, -1, kTexFormatAlpha8},                           // 9
    {0x83F0, 0x8C4C, -1, 0},                                  // DXT1
    {0x83F2, 0x8C4E, -1, 0},                                  // DXT3
    {0x83F3, 0x8C4F, -1, 0},                                  // DXT5
    {kGLRGBA, kGLRGBA, kGLUnsignedShort4444, 0},              // RGBA4444
    {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, // 14-17
    {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, // 18-21
    {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, // 22-25
    {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, -1, 0}, // 26-29
    {0x8C01, -1, -1, 0},                                      // PVRTC_RGB2
    {0x8C03, -1, -1, 0},                                      // PVRTC_RGBA2
    {0x8C00, -1, -1, 0},                                      // PVRTC_RGB4
    {0x8C02, -1, -1, 0},                                      // PVRTC_RGBA4
    {0x8D64, -1, -1, 0},                                      // ETC_RGB4
    {0x8C92, -1, -1, 0},                                      // ATC_RGB4
    {0x87EE, -1, -1, 0},                                      // ATC_RGBA8
    {kGLBGRA, kGLBGRA, kGLUnsignedByte, 0},                   // BGRA32
    // 38-59 stay all zero.
};

// One entry per format number; the empty strings hold the places of unused numbers so that later
// names stay at their index.
const char* const kFormatNames[kTexFormatCount] = {
    "", "Alpha8", "ARGB4444", "RGB24", "RGBA32", "ARGB32", "ARGBFloat", "RGB565", "RGB24Alt",
    "AlphaLum16", "DXT1", "DXT3", "DXT5", "RGBA4444", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "PVRTC_RGB2", "PVRTC_RGBA2", "PVRTC_RGB4", "PVRTC_RGBA4", "ETC_RGB4",
    "ATC_RGB4", "ATC_RGBA8", "BGRA32", "Reserved38", "Reserved39", "Reserved40", "EAC_R",
    "EAC_R_SIGNED", "EAC_RG", "EAC_RG_SIGNED", "ETC2_RGB", "ETC2_RGBA1", "ETC2_RGBA8",
    "ASTC_RGB_4x4", "ASTC_RGB_5x5", "ASTC_RGB_6x6", "ASTC_RGB_8x8", "ASTC_RGB_10x10",
    "ASTC_RGB_12x12", "ASTC_RGBA_4x4", "ASTC_RGBA_5x5", "ASTC_RGBA_6x6", "ASTC_RGBA_8x8",
    "ASTC_RGBA_10x10", "ASTC_RGBA_12x12"};

// Covers formats 0 to 13 only. The zeros at 10 to 12 are the DXT formats, which have no whole
// number of bytes per pixel.
const uint8_t kBytesPerPixel[14] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2};

int AstcBlockSide(int format)
{
    // The RGB and RGBA runs list the same six block sizes in the same order, so the remainder
    // serves both: format 55 gives (55 - 48) % 6 = 1, a side of 5.
    static const int kSides[6] = {4, 5, 6, 8, 10, 12};
    return kSides[(format - kTexFormatASTC_RGB_4x4) % 6];
}
} // namespace

bool IsValidTextureFormat(int format)
{
    // The numbers 14 to 29 are a gap in the enum, and 0 means no format.
    return (format >= 1 && format <= 13) || (format >= 30 && format <= 59);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatReserved38 && format <= kTexFormatASTC_RGBA_12x12);
}

bool IsImageTextureFormat(int format)
{
    return (format >= 1 && format <= 8) || format == kTexFormatRGBA4444 || format == kTexFormatBGRA32;
}

int GetBytesPerPixel(int format)
{
    // BGRA32 is number 37, beyond the end of the byte table, so it is answered before the range
    // test.
    if (format == kTexFormatBGRA32)
        return 4;
    if (format < 0 || format > kTexFormatRGBA4444)
        return 0;
    return kBytesPerPixel[format];
}

int ComputeRowBytes(int width, int format)
{
    return width * GetBytesPerPixel(format);
}

int GetBlockAlignment(int format)
{
    if ((format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
        (format >= kTexFormatETC_RGB4 && format <= kTexFormatATC_RGBA8) ||
        (format >= kTexFormatEAC_R && format <= kTexFormatETC2_RGBA8))
        return 4;
    return 1;
}

int GetMinimumBlockDimension(int format)
{
    // These minimums match the 2 x 2 block grid that CalculateImageSize charges for: two blocks of
    // 8 x 4 texels are 16 wide, two of 4 x 4 are 8.
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return GetBlockAlignment(format);
}

int64_t CalculateImageSize(int width, int height, int format)
{
    // Every block-compressed level is stored in whole blocks: a 6 x 6 ETC level is 2 x 2 blocks.
    const int64_t w = std::max(width, 0), h = std::max(height, 0);
    // Rounds up to whole 4 x 4 blocks in 64 bits. Negative sides were clamped to 0 above, so they
    // give 0 blocks here.
    const int64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        return blocks * 16;
    // PVRTC blocks are 8 bytes of 8 x 4 texels at 2 bits a texel and 4 x 4 at 4 bits, in a grid
    // of at least 2 x 2 blocks.
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // An 8 x 8 level at 2 bits is 1 x 2 blocks, raised to 2 x 2, which makes 32 bytes. The
        // minimum also applies to a zero side.
        return std::max<int64_t>((w + 7) / 8, 2) * std::max<int64_t>((h + 3) / 4, 2) * 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return std::max<int64_t>((w + 3) / 4, 2) * std::max<int64_t>((h + 3) / 4, 2) * 8;
    case kTexFormatReserved38:
    case kTexFormatReserved39:
    case kTexFormatReserved40:
        return 0;
    default:
        break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        const int64_t side = AstcBlockSide(format);
        // An ASTC block takes 16 bytes whatever its side, so a larger side only lowers the block
        // count: 10 x 10 texels at side 6 need 2 x 2 blocks, 64 bytes.
        return ((w + side - 1) / side) * ((h + side - 1) / side) * 16;
    }
    return w * h * GetBytesPerPixel(format);
}

int64_t CalculateMipMapOffset(int width, int height, int format, int levels)
{
    if (width == 0 || height == 0 || levels <= 0)
        return 0;
    int64_t offset = 0;
    // Sides halve per level and stop at 1. For 8 x 8 RGBA32 the offset of level 2 is 256 + 64 =
    // 320 bytes.
    for (int level = 0; level < levels; ++level)
        offset += CalculateImageSize(std::max(1, width >> level), std::max(1, height >> level), format);
    return offset;
}

int64_t CalculateImageMipMapSize(int width, int height, int format)
{
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount(width, height));
}

int CalculateMipMapCount(int width, int height, int depth)
{
    int largest = std::max(std::max(width, height), depth);
    int count = 0;
    // Counts halvings of the largest side down to 1: 8 gives 4 levels (8, 4, 2, 1) and 5 gives 3
    // (5, 2, 1). A size without a positive side has 0 levels.
    while (largest > 0)
    {
        ++count;
        largest >>= 1;
    }
    return count;
}

const char* GetTextureFormatName(int format)
{
    if (format < 0 || format >= kTexFormatCount)
        return "";
    return kFormatNames[format];
}

TextureUploadRecord GetTextureUploadRecord(int format)
{
    if (format < 0 || format >= kTexFormatCount)
        return {0, 0, 0, 0};
    return kUploadRecords[format];
}
