/*
 * Exercises whole surfaces: copying, converting and scaling with Blit, filling chosen channels
 * with Clear, and turning the rows over with FlipVertical. A helper sizes and zeroes a vector and
 * wraps it in a BlitSurface that works directly on that memory, so the tests write source bytes
 * into the vector, call the destination surface and read the result from its own vector. Padded
 * rows show that bytes beyond the pixels are left alone, and a captured log shows which requests
 * are refused.
 */
#include "Runtime/GraphicsDevice/BlitPlan.h"
#include "Runtime/GraphicsDevice/BlitSurface.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The surface borrows the vector's memory, so the vector must outlive it and must not be resized.
// Calling this again with the same vector invalidates the surface made from it before.
BlitSurface Surface(int width, int height, int format, std::vector<uint8_t>& memory, int padding = 0)
{
    const int rowBytes = ComputeRowBytes(width, format) + padding;
    memory.assign(size_t(rowBytes) * height, 0);
    return BlitSurface(width, height, rowBytes, GetPixelLayout(format), memory.data());
}

// Steps by the surface's own row size, so it also works with padded rows; memcpy avoids an
// unaligned 32-bit read.
uint32_t Pixel32(const std::vector<uint8_t>& memory, const BlitSurface& s, int x, int y)
{
    uint32_t v;
    std::memcpy(&v, memory.data() + y * s.rowBytes + x * 4, 4);
    return v;
}
} // namespace

TEST(BlitSurfaceTest, ScaleModeNoneCopiesOrConvertsTheTopLeftCommonRectangle)
{
    std::vector<uint8_t> sourceMemory, sameMemory, convertedMemory;
    BlitSurface source = Surface(4, 4, kTexFormatRGBA32, sourceMemory);
    for (int i = 0; i < 16; ++i)
    {
        // Every pixel is different and no byte overflows: the last one is 0x10203040.
        const uint32_t v = 0x01020304u * uint32_t(i + 1);
        std::memcpy(sourceMemory.data() + 4 * i, &v, 4);
    }
    // Smaller than the source in both directions, so the two row sizes differ and only the top
    // left 2 by 3 pixels may arrive.
    BlitSurface same = Surface(2, 3, kTexFormatRGBA32, sameMemory);
    same.Blit(source, kBlitScaleNone);
    BlitSurface converted = Surface(2, 3, kTexFormatARGB32, convertedMemory);
    converted.Blit(source, kBlitScaleNone);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
        {
            // Converting moves alpha from the highest byte to the lowest: 0x01020304 turns into
            // 0x02030401.
            const uint32_t expected = Pixel32(sourceMemory, source, x, y);
            EXPECT_EQ(Pixel32(sameMemory, same, x, y), expected);
            // ARGB32 keeps alpha in the first byte.
            EXPECT_EQ(Pixel32(convertedMemory, converted, x, y), (expected << 8) | (expected >> 24));
        }
}

TEST(BlitSurfaceTest, NearestAndBilinearStepsAndStarts)
{
    // 3 -> 6 nearest: step 0x8000, start 0x4000, source pixels 0 0 1 1 2 2.
    std::vector<uint8_t> sm, dm;
    BlitSurface source = Surface(3, 1, kTexFormatRGBA32, sm);
    for (int i = 0; i < 3; ++i)
        sm[4 * i] = uint8_t(10 * (i + 1));
    BlitSurface wide = Surface(6, 1, kTexFormatARGB32, dm);
    wide.Blit(source, kBlitScaleNearest);
    // Read at offset 1 of each pixel, since alpha comes first in ARGB32.
    const uint8_t nearest[6] = {10, 10, 20, 20, 30, 30};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dm[4 * i + 1], nearest[i]) << i;

    // 4 -> 2 bilinear: step 2.0 and start 0.5; each pixel blends a pair half and half.
    std::vector<uint8_t> fourMemory, twoMemory;
    BlitSurface four = Surface(4, 1, kTexFormatRGBA32, fourMemory);
    const uint8_t reds[4] = {0, 100, 200, 250};
    for (int i = 0; i < 4; ++i)
        fourMemory[4 * i] = reds[i];
    BlitSurface two = Surface(2, 1, kTexFormatRGBA32, twoMemory);
    two.Blit(four, kBlitScaleBilinear);
    // Pixel 0 sits at 0.5 and gives (0 + 100) / 2 = 50; pixel 1 sits at 2.5 and gives (200 + 250)
    // / 2 = 225.
    EXPECT_EQ(twoMemory[0], 50);
    EXPECT_EQ(twoMemory[4], 225);

    // 2 -> 4 bilinear: step one third, start 0; the last pixel sits just short of pixel 1.
    std::vector<uint8_t> upMemory;
    // Takes over fourMemory, so the surface called four must not be used from here on.
    BlitSurface pair = Surface(2, 1, kTexFormatRGBA32, fourMemory);
    fourMemory[0] = 0;
    fourMemory[4] = 255;
    BlitSurface up = Surface(4, 1, kTexFormatRGBA32, upMemory);
    up.Blit(pair, kBlitScaleBilinear);
    // One third is 0x5555 in 16.16 and loses its remainder, so the three steps end at 0xFFFF
    // instead of 0x10000. The expected reds are 0, 84, 169 and 254, not 255.
    const uint8_t upExpected[4] = {0, uint8_t((255u * 0x5555) >> 16), uint8_t((255u * 0xAAAA) >> 16),
                                   uint8_t((255u * 0xFFFF) >> 16)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(upMemory[4 * i], upExpected[i]) << i;
}

