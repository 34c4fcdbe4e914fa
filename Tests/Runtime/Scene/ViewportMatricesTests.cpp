/*
 * Checks how float rectangles become integer rectangles, viewports and projection matrices, and
 * that restoring saved device matrices also brings back the clipping planes. The tests need no
 * graphics hardware: TestDevice stores what it is told and lets a test switch inversion,
 * half-texel offset and an active render texture. The fixture pairs it with a global ScreenManager
 * of the same 320 by 480 size, which the flipping cases count on. A test sets the switches, calls
 * the function and reads the result from its return value or back from the device.
 */
#include "Runtime/Scene/ViewportMatrices.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <gtest/gtest.h>

namespace
{
// A null device that can report inverted projections, half-texel offsets and an active
// render texture.
class TestDevice : public NullGfxDevice
{
public:
    TestDevice() : NullGfxDevice(320, 480) {}
    void SetInvertProjectionMatrix(bool enable) override { m_Invert = enable; }
    bool GetInvertProjectionMatrix() const override { return m_Invert; }
    void SetHalfTexelOffset(bool uses) { m_UsesHalfTexelOffset = uses; }
    // The backBuffer flag set below marks the back buffer's surface. The handles point at members,
    // so they are valid no longer than the device.
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override
    {
        return m_RenderTextureActive ? RenderSurfaceHandle(&m_Texture) : RenderSurfaceHandle(&m_BackBuffer);
    }
    bool m_RenderTextureActive = false;

private:
    bool m_Invert = false;
    RenderColorSurface m_Texture;
    RenderColorSurface m_BackBuffer = [] {
        RenderColorSurface s;
        s.backBuffer = true;
        return s;
    }();
};

class ViewportMatricesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* screen = new ScreenManager;
        screen->SetWidthHeight(320, 480);
        SetScreenManager(screen);
    }
    void TearDown() override { SetScreenManager(nullptr); }

    TestDevice device;
};

