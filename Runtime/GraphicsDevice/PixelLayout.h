#pragma once

#include <cstdint>

// Kind flags in the top bits of PixelLayout::kindAndBits; bits 0-15 hold bits per pixel.
enum PixelLayoutKind : uint32_t
{
    kPixelLayoutInteger = 1u << 31,
    kPixelLayoutHalf = 1u << 30,
    kPixelLayoutFloat = 1u << 29,
    kPixelLayoutMasks = 1u << 28,
    kPixelLayoutGrey = 1u << 27
};

// Order of the widths and topBits entries.
enum PixelLayoutChannel
{
    kLayoutBlue = 0, // the grey value in the grey kind
    kLayoutGreen = 1,
    kLayoutRed = 2,
    kLayoutAlpha = 3
};

// The bits of one uncompressed pixel read as a little-endian word. Floating-point layouts carry
// channel codes in the mask fields and are never converted.
struct PixelLayout
{
    uint32_t kindAndBits;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask; // the grey mask in the grey kind
    uint32_t alphaMask;
    uint8_t widths[4];
    uint8_t topBits[4];

    static PixelLayout FromMasks(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                                 uint32_t alpha, uint32_t kindFlags);
    static PixelLayout GreyAlpha(uint32_t bits, uint32_t grey, uint32_t alpha, uint32_t kindFlags);
    // widths and topBits follow from the masks and are not compared.
    static bool Equals(const PixelLayout& a, const PixelLayout& b);

    int BytesPerPixel() const { return static_cast<int>((kindAndBits & 0xFFFFu) >> 3); }
    int BitsPerPixel() const { return BytesPerPixel() * 8; }
    bool IsInteger() const { return (kindAndBits & kPixelLayoutInteger) != 0; }
    bool IsGrey() const { return (kindAndBits & kPixelLayoutGrey) != 0; }
};

// Index of the highest set bit in top, bits from lowest to highest set bit in width; an empty
// mask gives width 0 and top 255.
void MeasureChannelMask(uint32_t mask, uint8_t& width, uint8_t& top);

// The layout of a TextureFormat; all zero for formats that are not converted (9, compressed and
// invalid numbers).
PixelLayout GetPixelLayout(int textureFormat);

enum KnownPixelLayout
{
    kKnownLayoutGrey8 = 0,
    kKnownLayoutRGB332,
    kKnownLayoutRGB565,
    kKnownLayoutBGR24,
    kKnownLayoutARGB1555,
    kKnownLayoutARGB4444,
    kKnownLayoutBGRA32,
    kKnownPixelLayoutCount
};

// The layouts with dedicated converters, built once on first use (safe against concurrent
// first use).
const PixelLayout* GetKnownPixelLayouts();
// Index of the first known layout equal to the layout, or -1.
int FindKnownPixelLayout(const PixelLayout& layout);

// Clear colours are given in this layout: blue bits 0-7, green 8-15, red 16-23, alpha 24-31.
extern const PixelLayout g_ClearColorLayout;

// The image-descriptor name of a layout, as the image code hands formats to the pixel routines.
using PixelFormatDescriptor = PixelLayout;