TEST(BlitSurfaceTest, BilinearBetweenDifferentLayoutsSamplesNearest)
{
    std::vector<uint8_t> sm, dm;
    BlitSurface source = Surface(2, 1, kTexFormatRGBA32, sm);
    sm[0] = 0;
    sm[4] = 200;
    BlitSurface destination = Surface(4, 1, kTexFormatRGB24, dm);
    destination.Blit(source, kBlitScaleBilinear);
    // Blending would give values in between; whole source pixels show that the request fell back
    // to nearest sampling.
    const uint8_t expected[4] = {0, 0, 200, 200};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dm[3 * i], expected[i]) << i;
}

TEST(BlitSurfaceTest, BilinearVerticalNeverReadsBelowTheLastRow)
{
    // A one-row source stretched to many rows; the sanitizer build catches a read past it.
    std::vector<uint8_t> sm(8), dm;
    // Built directly on 8 bytes, so that no second row exists behind the first.
    BlitSurface source(2, 1, 8, GetPixelLayout(kTexFormatRGBA32), sm.data());
    sm[0] = 40;
    sm[4] = 80;
    BlitSurface destination = Surface(3, 5, kTexFormatRGBA32, dm);
    destination.Blit(source, kBlitScaleBilinear);
    for (int y = 0; y < 5; ++y)
    {
        EXPECT_EQ(dm[y * 12], 40);
        // From 2 to 3 pixels the step is exactly one half, so the last pixel lands on source pixel
        // 1 and keeps its full 80.
        EXPECT_EQ(dm[y * 12 + 8], 80);
    }
}

TEST(BlitSurfaceTest, FloatOrEmptyLayoutsRefuseConversionButStillCopy)
{
    std::vector<uint8_t> fm, gm, rm;
    BlitSurface floats = Surface(2, 2, kTexFormatARGBFloat, fm);
    // A byte other than zero, so that the copy can be told from the freshly zeroed memory.
    fm[5] = 7;
    BlitSurface copy = Surface(2, 2, kTexFormatARGBFloat, gm);
    // Equal layouts are copied as bytes, so this works even for a format that cannot be converted.
    copy.Blit(floats, kBlitScaleNone);
    EXPECT_EQ(gm, fm);
    BlitSurface rgba = Surface(2, 2, kTexFormatRGBA32, rm);
    LogCapture log;
    rgba.Blit(floats, kBlitScaleNone);
    EXPECT_TRUE(log.Contains("Float blitting is not supported in the standalone player"));
    // The refused conversion must leave the destination as it was.
    EXPECT_EQ(rm, std::vector<uint8_t>(16, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    floats.Clear(white, 3);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
    EXPECT_EQ(fm[0], 0);
    // Uses the RGBA surface's memory, so any write by the clear below would show in rm.
    BlitSurface empty(2, 2, 8, GetPixelLayout(kTexFormatDXT1), rm.data());
    empty.Clear(white, 3);
    EXPECT_EQ(rm, std::vector<uint8_t>(16, 0));
}

TEST(BlitSurfaceTest, ZeroSizesAndNullDataDoNothing)
{
    std::vector<uint8_t> m;
    BlitSurface s = Surface(2, 2, kTexFormatRGBA32, m);
    // One source has no width and the other has no data. Both must be ignored quietly, without a
    // log message and without touching the destination.
    BlitSurface none(0, 2, 8, GetPixelLayout(kTexFormatRGBA32), m.data());
    BlitSurface nothing(2, 2, 8, GetPixelLayout(kTexFormatRGBA32), nullptr);
    LogCapture log;
    s.Blit(none, kBlitScaleBilinear);
    s.Blit(nothing, kBlitScaleNearest);
    nothing.FlipVertical();
    const uint8_t c[4] = {1, 2, 3, 4};
    nothing.Clear(c, 3);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(m, std::vector<uint8_t>(16, 0));
}

TEST(BlitSurfaceTest, ClearWritesSelectedChannelsInEachLayout)
{
    struct Case
    {
        int format;
        // 1 selects the colour channels, 2 selects alpha and 3 selects both; a channel that is not
        // selected keeps its bits from before.
        int channels;
        uint8_t color[4]; // blue, green, red, alpha
        uint32_t before;
        uint32_t after;
    } cases[] = {
        {kTexFormatRGBA32, 1, {10, 20, 30, 40}, 0x99000000u, 0x990A141Eu},
        {kTexFormatRGBA32, 2, {10, 20, 30, 40}, 0x00123456u, 0x28123456u},
        {kTexFormatAlpha8, 3, {10, 20, 30, 0x80}, 0x00, 0x80},
        {kTexFormatAlpha8, 1, {10, 20, 30, 0x80}, 0x11, 0x11},
        {kTexFormatRGB565, 3, {255, 255, 255, 255}, 0x0000, 0xFFFF},
        {kTexFormatARGB4444, 2, {0, 0, 0, 0x80}, 0x0123, 0x8123},
        {kTexFormatRGB24, 1, {1, 2, 3, 4}, 0x000000, 0x010203},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> m;
        // One byte of padding also makes the second row of the 2-byte and 4-byte formats start at
        // an odd address.
        BlitSurface s = Surface(3, 2, c.format, m, 1);
        const int bytes = GetBytesPerPixel(c.format);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
                std::memcpy(m.data() + y * s.rowBytes + x * bytes, &c.before, bytes);
            m[y * s.rowBytes + 3 * bytes] = 0xEE; // the row's padding byte
        }
        s.Clear(c.color, c.channels);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                // Cleared first, because formats with fewer than 4 bytes fill only part of it.
                uint32_t v = 0;
                std::memcpy(&v, m.data() + y * s.rowBytes + x * bytes, bytes);
                EXPECT_EQ(v, c.after) << "format " << c.format << " channels " << c.channels;
            }
            EXPECT_EQ(m[y * s.rowBytes + 3 * bytes], 0xEE) << c.format;
        }
    }
}