TEST_F(ViewportMatricesTest, RoundingSharesEdgesAndFloorsNegatives)
{
    // The edges are rounded, with halves going up, and the size is their difference: 0.4 becomes 0
    // and 0.4 + 10.2 = 10.6 becomes 11, so the width is 11 although 10.2 alone would round to 10.
    struct Case
    {
        Rectf in;
        RectInt out;
    } cases[] = {
        {{0.4F, 0.4F, 10.2F, 10.2F}, {0, 0, 11, 11}},
        {{-0.6F, 0, 1, 1}, {-1, 0, 1, 1}},
        {{0.5F, 1.5F, 2, 2}, {1, 2, 2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, RoundRectToInt(c.in)) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height;

    // Two halves of 101 pixels meet without a gap or overlap.
    RectInt left = RoundRectToInt({0, 0, 50.5F, 1});
    // The shared edge 50.5 becomes 51 on both sides, giving widths of 51 and 50.
    RectInt right = RoundRectToInt({50.5F, 0, 50.5F, 1});
    EXPECT_EQ(left.x + left.width, right.x);
    EXPECT_EQ(101, right.x + right.width);
}

TEST_F(ViewportMatricesTest, ViewportRoundsItsSizeAloneAndFlipsOnlyWhenTheDeviceInverts)
{
    int viewport[4];
    // The rectangle from the rounding test gives 10 here, since the viewport rounds its width by
    // itself and not its far edge.
    SetViewportFromRect(device, {0.4F, 0.4F, 10.2F, 10.2F});
    device.GetViewport(viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(10, viewport[2]);
    EXPECT_EQ(10, viewport[3]);

    RectInt rect{0, 0, 320, 100};
    EXPECT_EQ(rect, FlipScreenRectForDevice(device, rect));
    device.SetInvertProjectionMatrix(true);
    // Measured from the other side of the 480 high screen: 480 - (0 + 100) = 380. In the next case
    // 480 - (420 + 100) = -40, so 40 rows are cut off and 60 are left at 0.
    EXPECT_EQ((RectInt{0, 380, 320, 100}), FlipScreenRectForDevice(device, rect));
    // Partly above the screen: clipped at 0.
    EXPECT_EQ((RectInt{0, 0, 320, 60}), FlipScreenRectForDevice(device, RectInt{0, 420, 320, 100}));
    SetViewportFromRect(device, {0, 0, 320, 100});
    device.GetViewport(viewport);
    EXPECT_EQ(380, viewport[1]);
    // Render textures are never flipped.
    device.m_RenderTextureActive = true;
    // Inversion is still on, so it is the render texture that stops the flip.
    EXPECT_EQ(rect, FlipScreenRectForDevice(device, rect));
}

TEST_F(ViewportMatricesTest, PixelMatrixMapsTheRectangleToClipSpace)
{
    Matrix4x4f m = CalculatePixelMatrix({10, 20, 100, 50});
    Vector3f corner = m.MultiplyPoint3(Vector3f(10, 20, 1e-6F));
    EXPECT_NEAR(-1, corner.x, 1e-6F);
    EXPECT_NEAR(-1, corner.y, 1e-6F);
    Vector3f opposite = m.MultiplyPoint3(Vector3f(110, 70, 1e-6F));
    EXPECT_NEAR(1, opposite.x, 1e-6F);
    EXPECT_NEAR(1, opposite.y, 1e-6F);
    // The depth terms of an orthographic projection from -1 to 100: -2 / (100 + 1) and -(100 - 1)
    // / (100 + 1).
    EXPECT_FLOAT_EQ(-2.0F / 101.0F, m.Get(2, 2));
    EXPECT_FLOAT_EQ(-99.0F / 101.0F, m.Get(2, 3));

    LoadPixelMatrix(device, {0, 0, 320, 480}, true, false);
    EXPECT_TRUE(MatricesNearlyEqual(CalculatePixelMatrix({0, 0, 320, 480}), Matrix4x4f(device.GetProjectionMatrix()), 1e-6F));
    EXPECT_TRUE(Matrix4x4f(device.GetViewMatrix()).IsIdentity());
}

TEST_F(ViewportMatricesTest, HalfTexelOffsetOnlyOnDevicesThatNeedIt)
{
    Matrix4x4f base = CalculatePixelMatrix({0, 0, 100, 100});
    Matrix4x4f m = base;
    ApplyHalfTexelOffset(device, false, m);
    EXPECT_TRUE(MatricesNearlyEqual(base, m, 1e-6F));

    device.SetHalfTexelOffset(true);
    struct Case
    {
        bool renderTexture, flipped;
        // In units of the matrix's y scale. For 100 pixels the scale is 0.02, so y moves by 0.01,
        // up when renderTexture and flipped are equal and down when they differ; x moves by -0.01
        // in all four cases.
        float yShiftTimesM11;
    } cases[] = {{false, false, 0.5F}, {false, true, -0.5F}, {true, false, -0.5F}, {true, true, 0.5F}};
    for (const Case& c : cases)
    {
        device.m_RenderTextureActive = c.renderTexture;
        m = base;
        ApplyHalfTexelOffset(device, c.flipped, m);
        EXPECT_FLOAT_EQ(base.Get(0, 3) - 0.5F * base.Get(0, 0), m.Get(0, 3));
        EXPECT_FLOAT_EQ(base.Get(1, 3) + c.yShiftTimesM11 * base.Get(1, 1), m.Get(1, 3))
            << c.renderTexture << c.flipped;
    }
}

TEST_F(ViewportMatricesTest, FullScreenOrthoCoversZeroToOne)
{
    // A view other than identity, so that the identity check below proves the call resets it.
    device.SetViewMatrix(CalculatePixelMatrix({0, 0, 3, 3}).GetPtr());
    LoadFullScreenOrthoMatrix(device, -1, 100, false);
    Matrix4x4f projection(device.GetProjectionMatrix());
    EXPECT_NEAR(-1, projection.MultiplyPoint3(Vector3f(0, 0, 0)).x, 1e-6F);
    EXPECT_NEAR(1, projection.MultiplyPoint3(Vector3f(1, 1, 0)).y, 1e-6F);
    EXPECT_TRUE(Matrix4x4f(device.GetViewMatrix()).IsIdentity());

    // Shifted by half a pixel of the viewport where texel corners are sampled.
    device.SetHalfTexelOffset(true);
    device.SetViewport(0, 0, 100, 50);
    LoadFullScreenOrthoMatrix(device, -1, 100, false);
    // Half a pixel is 0.5 / 100 = 0.005 in x and 0.5 / 50 = 0.01 in y, so this is the point that
    // the shift brings to the corner (-1, -1).
    Vector3f origin = Matrix4x4f(device.GetProjectionMatrix()).MultiplyPoint3(Vector3f(0.005F, -0.01F, 1e-6F));
    EXPECT_NEAR(-1, origin.x, 1e-5F);
    EXPECT_NEAR(-1, origin.y, 1e-5F);
}

TEST_F(ViewportMatricesTest, RestoringSavedMatricesRestoresTheClippingPlanes)
{
    int first = -1;
    // The six planes are read from consecutive vector slots, starting at the index found here.
    ASSERT_TRUE(IsBuiltinVectorParam("vorta_CameraWorldClipPlanes0", first));
    auto planeAt = [&](int i) { return device.GetBuiltinParamValues().vectors[first + i]; };

    Matrix4x4f projection, view, world;
    projection.SetPerspective(60, 1.5F, 0.3F, 100);
    view.SetTranslate(Vector3f(0, 0, -5));
    world.SetTranslate(Vector3f(1, 2, 3));
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.SetProjectionMatrix(projection.GetPtr());

    // Pass 0 restores through the state that includes the world matrix, pass 1 through the one for
    // view and projection.
    for (int kind = 0; kind < 2; ++kind)
    {
        // Both states have to be taken before LoadPixelMatrix overwrites the device's matrices.
        DeviceMVPMatricesState mvp(device);
        DeviceViewProjectionMatricesState vp(device);
        LoadPixelMatrix(device, {0, 0, 320, 480}, true, false);
        // Puts the pixel matrix's planes in place, so the comparison below fails if Restore leaves
        // them there.
        SetClippingPlanes(device);
        if (kind == 0)
            mvp.Restore();
        else
            vp.Restore();

        EXPECT_TRUE(MatricesNearlyEqual(view, Matrix4x4f(device.GetViewMatrix()), 1e-6F));
        EXPECT_TRUE(MatricesNearlyEqual(projection, Matrix4x4f(device.GetProjectionMatrix()), 1e-6F));
        if (kind == 0)
            EXPECT_TRUE(MatricesNearlyEqual(world, Matrix4x4f(device.GetWorldMatrix()), 1e-6F));
        Plane expected[6];
        ExtractFrustumPlanes(projection * view, expected);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_FLOAT_EQ(expected[i].m_Normal.x, planeAt(i).x) << kind << " plane " << i;
            EXPECT_FLOAT_EQ(expected[i].m_Normal.z, planeAt(i).z) << kind << " plane " << i;
            EXPECT_FLOAT_EQ(expected[i].m_Distance, planeAt(i).w) << kind << " plane " << i;
        }
        device.SetWorldMatrix(world.GetPtr());
    }
}
} // namespace
