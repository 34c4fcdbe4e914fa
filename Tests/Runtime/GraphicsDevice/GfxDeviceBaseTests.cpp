/*
 * These tests cover the parts of the graphics device that need no GL context, using
 * GfxDeviceStats, the projection helper and NullGfxDevice. Light tests set a view matrix first and
 * then read the shader vectors that SetupVertexLight derives from it. Image tests write straight
 * into the null device's colour buffer and read it back through ReadbackImage. Expected numbers
 * are worked out from the inputs, so a changed formula or byte order shows up directly.
 */
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

TEST(GfxDeviceStatsTest, ScreenBytesFollowTheScreenParametersAndNegativeCountsKeepTheOldOnes)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenBytes(), 49152);
    // 1024 x 768 pixels at 4 + 4 + 4 bytes give 9437184. A sample count of 0 counts as one sample
    // here.
    stats.SetScreenParams(1024, 768, 4, 4, 4, 0);
    EXPECT_EQ(stats.GetScreenBytes(), 9437184);
    stats.SetScreenParams(1024, 768, -1, -1, -1, -1);
    EXPECT_EQ(stats.GetScreenBytes(), 9437184);
    // Four samples multiply the back and depth buffers, not the front one.
    stats.SetScreenParams(10, 10, 4, 2, 3, 4);
    // The 2 is the front buffer: 100 pixels x (2 + 4 x 7) give 3000 bytes.
    EXPECT_EQ(stats.GetScreenBytes(), 10 * 10 * (2 + 4 * (4 + 3)));
}

TEST(GfxDeviceStatsTest, DrawStatsSaveRestoreAndClearAsOneBlock)
{
    NullGfxDevice device(1, 1);
    device.AddBatchingStats(10, 30, 3);
    device.SaveDrawStats();
    // This second batch comes after the save, so the restore must drop its count along with its
    // triangles, vertices and calls.
    device.AddBatchingStats(1, 1, 1);
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().batches, 2u);
    device.RestoreDrawStats();
    const GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.batches, 1u);
    EXPECT_EQ(stats.batchedTriangles, 10u);
    EXPECT_EQ(stats.batchedVertices, 30u);
    EXPECT_EQ(stats.batchedCalls, 3u);
}

TEST(GfxDeviceLightTest, VertexLightsLandInViewSpaceWithTheirAttenuation)
{
    NullGfxDevice device(1, 1);
    // The camera moved 5 back: view translates by -5 in z.
    Matrix4x4f view;
    // Element 14 is the z translation in column-major order. The test relies on a new Matrix4x4f
    // being the identity, so the other elements need no setting.
    view[14] = -5.0f;
    device.SetViewMatrix(view.m_Data);
    // The pointer is taken once and read after each later setup, so it has to keep pointing at the
    // device's live values.
    const BuiltinVector4* vectors = device.GetBuiltinParamValues().vectors;

    GfxVertexLight spot = {{1, 2, 3, 0}, {0, 0, 1, 0}, {1, 0.5f, 0.25f, 1}, 10.0f, 0.3f, 90.0f, 0};
    device.SetupVertexLight(2, spot);
    // The z position 3 moves to 3 - 5 = -2 and gets w = 1. The spot direction is negated and,
    // being a direction, ignores the translation.
    EXPECT_FLOAT_EQ(vectors[kShaderVecLightPosition0 + 2].z, -2.0f);
    EXPECT_FLOAT_EQ(vectors[kShaderVecLightPosition0 + 2].w, 1.0f);
    EXPECT_FLOAT_EQ(vectors[kShaderVecSpotDirection0 + 2].z, -1.0f);
    const BuiltinVector4 attenuation = vectors[kShaderVecLightAtten0 + 2];
    const double cos45 = std::cos(3.14159265358979 / 4);
    EXPECT_NEAR(attenuation.x, cos45, 1e-6);
    // For a 90 degree spot, x is the cosine of the half angle, 0.7071, and y is 1 / (cos 22.5 -
    // cos 45) = 1 / (0.9239 - 0.7071), about 4.61. The last component is the range squared, 10 x
    // 10.
    EXPECT_NEAR(attenuation.y, 1.0 / (std::cos(3.14159265358979 / 8) - cos45), 1e-4);
    EXPECT_FLOAT_EQ(attenuation.z, 0.3f);
    EXPECT_FLOAT_EQ(attenuation.w, 100.0f);
    EXPECT_FLOAT_EQ(vectors[kShaderVecLightColor0 + 2].y, 0.5f);

    GfxVertexLight point = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 2.0f, 0.5f, 0.0f, 0};
    device.SetupVertexLight(3, point);
    const BuiltinVector4 pointAtten = vectors[kShaderVecLightAtten0 + 3];
    // A spot angle of 0 takes the branch without a cone, which stores the fixed pair -1 and 1. The
    // range 2 is squared to 4 as before.
    EXPECT_EQ((std::vector<float>{pointAtten.x, pointAtten.y, pointAtten.z, pointAtten.w}),
              (std::vector<float>{-1, 1, 0.5f, 4}));
    // The light's own direction is all zero, and a fixed direction along z is stored in its place.
    const BuiltinVector4 pointSpot = vectors[kShaderVecSpotDirection0 + 3];
    EXPECT_EQ((std::vector<float>{pointSpot.x, pointSpot.y, pointSpot.z, pointSpot.w}), (std::vector<float>{0, 0, 1, 0}));

    // A directional light points back along its direction, untouched by the translation.
    GfxVertexLight sun = {{0, -1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0.0f, 0.0f, 0.0f, kLightDirectional};
    device.SetupVertexLight(0, sun);
    const BuiltinVector4 direction = vectors[kShaderVecLightPosition0 + 0];
    // Negating the zero components may give -0, which still compares equal to 0.
    EXPECT_EQ((std::vector<float>{direction.x, direction.y, direction.z, direction.w}), (std::vector<float>{0, 1, 0, 0}));

    // An index past the eight lights writes nothing.
    device.SetupVertexLight(8, sun);
    // Slot 7 was not set in this test and still holds its starting value; the sun would have left
    // x = 0 there.
    EXPECT_FLOAT_EQ(vectors[kShaderVecLightPosition0 + 7].x, 1.0f);
}

