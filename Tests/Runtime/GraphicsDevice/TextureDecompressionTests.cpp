#include "Runtime/GraphicsDevice/ATCDecoder.h"
#include "Runtime/GraphicsDevice/DXTDecoder.h"
#include "Runtime/GraphicsDevice/ETCDecoder.h"
#include "Runtime/GraphicsDevice/PVRTCDecoder.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Texel = std::array<int, 4>;

Texel At(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& block, int count)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i)
        data.insert(data.end(), block.begin(), block.end());
    return data;
}
} // namespace

// Blocks whose texels follow by hand from the format definitions.
TEST(TextureDecompressionTest, HandDerivedBlocks)
{
    struct Case
    {
        const char* name;
        int format;
        std::vector<uint8_t> block;
        Texel first;  // texel (0, 0)
        Texel second; // texel (1, 0)
    } cases[] = {
        // Red and blue endpoints, indices 0 then 2: two thirds red, one third blue.
        {"DXT1 four colours", kTexFormatDXT1, {0x00, 0xF8, 0x1F, 0x00, 0x08, 0, 0, 0}, {255, 0, 0, 255}, {170, 0, 84, 255}},
        // c0 below c1: index 3 is black (opaque for the RGB format), index 2 the rounded midpoint.
        {"DXT1 three colours", kTexFormatDXT1, {0x1F, 0x00, 0x00, 0xF8, 0x0B, 0, 0, 0}, {0, 0, 0, 255}, {128, 0, 128, 255}},
        // Explicit alpha nibbles 0xF and 0x1 over white.
        {"DXT3", kTexFormatDXT3, {0x1F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         {255, 255, 255, 255}, {255, 255, 255, 17}},
        // Alpha endpoints 200 and 100, codes 0 and 2: a seventh of the way is 36/256, so
        // (200 x 220 + 100 x 36) >> 8.
        {"DXT5", kTexFormatDXT5, {200, 100, 0x10, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         {255, 255, 255, 200}, {255, 255, 255, 185}},
        // ETC1 individual mode, base 0x8 (x17 = 136) in both halves, table 0, indices 0 (+2) and 3 (-8).
        {"ETC1 individual", kTexFormatETC_RGB4, {0x88, 0x88, 0x88, 0x00, 0x00, 0x10, 0x00, 0x10}, {138, 138, 138, 255},
         {128, 128, 128, 255}},
        // ATC mode 0: c0 red (555), c1 blue (565), index 0 gives L, index 3 gives H.
        {"ATC RGB", kTexFormatATC_RGB4, {0x00, 0x7C, 0x1F, 0x00, 0x0C, 0, 0, 0}, {255, 0, 0, 255}, {0, 0, 255, 255}},
        // ATC mode 1: index 0 is black, index 2 is L.
        {"ATC RGB mode 1", kTexFormatATC_RGB4, {0x00, 0xFC, 0x1F, 0x00, 0x08, 0, 0, 0}, {0, 0, 0, 255}, {255, 0, 0, 255}},
        // Interpolated alpha, a0 = 100 below a1 = 200: codes 6 and 7 are 0 and 255.
        {"ATC interpolated", kTexFormatATC_RGBA8, {100, 200, 0x3E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0}, {0, 0, 0, 255}},
        // EAC alpha base 100, multiplier 0: every texel 100; colour from an individual block.
        {"ETC2 RGBA8", kTexFormatETC2_RGBA8, {100, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x88, 0x88, 0, 0, 0, 0, 0},
         {138, 138, 138, 100}, {138, 138, 138, 100}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(4 * 4 * 4, 0xCD);
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, 4, 4, c.block.data(), c.block.size(), pixels.data())) << c.name;
        EXPECT_EQ(At(pixels, 4, 0, 0), c.first) << c.name;
        EXPECT_EQ(At(pixels, 4, 1, 0), c.second) << c.name;
    }
}

TEST(TextureDecompressionTest, Etc2PunchThroughTransparentTexelIsAllZero)
{
    // Differential block, red/green/blue base 16 (0x84 in 8 bits), opaque bit clear. The format's
    // texel 0 has index 2 (its high bit, bit 16 of the low word, set): transparent. Texel 1 (raster
    // texel 4, one row down) has index 0, whose modifier is zero without the opaque bit.
    const uint8_t block[8] = {0x80, 0x80, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00};
    uint8_t texels[64];
    DecodeETC2RGBA1Block(block, texels);
    EXPECT_EQ((Texel{texels[0], texels[1], texels[2], texels[3]}), (Texel{0, 0, 0, 0}));
    EXPECT_EQ((Texel{texels[16], texels[17], texels[18], texels[19]}), (Texel{132, 132, 132, 255}));
}

TEST(TextureDecompressionTest, PvrtcConstantBlocksDecodeToTheirColour)
{
    // Every block: colour A and B both opaque pure red (5-bit 31 / 4-bit blue 0); any weight
    // gives red. Then translucent halves: alpha 3-bit 7 gives 4-bit 14, 14 x 17 = 238.
    struct Case
    {
        bool twoBit;
        uint32_t color;
        Texel expected;
    } cases[] = {
        {false, 0xFC00u | 0x8000u | (0xFC00u << 16), {255, 0, 0, 255}},
        {true, 0xFC00u | 0x8000u | (0xFC00u << 16), {255, 0, 0, 255}},
        {false, 0x7000u | (0x7000u << 16), {0, 0, 0, 238}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block = {0x55, 0xAA, 0x0F, 0xF0, uint8_t(c.color), uint8_t(c.color >> 8),
                                      uint8_t(c.color >> 16), uint8_t(c.color >> 24)};
        const std::vector<uint8_t> data = Repeat(block, c.twoBit ? 8 : 16);
        std::vector<uint8_t> pixels(16 * 16 * 4);
        const int width = c.twoBit ? 16 : 16, height = c.twoBit ? 8 : 16;
        ASSERT_TRUE(DecodePVRTC(c.twoBit, data.data(), data.size(), width, height, pixels.data()));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(At(pixels, width, x, y), c.expected) << x << "," << y;
    }
}

TEST(TextureDecompressionTest, PvrtcTwiddledOrderPutsTheLargerSidesBitsOnTop)
{
    EXPECT_EQ(PVRTCTwiddledBlockIndex(0, 1, 4, 4), 1u);
    EXPECT_EQ(PVRTCTwiddledBlockIndex(1, 0, 4, 4), 2u);
    EXPECT_EQ(PVRTCTwiddledBlockIndex(3, 3, 4, 4), 15u);
    // 8 x 2 blocks: one bit of each is interleaved, the rest of x goes above.
    EXPECT_EQ(PVRTCTwiddledBlockIndex(2, 0, 8, 2), 4u);
    EXPECT_EQ(PVRTCTwiddledBlockIndex(7, 1, 8, 2), 15u);
}

TEST(TextureDecompressionTest, EdgesWriteExactlyTheImageAndShortDataIsRefused)
{
    const std::vector<uint8_t> block = {0x88, 0x88, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00};
    // 6 x 6 reads 2 x 2 blocks and writes 36 pixels; a guard byte after them stays.
    std::vector<uint8_t> data = Repeat(block, 4);
    std::vector<uint8_t> pixels(6 * 6 * 4 + 1, 0xEE);
    ASSERT_TRUE(DecompressETC2RGB(pixels.data(), data.data(), data.size(), 6, 6));
    EXPECT_EQ(pixels.back(), 0xEE);
    EXPECT_EQ(At(pixels, 6, 5, 5), (Texel{138, 138, 138, 255}));
    std::vector<uint8_t> one(5, 0xEE);
    ASSERT_TRUE(DecompressETC2RGB(one.data(), block.data(), block.size(), 1, 1));
    EXPECT_EQ(one[4], 0xEE);

    struct Short
    {
        int format, width, height;
        size_t bytes;
    } shorts[] = {{kTexFormatDXT1, 8, 8, 31},       {kTexFormatDXT5, 4, 4, 15},       {kTexFormatETC2_RGBA8, 8, 8, 63},
                  {kTexFormatPVRTC_RGBA4, 8, 8, 31}, {kTexFormatPVRTC_RGB2, 8, 8, 31}, {kTexFormatATC_RGBA8, 4, 8, 31}};
    std::vector<uint8_t> zeros(256, 0), out(8 * 8 * 4, 0x77);
    for (const Short& s : shorts)
    {
        EXPECT_FALSE(DecompressNativeTextureFormat(s.format, s.width, s.height, zeros.data(), s.bytes, out.data())) << s.format;
        EXPECT_TRUE(DecompressNativeTextureFormat(s.format, s.width, s.height, zeros.data(),
                                                  GetCompressedDataSize(s.format, s.width, s.height), out.data()))
            << s.format;
    }
    std::vector<uint8_t> untouched(16, 0x77);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatRGBA32, 2, 2, zeros.data(), zeros.size(), untouched.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatDXT1, 0, 4, zeros.data(), zeros.size(), untouched.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0x77));
}
