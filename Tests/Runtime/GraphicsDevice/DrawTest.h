#pragma once

#include "Runtime/GraphicsDevice/GLES20/DynamicVBOGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/VBOGLES20.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

#include <cmath>
#include <cstring>

// The device with opaque, untested, uncullled state and identity transforms, cleared to black:
// a draw's pixels are then exactly what its program computes.
class DrawTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        ClearFixedFunctionProgramCache();
        ResetDrawingState();
    }
    void TearDown() override
    {
        ClearFixedFunctionProgramCache();
        GLES20DeviceTest::TearDown();
    }

    void ResetDrawingState(int alphaTest = kFuncDisabled, float alphaRef = 0.0f)
    {
        BlendStateDesc blend = OpaqueBlend();
        blend.alphaTest = alphaTest;
        device->SetBlendState(device->CreateBlendState(blend), alphaRef);
        device->SetDepthState(device->CreateDepthState(Depth(false, kFuncAlways)));
        device->SetRasterState(device->CreateRasterState(Raster(kCullOff, 0, 0)));
        device->SetViewport(0, 0, kWidth, kHeight);
        const Matrix4x4f identity;
        device->SetViewMatrix(identity.m_Data);
        device->SetProjectionMatrix(identity.m_Data);
        device->SetWorldMatrix(identity.m_Data);
        const float black[4] = {0, 0, 0, 0};
        device->Clear(kClearAll, black, 1.0f, 0);
    }

    // The frame's draw counters, as signed numbers for comparisons.
    struct DrawCounts
    {
        int calls, triangles, primitives, vertices, batches, batchedCalls, batchedTriangles, batchedVertices;
    };
    DrawCounts Stats() const
    {
        const GfxDeviceStats::DrawStats& s = device->GetFrameStats().GetDrawStats();
        return {int(s.calls),   int(s.triangles),    int(s.primitives),       int(s.vertices),
                int(s.batches), int(s.batchedCalls), int(s.batchedTriangles), int(s.batchedVertices)};
    }
    void ClearStats() { device->GetFrameStats().ClearDrawStats(); }

    // 0-255 from a computed colour the way the framebuffer stores it.
    static uint8_t ToByte(float value)
    {
        value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
        return static_cast<uint8_t>(std::lround(value * 255.0f));
    }
    static Pixel ToPixel(const float color[4])
    {
        return {ToByte(color[0]), ToByte(color[1]), ToByte(color[2]), ToByte(color[3])};
    }
    // Equal within `tolerance` per channel (low-precision varyings round differently).
    static bool Near(const Pixel& a, const Pixel& b, int tolerance = 2)
    {
        for (int i = 0; i < 4; ++i)
            if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance)
                return false;
        return true;
    }
    static std::string Describe(const Pixel& p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
               std::to_string(p[3]) + ")";
    }

    // A combiner word: argument 0 and 1 as (source, modifier), the two-argument operation and
    // the scale.
    static uint32_t Combiner(int operation, int source0, int modifier0, int source1 = 0, int modifier1 = 0,
                             int scale = 1)
    {
        return static_cast<uint32_t>(scale) << 24 | static_cast<uint32_t>(modifier0 << 2 | source0) << 16 |
               static_cast<uint32_t>(operation) << 8 | static_cast<uint32_t>(modifier1 << 2 | source1);
    }

    // A GL texture of one colour registered under a new texture ID.
    TextureID MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t texels[4 * 4] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        const TextureID id = device->CreateTextureID();
        device->RegisterNativeTexture(id, name);
        device->InvalidateState();
        ResetDrawingState();
        return id;
    }

    static TexEnvData Environment(TextureID texture)
    {
        TexEnvData data{};
        data.textureID = texture;
        data.packed = kTexDim2D | 0x100; // 2D, no coordinate generation, identity matrix
        const Matrix4x4f identity;
        memcpy(data.matrix, identity.m_Data, sizeof(data.matrix));
        return data;
    }

    // Two triangles over the whole viewport at clip depth z, drawn in immediate mode.
    void DrawFullScreenImmediate(float z, const float color[4])
    {
        device->ImmediateBegin(kImmediateQuads);
        device->ImmediateColor(color[0], color[1], color[2], color[3]);
        device->ImmediateNormal(0, 0, 1);
        device->ImmediateTexCoordAll(0.5f, 0.5f, 0);
        device->ImmediateVertex(-1, -1, z);
        device->ImmediateVertex(1, -1, z);
        device->ImmediateVertex(1, 1, z);
        device->ImmediateVertex(-1, 1, z);
        device->ImmediateEnd();
    }
};