TEST(BlitSurfaceTest, ClearOfAGreyLayoutWritesTheColoursLuminance)
{
    uint8_t pixels[2] = {0, 0};
    BlitSurface grey(2, 1, 2, GetKnownPixelLayouts()[kKnownLayoutGrey8], pixels);
    const uint8_t white[4] = {255, 255, 255, 255};
    grey.Clear(white, kClearColorChannels);
    // The truncated luminance of white, 76 + 149 + 29, is 254.
    EXPECT_EQ(pixels[0], 254);
    EXPECT_EQ(pixels[1], 254);
}

TEST(BlitSurfaceTest, FlipSwapsWholePixelsOfMirroredRowsAndKeepsPadding)
{
    struct Case
    {
        int format;
        int height;
    } cases[] = {{kTexFormatRGB24, 3}, {kTexFormatRGB24, 1}, {kTexFormatRGB565, 4}, {kTexFormatARGBFloat, 2}};
    // The heights include an odd one, whose middle row stays in place, and a single row with
    // nothing to swap. The float format can be flipped although it cannot be cleared, as whole
    // pixels move without being read as channels.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> m;
        BlitSurface s = Surface(2, c.height, c.format, m, 3);
        // Numbers the bytes, so that a row or padding byte in the wrong place is noticed.
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = uint8_t(i);
        const std::vector<uint8_t> before = m;
        const int pixelBytes = 2 * GetBytesPerPixel(c.format);
        s.FlipVertical();
        for (int y = 0; y < c.height; ++y)
        {
            const int mirrored = c.height - 1 - y;
            EXPECT_EQ(0, std::memcmp(m.data() + y * s.rowBytes, before.data() + mirrored * s.rowBytes, pixelBytes))
                << c.format << " row " << y;
            // Padding is compared with the same row from before, not with the mirrored one: only
            // the pixels trade places.
            EXPECT_EQ(0, std::memcmp(m.data() + y * s.rowBytes + pixelBytes, before.data() + y * s.rowBytes + pixelBytes, 3))
                << "padding of row " << y;
        }
    }
}

TEST(BlitSurfaceTest, DescriptorCopiesTheFormatItIsBuiltFrom)
{
    PixelFormatDescriptor format = GetPixelLayout(kTexFormatRGBA32);
    uint8_t pixel[4] = {};
    PixelImageDescriptor descriptor(1, 1, 4, &format, pixel);
    // Changed after construction to show that the descriptor has its own copy of the layout. The
    // pixel data is only pointed to, so it has to outlive the descriptor.
    format.alphaMask = 0;
    EXPECT_EQ(descriptor.layout.alphaMask, 0xFF000000u);
    EXPECT_EQ(descriptor.data, pixel);
}
