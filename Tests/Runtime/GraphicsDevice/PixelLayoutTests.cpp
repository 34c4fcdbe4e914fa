/*
 * Fixes the values that other code relies on in two sets of lookups: the channel masks of
 * uncompressed pixels, and the sizes, validity and upload records of texture formats. A layout
 * holds one mask per channel plus a width and top bit measured from it, stored in the order blue,
 * green, red, alpha. Many expected values are worked out by hand from the masks or block sizes, so
 * a changed table entry shows up as a failure here.
 */
#include "Runtime/GraphicsDevice/PixelLayout.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Width is the number of bits in the mask and top is the position of its highest bit: 0x07E0
// covers bits 5 to 10, giving 6 and 10. An empty mask has width 0 and top 255, because 0 is
// already the answer for a mask of just bit 0.
TEST(PixelLayoutTest, MeasureChannelMaskGivesWidthAndTopBit)
{
    struct Case
    {
        uint32_t mask;
        int width;
        int top;
    } cases[] = {{0x07E0, 6, 10}, {0xFF000000u, 8, 31}, {0, 0, 255}, {0x1, 1, 0}, {0x8000, 1, 15}};
    for (const Case& c : cases)
    {
        uint8_t width = 0, top = 0;
        MeasureChannelMask(c.mask, width, top);
        EXPECT_EQ(width, c.width) << std::hex << c.mask;
        EXPECT_EQ(top, c.top) << std::hex << c.mask;
    }
}

TEST(PixelLayoutTest, SixteenBitLayoutMeasuresBlueGreenRedAlphaInThatOrder)
{
    const PixelLayout layout = GetPixelLayout(kTexFormatRGB565);
    EXPECT_EQ(layout.kindAndBits, 16u | kPixelLayoutInteger | kPixelLayoutMasks);
    EXPECT_EQ(layout.widths[0], 5);
    EXPECT_EQ(layout.widths[1], 6);
    EXPECT_EQ(layout.widths[2], 5);
    // Entry 0 is blue, the lowest five bits, so the top bits rise 4, 10, 15 through green to red.
    EXPECT_EQ(layout.topBits[0], 4);
    EXPECT_EQ(layout.topBits[1], 10);
    EXPECT_EQ(layout.topBits[2], 15);
    EXPECT_EQ(layout.widths[3], 0);
    EXPECT_EQ(layout.topBits[3], 255);
    const PixelLayout rgb = GetPixelLayout(kTexFormatRGB24);
    // The missing alpha is still measured as an empty mask, hence 255 for its top bit and not 0.
    EXPECT_EQ(rgb.alphaMask, 0u);
    EXPECT_EQ(rgb.widths[3], 0);
    EXPECT_EQ(rgb.topBits[3], 255);
}

TEST(PixelLayoutTest, Alpha8IsGreyKindWithEmptyGreyAndZeroRedGreenEntries)
{
    const PixelLayout layout = GetPixelLayout(kTexFormatAlpha8);
    EXPECT_EQ(layout.kindAndBits, 8u | kPixelLayoutInteger | kPixelLayoutGrey);
    EXPECT_EQ(layout.blueMask, 0u);
    EXPECT_EQ(layout.alphaMask, 0xFFu);
    // In the grey kind, entries 1 and 2 are not measured and stay at 0. Entry 0 is measured from
    // an empty mask, so it gets 255. The two values therefore tell an unused entry from an empty
    // channel.
    EXPECT_EQ(layout.widths[1], 0);
    EXPECT_EQ(layout.widths[2], 0);
    EXPECT_EQ(layout.topBits[1], 0);
    EXPECT_EQ(layout.topBits[2], 0);
    EXPECT_EQ(layout.topBits[0], 255);
    EXPECT_EQ(layout.topBits[3], 7);
}

TEST(PixelLayoutTest, FloatLayoutCarriesChannelCodes)
{
    const PixelLayout layout = GetPixelLayout(kTexFormatARGBFloat);
    EXPECT_EQ(layout.kindAndBits, 128u | kPixelLayoutFloat | kPixelLayoutMasks);
    EXPECT_EQ(layout.BytesPerPixel(), 16);
    // For float formats the masks are one-bit codes naming the channels, not positions inside the
    // 128-bit pixel, so each measured width is 1.
    EXPECT_EQ(layout.redMask, 2u);
    EXPECT_EQ(layout.greenMask, 4u);
    EXPECT_EQ(layout.blueMask, 8u);
    EXPECT_EQ(layout.alphaMask, 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layout.widths[i], 1);
}

