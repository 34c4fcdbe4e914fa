// Uploads through the ES 2.0 upload path on the host's headless surface, drawn by a test blit
// shader into the display framebuffer and read back.
#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/TextureUploadGLES20.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TextureDrawing.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(VORTA_SANITIZE)
// The GL driver keeps blocks of its own until the process ends and unloads its module before
// the leak check runs, so its blocks cannot be told from ours or suppressed by name: this
// program runs without the leak check (the other sanitizer checks stay on).
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer's runtime calls this hook by its C name at start-up and takes the returned
    // text as default options, so the linkage and the name must stay as they are.
    return "detect_leaks=0";
}
#endif

namespace
{
using Rgba = std::array<int, 4>;

// Gives a test a GL surface without a window, one texture name and a known set of device
// capabilities. The upload code reads the capabilities from a global, so SetUp saves them before
// changing them and TearDown puts them back.
class UploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessGLSurface::Create(8, 8, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        // The uploads call GL through the device's entry-point table, which no device fills here.
        LinkGLESCoreFunctions();
        m_SavedCaps = g_DeviceCaps;
        g_DeviceCaps.maxTextureSize = 1024;
        g_DeviceCaps.hasMaxMipLevel = true;
        for (int f : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatETC_RGB4, kTexFormatBGRA32})
            g_DeviceCaps.textureFormatSupported[f] = true;
        glGenTextures(1, &m_Texture);
    }
    void TearDown() override
    {
        // After a fatal assertion in SetUp gtest skips the test body but still runs TearDown.
        // Without a surface the capabilities were not saved yet, and restoring would overwrite the
        // global with an unset m_SavedCaps.
        if (m_Surface == nullptr)
            return;
        glDeleteTextures(1, &m_Texture);
        g_DeviceCaps = m_SavedCaps;
    }

    // Returns the drawn pixels as RGBA bytes, row 0 first. The readback test relies on the
    // framebuffer still being bound afterwards. The default filter samples the top level alone;
    // tests of mipmaps pass a mipmap filter.
    std::vector<uint8_t> Draw(int width, int height, GLenum minFilter = GL_NEAREST)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        return DrawTextureAndRead(m_Texture, width, height, minFilter);
    }

    std::unique_ptr<HeadlessGLSurface> m_Surface;
    DeviceCapabilities m_SavedCaps;
    GLuint m_Texture = 0;
};

// Copies the values as they lie in the host's memory, so 16-bit pixels keep the host's byte order,
// as GL expects of packed types. Four uint16_t values give 8 bytes.
template <typename T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}
} // namespace