TEST(GfxDeviceProjectionTest, GPUProjectionIsUnchangedUnderOpenGLAndRemapsDepthOtherwise)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // With the first flag true the matrix comes back exactly as given, even though the second flag
    // asks for the flip seen below.
    const Matrix4x4f same = CalculateGPUProjectionMatrix(projection, true, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(same[i], projection[i]);
    const Matrix4x4f remapped = CalculateGPUProjectionMatrix(projection, false, true);
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_FLOAT_EQ(remapped.Get(1, column), -projection.Get(1, column));
        // Row 2 becomes half of z plus half of w, which moves the depth range from -w..w to 0..w:
        // z = -w gives 0 and z = w gives w.
        EXPECT_FLOAT_EQ(remapped.Get(2, column), 0.5f * projection.Get(2, column) + 0.5f * projection.Get(3, column));
        EXPECT_FLOAT_EQ(remapped.Get(0, column), projection.Get(0, column));
    }
    EXPECT_FLOAT_EQ(CalculateGPUProjectionMatrix(projection, false, false).Get(1, 1), projection.Get(1, 1));
}

TEST(NullGfxDeviceTest, ReadsItsColourBufferBackIntoImagesAndCountsUploads)
{
    NullGfxDevice device(4, 2);
    // Pixel (1, 0) red with alpha 128; the rest opaque black.
    uint8_t* pixel = device.GetColorBuffer().data() + 4;
    pixel[0] = 255, pixel[1] = 0, pixel[2] = 0, pixel[3] = 128;
    uint8_t argb[3 * 2 * 4];
    // The filler differs from each value the readback should write, so untouched bytes can be told
    // from written ones.
    std::fill(std::begin(argb), std::end(argb), 0xEE);
    GfxImageView image;
    image.format = kTexFormatARGB32;
    image.width = 3;
    image.height = 2;
    image.rowBytes = 12;
    image.data = argb;
    // Two pixels from (0, 0) into (1, 1): the second is the red one; outside the buffer reads 0.
    ASSERT_TRUE(device.ReadbackImage(image, 0, 0, 2, 1, 1, 1));
    EXPECT_EQ(argb[0], 0xEE) << "outside the rectangle";
    // The bytes are in the order alpha, red, green, blue, while the colour buffer holds red first.
    // Pixel (1, 1) starts at 1 x 12 + 1 x 4 = 16.
    const uint8_t expected[8] = {255, 0, 0, 0, 128, 255, 0, 0};
    EXPECT_TRUE(std::equal(expected, expected + 8, argb + 16));
    // The buffer is 4 wide, so the second pixel would come from x = 4. The call still succeeds and
    // writes zeros over the filler.
    ASSERT_TRUE(device.ReadbackImage(image, 3, 1, 2, 1, 0, 0));
    EXPECT_EQ(argb[4], 0) << "beyond the buffer's right edge";
    image.format = kTexFormatBGRA32;
    EXPECT_FALSE(device.ReadbackImage(image, 0, 0, 1, 1, 0, 0));
    image.format = kTexFormatARGB32;
    // Three pixels starting at x = 1 need a width of 4, and the image has 3.
    EXPECT_FALSE(device.ReadbackImage(image, 0, 0, 3, 1, 1, 0)) << "does not fit the image";

    const TextureID texture = device.CreateTextureID();
    device.UploadTextureSubData2D(texture, nullptr, 0, 0, 0, 0, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(device.GetUploadCount(texture), 0) << "a sub-image of a texture never uploaded";
    device.UploadTexture2D(texture, 2, nullptr, 0, 1, 1, kTexFormatRGBA32, 1, 1, 0, 0, 0);
    // The full upload counts as one and this sub-image as the second. The same call made before
    // any full upload was not counted.
    device.UploadTextureSubData2D(texture, nullptr, 0, 0, 0, 0, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(device.GetUploadCount(texture), 2);
    device.DeleteTexture(texture);
    EXPECT_EQ(device.GetUploadCount(texture), 0);
}
