/*
 * Reads and writes single pixels, bilinear samples and rectangles in raw image memory, converting
 * between the stored format and red, green, blue, alpha order. Single reads go through
 * AddressPixel, then either decode the DXT block around the pixel or let ReadPixel unpack it.
 * Rectangle calls check bounds and format before touching pixels. Reading covers more formats than
 * writing: DXT and BGRA32 can be read but not written. No state is kept between calls, and the
 * caller owns the memory.
 */
#include "Runtime/Textures/TextureImageOperations.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/DXTDecoder.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const char kUnsupportedRead[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char kUnsupportedWrite[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

bool IsDXT(int format)
{
    // A range test, so it depends on the order of the format values: whatever lies between the two
    // ends counts as DXT, and DecodeDXTBlockAt treats what is neither DXT1 nor DXT3 as DXT5.
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

void DecodeDXTBlockAt(const uint8_t* data, int width, int format, int blockX, int blockY, uint8_t* texels)
{
    // A 4 x 4 block takes 8 bytes in DXT1 and 16 otherwise. At width 10 a row has 3 blocks, so
    // DXT1 block (1, 2) is number 7 and starts at byte 56.
    const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    // Blocks per row round up, so widths that are not multiples of 4 address the right block.
    const int blocksPerRow = (width + 3) / 4;
    const uint8_t* block = data + (ptrdiff_t(blockY) * blocksPerRow + blockX) * blockBytes;
    if (format == kTexFormatDXT1)
        DecodeDXT1Block(block, texels);
    else if (format == kTexFormatDXT3)
        DecodeDXT3Block(block, texels);
    else
        DecodeDXT5Block(block, texels);
}

// Reads one uncompressed pixel; false for formats without a reader.
bool ReadPixel(const uint8_t* p, int format, uint8_t* rgba)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        rgba[0] = rgba[1] = rgba[2] = 255;
        rgba[3] = p[0];
        return true;
    case kTexFormatRGB24:
        rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2], rgba[3] = 255;
        return true;
    case kTexFormatRGBA32:
        std::memcpy(rgba, p, 4);
        return true;
    case kTexFormatARGB32:
        rgba[0] = p[1], rgba[1] = p[2], rgba[2] = p[3], rgba[3] = p[0];
        return true;
    case kTexFormatBGRA32:
        rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = p[3];
        return true;
    case kTexFormatRGB565:
    {
        // Low byte first, with red in the top five bits. Each channel is widened by repeating its
        // high bits below itself, so a five-bit 31 becomes 255 and 16 becomes 132.
        const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        rgba[0] = uint8_t(((v >> 11) << 3) | (v >> 13));
        rgba[1] = uint8_t((((v >> 5) & 63) << 2) | ((v >> 9) & 3));
        rgba[2] = uint8_t(((v & 31) << 3) | ((v >> 2) & 7));
        rgba[3] = 255;
        return true;
    }
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        // A nibble in the high half of its byte becomes x 16, one in the low half x 17.
        const uint8_t low = p[0], high = p[1];
        // For a low byte of 0xA7, the low nibble gives 119 and the high one 160.
        const uint8_t lowNibble = uint8_t((low & 15) * 17), lowHigh = uint8_t(low & 0xF0);
        const uint8_t highNibble = uint8_t((high & 15) * 17), highHigh = uint8_t(high & 0xF0);
        if (format == kTexFormatARGB4444)
            rgba[0] = highNibble, rgba[1] = lowHigh, rgba[2] = lowNibble, rgba[3] = highHigh;
        else
            rgba[0] = highHigh, rgba[1] = highNibble, rgba[2] = lowHigh, rgba[3] = lowNibble;
        return true;
    }
    default:
        return false;
    }
}
} // namespace

int AddressPixel(int coordinate, int size, bool clamp)
{
    if (size <= 0)
        return 0;
    if (coordinate >= 0 && coordinate < size)
        return coordinate;
    if (clamp)
        return std::clamp(coordinate, 0, size - 1);
    // The remainder takes the sign of the coordinate, so negative ones are lifted by one size:
    // with size 4, -1 gives 3, -4 gives 0 and 5 gives 1.
    const int r = coordinate % size;
    return r < 0 ? r + size : r;
}

