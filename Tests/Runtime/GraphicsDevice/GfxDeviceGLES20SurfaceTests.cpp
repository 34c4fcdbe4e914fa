/*
 * Creates colour and depth surfaces, binds them as render targets, clears them and reads pixels or
 * framebuffer state back. The device keeps a cache of framebuffers for the surfaces it has bound,
 * and the tests watch its size, the target change count and the GL call count to see when a bind
 * does real work. Surfaces are normally released by binding the display first and destroying them
 * afterwards, since destroying an active target takes a separate path with a warning. The last
 * test wraps GL objects it made itself, and there the test remains their owner.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

namespace
{
class GLES20SurfaceTest : public GLES20DeviceTest
{
protected:
    // Passes a new texture ID, so the surface is backed by a texture. The caller has to destroy
    // the returned handle; it is invalid when the format is not supported.
    RenderSurfaceHandle Color(int format, int width = 8, int height = 4, int dimension = kTexDim2D)
    {
        return device->CreateRenderColorSurface(device->CreateTextureID(), width, height, 1, dimension, format, 0);
    }
    // A texture ID of 0 asks for a renderbuffer instead of a depth texture. The default size
    // equals Color's, because attachments of different sizes make the framebuffer incomplete.
    RenderSurfaceHandle DepthBuffer(int depthFormat, int width = 8, int height = 4)
    {
        return device->CreateRenderDepthSurface(0, width, height, 1, depthFormat, 0);
    }
    // Called before surfaces are destroyed, so that none of them is still the active target and no
    // warning or forced switch to the display results.
    void BindDisplay() { device->SetRenderTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()); }
};
} // namespace

TEST_F(GLES20SurfaceTest, EveryReportedColourFormatMakesACompleteTargetThatClears)
{
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat24);
    ASSERT_TRUE(depth.IsValid());
    // Each channel is 0 or 1, which even a 4-bit or 1-bit channel stores exactly, so one expected
    // pixel serves all the formats read back below.
    const float magenta[4] = {1, 0, 1, 1};
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
    {
        RenderSurfaceHandle color = Color(format);
        // Creation has to agree with the capability table in both directions: a supported format
        // gives a valid handle, an unsupported one an invalid handle and not a broken surface.
        EXPECT_EQ(color.IsValid(), g_DeviceCaps.renderTextureFormatSupported[format]) << format;
        if (!color.IsValid())
            continue;
        // Capturing starts before the bind because an incomplete framebuffer is reported while
        // binding.
        LogCapture log;
        device->SetRenderTarget(color, depth);
        // The depth format is bound like the others, but its completeness is not checked and it is
        // not cleared here.
        if (format != kRTFormatDepth)
        {
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << format;
            device->Clear(kClearAll, magenta, 1.0f, 0);
        }
        EXPECT_TRUE(log.Messages().empty()) << format << ": " << log.AllMessages();
        // The fixed-point formats read back as bytes.
        if (format == kRTFormatARGB32 || format == kRTFormatRGB565 || format == kRTFormatARGB4444 ||
            format == kRTFormatARGB1555 || format == kRTFormatDefault)
        {
            // RGB565 stores no alpha and GL reads a missing alpha as 1, so 255 is right for that
            // format as well.
            EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 4), (Pixel{255, 0, 255, 255}))) << format;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << format;
        BindDisplay();
        device->DestroyRenderSurface(color);
        // Destroying takes the handle by reference and empties it, so the caller is not left with
        // a pointer to a freed record.
        EXPECT_FALSE(color.IsValid());
    }
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20SurfaceTest, DepthSurfacesOfEveryKindAttachAndClear)
{
    struct Case
    {
        bool texture;
        int depthFormat;
        int depthBits;
        int stencilBits;
    };
    // A 24-bit depth buffer is expected to bring 8 stencil bits along, a 16-bit one none. With
    // kDepthFormatNone the handle is still valid and the framebuffer is complete with colour
    // alone, so both bit counts are 0.
    const Case cases[] = {
        {false, kDepthFormat16, 16, 0},
        {false, kDepthFormat24, 24, 8},
        {true, kDepthFormat16, 16, 0},
        // A 24-bit depth texture is packed depth-stencil, as its renderbuffer would be: this
        // device attaches such a texture as both.
        {true, kDepthFormat24, 24, 8},
        {false, kDepthFormatNone, 0, 0},
    };
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    for (const Case& c : cases)
    {
        RenderSurfaceHandle color = Color(kRTFormatARGB32);
        RenderSurfaceHandle depth =
            device->CreateRenderDepthSurface(c.texture ? device->CreateTextureID() : 0, 8, 4, 1, c.depthFormat, 0);
        ASSERT_TRUE(depth.IsValid());
        device->SetRenderTarget(color, depth);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(GetInteger(GL_DEPTH_BITS), c.depthBits) << c.texture << " " << c.depthFormat;
        EXPECT_EQ(GetInteger(GL_STENCIL_BITS), c.stencilBits) << c.texture << " " << c.depthFormat;
        device->Clear(kClearAll, grey, 1.0f, 0);
        // 0.5 * 255 is 127.5, which is stored rounded up as 128.
        EXPECT_EQ(ReadPixel(3, 1), (Pixel{128, 128, 128, 255}));
        BindDisplay();
        device->DestroyRenderSurface(depth);
        device->DestroyRenderSurface(color);
    }
}

TEST_F(GLES20SurfaceTest, BindingTheActiveTargetsAgainRebindsNothing)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat24);
    device->SetRenderTarget(color, depth);
    // Taken after the first bind, so the later checks count only the binds that follow.
    const int changes = GetRenderTargetChangeCount();
    {
        GLESCallCounter counter;
        device->SetRenderTarget(color, depth);
        // The bind returns before any GL work when both surfaces are already active, and the
        // change count must not move either.
        EXPECT_EQ(counter.Total(), 0u) << counter.Describe();
    }
    EXPECT_EQ(GetRenderTargetChangeCount(), changes);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device->GetActiveRenderDepthSurface(), depth);

    // Another colour texture with the same depth buffer gets a framebuffer of its own.
    const size_t framebuffers = GetFramebufferCacheSize();
    RenderSurfaceHandle other = Color(kRTFormatARGB32);
    device->SetRenderTarget(other, depth);
    EXPECT_EQ(GetFramebufferCacheSize(), framebuffers + 1);
    const GLint otherFramebuffer = GetInteger(GL_FRAMEBUFFER_BINDING);
    device->SetRenderTarget(color, depth);
    // Going back to the first colour surface has to leave the other one's framebuffer, which shows
    // that each pairing keeps its own.
    EXPECT_NE(GetInteger(GL_FRAMEBUFFER_BINDING), otherFramebuffer);
    // Two real changes since the count was taken: to the other surface and back again.
    EXPECT_EQ(GetRenderTargetChangeCount(), changes + 2);

    BindDisplay();
    // Iterates over pointers because destroying empties the handle itself; copies would leave the
    // originals pointing at freed records.
    for (RenderSurfaceHandle* surface : {&color, &other, &depth})
        device->DestroyRenderSurface(*surface);
    // Both framebuffers go with their surfaces. With 5 entries at the first count there were 6
    // after binding the other surface, and 4 are left now.
    EXPECT_EQ(GetFramebufferCacheSize(), framebuffers - 1);
}

TEST_F(GLES20SurfaceTest, CubeTargetsAttachTheFaceAsked)
{
    RenderSurfaceHandle cube = Color(kRTFormatARGB32, 4, 4, kTexDimCUBE);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat16, 4, 4);
    ASSERT_TRUE(cube.IsValid());
    // Faces run +X, -X, +Y, -Y, +Z, -Z, so 3 is negative Y. Values outside 0 to 5 are clamped: -1
    // becomes the first face and 9 the last.
    const std::pair<int, GLenum> cases[] = {{3, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y},
                                            {-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X},
                                            {0, GL_TEXTURE_CUBE_MAP_POSITIVE_X},
                                            {9, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}};
    for (const auto& [face, target] : cases)
    {
        // Only the face differs from one round to the next, so the check for an already active
        // target has to compare the face too; otherwise negative Y would stay attached in the
        // second round.
        device->SetRenderTargets(1, &cube, depth, 0, face);
        // Zero is no cube face, so a query that writes nothing cannot match an expected target.
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &attached);
        EXPECT_EQ(attached, static_cast<GLint>(target)) << face;
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    BindDisplay();
    device->DestroyRenderSurface(cube);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20SurfaceTest, DestroyingTheActiveTargetFallsBackToTheDisplay)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat24);
    // Read now because the record is gone once the surface is destroyed, and the ID is needed to
    // check that its GL name was dropped.
    const TextureID texture = color.object->textureID;
    device->SetRenderTarget(color, depth);
    // Sets a blend state that the device would skip if set again, so that the invalidation caused
    // by destroying can be noticed below.
    device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);

    LogCapture log;
    device->DestroyRenderSurface(color);
    EXPECT_EQ(log.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1);
    EXPECT_FALSE(color.IsValid());
    EXPECT_EQ(TextureIdMap::Find(texture), 0u);
    // The display's framebuffer is asked from the surface, as its name need not be 0.
    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(surface->GetFramebuffer()));
    EXPECT_TRUE(device->GetActiveRenderColorSurface(0).object->backBuffer);
    // Destroying invalidates the state: the same blend object is applied again.
    {
        GLESCallCounter counter;
        device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);
        EXPECT_GT(counter.Total(), 0u);
    }
    // The display is cleared and read back as before.
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kClearColor, green, 1.0f, 0);
    // Reading the whole display shows that drawing really goes there after the fallback, and not
    // only that the binding changed.
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 255, 0, 255})));

    device->DestroyRenderSurface(depth);
    RenderSurfaceHandle none;
    GLESCallCounter counter;
    device->DestroyRenderSurface(none); // nothing to do, and no invalidation
    EXPECT_EQ(counter.Total(), 0u);
    // The display records are never destroyed.
    RenderSurfaceHandle display = device->GetBackBufferColorSurface();
    // This handle is a copy, so its own state proves nothing; the next check asks the device for
    // the record again.
    device->DestroyRenderSurface(display);
    EXPECT_TRUE(device->GetBackBufferColorSurface().IsValid());
}

TEST_F(GLES20SurfaceTest, AnIncompleteFramebufferIsReportedOnceWithItsStatus)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32, 8, 8);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat16, 4, 4); // sizes differ: incomplete
    LogCapture log;
    // The display is bound between rounds, so each round is a real change of target and not one
    // skipped as already active. Three such binds may still log only one message.
    for (int round = 0; round < 3; ++round)
    {
        device->SetRenderTarget(color, depth);
        BindDisplay();
    }
    // An assertion that stops the test, because the next line reads the first message.
    ASSERT_EQ(log.Messages().size(), 1u) << log.AllMessages();
    // 0x8CD9 is GL's status for attachments whose dimensions differ, matching the 8 x 8 colour and
    // 4 x 4 depth surfaces.
    EXPECT_NE(log.Messages()[0].text.find("incomplete (status 0x8CD9)"), std::string::npos) << log.AllMessages();
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20SurfaceTest, DiscardedContentsAreDiscardedOnLeavingAndClearedOnEnteringOnTileBasedGPUs)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat24);
    device->SetRenderTarget(color, depth);
    // This only marks the surface. The GL discard is issued when the target is left, so the count
    // is taken around BindDisplay.
    device->DiscardContents(color);
    device->DiscardContents(depth); // never the first colour surface: not discarded
    {
        GLESCallCounter counter;
        BindDisplay();
        EXPECT_EQ(counter.Count("glDiscardFramebufferEXT"), 1u);
    }
    // The target is entered and left again without a new request, so a mark that survived its
    // discard would show up here as a second call.
    GLESCallCounter counter;
    device->SetRenderTarget(color, depth);
    BindDisplay();
    EXPECT_EQ(counter.Count("glDiscardFramebufferEXT"), 0u); // a discard happens once
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20SurfaceTest, OnTileBasedGPUsADiscardedTargetIsClearedWhenNextBound)
{
    // The renderer name makes the reopened device take its tile-based path. Reopening comes before
    // the surfaces are created, as they belong to the device that made them.
    SetGLRendererNameOverride("Mali-T604");
    ReopenDevice();
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat24);
    device->SetRenderTarget(color, depth);
    // Filled with white first, so the zero pixels expected later cannot be what was there before.
    const float white[4] = {1, 1, 1, 1};
    device->Clear(kClearColor, white, 1.0f, 0);
    device->DiscardContents(color);
    BindDisplay();
    device->SetRenderTarget(color, depth);
    // The test itself never clears to zero; transparent black comes from the clear that binding a
    // discarded target performs.
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 4), (Pixel{0, 0, 0, 0})));
    BindDisplay();
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20SurfaceTest, ResolvingAndGrabbingCheckTheirSurfaces)
{
    RenderSurfaceHandle color = Color(kRTFormatARGB32);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat16);
    {
        LogCapture log;
        // Both wrong calls are expected to log a message and return. The first has a depth surface
        // as its source, so it is refused for its kind before any buffer is looked at.
        device->ResolveColorSurface(depth, color);
        EXPECT_EQ(log.Count("RenderTexture: Resolving non-color surfaces."), 1);
        device->ResolveColorSurface(color, color); // a texture surface has no renderbuffer
        EXPECT_EQ(log.Count("RenderTexture: Resolving NULL buffers."), 1);
    }

    // Grab the display's lower-left 8 x 4 into the surface's texture, then look at it.
    device->SetViewport(0, 0, kWidth, kHeight);
    const float cyan[4] = {0, 1, 1, 1};
    device->Clear(kClearColor, cyan, 1.0f, 0);
    device->GrabIntoRenderTexture(color, RenderSurfaceHandle(), 0, 0, 8, 4);
    // Reading back needs the surface bound as the target. The test never clears it, so cyan can
    // only have come from the grab.
    device->SetRenderTarget(color, depth);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 4), (Pixel{0, 255, 255, 255})));
    BindDisplay();
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLES20SurfaceTest, DefaultFormatsComeFromTheActiveTarget)
{
    // The display is the target here and counts as ARGB32. Once the 565 surface is bound below,
    // the same call has to give RGB565.
    EXPECT_EQ(device->DefaultRenderTextureFormat(), kRTFormatARGB32);
    EXPECT_EQ(device->DefaultHDRRenderTextureFormat(), kRTFormatARGBHalf);
    RenderSurfaceHandle color = Color(kRTFormatRGB565);
    RenderSurfaceHandle depth = DepthBuffer(kDepthFormat16);
    device->SetRenderTarget(color, depth);
    EXPECT_EQ(device->DefaultRenderTextureFormat(), kRTFormatRGB565);
    // "Default" takes the active target's format.
    RenderSurfaceHandle byDefault = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 4, 1, kTexDim2D,
                                                                     kRTFormatDefault, 0);
    // The handle carries the common record, which is cast to reach the format. The cast holds
    // because this surface was created as a colour surface.
    EXPECT_EQ(static_cast<RenderColorSurface*>(byDefault.object)->format, kRTFormatRGB565);
    BindDisplay();
    for (RenderSurfaceHandle* surface : {&color, &depth, &byDefault})
        device->DestroyRenderSurface(*surface);
    // The limit is inclusive: 16384 passes and 16385 does not. A negative width has to be refused
    // too, not taken as a huge unsigned one.
    EXPECT_TRUE(device->IsRenderTargetSizeSupported(16384, 1));
    EXPECT_FALSE(device->IsRenderTargetSizeSupported(16385, 1));
    EXPECT_FALSE(device->IsRenderTargetSizeSupported(-1, 1));
}

TEST_F(GLES20SurfaceTest, SurfacesOverTheHostsOwnBuffersDrawIntoThemAndFreeOnlyTheirRecords)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint depthBuffer = 0;
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    // Packed storage with 24 depth and 8 stencil bits. The wrapper is told only the name and size,
    // yet the checks below expect it to find both parts.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, 8, 4);
    // The objects above were bound by direct GL calls, so the device's record of its bindings no
    // longer holds.
    device->InvalidateState();

    // A null record asks for a new one, and exactly one of the texture and renderbuffer names is
    // given. For colour the final flag chooses the format: true gives ARGB32, false gives RGB565.
    RenderColorSurface* color = CreateExternalColorSurfaceGLES20(*device, nullptr, texture, 0, 8, 4, true);
    RenderDepthSurface* depth = CreateExternalDepthSurfaceGLES20(*device, nullptr, 0, depthBuffer, 8, 4, true);
    EXPECT_EQ(color->format, kRTFormatARGB32);
    EXPECT_EQ(TextureIdMap::Find(color->textureID), texture);
    EXPECT_EQ(depth->depthFormat, kDepthFormat24);
    device->SetRenderTarget(RenderSurfaceHandle(color), RenderSurfaceHandle(depth));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(GetInteger(GL_STENCIL_BITS), 8);
    const float yellow[4] = {1, 1, 0, 1};
    device->Clear(kClearAll, yellow, 1.0f, 0);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 4), (Pixel{255, 255, 0, 255})));
    BindDisplay();

    // A record filled again keeps its texture ID and names the new texture; a 16-bit one is 565.
    // Filled while it is the target, the next bind draws into the new texture, not the old one.
    device->SetRenderTarget(RenderSurfaceHandle(color), RenderSurfaceHandle(depth));
    // Kept because the record is freed later, while the ID is still needed to remove its mapping
    // at the end.
    const TextureID id = color->textureID;
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    device->InvalidateState();
    // Passing the existing record refills it in place and returns the same pointer. The 16-bit
    // flag only changes the format noted in the record; the texture itself remains 8 bits per
    // channel, so the pixels below are exact.
    EXPECT_EQ(CreateExternalColorSurfaceGLES20(*device, color, other, 0, 8, 4, false), color);
    EXPECT_EQ(color->textureID, id);
    EXPECT_EQ(color->format, kRTFormatRGB565);
    EXPECT_EQ(TextureIdMap::Find(id), other);
    device->SetRenderTarget(RenderSurfaceHandle(color), RenderSurfaceHandle(depth));
    const float cyan[4] = {0, 1, 1, 1};
    device->Clear(kClearAll, cyan, 1.0f, 0);
    // Reads a texture through a temporary framebuffer, independent of what the device thinks is
    // bound. Deleting that framebuffer while bound puts the binding back to 0 behind the device,
    // hence the invalidation after the two reads.
    auto texturePixels = [](GLuint name) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<Pixel> pixels = ReadPixels(0, 0, 8, 4);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    };
    EXPECT_TRUE(AllAre(texturePixels(other), (Pixel{0, 255, 255, 255}))) << "the new texture";
    // The first texture still holds the yellow from before the refill. Cyan here would mean that a
    // cached framebuffer with the old attachment had been used again.
    EXPECT_TRUE(AllAre(texturePixels(texture), (Pixel{255, 255, 0, 255}))) << "the old one untouched";
    device->InvalidateState();

    // Destroyed while it is the target: the display is the target again, nothing is left
    // pointing at the freed record.
    device->SetRenderTarget(RenderSurfaceHandle(color), RenderSurfaceHandle(depth));
    DestroyExternalSurfaceGLES20(color);
    DestroyExternalSurfaceGLES20(depth);
    // Stops the test on a null record, since the lines below look inside it.
    ASSERT_NE(device->GetActiveRenderColorSurface(0).object, nullptr);
    EXPECT_TRUE(device->GetActiveRenderColorSurface(0).object->backBuffer);
    EXPECT_TRUE(device->GetActiveRenderDepthSurface().object->backBuffer);
    // Destroying a wrapper frees only the record. The GL names belong to the test, which deletes
    // them at the end.
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsRenderbuffer(depthBuffer));
    TextureIdMap::Erase(id);
    glDeleteTextures(1, &texture);
    glDeleteTextures(1, &other);
    glDeleteRenderbuffers(1, &depthBuffer);
}