TEST_F(UploadTest, EveryUncompressedFormatUploadsWithTheRightChannels)
{
    struct Case
    {
        int format;
        // Rows are tightly packed. An RGB24 row is 2 x 3 = 6 bytes, not a multiple of GL's default
        // unpack alignment of 4, so a padded read would get the second row wrong.
        std::vector<uint8_t> pixels; // 2 x 2, row 0 first
        // RGBA after expansion to 8 bits. A 4-bit channel is multiplied by 17: ARGB4444 0x80F0 has
        // alpha 8, giving 136, and green 15, giving 255. RGB565 0x8410 holds 16, 32 and 16, which
        // scale by 255 / 31 and 255 / 63 to 132, 130 and 132.
        Rgba expected[4];
        // Zero where the expansion is exact, 1 for RGB565 and half floats, where rounding may
        // differ: 32 x 255 / 63 is 129.5.
        int tolerance;
    } cases[] = {
        {kTexFormatAlpha8, Bytes<uint8_t>({0x00, 0x40, 0x80, 0xFF}), {{0, 0, 0, 0}, {0, 0, 0, 64}, {0, 0, 0, 128}, {0, 0, 0, 255}}, 0},
        // Opaque blue, opaque red, half-transparent green, opaque grey: ARGB4444 is not GL's 4444.
        {kTexFormatARGB4444, Bytes<uint16_t>({0xF00F, 0xFF00, 0x80F0, 0xF777}),
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 136}, {119, 119, 119, 255}}, 0},
        {kTexFormatRGB24, Bytes<uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}, 0},
        {kTexFormatRGB24Alt, Bytes<uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}, 0},
        {kTexFormatRGBA32, Bytes<uint8_t>({255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 1, 2, 3, 40}),
         {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {1, 2, 3, 40}}, 0},
        {kTexFormatARGB32, Bytes<uint8_t>({10, 255, 0, 0, 20, 0, 255, 0, 30, 0, 0, 255, 40, 1, 2, 3}),
         {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {1, 2, 3, 40}}, 0},
        {kTexFormatBGRA32, Bytes<uint8_t>({0, 0, 255, 10, 0, 255, 0, 20, 255, 0, 0, 30, 3, 2, 1, 40}),
         {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {1, 2, 3, 40}}, 0},
        {kTexFormatRGB565, Bytes<uint16_t>({0xF800, 0x07E0, 0x001F, 0x8410}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {132, 130, 132, 255}}, 1},
        {kTexFormatRGBA4444, Bytes<uint16_t>({0xF00F, 0x0F0F, 0x00FF, 0x7778}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {119, 119, 119, 136}}, 0},
        // Four 32-bit floats, alpha first; uploaded as half floats, not as the raw words.
        {kTexFormatARGBFloat, Bytes<float>({1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.6f, 0.2f, 0.4f, 0.6f}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {51, 102, 153, 153}}, 1},
        // Not a described layout: its conversion fails and it uploads as zeros, not stale memory.
        {kTexFormatAlphaLum16, Bytes<uint16_t>({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // After the format come the level count, the levels to skip and the sRGB flag. The result
        // counts source bytes, not what GL received: the float case returns its 64 bytes although
        // as half floats they take 32.
        const size_t accounted = UploadTexture2DGLES20(m_Texture, 2, c.pixels.data(), 2, 2, c.format, 1, 0, 0);
        EXPECT_EQ(accounted, c.pixels.size()) << c.format;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.format;
        const std::vector<uint8_t> drawn = Draw(2, 2);
        for (int i = 0; i < 4; ++i)
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(drawn[4 * i + ch], c.expected[i][ch], c.tolerance)
                    << "format " << c.format << " pixel " << i << " channel " << ch;
    }
}

// Compares the drawn texture with the software decoder's output for the same bytes, without
// tolerance. For a native upload this holds the driver's decoder against ours; for a decoded one
// it shows that the pixels arrive in place.
TEST_F(UploadTest, CompressedFormatsUploadNativelyOrDecodedInSoftware)
{
    const char* sourceDir = std::getenv("VORTA_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    std::ifstream in(std::string(sourceDir) + "/Tests/Fixtures/texture-decoders/pvrtc/pvrtc4_random_8x8.pvr4", std::ios::binary);
    const std::vector<uint8_t> pvrtc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 8 x 8 texels at 4 bits each are 32 bytes. A file that did not open leaves the vector empty
    // and fails here too.
    ASSERT_EQ(pvrtc.size(), 32u);
    // Four blocks of 16 bytes, a size that also suits the ETC2_RGBA8 case. As 97 is odd, the 64
    // values all differ (13, 110, 207, 48, ...), so a block in the wrong place shows.
    std::vector<uint8_t> dxt5(4 * 16);
    for (size_t i = 0; i < dxt5.size(); ++i)
        dxt5[i] = uint8_t(i * 97 + 13);

    struct Case
    {
        int format;
        const std::vector<uint8_t>* data;
        bool nativeDXT;
        const char* warning;
    } cases[] = {
        {kTexFormatPVRTC_RGBA4, &pvrtc, true, "WARNING: PVRTC texture format is not supported, decompressing texture"},
        {kTexFormatDXT5, &dxt5, true, nullptr},
        {kTexFormatDXT5, &dxt5, false, "WARNING: DXT texture format is not supported, decompressing texture"},
        {kTexFormatETC2_RGBA8, &dxt5, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // Set in each case, so that the false of the third does not carry over to the fourth.
        g_DeviceCaps.textureFormatSupported[kTexFormatDXT5] = c.nativeDXT;
        LogCapture log;
        UploadTexture2DGLES20(m_Texture, 2, c.data->data(), 8, 8, c.format, 1, 0, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.format;
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.warning)) << c.format;
        }
        EXPECT_FALSE(log.Contains("swapping DXT channels")) << c.format;
        std::vector<uint8_t> expected(8 * 8 * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, 8, 8, c.data->data(), c.data->size(), expected.data()));
        EXPECT_EQ(Draw(8, 8), expected) << "format " << c.format << " native DXT " << c.nativeDXT;
    }
}