TEST(PixelLayoutTest, FormatsMatchKnownLayoutsOnlyWhereNamedSo)
{
    // The loop also passes numbers whose layout is empty; these must give -1 and not match some
    // known entry.
    for (int format = 0; format < kTexFormatCount; ++format)
    {
        const int known = FindKnownPixelLayout(GetPixelLayout(format));
        const int expected = format == kTexFormatRGB565     ? kKnownLayoutRGB565
                             : format == kTexFormatARGB4444 ? kKnownLayoutARGB4444
                             : format == kTexFormatBGRA32   ? kKnownLayoutBGRA32
                                                            : -1;
        EXPECT_EQ(known, expected) << format;
    }
    // Two formats may share one layout. RGBA32 and ARGB32 have the same kind and bit count, so
    // only their masks keep them apart.
    EXPECT_TRUE(PixelLayout::Equals(GetPixelLayout(kTexFormatRGB24), GetPixelLayout(kTexFormatRGB24Alt)));
    EXPECT_FALSE(PixelLayout::Equals(GetPixelLayout(kTexFormatRGBA32), GetPixelLayout(kTexFormatARGB32)));
    EXPECT_EQ(GetPixelLayout(kTexFormatRGBA32).kindAndBits, GetPixelLayout(kTexFormatARGB32).kindAndBits);
}

TEST(PixelLayoutTest, UnconvertedFormatsHaveTheEmptyLayout)
{
    // The list mixes format numbers without a pixel layout with -1, which lies outside the table
    // and must get the empty layout too.
    for (int format : {0, 9, 10, 12, 14, 29, 30, 34, 36, 45, 47, 59, 60, -1})
    {
        const PixelLayout layout = GetPixelLayout(format);
        EXPECT_EQ(layout.kindAndBits, 0u) << format;
        EXPECT_EQ(layout.redMask | layout.greenMask | layout.blueMask | layout.alphaMask, 0u) << format;
    }
}

// Widths and top bits are derived from the masks, so comparing them would add nothing; a changed
// mask must still make two layouts differ.
TEST(PixelLayoutTest, EqualsIgnoresMeasuredFields)
{
    PixelLayout a = GetPixelLayout(kTexFormatRGBA32);
    PixelLayout b = a;
    b.widths[0] = 3;
    b.topBits[2] = 1;
    EXPECT_TRUE(PixelLayout::Equals(a, b));
    b.alphaMask = 0;
    EXPECT_FALSE(PixelLayout::Equals(a, b));
}

TEST(PixelLayoutTest, KnownLayoutsAreBuiltOnceUnderConcurrentFirstUse)
{
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates. The joins below must finish before the results are read.
    std::vector<const PixelLayout*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = GetKnownPixelLayouts(); });
    for (std::thread& t : threads)
        t.join();
    for (const PixelLayout* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(seen[0][kKnownLayoutARGB1555].alphaMask, 0x8000u);
    EXPECT_TRUE(seen[0][kKnownLayoutGrey8].IsGrey());
    EXPECT_EQ(g_ClearColorLayout.redMask, 0xFF0000u);
}