uint8_t FloatToChannel(float value, int maximum)
{
    // NaN fails every ordered comparison, so the negated form catches it ahead of the integer
    // conversion, which has no defined result for it.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return uint8_t(maximum);
    // Adding one half rounds to nearest: 0.5 gives 128 out of 255 and 16 out of 31. maximum must
    // fit in a byte.
    return uint8_t(value * float(maximum) + 0.5f);
}

void SetPixelOnImage(const PixelImage& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    if (!image.IsValid())
        return;
    x = AddressPixel(x, image.GetWidth(), clamp);
    y = AddressPixel(y, image.GetHeight(), clamp);
    uint8_t* p = image.GetRowPtr(y) + ptrdiff_t(x) * GetBytesPerPixel(image.GetFormat());
    const uint8_t r = FloatToChannel(color.r), g = FloatToChannel(color.g), b = FloatToChannel(color.b),
                  a = FloatToChannel(color.a);
    switch (image.GetFormat())
    {
    case kTexFormatAlpha8:
        p[0] = a;
        break;
    case kTexFormatRGB24:
        p[0] = r, p[1] = g, p[2] = b;
        break;
    case kTexFormatRGBA32:
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        break;
    case kTexFormatARGB32:
        p[0] = a, p[1] = r, p[2] = g, p[3] = b;
        break;
    case kTexFormatRGB565:
    {
        // Channels are scaled straight to 5 or 6 bits, not taken from the 8-bit values above. Pure
        // red gives 31 << 11, or 0xF800. The memcpy puts no alignment demand on p.
        const uint16_t v = uint16_t((FloatToChannel(color.r, 31) << 11) | (FloatToChannel(color.g, 63) << 5) |
                                    FloatToChannel(color.b, 31));
        std::memcpy(p, &v, 2);
        break;
    }
    default:
        VORTA_ERROR(kUnsupportedWrite);
        break;
    }
}

void GetPixelFromData(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y, uint8_t* rgba)
{
    x = AddressPixel(x, width, clamp);
    y = AddressPixel(y, height, clamp);
    if (data != nullptr && IsDXT(format))
    {
        uint8_t texels[64];
        // Pixel (6, 9) lies in block (1, 2) at column 2, row 1, so its colour starts at byte 24 of
        // the decoded texels.
        DecodeDXTBlockAt(data, width, format, x / 4, y / 4, texels);
        std::memcpy(rgba, texels + 4 * ((y % 4) * 4 + (x % 4)), 4);
        return;
    }
    const int bytes = GetBytesPerPixel(format);
    if (data == nullptr || bytes == 0 || format == kTexFormatARGBFloat || format == kTexFormatAlphaLum16 ||
        !ReadPixel(data + (ptrdiff_t(y) * width + x) * bytes, format, rgba))
    {
        VORTA_ERROR(kUnsupportedRead);
        std::memset(rgba, 255, 4);
    }
}

ColorRGBAf GetPixelBilinearFromData(const uint8_t* data, int width, int height, int format, bool clamp, float u, float v)
{
    const bool supported = format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
                           format == kTexFormatARGB32 || format == kTexFormatBGRA32 || IsDXT(format);
    if (!supported || data == nullptr)
    {
        VORTA_ERROR(kUnsupportedRead);
        return ColorRGBAf(1, 1, 1, 1);
    }
    // At width 4, u = 0.5 gives 2.0 and takes column 2 alone, while u = 0.625 gives 2.5 and mixes
    // columns 2 and 3 equally.
    const float fx = u * float(width), fy = v * float(height);
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    const float tx = fx - floorX, ty = fy - floorY;
    // Coordinates far outside the int range are brought into it before the integer addressing.
    const int x0 = int(std::clamp(floorX, -1e9f, 1e9f)), y0 = int(std::clamp(floorY, -1e9f, 1e9f));
    float samples[4][4];
    const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int s = 0; s < 4; ++s)
    {
        uint8_t rgba[4];
        // Each neighbour is addressed by itself, so at the right edge the second column repeats to
        // 0 or clamps to the last one.
        GetPixelFromData(data, width, height, format, clamp, x0 + offsets[s][0], y0 + offsets[s][1], rgba);
        for (int ch = 0; ch < 4; ++ch)
            samples[s][ch] = rgba[ch] / 255.0f;
    }
    float out[4];
    for (int ch = 0; ch < 4; ++ch)
        out[ch] = (1 - ty) * ((1 - tx) * samples[0][ch] + tx * samples[1][ch]) +
                  ty * ((1 - tx) * samples[2][ch] + tx * samples[3][ch]);
    return ColorRGBAf(out[0], out[1], out[2], out[3]);
}

