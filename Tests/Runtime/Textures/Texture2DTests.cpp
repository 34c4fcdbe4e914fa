/*
 * Checks textures held in memory: creation, pixel access, mip chains, resizing, storage, image
 * loading and the copies prepared for the device. The tests write known bytes straight into the
 * raw image or through the pixel methods, then read them back and compare them as 8-bit channels.
 * Expected failures are matched by the text they log, so an ObjectLog is set up before the call it
 * watches. The upload test also changes the global device capabilities and the master texture
 * limit, and puts both back once it has used them.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureImageOperations.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Defined outside the unnamed namespace, so it has external linkage and can be called from other
// source files.
void EnrolTestProgramClasses()
{
    Texture2D::EnrolClass();
    Cubemap::EnrolClass();
    Texture3D::EnrolClass();
    RenderTexture::EnrolClass();
    LightmapSettings::EnrolClass();
    LightProbeGroup::EnrolClass();
    Sprite::EnrolClass();
}

namespace
{
// A texture made from code, destroyed with the test.
struct ScopedTexture
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    ScopedTexture() { texture->Reset(); }
    ~ScopedTexture() { DestroyObjectNow(texture); }
    Texture2D* operator->() const { return texture; }
};

// Converts a colour to 8-bit channels so that results compare exactly. Values outside 0..1 are
// clamped and the rest rounded, so 0.5 becomes 128.
std::vector<uint8_t> Bytes(const ColorRGBAf& c)
{
    return {FloatToChannel(c.r), FloatToChannel(c.g), FloatToChannel(c.b), FloatToChannel(c.a)};
}
} // namespace

TEST(Texture2DTest, InitTextureChecksSizeAndFormatAndFillsWith205)
{
    ScopedTexture t;
    ObjectLog log;
    // One past the largest accepted side is refused, and so is a negative one. Neither call leaves
    // an image behind, as the null data below confirms.
    EXPECT_FALSE(t->InitTexture(10001, 1, kTexFormatRGBA32));
    EXPECT_FALSE(t->InitTexture(-1, 4, kTexFormatRGBA32));
    EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
    EXPECT_FALSE(t->InitTexture(4, 4, 20));
    EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
    EXPECT_EQ(t->GetRawImageData(), nullptr) << "failed initialisations change nothing";

    ASSERT_TRUE(t->InitTexture(5, 3, kTexFormatRGBA32, kTextureInitMipMap));
    EXPECT_EQ(t->GetDataMipCount(), 3);
    // The levels are 5 x 3, 2 x 1 and 1 x 1 at 4 bytes a pixel: 60, 8 and 4 bytes. Sides are
    // halved rounding down and stop at 1.
    EXPECT_EQ(t->GetCompleteImageSize(), 60 + 8 + 4);
    for (int i = 0; i < t->GetCompleteImageSize(); ++i)
        ASSERT_EQ(t->GetRawImageData()[i], 205) << i;
}

TEST(Texture2DTest, PixelAccessConvertsAndAddressesAsDocumented)
{
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(4, 2, kTexFormatRGBA32));
    // Covers both clamps and the rounding at once: 1.2 is stored as 255, -0.1 as 0 and 0.5 as 128.
    t->SetPixel(0, 1, 0, ColorRGBAf(1.2f, -0.1f, 0.5f, 1));
    EXPECT_EQ(Bytes(t->GetPixel(0, 1, 0)), (std::vector<uint8_t>{255, 0, 128, 255}));
    // Repeat: x = -1 reads column 3, x = 9 column 1; clamp reads columns 0 and 3.
    t->SetPixel(0, 3, 0, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(Bytes(t->GetPixel(0, -1, 0)), Bytes(t->GetPixel(0, 3, 0)));
    EXPECT_EQ(Bytes(t->GetPixel(0, 9, 0)), Bytes(t->GetPixel(0, 1, 0)));
    // The third argument selects clamping. Without it the coordinate wraps, and -5 in a width of 4
    // must give 3, whereas the plain remainder in C++ would be -1.
    EXPECT_EQ(AddressPixel(-1, 4, true), 0);
    EXPECT_EQ(AddressPixel(9, 4, true), 3);
    EXPECT_EQ(AddressPixel(-5, 4, false), 3);

    ScopedTexture rgb565;
    ASSERT_TRUE(rgb565->InitTexture(1, 1, kTexFormatRGB565));
    rgb565->SetPixel(0, 0, 0, ColorRGBAf(1.2f, -0.1f, 0.5f, 1));
    uint16_t stored;
    std::memcpy(&stored, rgb565->GetRawImageData(), 2);
    // Red fills its five bits with 31, green is clamped to 0, and blue is 0.5 * 31 = 15.5, rounded
    // up to 16.
    EXPECT_EQ(stored, (31 << 11) | 16);

    struct Case
    {
        int format;
        uint16_t pixel;
        // A full 4-bit channel reads as 255 in two channels and as 240 in the other two, and which
        // two depends on the format. Full alpha is therefore 240 in ARGB4444 and 255 in RGBA4444.
        std::vector<uint8_t> expected;
    } cases[] = {{kTexFormatARGB4444, 0xFFFF, {255, 240, 255, 240}}, {kTexFormatRGBA4444, 0xFFFF, {240, 255, 240, 255}}};
    for (const Case& c : cases)
    {
        ScopedTexture four;
        ASSERT_TRUE(four->InitTexture(1, 1, c.format));
        std::memcpy(four->GetRawImageData(), &c.pixel, 2);
        EXPECT_EQ(Bytes(four->GetPixel(0, 0, 0)), c.expected) << c.format;
    }
}

TEST(Texture2DTest, BilinearReadsHaveNoHalfTexelOffset)
{
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(2, 2, kTexFormatRGBA32));
    // Both rows are alike, black then red 200, so just the horizontal blend affects the result.
    const uint8_t pixels[16] = {0, 0, 0, 255, 200, 0, 0, 255, 0, 0, 0, 255, 200, 0, 0, 255};
    std::memcpy(t->GetRawImageData(), pixels, 16);
    EXPECT_EQ(Bytes(t->GetPixelBilinear(0, 0, 0)), (std::vector<uint8_t>{0, 0, 0, 255}));
    // 0.25 * 2 = 0.5 lies halfway between columns 0 and 1, which gives 100. With a half texel
    // offset it would be the centre of column 0 and read 0.
    EXPECT_EQ(Bytes(t->GetPixelBilinear(0, 0.25f, 0)), (std::vector<uint8_t>{100, 0, 0, 255}));
}

TEST(Texture2DTest, RectangleReadsAndWritesCheckTheirBounds)
{
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32));
    std::vector<ColorRGBAf> colors(32);
    ObjectLog log;
    // The rectangle breaks both limits in x, starting at -1 and ending at 5 in a width of 4. Only
    // the upper limit is reported, which the next two checks pin down.
    EXPECT_FALSE(t->GetPixels(-1, 0, 6, 1, 0, colors.data()));
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds (-1 + 6 > 4)"));
    EXPECT_FALSE(log.Contains("(-1 < 0)"));
    // The fifth argument of SetPixels is the number of colours supplied, 3 where 2 x 2 needs 4. In
    // GetPixels the same position holds the mip level.
    EXPECT_FALSE(t->SetPixels(0, 0, 2, 2, 3, colors.data()));
    EXPECT_TRUE(log.Contains("Array size must be at least width*height"));
    EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, 1, colors.data()));
    EXPECT_TRUE(log.Contains("Invalid mip level"));
    for (int format : {kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatBGRA32})
    {
        ScopedTexture other;
        ASSERT_TRUE(other->InitTexture(2, 2, format));
        // One colour for one pixel inside the texture meets the size checks, so the format alone
        // causes the refusal.
        EXPECT_FALSE(other->SetPixels(0, 0, 1, 1, 1, colors.data())) << format;
    }
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));

    colors[0] = ColorRGBAf(0, 0.5f, 1, 1);
    ASSERT_TRUE(t->SetPixels(1, 2, 1, 1, 1, colors.data()));
    ColorRGBAf back;
    ASSERT_TRUE(t->GetPixels(1, 2, 1, 1, 0, &back));
    EXPECT_EQ(Bytes(back), (std::vector<uint8_t>{0, 128, 255, 255}));
}

TEST(Texture2DTest, DxtReadsUseTheRoundedUpBlockStride)
{
    // 6 x 4 DXT1: two blocks per row. The second block is solid red; with a stride of 6 / 4 = 1
    // block, pixel (4, 0) would come from the first (black) block.
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(6, 4, kTexFormatDXT1));
    // A block of zeros has black for both end colours and index 0 for every pixel, so it decodes
    // to opaque black.
    std::memset(t->GetRawImageData(), 0, 16);
    // Both end colours are 0xF800 in little-endian order, full red in 5:6:5, and the four index
    // bytes select the first of them.
    const uint8_t red[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    std::memcpy(t->GetRawImageData() + 8, red, 8);
    // Column 4 belongs to block 4 / 4 = 1, which starts at byte 8.
    EXPECT_EQ(Bytes(t->GetPixel(0, 4, 0)), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Bytes(t->GetPixel(0, 0, 0)), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(Texture2DTest, GetPixels32DecodesCompressedLevelsFromTheirMinimumBlockArea)
{
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(16, 16, kTexFormatPVRTC_RGBA4, kTextureInitMipMap));
    // Every block opaque red in both colours: each level decodes to red.
    uint8_t* data = t->GetRawImageData();
    // Fills all levels in one pass. The small levels take up more bytes than their pixel count
    // suggests, so the loop goes by the complete image size.
    for (int i = 0; i + 8 <= t->GetCompleteImageSize(); i += 8)
    {
        const uint8_t block[8] = {0, 0, 0, 0, 0x00, 0xFC, 0x00, 0xFC};
        std::memcpy(data + i, block, 8);
    }
    // The fifth colour is a marker: level 3 of a 16 x 16 texture is 2 x 2, so decoding a whole
    // block into this array would overwrite it.
    std::vector<ColorRGBA32> colors(5, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(t->GetPixels32(3, colors.data()));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colors[i], ColorRGBA32(255, 0, 0, 255)) << i;
    EXPECT_EQ(colors[4], ColorRGBA32(1, 2, 3, 4)) << "exactly 2 x 2 colours are written";
}

TEST(Texture2DTest, MipChainsAreRebuiltFromLevelZero)
{
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(5, 3, kTexFormatRGBA32, kTextureInitMipMap));
    // 5 * 3 * 4 = 60 bytes is level 0 alone. The smaller levels still hold the initial 205, so a
    // 100 found there can only come from the rebuild.
    std::memset(t->GetRawImageData(), 100, 60);
    // The first argument rebuilds the mip levels. The second is false, which keeps the pixels in
    // memory for the reads below.
    t->Apply(true, false);
    PixelImage level2;
    ASSERT_TRUE(t->GetImageReference(level2, 0, 2));
    EXPECT_EQ(level2.GetWidth(), 1);
    EXPECT_EQ(level2.GetHeight(), 1);
    EXPECT_EQ(level2.GetData()[0], 100);
    PixelImage level1;
    ASSERT_TRUE(t->GetImageReference(level1, 0, 1));
    EXPECT_EQ(level1.GetWidth(), 2);
    EXPECT_EQ(level1.GetHeight(), 1);
}

TEST(Texture2DTest, ResizeRefusesCompressedFormatsAndUnreadableTextures)
{
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32));
    ObjectLog log;
    EXPECT_FALSE(t->ResizeWithFormat(8, 8, kTexFormatDXT1, false));
    EXPECT_TRUE(log.Contains("Can't resize to a compressed texture format"));
    EXPECT_TRUE(t->ResizeWithFormat(8, 2, kTexFormatRGB24, true));
    // The longer side decides the number of levels: 8, 4, 2, 1 makes four, with the height staying
    // at 1 from the second level on.
    EXPECT_EQ(t->GetDataMipCount(), 4);
    // With true as its second argument, Apply gives up the readable copy, and a later resize is
    // refused even for an uncompressed format.
    t->Apply(false, true);
    EXPECT_FALSE(t->ResizeWithFormat(4, 4, kTexFormatRGB24, false));
    EXPECT_TRUE(log.Contains("Texture is not readable."));
}

TEST(Texture2DTest, CompressLeavesTheTextureAsItIsAndTellsWhenItIsNotReadable)
{
    ScopedTexture t;
    t->SetName("Atlas");
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32));
    t->GetRawImageData()[0] = 7;
    {
        // This log lives in its own block, so it covers just the call on the readable texture,
        // which must report nothing.
        ObjectLog log;
        t->Compress(true);
        EXPECT_TRUE(log.Entries().empty());
    }
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(t->GetRawImageData()[0], 7);
    t->Apply(false, true);
    ObjectLog log;
    // The message carries the texture's name, which is why the test sets one first.
    t->Compress(false);
    EXPECT_TRUE(log.Contains("Texture 'Atlas' is not readable, Compress will not work. You can make the texture "
                             "readable in the Texture Import Settings."));
}

TEST(Texture2DTest, SerializedFormRoundTripsAndMismatchedImageSizesAreRefused)
{
    ScopedTexture source;
    // Three levels at 3 bytes a pixel: 4 x 2, 2 x 1 and 1 x 1 take 24 + 6 + 3 = 33 bytes, the
    // stored size the corrupted copies no longer agree with.
    ASSERT_TRUE(source->InitTexture(4, 2, kTexFormatRGB24, kTextureInitMipMap));
    for (int i = 0; i < source->GetCompleteImageSize(); ++i)
        source->GetRawImageData()[i] = uint8_t(i);
    // Clamp differs from the repeat mode that a new texture uses, so finding it in the copy shows
    // that the setting was stored.
    source->SetWrapMode(kTexWrapClamp);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*source.texture, bytes, 0));

    ScopedTexture copy;
    ASSERT_TRUE(ReadObjectFromMemory(*copy.texture, bytes, 0));
    EXPECT_EQ(copy->GetDataWidth(), 4);
    EXPECT_EQ(copy->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(copy->GetDataMipCount(), 3);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_EQ(std::memcmp(copy->GetRawImageData(), source->GetRawImageData(), size_t(source->GetCompleteImageSize())), 0);

    // The stored width is the first field after the name (4-byte length, empty name).
    struct Corruption
    {
        // Width, height, image size, format and mip flag are 4-byte fields from offset 4 on. One
        // byte is enough to change them, as the values are small and stored low byte first.
        size_t offset;
        uint8_t value;
        const char* why;
    } corruptions[] = {{4, 5, "width 5"}, {8, 1, "height 1"}, {16, kTexFormatRGBA32, "format RGBA32"},
                       {20, 0, "no mip chain"}};
    for (const Corruption& c : corruptions)
    {
        dynamic_array<uint8_t> bad;
        bad.resize_uninitialized(bytes.size());
        std::memcpy(bad.data(), bytes.data(), bytes.size());
        // Against the stored 33 bytes, width 5 would need 39, height 1 only 21, RGBA32 44, and a
        // single level 24.
        bad[c.offset] = c.value;
        ScopedTexture refused;
        ObjectLog log;
        EXPECT_FALSE(ReadObjectFromMemory(*refused.texture, bad, 0)) << c.why;
        EXPECT_TRUE(log.Contains("bytes of image data")) << c.why;
        // A refused read must not leave an image allocated for the wrong size.
        EXPECT_EQ(refused->GetRawImageData(), nullptr) << c.why;
    }
}

TEST(Texture2DTest, LoadImageKeepsTheErrorPictureButReportsUndecodableBytes)
{
    ScopedTexture t;
    // Size and format both differ from those of the error picture, so the checks after the load
    // show that it replaced the old image.
    ASSERT_TRUE(t->InitTexture(16, 16, kTexFormatARGB32));
    const uint8_t garbage[5] = {1, 2, 3, 4, 5};
    // The result tells of the failure while the texture is still changed: it becomes the 8 x 8
    // RGB24 error picture. Callers have to go by the result, not by whether there is an image.
    EXPECT_FALSE(LoadImageIntoTexture2D(*t.texture, garbage, sizeof(garbage), false, false));
    EXPECT_EQ(t->GetDataWidth(), 8);
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(std::memcmp(t->GetRawImageData(), kErrorImage, sizeof(kErrorImage)), 0);
    EXPECT_FALSE(LoadImageIntoTexture2D(*t.texture, nullptr, 0, false, false));

    // A PNG of our own encoding loads back as ARGB32 with the same pixels.
    ScopedTexture source;
    ASSERT_TRUE(source->InitTexture(3, 2, kTexFormatRGBA32));
    // The largest value is 23 * 11 = 253, so all 24 bytes are distinct and a swapped channel or
    // row cannot go unnoticed.
    for (int i = 0; i < 24; ++i)
        source->GetRawImageData()[i] = uint8_t(i * 11);
    std::vector<uint8_t> png;
    ASSERT_TRUE(source->EncodeToPNG(png));
    // The same texture still holds the error picture here, so the load also has to change its size
    // and format.
    EXPECT_TRUE(LoadImageIntoTexture2D(*t.texture, png.data(), png.size(), false, false));
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatARGB32);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Bytes(t->GetPixel(0, i % 3, i / 3)), Bytes(source->GetPixel(0, i % 3, i / 3))) << i;

    // A DXT texture asks for compression, which this device does not take: the image loads
    // uncompressed.
    ScopedTexture dxt;
    ASSERT_TRUE(dxt->InitTexture(4, 4, kTexFormatDXT5));
    ASSERT_TRUE(WantsCompressionOnLoad(dxt->GetTextureFormat()));
    EXPECT_TRUE(LoadImageIntoTexture2D(*dxt.texture, png.data(), png.size(), true, false));
    EXPECT_EQ(dxt->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(Bytes(dxt->GetPixel(0, 2, 1)), Bytes(source->GetPixel(0, 2, 1)));

    ScopedTexture compressed;
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatPVRTC_RGBA4));
    ObjectLog log;
    // PNG encoding needs plain pixels, and a PVRTC texture is refused instead of being decoded
    // first.
    EXPECT_FALSE(compressed->EncodeToPNG(png));
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

TEST(Texture2DTest, PaddedCompressedLevelsStayWithinTheStoredLevelSizes)
{
    // Levels hold CalculateImageSize bytes (PVRTC levels are not rows of 4 x 4 blocks). The
    // source is followed by bytes that must never be copied and the target by bytes that must
    // never be written.
    struct Case
    {
        int format, width, height, targetWidth, targetHeight;
    };
    const Case cases[] = {
        {kTexFormatETC_RGB4, 33, 7, 36, 8},    {kTexFormatEAC_R, 6, 6, 8, 8},
        {kTexFormatETC2_RGBA8, 5, 3, 8, 4},    {kTexFormatPVRTC_RGB2, 9, 2, 16, 2},
        {kTexFormatPVRTC_RGBA4, 33, 7, 64, 8}, {kTexFormatDXT1, 5, 3, 8, 4},
    };
    // Long enough to catch a copy that runs on by several rows of blocks, on either side.
    constexpr size_t kGuard = 512;
    for (const Case& c : cases)
    {
        const size_t sourceSize = size_t(CalculateImageSize(c.width, c.height, c.format));
        const size_t targetSize = size_t(CalculateImageSize(c.targetWidth, c.targetHeight, c.format));
        // The filler 0x99 is 153, above the largest source byte of 96, so finding it in the target
        // proves a read beyond the source level.
        std::vector<uint8_t> source(sourceSize + kGuard, 0x99);
        for (size_t i = 0; i < sourceSize; ++i)
            source[i] = uint8_t(i % 97);
        // 0xEE marks bytes that nobody has written; the part behind targetSize must still hold it
        // afterwards.
        std::vector<uint8_t> target(targetSize + kGuard, 0xEE);
        CopyCompressedBlocksPadded(c.format, source.data(), c.width, c.height, target.data(), c.targetWidth,
                                   c.targetHeight);
        for (size_t i = 0; i < targetSize; ++i)
            ASSERT_NE(target[i], 0x99) << "format " << c.format << ": byte " << i << " read past the source level";
        for (size_t i = targetSize; i < target.size(); ++i)
            ASSERT_EQ(target[i], 0xEE) << "format " << c.format << ": byte " << i << " written past the target level";
    }

    // Whole blocks are copied as they are: DXT1 5 x 3 into 8 x 4 is the same two blocks.
    std::vector<uint8_t> blocks(16), padded(16, 0xEE);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i + 1);
    // Both sizes round up to 2 x 1 blocks of 8 bytes, so no padding is due and the 16 bytes must
    // match exactly.
    CopyCompressedBlocksPadded(kTexFormatDXT1, blocks.data(), 5, 3, padded.data(), 8, 4);
    EXPECT_EQ(padded, blocks);
}

TEST(Texture2DTest, NonPowerOfTwoTexturesGetScaledAndPaddedDeviceCopies)
{
    // The capabilities are global and consulted while a texture is initialised, so each change
    // comes before the InitTexture it is meant for, and the saved copy goes back at the end.
    const DeviceCapabilities saved = g_DeviceCaps;
    g_DeviceCaps.npotSupport = 0;
    ScopedTexture t;
    ASSERT_TRUE(t->InitTexture(100, 100, kTexFormatRGBA32));
    // Without support for other sizes, 100 is rounded up to the next power of two.
    EXPECT_EQ(t->GetGLWidth(), 128);
    // Red on the left half, blue on the right; the last column and row green.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = t->GetRawImageData() + (y * 100 + x) * 4;
            // The green edge shows which pixels the padding repeats. Without it, repeated red or
            // blue could not be told from stretched image content.
            const bool edge = x == 99 || y == 99;
            p[0] = edge ? 0 : (x < 50 ? 255 : 0);
            p[1] = edge ? 255 : 0;
            p[2] = edge ? 0 : (x < 50 ? 0 : 255);
            p[3] = 255;
        }
    Texture2D::UploadImages images;
    t->PrepareUploadImages(images);
    ASSERT_FALSE(images.ownData);
    EXPECT_EQ(images.width, 128);
    // The texel size follows the width of the device copy, not the 100 pixels of the image.
    EXPECT_FLOAT_EQ(t->GetTexelSizeX(), 1.0f / 128.0f);
    ASSERT_EQ(images.scaled.size(), 128u * 128u * 4u);
    // Scaled: the red half covers the left of the whole 128 wide copy.
    EXPECT_EQ(images.scaled[(10 * 128 + 10) * 4], 255);
    // Column 100 of 128 corresponds to about 100 * 100 / 128 = 78 in the image, which is in the
    // blue half. Offset 2 is the blue channel.
    EXPECT_EQ(images.scaled[(10 * 128 + 100) * 4 + 2], 255);
    // Padded: the image at its own size, its last column and row repeated over the rest.
    EXPECT_EQ(images.padded[(10 * 128 + 10) * 4], 255);
    EXPECT_EQ(images.padded[(10 * 128 + 120) * 4 + 1], 255) << "column 99 repeated to the right";
    EXPECT_EQ(images.padded[(120 * 128 + 10) * 4 + 1], 255) << "row 99 repeated above";

    // A device that takes NPOT sizes without mips: the data goes up as it is, wrap clamped.
    g_DeviceCaps.npotSupport = 1;
    // The texture is created after the change because the clamped wrap mode is already in place
    // once InitTexture returns.
    ScopedTexture restricted;
    ASSERT_TRUE(restricted->InitTexture(100, 100, kTexFormatRGBA32));
    EXPECT_EQ(restricted->GetSettings().m_WrapMode, kTexWrapClamp);
    restricted->PrepareUploadImages(images);
    EXPECT_TRUE(images.ownData);
    EXPECT_EQ(restricted->GetGLWidth(), 100);

    // Master texture limit: at most the last level.
    g_DeviceCaps.npotSupport = 2;
    ScopedTexture chain, single;
    ASSERT_TRUE(chain->InitTexture(256, 256, kTexFormatRGBA32, kTextureInitMipMap));
    ASSERT_TRUE(single->InitTexture(1, 1, kTexFormatRGBA32, kTextureInitMipMap));
    // The limit is static and applies to all textures. The chain of nine levels starts its upload
    // at level 2, while the single pixel has level 0 alone and stays there. It is set back to 0
    // right after.
    Texture::SetMasterTextureLimit(2);
    EXPECT_EQ(chain->GetUploadBaseLevel(), 2);
    EXPECT_EQ(single->GetUploadBaseLevel(), 0);
    Texture::SetMasterTextureLimit(0);

    // A compressed NPOT level: its blocks at the start of the padded rows, zeros elsewhere.
    g_DeviceCaps.npotSupport = 0;
    ScopedTexture dxt;
    ASSERT_TRUE(dxt->InitTexture(12, 4, kTexFormatDXT1));
    std::memset(dxt->GetRawImageData(), 0x5A, 24);
    // The source is three DXT1 blocks, 24 bytes, and a width of 12 pads to 16, four blocks or 32
    // bytes. The last 8 are the added block.
    dxt->PrepareUploadImages(images);
    ASSERT_EQ(images.padded.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(images.padded.begin(), images.padded.begin() + 24), std::vector<uint8_t>(24, 0x5A));
    EXPECT_EQ(std::vector<uint8_t>(images.padded.begin() + 24, images.padded.end()), std::vector<uint8_t>(8, 0));
    // Compressed blocks cannot be stretched as they are, so the scaled copy is made from decoded
    // pixels and stays uncompressed.
    EXPECT_EQ(images.scaledFormat, kTexFormatRGBA32);
    g_DeviceCaps = saved;
}
