/*
 * The tests follow whole frames through the device and its host surface: begin, clear, end,
 * present and capture. They also change what lies beneath the device, by resizing the display,
 * replacing the present step and recreating the GL context, and check that its cached bindings
 * follow. Where a test calls GL directly, it either invalidates the device's cache or leaves a
 * wrong binding on purpose to see it corrected. The last test counts GL calls to show that
 * repeated state is filtered out.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

namespace
{
// The reload hook is a lambda without captures, so it reaches its record through this function.
// The list lasts for the whole process and has to be cleared before use.
std::vector<uint32_t>& ReloadCalls()
{
    static std::vector<uint32_t> calls;
    return calls;
}

// The fixture removes the reload hook before the base tears down, so a hook set by one test cannot
// fire during teardown or in a later test.
class GLES20FrameTest : public GLES20DeviceTest
{
protected:
    void TearDown() override
    {
        SetReloadGfxResourcesHook(nullptr);
        GLES20DeviceTest::TearDown();
    }
};
} // namespace

TEST_F(GLES20FrameTest, FramesBeginEndAndPresentThroughTheHostSurface)
{
    {
        GLESCallCounter counter;
        device->BeginFrame();
        EXPECT_EQ(counter.Total(), 0u) << counter.Describe(); // no tile-based GPU here
    }
    EXPECT_TRUE(device->IsInsideFrame());
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kClearAll, red, 1.0f, 0);
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    // This has to be set before the present, or there would be no kept frame to compare.
    surface->Host().SetKeepsPresentedFrames(true);
    device->PresentFrame();
    EXPECT_EQ(surface->Host().GetPresentedFrames(), 1);
    const std::vector<uint8_t>& frame = surface->Host().GetLastPresentedFrame();
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth * kHeight * 4));
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));

    // The buffer starts as zeros, so a red last pixel shows that the capture filled it to its end.
    std::vector<uint8_t> shot(4 * 3 * 4, 0);
    EXPECT_TRUE(device->CaptureScreenshot(1, 1, 4, 3, shot.data()));
    EXPECT_EQ(std::vector<uint8_t>(shot.end() - 4, shot.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Columns kWidth - 3 to kWidth are asked for, one more than the display has. The whole capture
    // is refused rather than cut down, and an empty rectangle is refused as well.
    EXPECT_FALSE(device->CaptureScreenshot(kWidth - 3, 0, 4, 3, shot.data()));
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, 0, 3, shot.data()));
    device->FinishRendering();
}

TEST_F(GLES20FrameTest, TileBasedGPUsStartEachFrameFromAClearedDisplay)
{
    // The name is overridden before the device is reopened, so that the new device starts up with
    // this renderer.
    SetGLRendererNameOverride("PowerVR SGX 554");
    ReopenDevice();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, kTexDim2D,
                                                                 kRTFormatARGB32, 0);
    // With a render texture as the target, BeginFrame has to switch to the display before it
    // clears.
    device->SetRenderTarget(color, RenderSurfaceHandle());
    glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
    // White is painted past the device, so the opaque black found below must come from
    // BeginFrame's clear. The cache is then invalidated, because these calls changed the binding
    // and the clear colour.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    device->InvalidateState();

    device->BeginFrame();
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(surface->GetFramebuffer()));
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 0, 0, 255})));
    device->EndFrame();
    device->DestroyRenderSurface(color);
}

TEST_F(GLES20FrameTest, AResizedDisplayIsBoundUnderItsNewName)
{
    // Resized while a render texture is the target: the display's new name is bound when the
    // display is next made the target.
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, kTexDim2D,
                                                                 kRTFormatARGB32, 0);
    device->SetRenderTarget(color, RenderSurfaceHandle());
    const GLint renderTexture = GetInteger(GL_FRAMEBUFFER_BINDING);
    ASSERT_TRUE(surface->Resize(24, 12));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(renderTexture)); // the host's resize bound its own
    NotifyGfxDisplaySurfaceChanged();
    // The notice must not pull the binding away from the render texture. The display's new
    // framebuffer waits for the next SetRenderTarget.
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), renderTexture);
    device->SetRenderTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(surface->GetFramebuffer()));

    // Resized while the display is the target: bound at once.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_TRUE(surface->Resize(20, 10));
    // Framebuffer 0 is left bound on purpose, so that the check passes only if the notice itself
    // binds the display.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    NotifyGfxDisplaySurfaceChanged();
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(surface->GetFramebuffer()));
    device->SetViewport(0, 0, 20, 10);
    const float white[4] = {1, 1, 1, 1};
    device->Clear(kClearColor, white, 1.0f, 0);
    std::vector<uint8_t> shot(20 * 10 * 4);
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 20, 10, shot.data()));
    // The parentheses make a vector of four bytes of 255, one white pixel.
    EXPECT_EQ(std::vector<uint8_t>(shot.end() - 4, shot.end()), (std::vector<uint8_t>(4, 255)));
    // The old size no longer fits the 20 x 10 display. It would also need 1152 bytes where the
    // buffer has 800, so the refusal has to come before any pixel is written.
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, 24, 12, shot.data()));
    device->DestroyRenderSurface(color);
}

TEST_F(GLES20FrameTest, TheHostsPresentStepStandsInForTheSurfacesWhenGiven)
{
    // A static counter lets a lambda without captures increment it. It is reset at the start
    // because it would keep its value if the test ran again in the same process.
    static int s_HostPresents = 0;
    s_HostPresents = 0;
    CloseDevice();
    std::string error;
    surface = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
    ASSERT_NE(surface, nullptr) << error;
    LogCapture quiet;
    ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{surface.get(), 0, [] { ++s_HostPresents; }}));
    // The fixture's pointer still refers to the closed device, so it has to be set to the new one.
    device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
    device->PresentFrame();
    // The host's step runs once and the surface's own present not at all, so the frame is not
    // presented twice.
    EXPECT_EQ(s_HostPresents, 1);
    EXPECT_EQ(surface->Host().GetPresentedFrames(), 0);
    EXPECT_EQ(g_DeviceCaps.videoMemoryMB, 0.0f); // physical memory unknown
}

TEST_F(GLES20FrameTest, AfterAContextLossTheDeviceRebuildsAndFramesRenderAgain)
{
    SetReloadGfxResourcesHook([](uint32_t flags) { ReloadCalls().push_back(flags); });
    ReloadCalls().clear();
    // Blend state, a framebuffer and a texture are put in place before the loss, so that there is
    // cached data of each kind for the reset to throw away.
    const CachedBlendState* blend = device->CreateBlendState(AlphaBlend());
    device->SetBlendState(blend, 0.0f);
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, kTexDim2D,
                                                                 kRTFormatARGB32, 0);
    device->SetRenderTarget(color, RenderSurfaceHandle());
    const TextureID texture = device->CreateTextureID();
    device->GetOrCreateGLTexture(texture);
    device->SetTexture(2, 0, 0, texture, kTexDim2D, 0.0f);

    // The context goes, and with it every GL object; the host makes a new one. The new
    // context's extension string is read again (here one the test chose).
    std::string error;
    ASSERT_TRUE(surface->Host().RecreateContext(&error)) << error;
    // The override goes in after the context is made and before the reset, so the extension is
    // found only if the extension string is read again.
    SetGLExtensionStringOverride("GL_OES_after_the_loss");
    device->ResetAfterContextLoss();
    EXPECT_TRUE(QueryGLExtension("GL_OES_after_the_loss"));
    // The override is removed at once so that later code sees the real extension string.
    SetGLExtensionStringOverride(nullptr);
    // Comparing the whole list also checks that the hook ran exactly once.
    EXPECT_EQ(ReloadCalls(), (std::vector<uint32_t>{kReloadAll}));
    // The texture ID remains valid to the test, but its GL name belonged to the lost context and
    // must no longer be found.
    EXPECT_EQ(TextureIdMap::Find(texture), 0u);
    EXPECT_EQ(GetFramebufferCacheSize(), 0u);
    // The render texture was the target before the loss; the device falls back to the display.
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(surface->GetFramebuffer()));

    // State set again reaches the new context.
    {
        GLESCallCounter counter;
        // This is the same object that was set before the loss. Had the device still taken it as
        // current, it would have filtered the call out and the new context would have kept
        // blending off.
        device->SetBlendState(blend, 0.0f);
        EXPECT_GT(counter.Count("glBlendFuncSeparate"), 0u);
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // A frame renders into the display, and render textures are made anew.
    device->BeginFrame();
    device->SetViewport(0, 0, kWidth, kHeight);
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(kClearAll, blue, 1.0f, 0);
    device->EndFrame();
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 0, 255, 255})));
    RenderSurfaceHandle remade = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, kTexDim2D,
                                                                  kRTFormatARGB32, 0);
    device->SetRenderTarget(remade, RenderSurfaceHandle());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    device->Clear(kClearColor, blue, 1.0f, 0);
    EXPECT_EQ(ReadPixel(1, 1), (Pixel{0, 0, 255, 255}));
    // The display becomes the target again before the surface that was being drawn into is
    // destroyed.
    device->SetRenderTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    device->DestroyRenderSurface(remade);
    device->DestroyRenderSurface(color);
}

// The measure: a fixed sequence of 1,000 state changes and 1,000 texture binds in which every
// other call repeats the one before; the repeats must issue no GL call at all.
TEST_F(GLES20FrameTest, RedundantStateChangesAndTextureBindsIssueNoGLCalls)
{
    // There are two objects of each kind, so a new pair can always pick the one that is not
    // current.
    const CachedBlendState* blends[2] = {device->CreateBlendState(OpaqueBlend()), device->CreateBlendState(AlphaBlend())};
    const CachedDepthState* depths[2] = {device->CreateDepthState(Depth(true, kFuncLEqual)),
                                         device->CreateDepthState(Depth(false, kFuncAlways))};
    const CachedStencilState* stencils[2] = {
        device->CreateStencilState(Stencil(false, kFuncAlways, kStencilOpKeep, 0xFF)),
        device->CreateStencilState(Stencil(true, kFuncEqual, kStencilOpReplace, 0x0F))};
    TextureID textures[2];
    for (TextureID& texture : textures)
    {
        texture = device->CreateTextureID();
        // The GL textures are made before the counter starts, so their creation does not count as
        // a call of the first binds.
        device->GetOrCreateGLTexture(texture);
    }

    GLESCallCounter counter;
    uint64_t issuedByRepeats = 0;
    int changesWithoutCalls = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // Pairs of one call and its repeat; the pairs take turns over the kinds of state (and
        // the two texture units), each turn with the other object of its kind.
        const int pair = i / 2;
        const bool repeat = i % 2 == 1;
        // Each kind comes up in every third pair, so dividing by 3 switches its object on each
        // turn: blend state is set in pairs 0, 3 and 6 with picks 0, 1 and 0.
        const int statePick = (pair / 3) % 2;
        uint64_t before = counter.Total();
        switch (pair % 3)
        {
        case 0: device->SetBlendState(blends[statePick], 0.5f); break;
        case 1: device->SetDepthState(depths[statePick]); break;
        default: device->SetStencilState(stencils[statePick], 1); break;
        }
        const uint64_t stateCalls = counter.Total() - before;
        before = counter.Total();
        // The unit alternates with each pair and the texture with every second pair. Unit 0 gets
        // textures 0, 1, 0 in pairs 0, 2, 4 and unit 1 the same in pairs 1, 3, 5, so a new pair
        // always changes its unit's texture.
        device->SetTexture(2, pair % 2, 0, textures[(pair / 2) % 2], kTexDim2D, 0.0f);
        const uint64_t bindCalls = counter.Total() - before;
        // State and bind calls are counted apart, so a change that issued nothing on one side
        // cannot hide behind calls on the other.
        if (repeat)
            issuedByRepeats += stateCalls + bindCalls;
        else
            changesWithoutCalls += (stateCalls == 0) + (bindCalls == 0);
    }
    EXPECT_EQ(issuedByRepeats, 0u) << counter.Describe();
    // Without this check the test would also pass if the device issued no calls at all.
    EXPECT_EQ(changesWithoutCalls, 0);
}
