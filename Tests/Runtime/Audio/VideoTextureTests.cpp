// VORTA_OWN_UNIT: the GL headers stay out of the other audio tests' unit.
// Video textures on the real OpenGL ES 2.0 device over the headless surface: a test subclass
// writes frames into the buffer, and the device texture is read back through a framebuffer.
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Textures/PixelImage.h"
#include "Tests/Runtime/Audio/VideoTextureReadback.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

namespace
{
// Each UpdateFrame paints the whole image with the next of its colours and uploads it.
class CountingVideoTexture : public BaseVideoTexture
{
public:
    CountingVideoTexture(MemLabelId label, int mode) : BaseVideoTexture(label, mode) {}
    int GetClassID() const override { return WebCamTexture::kClassID; }
    void UpdateFrame() override
    {
        // The count goes up before the buffer check, so a call on a texture without a CPU copy
        // still shows in frames.
        ++frames;
        if (GetPixelBuffer() == nullptr)
            return;
        // Rows are stepped by the buffer width, not the image width: a 6 x 3 image can sit in a 7
        // x 4 buffer, and stepping by 6 would shear it. The column number is added to the lowest
        // byte, so with colour 0xFF203040 column 5 holds 0xFF203045 in every row. The border is
        // left to UploadFrame.
        for (int y = 0; y < GetDataHeight(); ++y)
            for (int x = 0; x < GetDataWidth(); ++x)
                GetPixelBuffer()[static_cast<size_t>(y) * GetBufferWidth() + x] = colour + static_cast<uint32_t>(x);
        UploadFrame();
    }
    // Asking for a readable texture is accepted in either case; giving up the CPU copy needs the
    // flag.
    bool CanSetReadable(bool readable) const override { return allowUnreadable || readable; }
    int frames = 0;
    uint32_t colour = 0xFF000000u;
    bool allowUnreadable = false;

protected:
    ~CountingVideoTexture() override = default;
};

// An ARGB32 pixel (A, R, G, B in memory) as RGBA bytes read back from the device.
uint32_t AsReadBack(uint32_t argb)
{
    // The low byte of the word is the first in memory, here A. For 0xFF203040 this gives a 0x40, r
    // 0x30, g 0x20 and b 0xFF, which is packed again as 0x40FF2030.
    const uint32_t a = argb & 0xFFu, r = (argb >> 8) & 0xFFu, g = (argb >> 16) & 0xFFu, b = argb >> 24;
    return r | g << 8 | b << 16 | a << 24;
}

// Holds the surface, the device made on it and the textures a test creates, and puts the global
// device capabilities back after each test.
class VideoTextureTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(16, 16, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
        // Tests overwrite npotSupport in this global, so the values the device came up with are
        // kept for TearDown.
        m_SavedCaps = g_DeviceCaps;
    }
    void TearDown() override
    {
        // The textures go first, while the device that holds their pixels still exists; the
        // surface the device was set up on goes after the device.
        for (BaseVideoTexture* texture : m_Textures)
            DestroyObjectNow(texture);
        g_DeviceCaps = m_SavedCaps;
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
        ObjectTest::TearDown();
    }
    // Reset completes the creation and leaves a 16 x 16 texture. TearDown destroys whatever is in
    // m_Textures, so a test that destroys one of these itself must also take it off the list.
    CountingVideoTexture* Make()
    {
        auto* texture = CreateObjectFromCode<CountingVideoTexture>(kMemTexture);
        texture->Reset();
        m_Textures.push_back(texture);
        return texture;
    }
    std::vector<uint32_t> Read(const BaseVideoTexture& texture, int width, int height)
    {
        return ReadVideoTexture(texture, width, height, *m_Surface, *m_Device);
    }

    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    GfxDeviceGLES20* m_Device = nullptr;
    DeviceCapabilities m_SavedCaps;
    std::vector<BaseVideoTexture*> m_Textures;
};