TEST(TextureFormatTest, SizesFollowEachFamilysRule)
{
    struct Case
    {
        int format, width, height;
        // 64 bits wide because the last cases reach 1 << 32, which would wrap to 0 in 32 bits.
        int64_t bytes;
    } cases[] = {
        {kTexFormatRGBA32, 5, 3, 60},     {kTexFormatRGB24, 5, 3, 45},     {kTexFormatBGRA32, 2, 2, 16},
        {kTexFormatDXT1, 5, 5, 32},       {kTexFormatDXT5, 4, 4, 16},      {kTexFormatATC_RGB4, 1, 1, 8},
        {kTexFormatPVRTC_RGB4, 4, 4, 32}, {kTexFormatPVRTC_RGBA2, 4, 4, 32}, {kTexFormatETC_RGB4, 1, 1, 8},
        {kTexFormatReserved39, 64, 64, 0}, {kTexFormatASTC_RGB_12x12, 13, 12, 32}, {kTexFormatAlphaLum16, 3, 3, 18},
        // Block-compressed levels are whole blocks: a 6 x 6 ETC level is 2 x 2 blocks.
        {kTexFormatETC_RGB4, 6, 6, 32},   {kTexFormatETC2_RGBA8, 6, 6, 64}, {kTexFormatEAC_R, 5, 3, 16},
        {kTexFormatEAC_RG, 3, 9, 48},     {kTexFormatETC2_RGBA1, 24, 24, 288},
        // PVRTC: 4 x 4 texels a block at 4 bits, 8 x 4 at 2 bits, at least 2 x 2 blocks.
        {kTexFormatPVRTC_RGB4, 13, 9, 96}, {kTexFormatPVRTC_RGBA4, 17, 33, 360}, {kTexFormatPVRTC_RGB2, 13, 9, 48},
        {kTexFormatPVRTC_RGBA2, 17, 33, 216}, {kTexFormatPVRTC_RGB2, 1, 1, 32}, {kTexFormatPVRTC_RGB4, 64, 64, 2048},
        // Past 32 bits.
        {kTexFormatARGBFloat, 16384, 16384, int64_t(1) << 32}, {kTexFormatETC2_RGBA8, 65536, 65536, int64_t(1) << 32},
    };
    // Plain formats multiply out, as in 5 x 3 x 4 = 60. Block formats round each side up first:
    // DXT1 at 5 x 5 is 2 x 2 blocks of 8 bytes, or 32. PVRTC at 17 x 33 and 2 bits is 3 x 9
    // blocks, or 216.
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.bytes) << c.format;
    // Each level halves and rounds down, with a floor of 1, until all sides are 1: 5 x 3, 2 x 1, 1
    // x 1 makes three levels. The optional third size counts as well, so 16 alone gives five.
    EXPECT_EQ(CalculateMipMapCount(5, 3), 3);
    EXPECT_EQ(CalculateMipMapCount(0, 0), 0);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 16), 5);
    // The offset of level 2 is the sum of levels 0 and 1; the full size below adds the last 1 x 1
    // level of 4 bytes.
    EXPECT_EQ(CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 2), 64 + 16);
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, kTexFormatRGBA32), 64 + 16 + 4);
    EXPECT_EQ(CalculateMipMapOffset(0, 4, kTexFormatRGBA32, 2), 0);
    // 24 x 24 ETC: 24, 12, 6, 3 and 1 texels a side are 6, 3, 2, 1 and 1 blocks.
    EXPECT_EQ(CalculateImageMipMapSize(24, 24, kTexFormatETC_RGB4), (36 + 9 + 4 + 1 + 1) * 8);
    // Fifteen levels from 16384 down to 1, at 16 bytes a pixel; the sum also needs more than 32
    // bits.
    EXPECT_EQ(CalculateImageMipMapSize(16384, 16384, kTexFormatARGBFloat), int64_t(5726623056));
}

TEST(TextureFormatTest, ValidityCompressionAndUploadFallbacks)
{
    // Valid numbers have gaps, so a range check alone is not enough: 13 is valid and 14 is not. 59
    // is valid even though it has no pixel layout above.
    EXPECT_FALSE(IsValidTextureFormat(0));
    EXPECT_FALSE(IsValidTextureFormat(14));
    EXPECT_FALSE(IsValidTextureFormat(29));
    EXPECT_TRUE(IsValidTextureFormat(13));
    EXPECT_TRUE(IsValidTextureFormat(59));
    EXPECT_FALSE(IsValidTextureFormat(60));
    EXPECT_TRUE(IsCompressedTextureFormat(kTexFormatDXT3));
    EXPECT_TRUE(IsCompressedTextureFormat(50));
    EXPECT_FALSE(IsCompressedTextureFormat(kTexFormatBGRA32));
    EXPECT_EQ(GetBytesPerPixel(kTexFormatBGRA32), 4);
    // A block format has no size per pixel and answers 0, so image sizes cannot be built from this
    // value alone.
    EXPECT_EQ(GetBytesPerPixel(kTexFormatDXT1), 0);
    EXPECT_EQ(GetTextureUploadRecord(kTexFormatARGB32).fallback, kTexFormatRGBA32);
    EXPECT_EQ(GetTextureUploadRecord(kTexFormatRGB24Alt).fallback, kTexFormatRGB24);
    EXPECT_EQ(GetTextureUploadRecord(kTexFormatAlphaLum16).fallback, kTexFormatAlpha8);
    EXPECT_EQ(GetTextureUploadRecord(kTexFormatBGRA32).linearFormat, 0x80E1);
    EXPECT_EQ(GetTextureUploadRecord(kTexFormatRGB24).sRGBFormat, 0x8C40);
    // 0 and -1 are separate answers in this field and must not be merged.
    EXPECT_EQ(GetTextureUploadRecord(45).linearFormat, 0);
    EXPECT_EQ(GetTextureUploadRecord(20).linearFormat, -1);
    // Two blocks of 8 texels make the smallest side 16, in line with the minimum of 2 x 2 blocks
    // in the size table.
    EXPECT_EQ(GetMinimumBlockDimension(kTexFormatPVRTC_RGB2), 16);
    EXPECT_EQ(GetBlockAlignment(kTexFormatPVRTC_RGB2), 1);
    EXPECT_EQ(GetBlockAlignment(kTexFormatETC2_RGB), 4);
    EXPECT_STREQ(GetTextureFormatName(kTexFormatETC2_RGBA1), "ETC2_RGBA1");
}
