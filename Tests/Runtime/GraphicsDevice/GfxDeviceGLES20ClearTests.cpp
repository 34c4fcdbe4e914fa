/*
 * Clears are issued through the device and judged by what GL holds afterwards, into the display as
 * well as into render surfaces. Colour is read back directly. Depth and stencil are inferred by
 * drawing two full-screen colours that pass or fail against the cleared values. The tests also
 * check which GL calls a clear issues and that it leaves the write masks as the state objects had
 * set them.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

namespace
{
// The fixture adds a flat-colour program to the device fixture and a probe that turns depth and
// stencil contents into a pixel colour. The program is made after the base has set up and released
// before the base tears down.
class GLES20ClearTest : public GLES20DeviceTest
{
protected:
    // Which of two full-screen draws pass the depth and stencil tests shows what the clear left:
    // red at window depth 0.4 and green at 0.6 under "less", each where the stencil equals
    // `stencil`.
    Pixel DrawDepthAndStencilProbe(int stencil)
    {
        device->SetBlendState(device->CreateBlendState(OpaqueBlend()), 0.0f);
        device->SetRasterState(device->CreateRasterState(Raster(kCullOff, 0, 0.0f)));
        // Depth writes are off, so the red draw does not affect the green one and both are tested
        // against the cleared depth itself.
        device->SetDepthState(device->CreateDepthState(Depth(false, kFuncLess)));
        // Operation "keep" and write mask 0 leave the stencil as the clear made it.
        device->SetStencilState(device->CreateStencilState(Stencil(true, kFuncEqual, kStencilOpKeep, 0)), stencil);
        // Clip z maps to window depth as z / 2 + 0.5, so -0.2 becomes 0.4 and the next draw's 0.2
        // becomes 0.6. A clear to 0.5 lets red alone pass, and one to 0.7 lets both pass with
        // green on top.
        program->DrawFullScreen(*device, -0.2f, 1, 0, 0, 1);
        program->DrawFullScreen(*device, 0.2f, 0, 1, 0, 1);
        return ReadPixel(kWidth / 2, kHeight / 2);
    }

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        program = std::make_unique<FlatColorProgram>();
    }
    void TearDown() override
    {
        program.reset();
        GLES20DeviceTest::TearDown();
    }

    std::unique_ptr<FlatColorProgram> program;
};
} // namespace

TEST_F(GLES20ClearTest, ClearsOfColourDepthAndStencilIntoTheDisplayReadBackExactly)
{
    ASSERT_TRUE(program->IsValid());
    device->SetViewport(0, 0, kWidth, kHeight);
    struct Case
    {
        float color[4];
        Pixel expected;
    };
    // The fractions fall on whole bytes, for example 0.2 x 255 = 51 and 0.8 x 255 = 204, so the
    // comparison can be exact.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{0.2f, 0.4f, 0.6f, 0.8f}, {51, 102, 153, 204}},
    };
    for (const Case& c : cases)
    {
        device->Clear(kClearColor, c.color, 1.0f, 0);
        EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), c.expected));
    }

    const float black[4] = {0, 0, 0, 1};
    device->Clear(kClearAll, black, 0.5f, 5);
    EXPECT_EQ(DrawDepthAndStencilProbe(5), (Pixel{255, 0, 0, 255}));
    device->Clear(kClearAll, black, 0.7f, 6);
    EXPECT_EQ(DrawDepthAndStencilProbe(6), (Pixel{0, 255, 0, 255})); // green drew last, over red
    // At depth 1 both draws would pass the depth test, so the black result has to come from the
    // stencil comparison of 5 with 6.
    device->Clear(kClearAll, black, 1.0f, 6);
    EXPECT_EQ(DrawDepthAndStencilProbe(5), (Pixel{0, 0, 0, 255})); // stencil 6 rejects both

    // Depth only leaves colour alone.
    device->Clear(kClearDepth, black, 0.3f, 0);
    EXPECT_EQ(ReadPixel(0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES20ClearTest, ClearsForceTheWriteMasksTheyNeedAndPutTheCachedOnesBack)
{
    ASSERT_TRUE(program->IsValid());
    device->SetViewport(0, 0, kWidth, kHeight);
    // Every write mask closed by state objects, as a pass that writes nothing would leave them.
    device->SetBlendState(device->CreateBlendState(OpaqueBlend(0)), 0.0f);
    device->SetDepthState(device->CreateDepthState(Depth(false, kFuncAlways)));
    device->SetStencilState(device->CreateStencilState(Stencil(false, kFuncAlways, kStencilOpKeep, 0)), 0);

    const float blue[4] = {0, 0, 1, 1};
    // glClear obeys the write masks, so with these states in force it would change nothing unless
    // the device opened the masks first.
    device->Clear(kClearAll, blue, 0.5f, 9);

    // The values start as true, so a query that wrote nothing would fail the checks below.
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_FALSE(colorMask[0] || colorMask[1] || colorMask[2] || colorMask[3]);
    EXPECT_FALSE(depthMask);
    EXPECT_EQ(GetInteger(GL_STENCIL_WRITEMASK), 0);
    // The state objects still describe GL: setting them again issues nothing.
    {
        // Zero calls can hold only while the device's cached state still matches these
        // descriptions. Together with the mask queries above, this shows that GL and the cache
        // agree after the clear.
        GLESCallCounter counter;
        device->SetBlendState(device->CreateBlendState(OpaqueBlend(0)), 0.0f);
        device->SetDepthState(device->CreateDepthState(Depth(false, kFuncAlways)));
        EXPECT_EQ(counter.Total(), 0u) << counter.Describe();
    }

    // The masks are closed again by now, so blue pixels prove that they were open during the clear
    // itself.
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 0, 255, 255})));
    EXPECT_EQ(DrawDepthAndStencilProbe(9), (Pixel{255, 0, 0, 255}));
}

TEST_F(GLES20ClearTest, ClearsIntoRenderSurfacesReadBackAndAColourClearOfADepthOnlyTargetClearsNothing)
{
    ASSERT_TRUE(program->IsValid());
    const TextureID colorTexture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(colorTexture, 8, 4, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 8, 4, 1, kDepthFormat24, 0);
    ASSERT_TRUE(color.IsValid());
    ASSERT_TRUE(depth.IsValid());
    device->SetRenderTarget(color, depth);
    device->SetViewport(0, 0, 8, 4);
    const float colour[4] = {0.6f, 0.2f, 1.0f, 0.4f};
    device->Clear(kClearAll, colour, 0.5f, 3);
    // 0.6, 0.2, 1.0 and 0.4 times 255 give 153, 51, 255 and 102.
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 8, 4), (Pixel{153, 51, 255, 102})));
    device->SetViewport(0, 0, 8, 4);
    // These are the probe's steps written out, because the probe reads the middle of the display
    // and this surface is 8 x 4 with its middle at (4, 2). Depth 0.5 lets red pass and stops
    // green.
    device->SetBlendState(device->CreateBlendState(OpaqueBlend()), 0.0f);
    device->SetRasterState(device->CreateRasterState(Raster(kCullOff, 0, 0.0f)));
    device->SetDepthState(device->CreateDepthState(Depth(false, kFuncLess)));
    device->SetStencilState(device->CreateStencilState(Stencil(true, kFuncEqual, kStencilOpKeep, 0)), 3);
    program->DrawFullScreen(*device, -0.2f, 1, 0, 0, 1);
    program->DrawFullScreen(*device, 0.2f, 0, 1, 0, 1);
    EXPECT_EQ(ReadPixel(4, 2), (Pixel{255, 0, 0, 255}));

    // A depth-format colour target has no colour: only the depth bit reaches glClear.
    RenderSurfaceHandle depthOnly = device->CreateRenderColorSurface(0, 8, 4, 1, kTexDim2D, kRTFormatDepth, 0);
    RenderSurfaceHandle depthTexture =
        device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 4, 1, kDepthFormat16, 0);
    ASSERT_TRUE(depthOnly.IsValid());
    device->SetRenderTarget(depthOnly, depthTexture);
    EXPECT_FALSE(ActiveTargetHasColor());
    {
        GLESCallCounter counter;
        device->Clear(kClearColor, colour, 1.0f, 0);
        // One glClear is still issued although only colour was asked for; what must be absent is
        // the setting of a clear colour.
        EXPECT_EQ(counter.Count("glClear"), 1u);
        EXPECT_EQ(counter.Count("glClearColor"), 0u);
    }
    // The loop goes over pointers so that the test's own handles are passed on, not copies of
    // them.
    for (RenderSurfaceHandle* surface : {&depthOnly, &depthTexture, &color, &depth})
        device->DestroyRenderSurface(*surface);
}
