/*
 * Runs render textures and their temporary pool against a GLES 2.0 device and checks results by
 * reading pixels back, by the log and by registered memory. The fixture brings up the device and
 * the pool, and the tests take textures either from Make, which leaves them without surfaces, or
 * from the pool. Surfaces appear on Create or on first use by SetActive or GrabPixels, and from
 * then on the settings are locked until release. The active texture, the enabled switch, the size
 * provider and the device limits are shared by the whole process, so a test that changes one has
 * to leave it as the next test expects it.
 */
#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The real device on the headless display, with the object system's clean-up after each test.
class RenderTextureTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        CreateTempRenderTexturePool();
    }
    void TearDown() override
    {
        // The active texture is deselected before the pool and the objects are torn down, because
        // releasing a texture that is still active logs a message. The device goes last, since the
        // surfaces are made on it.
        RenderTexture::SetActive(nullptr);
        DestroyTempRenderTexturePool();
        // The provider is static, so one set by a test would otherwise still answer in the tests
        // that follow.
        TempRenderTexturePool::SetCurrentCameraSizeProvider(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        GLES20DeviceTest::TearDown();
    }

    // Gives a texture with its size set but no surfaces, so a test can still change the other
    // settings before it calls Create. No test deletes the result; that is left to the object
    // clean-up in TearDown.
    static RenderTexture* Make(int width, int height)
    {
        RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }

    // Lets the fixture use ObjectTest's clean-up although it already derives from the device test.
    // A test class cannot be instantiated without a TestBody, hence the empty one, and the using
    // declaration makes TearDown callable from outside the class.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
};

TEST_F(RenderTextureTest, CreationFollowsTheDeviceCapabilities)
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    ASSERT_TRUE(caps.hasRenderTextures);
    // One more than the limit. Where the limit is a power of two this width is not, so the request
    // is refused instead of being halved like the 512 x 256 texture below.
    const int tooLarge = caps.maxRenderTextureSize + 1;
    struct Case
    {
        const char* what;
        int width, height, dimension, format;
        const char* message;
    };
    const Case cases[] = {
        {"empty", 0, 100, kTexDim2D, 0, "width & height must be larger than 0"},
        {"cube not square", 128, 64, kTexDimCUBE, 0, "cube maps must be power of two and width must match height"},
        {"cube of depth", 128, 128, kTexDimCUBE, kRTFormatDepth, "cubemap not supported."},
        {"volume", 32, 32, kTexDim3D, 0, "volume texture not supported."},
        {"format 8", 32, 32, kTexDim2D, 8, "format unsupported."},
        {"npot too large", tooLarge, 16, kTexDim2D, 0, "requested size is too large."},
    };
    for (const Case& c : cases)
    {
        RenderTexture* texture = Make(c.width, c.height);
        texture->SetDimension(c.dimension);
        texture->SetColorFormat(c.format);
        // Capturing starts after the setters, so the message looked for comes from Create.
        LogCapture log;
        EXPECT_FALSE(texture->Create()) << c.what;
        EXPECT_FALSE(texture->IsCreated()) << c.what;
        EXPECT_TRUE(log.AnyMessageContains(std::string("RenderTexture.Create failed: ") + c.message)) << c.what;
    }

    // A power-of-two size the device refuses is halved until it fits, and stays reduced. The
    // limit is lowered for the test so the surfaces stay small.
    const int realLimit = caps.maxRenderTextureSize;
    // With a limit of 64, 512 x 256 is halved to 256 x 128, 128 x 64 and then 64 x 32. Both sides
    // shrink together, so the proportions hold.
    GetGraphicsCaps().maxRenderTextureSize = 64;
    RenderTexture* large = Make(512, 256);
    const bool created = large->Create();
    // The limit is put back before the assertion, because a failed ASSERT leaves the test at once
    // and the lowered limit would stay for later tests.
    GetGraphicsCaps().maxRenderTextureSize = realLimit;
    ASSERT_TRUE(created);
    EXPECT_EQ(large->GetWidth(), 64);
    EXPECT_EQ(large->GetHeight(), 32);

    RenderTexture* good = Make(64, 32);
    ASSERT_TRUE(good->Create());
    EXPECT_TRUE(good->GetColorSurface().IsValid());
    EXPECT_TRUE(good->GetDepthSurface().IsValid());
    // Colour and depth each count 4 bytes a pixel: 64 * 32 * 4 = 8192 twice, 16384 in all.
    EXPECT_EQ(good->GetRegisteredMemory(), 64 * 32 * 4 + 64 * 32 * 4);
    good->Release();
    EXPECT_FALSE(good->IsCreated());
}