TEST_F(UploadTest, CompressedRectanglesAreReplacedInWholeBlocksOrRefusedWithAMessage)
{
    // An 8 x 8 texture of four blocks; a rectangle replaces some of them with other blocks.
    struct Case
    {
        const char* what;
        int format;
        bool native;
        int x, y, width, height;
        bool replaced; // false: refused with a message (or, decoded in software, any rectangle)
    };
    // A native DXT rectangle needs a corner and a size in multiples of 4: x = 2 misses the grid
    // and height 2 cuts a block. ETC is refused even on the grid. Decoded in software, the texture
    // holds plain pixels.
    const Case cases[] = {
        {"DXT1 one block", kTexFormatDXT1, true, 4, 0, 4, 4, true},
        {"DXT5 two blocks", kTexFormatDXT5, true, 0, 4, 8, 4, true},
        {"DXT1 off the block grid", kTexFormatDXT1, true, 2, 0, 4, 4, false},
        {"DXT1 part of a block", kTexFormatDXT1, true, 0, 0, 4, 2, false},
        {"ETC has no partial update", kTexFormatETC_RGB4, true, 4, 4, 4, 4, false},
        {"DXT1 decoded in software", kTexFormatDXT1, false, 4, 4, 4, 4, true},
    };
    for (const Case& c : cases)
    {
        for (int f : {kTexFormatDXT1, kTexFormatDXT5})
            g_DeviceCaps.textureFormatSupported[f] = c.native;
        const size_t blockBytes = size_t(CalculateImageSize(4, 4, c.format));
        std::vector<uint8_t> whole(4 * blockBytes), part(size_t(CalculateImageSize(c.width, c.height, c.format)));
        for (size_t i = 0; i < whole.size(); ++i)
            whole[i] = uint8_t(i * 97 + 13);
        // Another sequence than above (200, 231, ... against 13, 110, ...), so a replaced block
        // differs from the old one.
        for (size_t i = 0; i < part.size(); ++i)
            part[i] = uint8_t(i * 31 + 200);
        // Takes the messages of the first upload, such as the warning about decoding DXT in
        // software, so that the later capture starts with the update.
        LogCapture quiet;
        UploadTexture2DGLES20(m_Texture, 2, whole.data(), 8, 8, c.format, 1, 0, 0);
        std::vector<uint8_t> expected(8 * 8 * 4), replacement(size_t(c.width * c.height * 4));
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, 8, 8, whole.data(), whole.size(), expected.data()));
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, c.width, c.height, part.data(), part.size(), replacement.data()));
        // Lays the decoded rectangle over the decoded texture, 8 texels a row and 4 bytes a texel:
        // row 1 of the rectangle at (4, 0) starts at byte (1 x 8 + 4) x 4 = 48. For a refused
        // update, expected stays the first upload.
        if (c.replaced)
            for (int y = 0; y < c.height; ++y)
                std::memcpy(&expected[size_t(((c.y + y) * 8 + c.x) * 4)], &replacement[size_t(y * c.width * 4)],
                            size_t(c.width * 4));

        LogCapture log;
        UploadTextureSubData2DGLES20(m_Texture, part.data(), 0, c.x, c.y, c.width, c.height, c.format, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
        EXPECT_EQ(log.Contains("only in whole 4 x 4 blocks"), !c.replaced) << c.what << ": " << log.Text();
        EXPECT_EQ(Draw(8, 8), expected) << c.what;
    }
}

TEST_F(UploadTest, BlockLevelsAreWholeBlocksAndEachDrawsItsDecodedPixels)
{
    // 12 x 12 ETC with its mipmaps: 12, 6, 3 and 1 texels a side are 3, 2, 1 and 1 blocks.
    const int levels = 4;
    std::vector<uint8_t> data(size_t(CalculateImageMipMapSize(12, 12, kTexFormatETC_RGB4)));
    // 15 blocks of 8 bytes are 120 bytes; sides of 6, 3 and 1 are rounded up to whole blocks.
    ASSERT_EQ(data.size(), size_t((9 + 4 + 1 + 1) * 8));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + 7);
    EXPECT_EQ(UploadTexture2DGLES20(m_Texture, 2, data.data(), 12, 12, kTexFormatETC_RGB4, levels, 0, 0), data.size());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Drawn at a level's size with mipmaps, that level shows exactly (an incomplete chain would
    // draw black, a level read from the wrong offset other pixels).
    for (int level = 1; level < levels; ++level)
    {
        const int side = std::max(1, 12 >> level);
        // Levels 1, 2 and 3 follow 9, 13 and 14 blocks, so they start at bytes 72, 104 and 112.
        const uint8_t* stored = data.data() + CalculateMipMapOffset(12, 12, kTexFormatETC_RGB4, level);
        std::vector<uint8_t> expected(size_t(side * side * 4));
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, side, side, stored,
                                                  size_t(CalculateImageSize(side, side, kTexFormatETC_RGB4)),
                                                  expected.data()));
        // 12 texels across 6 pixels are a scale of 2, which selects level 1, and across 3 pixels a
        // scale of 4, level 2. At one pixel log2(12) is about 3.6, held to the last level, 3.
        EXPECT_EQ(Draw(side, side, GL_NEAREST_MIPMAP_NEAREST), expected) << "level " << level;
    }
}

