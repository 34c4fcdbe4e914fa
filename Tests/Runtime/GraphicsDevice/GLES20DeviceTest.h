#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// Physical memory the tests give the device: 1024 MB, so the video-memory estimate is 256 MB.
constexpr int kTestPhysicalMemoryMB = 1024;

using Pixel = std::array<uint8_t, 4>;

// The real device on a small headless display, installed as the global device. Tests that
// need another renderer or extension set set the overrides before SetUp creates the device
// (ReopenDevice makes a new one after changing them).
class GLES20DeviceTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 8;

    void SetUp() override { OpenDevice(); }
    void TearDown() override
    {
        CloseDevice();
        SetGLRendererNameOverride(nullptr);
        SetGLExtensionStringOverride(nullptr);
    }

    void OpenDevice()
    {
        std::string error;
        surface = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
        ASSERT_NE(surface, nullptr) << error;
        {
            LogCapture quiet; // the driver identity goes to the console
            ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{surface.get(), kTestPhysicalMemoryMB}));
        }
        device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
    }
    void CloseDevice()
    {
        DestroyGfxDeviceGLES20();
        device = nullptr;
        surface.reset();
    }
    void ReopenDevice()
    {
        CloseDevice();
        OpenDevice();
    }

    // Pixels of the bound framebuffer, rows bottom-up.
    static std::vector<Pixel> ReadPixels(int x, int y, int width, int height)
    {
        std::vector<Pixel> pixels(static_cast<size_t>(width) * height);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static Pixel ReadPixel(int x, int y) { return ReadPixels(x, y, 1, 1)[0]; }
    static bool AllAre(const std::vector<Pixel>& pixels, Pixel expected)
    {
        for (const Pixel& pixel : pixels)
            if (pixel != expected)
                return false;
        return !pixels.empty();
    }
    static GLint GetInteger(GLenum name)
    {
        GLint value = -12345;
        glGetIntegerv(name, &value);
        return value;
    }

    static BlendStateDesc OpaqueBlend(int writeMask = kColorWriteAll)
    {
        BlendStateDesc desc{};
        desc.srcBlend = kBlendOne;
        desc.dstBlend = kBlendZero;
        desc.srcBlendAlpha = kBlendOne;
        desc.dstBlendAlpha = kBlendZero;
        desc.renderTargetWriteMask = writeMask;
        return desc;
    }
    static BlendStateDesc AlphaBlend()
    {
        BlendStateDesc desc = OpaqueBlend();
        desc.srcBlend = kBlendSrcAlpha;
        desc.dstBlend = kBlendOneMinusSrcAlpha;
        desc.srcBlendAlpha = kBlendOne;
        desc.dstBlendAlpha = kBlendOneMinusSrcAlpha;
        return desc;
    }
    static DepthStateDesc Depth(bool write, int function)
    {
        DepthStateDesc desc{};
        desc.depthWrite = write;
        desc.depthFunc = function;
        return desc;
    }
    static StencilStateDesc Stencil(bool enable, int function, int passOp, uint8_t writeMask)
    {
        StencilStateDesc desc{};
        desc.stencilEnable = enable;
        desc.readMask = 0xFF;
        desc.writeMask = writeMask;
        desc.stencilFuncFront = desc.stencilFuncBack = function;
        desc.stencilPassOpFront = desc.stencilPassOpBack = passOp;
        desc.stencilFailOpFront = desc.stencilFailOpBack = kStencilOpKeep;
        desc.stencilZFailOpFront = desc.stencilZFailOpBack = kStencilOpKeep;
        return desc;
    }
    static RasterStateDesc Raster(int cull, int bias, float slope)
    {
        RasterStateDesc desc{};
        desc.cullMode = cull;
        desc.depthBias = bias;
        desc.slopeScaledDepthBias = slope;
        return desc;
    }

    std::unique_ptr<HeadlessDisplaySurface> surface;
    GfxDeviceGLES20* device = nullptr;
};

// A linked program of the two texts with "_glesVertex" at attribute 0; 0 (and a test failure)
// when it does not compile or link.
GLuint CompileTestProgram(const char* vertexSource, const char* fragmentSource);

// A GLSL program that draws positions (attribute 0) through "glstate_matrix_mvp" in one colour;
// the draws use GL directly, the device only sets the state and the matrices.
class FlatColorProgram
{
public:
    FlatColorProgram();
    ~FlatColorProgram();
    bool IsValid() const { return m_Program != 0; }
    // Binds the program and gives the device's per-draw upload its matrix location.
    const BuiltinShaderParamIndices& Use(float r, float g, float b, float a);
    // Draws the triangles (x, y, z each) of `vertices`.
    void Draw(const std::vector<float>& vertices);
    // A rectangle covering the whole viewport at clip depth z, drawn with an identity matrix.
    void DrawFullScreen(GfxDeviceGLES20& device, float z, float r, float g, float b, float a);

private:
    GLuint m_Program = 0;
    GLint m_ColorLocation = -1;
    BuiltinShaderParamIndices m_Params;
};