TEST_F(RenderTextureTest, SettingsAreRefusedOnceCreated)
{
    RenderTexture* texture = Make(32, 32);
    {
        LogCapture log;
        texture->SetAntiAliasing(3);
        EXPECT_TRUE(log.AnyMessageContains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
        // An invalid sample count is refused even before creation, and the old value stays.
        EXPECT_EQ(texture->GetAntiAliasing(), 1);
    }
    ASSERT_TRUE(texture->Create());
    struct Case
    {
        const char* message;
        // A plain function pointer is enough because the lambdas below capture nothing; the
        // texture is passed in.
        void (*change)(RenderTexture&);
    };
    // SetWidth(32) passes the width the texture already has: the setter complains even when
    // nothing would change.
    const Case cases[] = {
        {"Resizing of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetWidth(32); }},
        {"Resizing of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetHeight(16); }},
        {"Setting depth of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetDepthFormat(0); }},
        {"Changing format of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetColorFormat(4); }},
        {"Setting dimension of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetDimension(kTexDimCUBE); }},
        {"Setting anti-aliasing of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetAntiAliasing(2); }},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.change(*texture);
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << c.message;
    }
    // These are the values from before the refused calls, so the setters left them alone as well
    // as logging.
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetColorFormat(), 0);
}

TEST_F(RenderTextureTest, ActivationSwitchesTargetsAndReadsBackWhatWasDrawn)
{
    // With a width of 0 no surfaces can be made, so activating this texture fails and no texture
    // becomes active.
    RenderTexture* broken = Make(0, 100);
    {
        LogCapture log;
        RenderTexture::SetActive(broken);
    }
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);

    RenderTexture* texture = Make(8, 4);
    texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    // Create was not called: activation makes the surfaces itself. The result tells whether the
    // target changed, so activating the same texture again below gives false.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    int viewport[4];
    // Elements 2 and 3 are the viewport's width and height, which must follow the new target's 8 x
    // 4.
    device->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 8);
    EXPECT_EQ(viewport[3], 4);
    EXPECT_FALSE(RenderTexture::SetActive(texture));

    const float green[4] = {0, 1, 0, 1};
    device->Clear(7, green, 1.0F, 0);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 4), (Pixel{0, 255, 0, 255})));

    // Releasing the active texture says so and leaves no active texture.
    {
        LogCapture log;
        texture->Release();
        EXPECT_TRUE(log.AnyMessageContains("Releasing render texture that is set to be RenderTexture.active!"));
    }
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, TurningRenderTexturesOffReleasesThemAndSelectsTheBackBuffer)
{
    RenderTexture* texture = Make(16, 16);
    texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // The switch is static and acts on existing textures too: their surfaces go, the active
    // texture is cleared, and Create fails until it is turned on again. TearDown does not restore
    // it, so the test has to.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture->Create());
    RenderTexture::SetEnabled(true);
    // The texture object outlived the release with its settings, so activation can simply make the
    // surfaces again.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
}

TEST_F(RenderTextureTest, TheTemporaryPoolReusesExactMatchesAndAgesOutUnusedTextures)
{
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* a = pool.GetTemporary(64, 64, 0, 0, 0, 0, 1);
    RenderTexture* b = pool.GetTemporary(64, 64, 0, 0, 0, 0, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both textures are on loan at the same time, so the pool cannot hand out one for the two
    // requests. The names number them in the order they were made.
    EXPECT_NE(a, b);
    EXPECT_STREQ(a->GetName(), "TempBuffer 1");
    EXPECT_STREQ(b->GetName(), "TempBuffer 2");
    EXPECT_EQ(a->GetHideFlags(), 4);
    pool.ReleaseTemporary(a);
    pool.ReleaseTemporary(b);
    // Format 7 is the device default, and the first released match wins.
    EXPECT_EQ(pool.GetTemporary(64, 64, 0, kRTFormatDefault, 0, 0, 1), a);
    // A different description makes a new texture.
    RenderTexture* c = pool.GetTemporary(64, 64, 2, 0, 0, 0, 1);
    // b is free and has the right size, but it was made with 0 as the third argument, not 2, so it
    // does not match.
    EXPECT_NE(c, b);
    EXPECT_STREQ(c->GetName(), "TempBuffer 3");

    // A reused texture comes back with bilinear filtering and clamping.
    pool.ReleaseTemporary(c);
    // The settings are changed while the texture lies in the pool, so the values read below can
    // only have been set when it was handed out again.
    c->SetFilterMode(kTexFilterNearest);
    c->SetWrapMode(kTexWrapRepeat);
    EXPECT_EQ(pool.GetTemporary(64, 64, 2, 0, 0, 0, 1), c);
    EXPECT_EQ(c->GetSettings().m_FilterMode, kTexFilterBilinear);
    EXPECT_EQ(c->GetSettings().m_WrapMode, kTexWrapClamp);

    // b was released at frame 0: kept while the age is at most 15, destroyed by the next collection.
    const int bID = b->GetInstanceID();
    // Collect also moves the pool's frame on. After 15 calls b has reached age 15, which is still
    // within the limit; the sixteenth call brings it to 16 and b goes.
    for (int i = 0; i < 15; ++i)
        pool.Collect(15);
    EXPECT_NE(Object::FindLoaded(bID), nullptr);
    pool.Collect(15);
    EXPECT_EQ(Object::FindLoaded(bID), nullptr);
    // a and c are still on loan, so they are not in the free list and do not age; b was the last
    // free texture.
    EXPECT_EQ(pool.GetFreeCount(), 0U);
}

TEST_F(RenderTextureTest, TheTemporaryPoolRefusesImpossibleRequestsAndForeignTextures)
{
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // Refused here are a cube that is not square, a cube without a size, a sample count of 3 and a
    // size with only one side zero. No size provider is set yet at this point.
    EXPECT_EQ(pool.GetTemporary(64, 32, 0, 0, kTempRenderTextureCube, 0, 1), nullptr);
    EXPECT_EQ(pool.GetTemporary(0, 0, 0, 0, kTempRenderTextureCube, 0, 1), nullptr);
    EXPECT_EQ(pool.GetTemporary(64, 64, 0, 0, 0, 0, 3), nullptr);
    EXPECT_EQ(pool.GetTemporary(0, 64, 0, 0, 0, 0, 1), nullptr);
    // Zero for both sides asks this provider for the size. It fills in the two references and
    // returns true to say that they hold one.
    TempRenderTexturePool::SetCurrentCameraSizeProvider([](int& width, int& height) {
        width = 320;
        height = 240;
        return true;
    });
    RenderTexture* sized = pool.GetTemporary(0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->GetWidth(), 320);
    EXPECT_EQ(sized->GetHeight(), 240);

    RenderTexture* foreign = Make(16, 16);
    {
        LogCapture log;
        pool.ReleaseTemporary(foreign);
        pool.ReleaseTemporary(nullptr);
        // The single message is the foreign texture's; releasing null is accepted silently.
        ASSERT_EQ(log.Messages().size(), 1U);
        EXPECT_EQ(log.Messages()[0].text, "Attempting to release RenderTexture that were not gotten as a temp buffer");
    }
    pool.ReleaseTemporary(sized);
    {
        LogCapture log;
        // The first release ended the loan, so the second is treated like that of a foreign
        // texture and logs once more.
        pool.ReleaseTemporary(sized);
        EXPECT_EQ(log.Messages().size(), 1U);
    }
}
} // namespace

namespace
{
TEST_F(RenderTextureTest, GrabbingCopiesTheCurrentTargetCutToTheTexture)
{
    // The display: blue, with red in its first four columns.
    RenderTexture::SetActive(nullptr);
    const float blue[4] = {0, 0, 1, 1}, red[4] = {1, 0, 0, 1};
    // The scissor must be off for the blue clear to reach the whole display; the rectangle set
    // afterwards limits the red clear to columns 0 to 3.
    device->DisableScissor();
    device->Clear(7, blue, 1.0F, 0);
    device->SetScissorRect(0, 0, 4, kHeight);
    device->Clear(7, red, 1.0F, 0);
    device->DisableScissor();

    // Not yet created: the grab makes the surfaces. A rectangle reaching left of the screen and
    // past the texture is cut to the screen's origin and the texture's 8 x 4.
    RenderTexture* texture = Make(8, 4);
    texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const uint32_t grabs = RenderTexture::GetGrabCount();
    // The part left of the screen is dropped without moving the rest: screen column 0 lands in
    // texture column 0, not 2. That is why red is expected in columns 0 to 3 and blue in 4 to 7.
    texture->GrabPixels(-2, 2, 20, 20);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetGrabCount(), grabs + 1);
    // The grab read from the display because no texture was active. The copy has to be made active
    // before ReadPixels can see it.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    const std::vector<Pixel> copied = ReadPixels(0, 0, 8, 4);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(copied[static_cast<size_t>(x)], x < 4 ? (Pixel{255, 0, 0, 255}) : (Pixel{0, 0, 255, 255})) << x;

    // A rectangle left entirely of the screen copies nothing.
    texture->GrabPixels(-30, 0, 20, 4);
    EXPECT_EQ(RenderTexture::GetGrabCount(), grabs + 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderTextureTest, AContextLossReleasesRenderTexturesWhichAreMadeAgainOnNextUse)
{
    RenderTexture* texture = Make(8, 8);
    texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Taken while the surfaces exist, so the fall after the loss can be measured. The total covers
    // other render textures as well, hence the difference below instead of a comparison with 0.
    const uint64_t memory = RenderTexture::GetTotalRegisteredMemory();
    EXPECT_GT(memory, 0U);

    std::string error;
    // The surfaces' GL names belong to the old context. The device is told only afterwards, so its
    // reset runs with the new context in place and has to drop those names without deleting them
    // there.
    ASSERT_TRUE(surface->Host().RecreateContext(&error)) << error;
    {
        LogCapture log; // releasing the active texture says so
        device->ResetAfterContextLoss();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "no GL name of the lost context is deleted on the new one";
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(RenderTexture::GetTotalRegisteredMemory(), memory - static_cast<uint64_t>(texture->GetMemoryUsage()));

    // Activating the texture makes new surfaces in the new context. The clear and the read-back
    // show that they can be drawn to, not merely that they are marked as created.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
    const float green[4] = {0, 1, 0, 1};
    device->Clear(7, green, 1.0F, 0);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 8), (Pixel{0, 255, 0, 255})));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
