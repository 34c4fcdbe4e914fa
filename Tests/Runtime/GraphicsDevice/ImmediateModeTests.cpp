/*
 * Drives the device's immediate mode, built-in shapes, screenshots and procedural draws, and
 * checks them through draw statistics, counted GL calls, log messages and pixels read back.
 * Statistics add up until ClearStats, so a test that compares totals clears them first. Current
 * colour and texture coordinates are read straight from the device's draw state.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/ProceduralDraws.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

using ImmediateModeTest = DrawTest;

TEST_F(ImmediateModeTest, LongListsAreDrawnInPiecesAtTheirPrimitiveBoundaries)
{
    struct Case
    {
        int mode;
        int vertices;
        std::vector<int> pieces; // vertices per draw call
    };
    // Each split falls on a primitive boundary: 2046 is a multiple of 3 and 2044 is even, so no
    // triangle or line is shared by two draws. The pieces add up to the vertices sent, for example
    // 2044 + 2044 + 12 = 4100.
    const Case cases[] = {
        {kImmediateQuads, 24, {24}},
        {kImmediateTriangles, 2100, {2046, 54}},
        {kImmediateTriangleStrip, 3000, {2044, 956}},
        {kImmediateLines, 4100, {2044, 2044, 12}},
    };
    for (const Case& c : cases)
    {
        ClearStats();
        GLESCallCounter counter;
        device->ImmediateBegin(c.mode);
        for (int i = 0; i < c.vertices; ++i)
            device->ImmediateVertex(static_cast<float>(i % 3) * 0.1f, static_cast<float>(i % 2) * 0.1f, 0);
        device->ImmediateEnd();
        const DrawCounts stats = Stats();
        EXPECT_EQ(stats.calls, static_cast<int>(c.pieces.size())) << "mode " << c.mode;
        EXPECT_EQ(stats.vertices, c.vertices);
        int primitives = 0;
        // Each piece of a strip is counted by itself as its vertices less two, so 2044 and 956
        // give 2042 + 954 = 2996. Quads share the division by two with lines: 24 vertices are 6
        // quads, or 12 triangles.
        for (int piece : c.pieces)
            primitives += c.mode == kImmediateTriangles ? piece / 3 : c.mode == kImmediateTriangleStrip ? piece - 2 : piece / 2;
        EXPECT_EQ(stats.primitives, primitives) << "mode " << c.mode;
        if (c.mode == kImmediateQuads)
        {
            EXPECT_EQ(counter.Count("glDrawElements"), 1u);
            EXPECT_EQ(stats.primitives, 12) << "6 quads draw 36 indices, 12 triangles";
        }
    }
}

TEST_F(ImmediateModeTest, ColoursClampAndInvalidUnitsAreRefused)
{
    device->ImmediateColor(-0.5f, 0.5f, 1.5f, 1.0f);
    const uint8_t* color = device->GetDrawState().immediateCurrent.color;
    EXPECT_EQ(color[0], 0);
    // 0.5 x 255 is 127.5, and the fraction is dropped, not rounded. The inputs below 0 and above 1
    // are clamped first, which keeps them from wrapping in a byte.
    EXPECT_EQ(color[1], 127);
    EXPECT_EQ(color[2], 255);
    EXPECT_EQ(color[3], 255);

    LogCapture log;
    device->ImmediateTexCoord(8, 1, 2, 3);
    EXPECT_TRUE(log.Contains("Invalid unit for texcoord"));
    device->ImmediateTexCoord(2, 1, 2, 3);
    EXPECT_EQ(device->GetDrawState().immediateCurrent.texCoords[2][1], 2.0f);

    // The limit is a global shared with other tests, so it is put back right after the call. With
    // a limit of 4, units 0 to 3 are written and unit 4 keeps its zero.
    const int saved = g_DeviceCaps.maxTexCoords;
    g_DeviceCaps.maxTexCoords = 4;
    device->ImmediateTexCoordAll(9, 9, 9);
    g_DeviceCaps.maxTexCoords = saved;
    EXPECT_EQ(device->GetDrawState().immediateCurrent.texCoords[3][0], 9.0f);
    EXPECT_EQ(device->GetDrawState().immediateCurrent.texCoords[4][0], 0.0f);

    GLESCallCounter counter;
    device->ImmediateBegin(kImmediateTriangles);
    device->ImmediateEnd();
    EXPECT_EQ(counter.Total(), 0u) << "nothing to draw, nothing issued";
}

TEST_F(ImmediateModeTest, ShapesDrawABoxAndASphereAndRefuseOthers)
{
    ClearStats();
    const float white[4] = {1, 1, 1, 1};
    device->SetColor(white);
    device->ImmediateShape(0, 0, 0, 0.5f, 0);
    // A box is 6 faces of 4 vertices, with no corners shared between faces.
    EXPECT_EQ(Stats().vertices, 24);
    EXPECT_EQ(ReadPixel(8, 4), (Pixel{255, 255, 255, 255}));
    device->ImmediateShape(0, 0, 0, 0.5f, 1);
    // The statistics were not cleared in between, so the sphere's 108 vertices come on top of the
    // box's 24.
    EXPECT_EQ(Stats().vertices, 24 + 108);
    EXPECT_EQ(Stats().calls, 2);

    LogCapture log;
    GLESCallCounter counter;
    // An unknown shape number has to be refused before any GL call is made.
    device->ImmediateShape(0, 0, 0, 1, 3);
    EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
    EXPECT_EQ(counter.Total(), 0u);
}

TEST_F(ImmediateModeTest, ScreenshotsReadTheBoundFramebuffer)
{
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    DrawFullScreenImmediate(0.0f, color);
    // Room for 4 x 4 pixels of four bytes each. The expected bytes are the colour times 255: 0.2
    // gives 51, 0.4 gives 102 and 0.6 gives 153.
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ASSERT_TRUE(device->CaptureScreenshot(2, 2, 4, 4, pixels.data()));
    for (size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ((Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), (Pixel{51, 102, 153, 255}));
}

TEST_F(ImmediateModeTest, ProceduralDrawsCountOrRefuseWhatTheDeviceCannotDo)
{
    ClearStats();
    DrawProcedural(kTopologyTriangles, 36, 1);
    EXPECT_EQ(Stats().calls, 1);
    EXPECT_EQ(Stats().triangles, 36);

    LogCapture log;
    // The last argument is the instance count: 1 takes the plain path above, while 2 needs
    // instancing. Comparing the whole list of messages also proves that each refusal logs exactly
    // once and in order.
    DrawProcedural(kTopologyTriangles, 36, 2);
    DrawProceduralIndirect(kTopologyTriangles, 5, 0);
    EXPECT_EQ(log.TakeTexts(), (std::vector<std::string>{"Can't do instanced Graphics.DrawProcedural",
                                                         "Can't do indirect Graphics.DrawProcedural"}));
    EXPECT_EQ(Stats().calls, 1) << "refused draws count nothing";
}