TEST_F(VideoTextureTest, SizesFollowTheDevicesSupportForOtherThanPowersOfTwo)
{
    struct Case
    {
        int npotSupport;
        int width, height;
        int textureWidth, textureHeight;
        int bufferWidth, bufferHeight;
        float scaleX, scaleY;
    };
    // Without support, 100 x 60 rounds up to a 128 x 64 texture, and the buffer gets one border
    // column and row, 101 x 61; the scales are 100 / 128 = 0.78125 and 60 / 64 = 0.9375. A 63 x 31
    // image plus its border fills 64 x 32 exactly, while 64 x 32 itself needs no border.
    const Case cases[] = {
        {0, 100, 60, 128, 64, 101, 61, 0.78125F, 0.9375F},
        {2, 100, 60, 100, 60, 100, 60, 1.0F, 1.0F},
        {0, 64, 32, 64, 32, 64, 32, 1.0F, 1.0F},
        {0, 63, 31, 64, 32, 64, 32, 63.0F / 64.0F, 31.0F / 32.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " npot " << c.npotSupport);
        // Set ahead of InitVideoMemory, whose choice of sizes depends on it.
        g_DeviceCaps.npotSupport = c.npotSupport;
        CountingVideoTexture* texture = Make();
        EXPECT_EQ(texture->GetDataWidth(), 16) << "made 16 x 16";
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(texture->GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(texture->GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(texture->GetBufferWidth(), c.bufferWidth);
        EXPECT_EQ(texture->GetBufferHeight(), c.bufferHeight);
        EXPECT_FLOAT_EQ(texture->GetUVScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(texture->GetUVScaleY(), c.scaleY);
        EXPECT_TRUE(texture->DidUpdateThisFrame());
        // The buffer starts white, and so does the device texture.
        EXPECT_EQ(texture->GetPixelBuffer()[0], 0xFFFFFFFFu);
        // The whole device texture is read, not just the buffer's part: in the 128 x 64 case the
        // last pixel lies outside the 101 x 61 buffer and must be white as well.
        const std::vector<uint32_t> pixels = Read(*texture, c.textureWidth, c.textureHeight);
        EXPECT_EQ(pixels.front(), 0xFFFFFFFFu);
        EXPECT_EQ(pixels.back(), 0xFFFFFFFFu);
    }
}

TEST_F(VideoTextureTest, AFrameReachesTheDeviceWithItsLastRowAndColumnRepeatedIntoTheBorder)
{
    g_DeviceCaps.npotSupport = 0;
    CountingVideoTexture* texture = Make();
    texture->InitVideoMemory(6, 3); // texture 8 x 4, buffer 7 x 4
    texture->colour = 0xFF203040u;
    texture->Play();
    texture->UpdateFrame();
    const std::vector<uint32_t> pixels = Read(*texture, 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Column 6 is the border and repeats column 5. Column 7 is past the 7 pixel wide
            // buffer, so no upload reaches it and it keeps its initial white. Row 3 repeats row 2,
            // and as the colour does not depend on the row, one expression serves for all four.
            const int fromX = std::min(x, 5);
            const uint32_t expected = x < 7 ? AsReadBack(0xFF203040u + static_cast<uint32_t>(fromX)) : 0xFFFFFFFFu;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 8 + x], expected) << x << ", " << y;
        }

    // The image (not the border) comes out through image extraction, row by row.
    std::vector<uint32_t> extracted(6 * 3, 0);
    // The target's rows are 6 * 4 = 24 bytes while the buffer's rows hold 7 pixels, so a single
    // block copy would drag border pixels into the result.
    ASSERT_TRUE(texture->ExtractImage(
        PixelImage(6, 3, 6 * 4, texture->GetBufferTextureFormat(), reinterpret_cast<uint8_t*>(extracted.data()))));
    // The last image row is compared in the buffer's own format, so no reordering through
    // AsReadBack is needed.
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(extracted[static_cast<size_t>(2) * 6 + x], 0xFF203040u + static_cast<uint32_t>(x));
}

TEST_F(VideoTextureTest, ReadabilityChangesOnlyWhereTheSubclassAllowsIt)
{
    CountingVideoTexture* base = Make();
    // CanSetReadable answers false here, and the request then leaves the texture as it was.
    base->SetReadable(false);
    EXPECT_TRUE(base->IsReadable()) << "the base keeps its copy";
    CountingVideoTexture* unreadable = Make();
    unreadable->allowUnreadable = true;
    unreadable->SetReadable(false);
    ASSERT_FALSE(unreadable->IsReadable());
    unreadable->InitVideoMemory(8, 8);
    EXPECT_EQ(unreadable->GetPixelBuffer(), nullptr) << "no CPU copy";
    EXPECT_FALSE(unreadable->DidUpdateThisFrame());
    std::vector<uint32_t> target(64);
    EXPECT_FALSE(unreadable->ExtractImage(
        PixelImage(8, 8, 32, unreadable->GetBufferTextureFormat(), reinterpret_cast<uint8_t*>(target.data()))));

    // The 40000 x 40000 pixels are 1.6 billion, which fits in 32 bits, but at four bytes each they
    // come to 6.4 billion, which does not. The size is refused with a log message and no buffer is
    // left behind.
    CountingVideoTexture* huge = Make();
    // With full support the sizes are taken as asked, without rounding up to a power of two.
    g_DeviceCaps.npotSupport = 2;
    LogCapture log;
    huge->InitVideoMemory(40000, 40000);
    EXPECT_TRUE(log.Contains("integer overflow in multiplication"));
    EXPECT_EQ(huge->GetPixelBuffer(), nullptr);
}

// The module's video operations; a level load pauses the textures and the quit stops them through
// the engine's services.
TEST_F(VideoTextureTest, TheAudioModuleUpdatesPausesAndStopsEveryVideoTexture)
{
    g_DeviceCaps.npotSupport = 2;
    CreateAudioModule();
    ASSERT_NE(GetIAudio(), nullptr);
    IAudio& videos = *GetIAudio();
    CountingVideoTexture* playing = Make();
    CountingVideoTexture* stopped = Make();
    playing->InitVideoMemory(4, 4);
    stopped->InitVideoMemory(4, 4);
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), 2u);
    // Just this one plays; the other stays as made, to show what the update leaves alone.
    playing->Play();

    videos.UpdateVideoTextures();
    EXPECT_EQ(playing->frames, 1) << "a playing texture updates its frame";
    EXPECT_EQ(stopped->frames, 0) << "a stopped one does not";
    EXPECT_TRUE(playing->DidUpdateThisFrame());
    // InitVideoMemory had set the flag on both textures, so false here shows that the update
    // clears it even on a texture that is not playing.
    EXPECT_FALSE(stopped->DidUpdateThisFrame()) << "the flag is cleared first";

    EngineServices::PauseVideoTextures();
    EXPECT_FALSE(playing->IsPlaying());
    videos.UpdateVideoTextures();
    EXPECT_EQ(playing->frames, 1);

    // Stopping takes each texture off the device and uploads it again with its frame.
    playing->Play();
    // Pixel 5 of a 4 pixel wide image is column 1 of row 1, so the read below expects 0x80 + 1 in
    // the low byte.
    playing->colour = 0xFF000080u;
    videos.UpdateVideoTextures();
    EngineServices::StopVideoTextures();
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(Read(*playing, 4, 4)[5], AsReadBack(0xFF000081u)) << "the frame is on the device again";

    DestroyObjectNow(stopped);
    // The stopped texture was made last, so it is the last entry; left in the list, it would be
    // destroyed a second time in TearDown.
    m_Textures.pop_back();
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), 1u) << "a destroyed texture leaves the list";
    DestroyAudioModule();
}

