/*
 * Describes uncompressed pixel formats as bit masks, from which each channel's width and highest
 * bit are worked out. Texture formats map to layouts through one switch, and a small table of
 * layouts, built on first use, is searched by comparing kind, size and masks. Filled layouts come
 * from two factory functions, so equal kinds and masks bring equal derived fields.
 */
#include "Runtime/GraphicsDevice/PixelLayout.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <bit>

void MeasureChannelMask(uint32_t mask, uint8_t& width, uint8_t& top)
{
    // countl_zero(0) is 32, which would make highest -1, so an empty mask is handled first. In
    // 0x07E0 the set bits run from 5 to 10, giving top 10 and width 6. A mask with gaps would be
    // measured across them.
    if (mask == 0)
    {
        width = 0;
        top = 255;
        return;
    }
    const int highest = 31 - std::countl_zero(mask);
    const int lowest = std::countr_zero(mask);
    top = static_cast<uint8_t>(highest);
    width = static_cast<uint8_t>(highest - lowest + 1);
}

PixelLayout PixelLayout::FromMasks(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                                   uint32_t alpha, uint32_t kindFlags)
{
    PixelLayout layout{};
    // The size shares this word with the flags, so bits must stay below 65536.
    layout.kindAndBits = bits | kindFlags | kPixelLayoutMasks;
    layout.redMask = red;
    layout.greenMask = green;
    layout.blueMask = blue;
    layout.alphaMask = alpha;
    MeasureChannelMask(blue, layout.widths[kLayoutBlue], layout.topBits[kLayoutBlue]);
    MeasureChannelMask(green, layout.widths[kLayoutGreen], layout.topBits[kLayoutGreen]);
    MeasureChannelMask(red, layout.widths[kLayoutRed], layout.topBits[kLayoutRed]);
    MeasureChannelMask(alpha, layout.widths[kLayoutAlpha], layout.topBits[kLayoutAlpha]);
    return layout;
}

PixelLayout PixelLayout::GreyAlpha(uint32_t bits, uint32_t grey, uint32_t alpha, uint32_t kindFlags)
{
    // Red and green keep the initialiser's zeros, so their top bits read 0, not the 255 of an
    // empty mask that was measured.
    PixelLayout layout{};
    layout.kindAndBits = bits | kindFlags | kPixelLayoutGrey;
    layout.blueMask = grey;
    layout.alphaMask = alpha;
    MeasureChannelMask(grey, layout.widths[kLayoutBlue], layout.topBits[kLayoutBlue]);
    MeasureChannelMask(alpha, layout.widths[kLayoutAlpha], layout.topBits[kLayoutAlpha]);
    return layout;
}

bool PixelLayout::Equals(const PixelLayout& a, const PixelLayout& b)
{
    return a.kindAndBits == b.kindAndBits && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

PixelLayout GetPixelLayout(int textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatAlpha8:
        // The grey mask is empty, so this differs from the known 8-bit grey layout, where alpha is
        // the empty one.
        return PixelLayout::GreyAlpha(8, 0, 0xFF, kPixelLayoutInteger);
    case kTexFormatARGB4444:
        return PixelLayout::FromMasks(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelLayoutInteger);
    case kTexFormatRGB24:
    case kTexFormatRGB24Alt:
        return PixelLayout::FromMasks(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelLayoutInteger);
    case kTexFormatRGBA32:
        return PixelLayout::FromMasks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, kPixelLayoutInteger);
    case kTexFormatARGB32:
        return PixelLayout::FromMasks(32, 0xFF00, 0xFF0000, 0xFF000000u, 0xFF, kPixelLayoutInteger);
    case kTexFormatARGBFloat:
        return PixelLayout::FromMasks(128, 2, 4, 8, 1, kPixelLayoutFloat);
    case kTexFormatRGB565:
        return PixelLayout::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0, kPixelLayoutInteger);
    case kTexFormatRGBA4444:
        return PixelLayout::FromMasks(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelLayoutInteger);
    case kTexFormatBGRA32:
        return PixelLayout::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, kPixelLayoutInteger);
    default:
        return PixelLayout{};
    }
}

namespace
{
struct KnownLayouts
{
    PixelLayout layouts[kKnownPixelLayoutCount];
    // A new enum entry needs its assignment here; static storage would otherwise leave it all
    // zero, and it would match the layout of unconverted formats.
    KnownLayouts()
    {
        layouts[kKnownLayoutGrey8] = PixelLayout::GreyAlpha(8, 0xFF, 0, kPixelLayoutInteger);
        layouts[kKnownLayoutRGB332] = PixelLayout::FromMasks(8, 0xE0, 0x1C, 0x03, 0, kPixelLayoutInteger);
        layouts[kKnownLayoutRGB565] = PixelLayout::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0, kPixelLayoutInteger);
        layouts[kKnownLayoutBGR24] = PixelLayout::FromMasks(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelLayoutInteger);
        layouts[kKnownLayoutARGB1555] =
            PixelLayout::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelLayoutInteger);
        layouts[kKnownLayoutARGB4444] =
            PixelLayout::FromMasks(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelLayoutInteger);
        layouts[kKnownLayoutBGRA32] =
            PixelLayout::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, kPixelLayoutInteger);
    }
};
} // namespace

const PixelLayout* GetKnownPixelLayouts()
{
    // A function-local static is initialised once, and concurrent first callers wait for it.
    static const KnownLayouts known;
    return known.layouts;
}

int FindKnownPixelLayout(const PixelLayout& layout)
{
    // RGB565, ARGB4444 and BGRA32 textures are found in the table; RGB24 gives -1, because its red
    // is in the lowest byte, where the 24-bit entry has blue.
    const PixelLayout* known = GetKnownPixelLayouts();
    for (int i = 0; i < kKnownPixelLayoutCount; ++i)
        if (PixelLayout::Equals(known[i], layout))
            return i;
    return -1;
}

// Filled by a function that is not constexpr, so globals of other source files should not read it
// while they are being initialised. It equals the known BGRA32 layout.
const PixelLayout g_ClearColorLayout =
    PixelLayout::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, kPixelLayoutInteger);