TEST_F(UploadTest, SkippedAndDroppedLevelsLeaveTheChainComplete)
{
    // 16 x 16 with five levels, each level a solid colour of its own.
    std::vector<uint8_t> data;
    const Rgba colours[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    for (int level = 0, size = 16; level < 5; ++level, size /= 2)
        for (int i = 0; i < size * size; ++i)
            for (int ch = 0; ch < 4; ++ch)
                data.push_back(uint8_t(colours[level][ch]));

    // firstSourceLevel and maxLevel add up to 4, the last source level. A limit of 8 drops the
    // 16-texel level and leaves GL levels 0 to 3. With a limit of 4 and one level skipped, 8 is
    // still too large and one more goes: skipped levels count towards meeting the limit.
    struct Case
    {
        int maxTextureSize;
        int skip;
        int firstSourceLevel;
        int maxLevel;
    } cases[] = {{1024, 0, 0, 4}, {8, 0, 1, 3}, {1024, 2, 2, 2}, {4, 1, 2, 2}};
    for (const Case& c : cases)
    {
        g_DeviceCaps.maxTextureSize = c.maxTextureSize;
        // Each case gets a new texture, since levels left by the case before could fill a gap in
        // the chain. The swap hands the old name to the delete, and TearDown deletes the last one.
        GLuint fresh = 0;
        glGenTextures(1, &fresh);
        std::swap(fresh, m_Texture);
        glDeleteTextures(1, &fresh);
        EXPECT_EQ(UploadTexture2DGLES20(m_Texture, 2, data.data(), 16, 16, kTexFormatRGBA32, 5, c.skip, 0), data.size());
        GLint maxLevel = -1;
        // The query reads the bound texture, so it depends on the upload leaving m_Texture bound.
        glGetTexParameteriv(GL_TEXTURE_2D, 0x813D, &maxLevel);
        EXPECT_EQ(maxLevel, c.maxLevel) << c.maxTextureSize << " " << c.skip;
        // Mipmapped sampling of an incomplete chain would give black.
        const int side = 16 >> c.firstSourceLevel;
        // One pixel per texel of the top level selects GL level 0, and with solid colours one
        // pixel tells its source level.
        const std::vector<uint8_t> drawn = Draw(side, side, GL_NEAREST_MIPMAP_NEAREST);
        EXPECT_EQ((Rgba{drawn[0], drawn[1], drawn[2], drawn[3]}), colours[c.firstSourceLevel])
            << c.maxTextureSize << " " << c.skip;
    }
}

TEST_F(UploadTest, RefusedDimensionsAndFormatsUploadNothing)
{
    LogCapture log;
    const uint8_t pixels[16] = {};
    EXPECT_EQ(UploadTexture2DGLES20(m_Texture, 3, pixels, 2, 2, kTexFormatRGBA32, 1, 0, 0), 0u);
    EXPECT_TRUE(log.Contains("Incorrect texture dimension! (dimension = 3)"));
    // PVRTC has no sRGB format: with the device taking PVRTC natively the upload fails.
    g_DeviceCaps.textureFormatSupported[kTexFormatPVRTC_RGB4] = true;
    EXPECT_EQ(UploadTexture2DGLES20(m_Texture, 2, pixels, 4, 4, kTexFormatPVRTC_RGB4, 1, 0, 1), 0u);
    EXPECT_TRUE(log.Contains("Format not supported: 32!"));
    bool compressed = false, decompress = false;
    // compressed and decompress are outputs; the checks on them follow the ETC2 call and so
    // describe that format.
    EXPECT_EQ(GetUploadFormat(kTexFormatARGB32, compressed, decompress), kTexFormatRGBA32);
    EXPECT_EQ(GetUploadFormat(kTexFormatAlphaLum16, compressed, decompress), kTexFormatAlpha8);
    EXPECT_EQ(GetUploadFormat(kTexFormatETC2_RGB, compressed, decompress), kTexFormatRGBA32);
    EXPECT_TRUE(decompress);
    EXPECT_FALSE(compressed);
    int internalFormat = 0, size = 0;
    // 4 x 4 texels at 4 bits would be 8 bytes, but this PVRTC format stores at least 8 x 8 texels:
    // 8 x 8 / 2 = 32.
    GetCompressedImageInfo(kTexFormatPVRTC_RGBA4, false, 4, 4, internalFormat, size);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(internalFormat, 0x8C02);
}

TEST_F(UploadTest, ReadbackConvertsIntoTheImageFormatAtTheDestination)
{
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};
    UploadTexture2DGLES20(m_Texture, 2, pixels, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    Draw(2, 2);
    // Into a 3 x 3 RGB24 image at (1, 1); the rest stays as it was.
    std::vector<uint8_t> image(27, 0xEE);
    // The arguments are the image's format, width, height, bytes a row and memory, then the source
    // rectangle and the destination corner. Pixel (1, 1) is at byte 9 + 3 = 12 and the row after
    // it starts at 18 + 3 = 21.
    ASSERT_TRUE(ReadbackImageGLES20(kTexFormatRGB24, 3, 3, 9, image.data(), 0, 0, 2, 2, 1, 1));
    EXPECT_EQ(image[0], 0xEE);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 12, image.begin() + 18), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 21, image.begin() + 27), (std::vector<uint8_t>{0, 0, 255, 10, 20, 30}));
    std::vector<uint8_t> argb(16);
    ASSERT_TRUE(ReadbackImageGLES20(kTexFormatARGB32, 2, 2, 8, argb.data(), 0, 0, 2, 2, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(argb.begin(), argb.begin() + 8), (std::vector<uint8_t>{255, 255, 0, 0, 128, 0, 255, 0}));
    EXPECT_FALSE(ReadbackImageGLES20(kTexFormatBGRA32, 2, 2, 8, argb.data(), 0, 0, 2, 2, 0, 0));
    // Two pixels from x = 1 would end at column 3 of an image 2 wide, so the copy is refused.
    EXPECT_FALSE(ReadbackImageGLES20(kTexFormatRGBA32, 2, 2, 8, argb.data(), 0, 0, 2, 2, 1, 0));
}