TEST_F(VideoTextureTest, ACameraTextureIsRegisteredAsAVideoTextureAndKeepsItsRequest)
{
    const ClassInfo* info = Object::FindClassInfo(WebCamTexture::kClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "WebCamTexture");
    ASSERT_NE(info->base, nullptr);
    EXPECT_EQ(info->base->classID, Texture::kClassID);
    EXPECT_FALSE(info->isAbstract);
    // The object comes from the registered factory instead of CreateObjectFromCode, so the test
    // gives it an instance ID and resets it by hand.
    auto* camera = static_cast<WebCamTexture*>(info->factory(kMemTexture, kCreateObjectDefault));
    ASSERT_NE(camera, nullptr);
    Object::AssignNewRuntimeInstanceID(camera);
    m_Textures.push_back(camera);
    camera->Reset();
    camera->SetRequestedWidth(640);
    camera->SetRequestedHeight(480);
    camera->SetRequestedFPS(30.0F);
    EXPECT_EQ(camera->GetRequestedWidth(), 640);
    EXPECT_EQ(camera->GetRequestedFPS(), 30.0F);
    EXPECT_TRUE(camera->GetDevice().empty());
    // The requested size is only remembered: before any capture the texture still has its initial
    // 16 pixels, not 640.
    EXPECT_EQ(camera->GetDataWidth(), 16);
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureCount(), 1u);
}
} // namespace
