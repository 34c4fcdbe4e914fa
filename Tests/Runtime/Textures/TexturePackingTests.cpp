/*
 * Checks PackTexturesIntoAtlas and PackRectangles by their results: atlas size and format, copied
 * pixels, flags and returned rectangles. The fixture makes the textures and destroys them after
 * each test, so a test just calls Make. Atlas rectangles are fractions of the atlas, while
 * PackRectangles gives pixels; Overlap serves both because each call compares rectangles of one
 * unit. The last test runs without the fixture and reports its efficiency figures without judging
 * them.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TexturePacking.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
class PackingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedMaximum = g_DeviceCaps.maxTextureSize;
        // The limit is a global that outlives the test, so it is pinned here for repeatable
        // results and put back in TearDown.
        g_DeviceCaps.maxTextureSize = 4096;
    }
    void TearDown() override
    {
        for (Texture2D* t : m_Textures)
            DestroyObjectNow(t);
        g_DeviceCaps.maxTextureSize = m_SavedMaximum;
    }
    // The fixture keeps the returned texture and destroys it in TearDown, so callers must not. The
    // checks use EXPECT because gtest's ASSERT macros need a function returning void.
    Texture2D* Make(int width, int height, int format, bool mips = false, uint8_t fill = 0)
    {
        Texture2D* t = CreateObjectFromCode<Texture2D>(kMemTexture);
        t->Reset();
        EXPECT_TRUE(t->InitTexture(width, height, format, mips ? kTextureInitMipMap : 0));
        std::memset(t->GetRawImageData(), fill, size_t(t->GetCompleteImageSize()));
        m_Textures.push_back(t);
        return t;
    }
    std::vector<Texture2D*> m_Textures;
    int m_SavedMaximum = 0;
};

bool Overlap(const Rectf& a, const Rectf& b)
{
    // Strict comparisons let rectangles share an edge: x 0 to 0.5 and x 0.5 to 1 don't overlap,
    // since 0.5 < 0.5 is false.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

TEST_F(PackingTest, TwoSquaresSitSideBySideAndRepeatsAndNullsGetTheirRectangles)
{
    Texture2D* atlas = Make(1, 1, kTexFormatARGB32);
    Texture2D* a = Make(64, 64, kTexFormatARGB32, false, 0x11);
    Texture2D* b = Make(64, 64, kTexFormatARGB32, false, 0x22);
    std::vector<Rectf> rects;
    // The result has one rectangle per input, in input order, with the null and the repeat
    // included.
    ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 2048, {a, b, nullptr, a}, rects, 0, true, false));
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    ASSERT_EQ(rects.size(), 4u);
    // 64 of 128 pixels across gives a width of 0.5, and 64 of 64 down gives a height of 1.
    EXPECT_EQ(rects[0], (Rectf{0, 0, 0.5f, 1}));
    EXPECT_EQ(rects[1], (Rectf{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(rects[2], (Rectf{}));
    // The repeat shares the first placement. A third 64x64 square would not fit in the 128x64
    // atlas.
    EXPECT_EQ(rects[3], rects[0]);
    // Each texture's pixels land in its rectangle.
    EXPECT_EQ(atlas->GetRawImageData()[4 * 10], 0x11);
    // Both reads are in the first row at 4 bytes a pixel: pixel 10 lies in the left square (0 to
    // 63), pixel 100 in the right one (64 to 127).
    EXPECT_EQ(atlas->GetRawImageData()[4 * 100], 0x22);
}

TEST_F(PackingTest, AtlasFormatFollowsTheInputs)
{
    // formats and mips are parallel lists, one entry per input, and must be equally long. The rows
    // expect DXT5 to win over DXT1, an uncompressed input to make the atlas uncompressed, and one
    // input with mips beside one without to give an uncompressed atlas with mips.
    struct Case
    {
        std::vector<int> formats;
        std::vector<bool> mips;
        int atlasFormat;
        bool atlasMips;
    } cases[] = {
        {{kTexFormatDXT1, kTexFormatDXT1}, {false, false}, kTexFormatDXT1, false},
        {{kTexFormatDXT1, kTexFormatDXT5}, {false, false}, kTexFormatDXT5, false},
        {{kTexFormatDXT1, kTexFormatRGBA32}, {false, false}, kTexFormatARGB32, false},
        {{kTexFormatDXT1, kTexFormatDXT1}, {true, false}, kTexFormatARGB32, true},
    };
    for (const Case& c : cases)
    {
        Texture2D* atlas = Make(1, 1, kTexFormatARGB32);
        std::vector<Texture2D*> inputs;
        for (size_t i = 0; i < c.formats.size(); ++i)
            inputs.push_back(Make(12 + 8 * int(i), 20, c.formats[i], c.mips[i]));
        std::vector<Rectf> rects;
        // With a padding of 1, a texture placed right after a 12 pixel wide one would start at 13,
        // which the block check below would catch.
        ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 2048, inputs, rects, 1, true, false));
        EXPECT_EQ(atlas->GetTextureFormat(), c.atlasFormat);
        EXPECT_EQ(atlas->HasMipMap(), c.atlasMips);
        if (IsCompressedTextureFormat(c.atlasFormat))
            for (const Rectf& r : rects)
            {
                // Placements on 4-pixel block boundaries.
                EXPECT_EQ(int(r.x * float(atlas->GetDataWidth())) % 4, 0);
                EXPECT_EQ(int(r.y * float(atlas->GetDataHeight())) % 4, 0);
            }
    }
}

TEST_F(PackingTest, OversizedTexturesAreScaledDownIntoAnUncompressedAtlas)
{
    Texture2D* atlas = Make(1, 1, kTexFormatARGB32);
    // 1024 is four times the limit of 256 passed below, so the texture must shrink. A lone DXT1
    // input would otherwise be expected to keep its format.
    Texture2D* big = Make(1024, 1024, kTexFormatDXT1);
    // Solid red blocks.
    for (int i = 0; i < big->GetCompleteImageSize(); i += 8)
    {
        // A DXT1 block is 8 bytes for 4x4 pixels: two 5:6:5 colours, low byte first, then the
        // indices. 0xF800 has all the red bits set, and zero indices pick the first colour.
        const uint8_t red[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
        std::memcpy(big->GetRawImageData() + i, red, 8);
    }
    std::vector<Rectf> rects;
    ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 256, {big}, rects, 0, true, true));
    EXPECT_EQ(atlas->GetDataWidth(), 256);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    // The pixel at column 128, row 128 of the 256 wide atlas, byte offset 131584. ARGB32 stores
    // alpha first, so opaque red reads 255, 255, 0, 0.
    const uint8_t* p = atlas->GetRawImageData() + 4 * (128 * 256 + 128);
    EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}), (std::vector<uint8_t>{255, 255, 0, 0}));
    EXPECT_FALSE(atlas->IsReadable());
    EXPECT_FALSE(atlas->GetKeepOnDevice());
}

TEST_F(PackingTest, ASmallMaximumIsRaisedToEightAndTooManyTexturesShrink)
{
    Texture2D* atlas = Make(1, 1, kTexFormatARGB32);
    std::vector<Rectf> rects;
    // An atlas held to the limit of 2 could not be 8 wide, so the width below shows that the limit
    // was raised.
    ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 2, {Make(8, 8, kTexFormatRGBA32)}, rects, 0, true, false));
    EXPECT_EQ(atlas->GetDataWidth(), 8);
    std::vector<Texture2D*> many;
    // Six 16x16 textures cover 1536 pixels but a 32x32 atlas has 1024, so they cannot all keep
    // their size.
    for (int i = 0; i < 6; ++i)
        many.push_back(Make(16, 16, kTexFormatRGBA32));
    ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 32, many, rects, 0, true, false));
    EXPECT_EQ(atlas->GetDataWidth(), 32);
    EXPECT_EQ(atlas->GetDataHeight(), 32);
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " " << j;
}

// Packing efficiency (placed area over atlas area) against stb_rect_pack on the same
// rectangles: stb gets the smallest atlas of the packer's growth sequence it fits into.
TEST(PackingEfficiencyTest, ReportedAgainstStbRectPack)
{
    // The standard fixes mt19937's output for a seed, so the sizes are the same on each run and
    // platform. The generator lives outside the loop so that the sets differ.
    std::mt19937 random(7);
    for (int set = 0; set < 3; ++set)
    {
        std::vector<std::pair<int, int>> sizes;
        int64_t area = 0;
        for (int i = 0; i < 40; ++i)
        {
            const int w = 4 + int(random() % 60), h = 4 + int(random() % 60);
            sizes.push_back({w, h});
            area += int64_t(w) * h;
        }
        std::vector<Rectf> placed;
        int W = 0, H = 0;
        ASSERT_TRUE(PackRectangles(sizes, 4096, 0, placed, W, H));
        for (size_t i = 0; i < placed.size(); ++i)
        {
            EXPECT_LE(placed[i].x + placed[i].width, float(W));
            EXPECT_LE(placed[i].y + placed[i].height, float(H));
            for (size_t j = i + 1; j < placed.size(); ++j)
                ASSERT_FALSE(Overlap(placed[i], placed[j])) << i << " " << j;
        }
        // Start from the smallest power of two whose square holds the area, then halve the height.
        // For an area of 45000 that is 256x128, too small, so the loop goes on to 256x256 and then
        // 512x256.
        int sw = 1, sh = 1;
        while (int64_t(sw) * sw < area)
            sw *= 2;
        sh = sw / 2 > 0 ? sw / 2 : 1;
        for (;;)
        {
            // stb writes its placements into the rectangles, so each attempt starts with a new
            // list.
            std::vector<stbrp_rect> rects(sizes.size());
            for (size_t i = 0; i < sizes.size(); ++i)
                rects[i] = stbrp_rect{int(i), sizes[i].first, sizes[i].second, 0, 0, 0};
            // One node per pixel of width is what stb needs to pack without rounding widths up.
            // The context points into this vector, which must outlive the packing.
            std::vector<stbrp_node> nodes(static_cast<size_t>(sw));
            stbrp_context context;
            stbrp_init_target(&context, sw, sh, nodes.data(), sw);
            // stb returns 1 when every rectangle was placed.
            if (stbrp_pack_rects(&context, rects.data(), int(rects.size())) == 1)
                break;
            if (sw <= sh)
                sw *= 2;
            else
                sh *= 2;
        }
        // Both ratios divide the same area, so they differ just by atlas size; 1.0 would mean no
        // wasted space.
        const double ours = double(area) / (double(W) * H), stb = double(area) / (double(sw) * sh);
        std::printf("packing set %d: area %lld, ours %dx%d efficiency %.3f, stb_rect_pack %dx%d efficiency %.3f\n", set,
                    static_cast<long long>(area), W, H, ours, sw, sh, stb);
        ::testing::Test::RecordProperty("efficiency" + std::to_string(set), std::to_string(ours) + " vs " + std::to_string(stb));
    }
}