TEST_F(UploadTest, CubeFacesUploadInOrderAndSampleByDirection)
{
    // Six 2 x 2 faces, each a solid colour of its own, ARGB4444 so that the conversion runs too.
    const uint16_t faceColours[6] = {0xFF00, 0xF0F0, 0xF00F, 0xFFF0, 0xFF0F, 0xF0FF};
    std::vector<uint16_t> data;
    for (uint16_t colour : faceColours)
        data.insert(data.end(), 4, colour);
    GLuint cube = 0;
    glGenTextures(1, &cube);
    EXPECT_EQ(UploadTextureCubeGLES20(cube, reinterpret_cast<const uint8_t*>(data.data()), 8, 2, kTexFormatARGB4444, 1, 0),
              48u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // GL's default minification filter reads mipmaps, and this cube has one level of 2 x 2, so it
    // needs a plain filter.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // One pixel per face: +x, -x, +y, -y, +z, -z.
    const char* vertexText = "attribute vec2 p; varying vec3 d;\n"
                             "void main() { float i = floor((p.x + 1.0) * 3.0 - 0.5);\n"
                             "  d = i < 0.5 ? vec3(1,0,0) : i < 1.5 ? vec3(-1,0,0) : i < 2.5 ? vec3(0,1,0) :\n"
                             "      i < 3.5 ? vec3(0,-1,0) : i < 4.5 ? vec3(0,0,1) : vec3(0,0,-1);\n"
                             "  gl_PointSize = 1.0; gl_Position = vec4(p, 0.0, 1.0); }\n";
    const char* fragmentText = "precision highp float; varying vec3 d; uniform samplerCube t;\n"
                               "void main() { gl_FragColor = textureCube(t, d); }\n";
    const GLuint program = LinkTestProgram(vertexText, fragmentText);
    glUseProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
    glViewport(0, 0, 6, 1);
    glDisable(GL_BLEND);
    // Six one-pixel points across the row, each at its own pixel centre.
    std::vector<float> points;
    // Point i is at (i + 0.5) / 3 - 1, which the viewport of 6 pixels maps to i + 0.5: point 0 is
    // at -0.833, the centre of pixel 0. The vertex shader inverts this formula to find i.
    for (int i = 0; i < 6; ++i)
        points.insert(points.end(), {(float(i) + 0.5f) / 3.0f - 1.0f, 0.0f});
    // With no buffer bound the attribute pointer is a client address, so points must stay alive
    // and unchanged until the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, points.data());
    glDrawArrays(GL_POINTS, 0, 6);
    uint8_t pixels[24];
    glReadPixels(0, 0, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const Rgba expected[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                              {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ((Rgba{pixels[4 * face], pixels[4 * face + 1], pixels[4 * face + 2], pixels[4 * face + 3]}), expected[face])
            << "face " << face;
    glDeleteProgram(program);
    glDeleteTextures(1, &cube);
}