// Colours are written row by row without gaps, so the array must hold blockWidth * blockHeight
// entries. data is not tested on the uncompressed path and must be valid there.
bool GetPixelsFromData(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                       int blockHeight, ColorRGBAf* colors)
{
    if (blockWidth < 1 || blockHeight <= 0)
    {
        VORTA_ERROR("Width and height must be positive");
        return false;
    }
    // One message: the last check that fails, in this order.
    const char* message = nullptr;
    int a = 0, b = 0, c = 0;
    bool threeValues = false;
    // Later failures overwrite earlier ones: x = -1 together with a block that is too tall reports
    // the height. The 64-bit sums cannot wrap, so a huge offset is still caught.
    if (x < 0)
        message = "Texture rectangle is out of bounds (%d < 0)", a = x;
    if (y < 0)
        message = "Texture rectangle is out of bounds (%d < 0)", a = y;
    if (int64_t(x) + blockWidth > width)
        message = "Texture rectangle is out of bounds (%d + %d > %d)", a = x, b = blockWidth, c = width, threeValues = true;
    if (int64_t(y) + blockHeight > height)
        message = "Texture rectangle is out of bounds (%d + %d > %d)", a = y, b = blockHeight, c = height, threeValues = true;
    if (message != nullptr)
    {
        if (threeValues)
            VORTA_ERROR(message, a, b, c);
        else
            VORTA_ERROR(message, a);
        return false;
    }
    if (IsDXT(format))
    {
        for (int row = 0; row < blockHeight; ++row)
            for (int column = 0; column < blockWidth; ++column)
            {
                uint8_t rgba[4];
                GetPixelFromData(data, width, height, format, true, x + column, y + row, rgba);
                colors[size_t(row) * blockWidth + column] =
                    ColorRGBAf(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
            }
        return true;
    }
    const bool supported = format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
                           format == kTexFormatARGB32 || format == kTexFormatRGB565 || format == kTexFormatBGRA32;
    // Checking the format ahead of the loop gives one message instead of one per pixel, and lets
    // ReadPixel's result go unused below, as it handles all six formats.
    if (!supported)
    {
        VORTA_ERROR(kUnsupportedRead);
        return false;
    }
    const int bytes = GetBytesPerPixel(format);
    for (int row = 0; row < blockHeight; ++row)
        for (int column = 0; column < blockWidth; ++column)
        {
            uint8_t rgba[4];
            ReadPixel(data + (ptrdiff_t(y + row) * width + x + column) * bytes, format, rgba);
            colors[size_t(row) * blockWidth + column] =
                ColorRGBAf(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
        }
    return true;
}

bool PixelWriteSupportsFormat(int format)
{
    // This list must match the cases in SetPixelOnImage; a format added to only one of them would
    // be refused here or logged once per pixel there.
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatRGB565;
}

bool PixelsWriteIsValid(int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                        int colorCount)
{
    if (IsCompressedTextureFormat(format))
    {
        VORTA_ERROR(kUnsupportedWrite);
        return false;
    }
    if (blockWidth < 1 || blockHeight <= 0)
    {
        VORTA_ERROR("Width and height must be positive");
        return false;
    }
    // Extra colours are allowed and ignored. The product is 64-bit so that a large block cannot
    // wrap to something below colorCount.
    if (int64_t(colorCount) < int64_t(blockWidth) * blockHeight)
    {
        VORTA_ERROR("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        VORTA_ERROR("Texture rectangle is out of bounds");
        return false;
    }
    if (!PixelWriteSupportsFormat(format))
    {
        VORTA_ERROR(kUnsupportedWrite);
        return false;
    }
    return true;
}

bool SetPixelsToData(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                     int colorCount, const ColorRGBAf* colors)
{
    if (!PixelsWriteIsValid(width, height, format, x, y, blockWidth, blockHeight, colorCount))
        return false;
    // The checks are done by now, so a refused call has changed no pixel. The rectangle is in
    // bounds, so clamping never moves a pixel in the loop below.
    const PixelImage image(width, height, ComputeRowBytes(width, format), format, data);
    for (int row = 0; row < blockHeight; ++row)
        for (int column = 0; column < blockWidth; ++column)
            SetPixelOnImage(image, x + column, y + row, true, colors[size_t(row) * blockWidth + column]);
    return true;
}
