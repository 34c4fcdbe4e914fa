/*
 * Renders with a GLES device on a small headless display and checks the GL objects, the calls made
 * and the pixels shown. The usual path is Recreate, which builds the surface for the asked size,
 * DrawHalves, which fills the framebuffer the display hands out, Present, which brings a separate
 * target onto the display, and PresentedPixel, which reads the result. Device, extension flags,
 * render delegate and script mapper are global, so each test or the fixture puts back what it
 * changed. The plug-in array test alone works without a device.
 */
#include "Classes/HostDisplay.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/RenderingSurface.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Support/ProjectFiles.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two to one, like the 16 x 8 target used below, which is therefore stretched by exactly 4 both
// ways.
constexpr int kSystemW = 64;
constexpr int kSystemH = 32;

// A headless main display of 64 x 32 with the device on it and the extension flags read.
class RenderingSurfaceTest : public ::testing::Test
{
protected:
    RenderingSurfaceTest()
    {
        std::string error;
        display = HostDisplay::Create(HostDisplay::Mode::kHeadless, kSystemW, kSystemH, true, &error);
        EXPECT_NE(display, nullptr) << error;
        // A constructor cannot use the ASSERT macros, which return a value, so a failure only
        // leaves ready false and each device test stops at its first line.
        if (display == nullptr)
            return;
        GfxDeviceSetup setup;
        setup.surface = display.get();
        ready = InitializeGfxDevice(setup);
        EXPECT_TRUE(ready);
        // Read after the device is up, since the extensions can only be asked of a current GL
        // context.
        InitGLExtensionFlags();
        // A copy, because tests switch single flags to act out drivers with fewer extensions.
        savedFlags = GetGLExtensionFlags();
    }
    ~RenderingSurfaceTest() override
    {
        // The delegate may be a local of the test that is already gone, so it is unset before
        // anything else is torn down. The surface is destroyed while the device still exists,
        // because its GL objects need the context; the display object itself goes last, with the
        // members.
        GetGLExtensionFlags() = savedFlags;
        SetRenderDelegate(nullptr);
        if (display != nullptr)
            display->DestroySurface();
        DestroyGfxDeviceGLES20();
    }

    // A rendering size of 0 x 0 asks for the display's own size, which needs no separate target.
    static RenderingSurfaceParams Params(int renderW, int renderH, int samples = 0, bool color32 = true, bool depth24 = true)
    {
        RenderingSurfaceParams params;
        params.renderW = renderW;
        params.renderH = renderH;
        params.msaaSampleCount = samples;
        params.use32bitColor = color32;
        params.use24bitDepth = depth24;
        return params;
    }

    // The device is told after the rebuild, since the framebuffer it draws into may have been
    // replaced. The result is dropped here; tests that care whether anything was rebuilt call
    // RecreateSurface themselves.
    void Recreate(const RenderingSurfaceParams& params)
    {
        display->RecreateSurface(params);
        NotifyGfxDisplaySurfaceChanged();
    }

    // The rendering framebuffer: left half red, right half green.
    void DrawHalves()
    {
        // The rendering size, not the display's: a 16 pixel target is split at 8, the full display
        // at 32.
        const int width = display->GetWidth();
        const int height = display->GetHeight();
        glBindFramebuffer(GL_FRAMEBUFFER, display->GetFramebuffer());
        // Clears limited by the scissor paint the halves without a shader or any geometry.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, width / 2, height);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The remainder, not width / 2 again, so that an odd width leaves no column unpainted.
        glScissor(width / 2, 0, width - width / 2, height);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Left on, the scissor would also confine later clears and blits to the right half.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
    }

    // The presented frame's pixel (x, y from the bottom left), RGBA.
    std::vector<uint8_t> PresentedPixel(int x, int y)
    {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        // A failed read or a pixel outside the frame gives an empty vector, so a comparison with a
        // colour fails cleanly instead of reading past the buffer.
        if (!display->ReadLastFrame(pixels, width, height) || x >= width || y >= height)
            return {};
        // Rows are packed without padding at four bytes a pixel: (5, 5) in a frame 64 wide starts
        // at (5 * 64 + 5) * 4 = 1300.
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    // The GL name attached at a point of the framebuffer, or 0 for none. It leaves that
    // framebuffer bound.
    static GLint Attachment(GLuint framebuffer, GLenum attachment)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        // With nothing attached, asking for the name is a GL error, so the type is asked first.
        if (type == GL_NONE)
            return 0;
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    }

    std::unique_ptr<HostDisplay> display;
    bool ready = false;
    GLExtensionFlags savedFlags;
};

const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
} // namespace

TEST_F(RenderingSurfaceTest, AtTheSystemSizeTheEngineRendersStraightIntoTheDisplay)
{
    ASSERT_TRUE(ready);
    Recreate(Params(0, 0));
    const VortaRenderingSurface& surface = display->GetSurface();
    EXPECT_EQ(surface.targetFB, 0U);
    EXPECT_EQ(surface.targetColorRT, 0U);
    EXPECT_EQ(surface.msaaFB, 0U);
    EXPECT_EQ(surface.depthRB, 0U) << "the display's own depth is used";
    EXPECT_EQ(display->GetFramebuffer(), display->GetSystemFramebuffer());
    EXPECT_EQ(surface.targetW, static_cast<unsigned>(kSystemW));
    ASSERT_NE(surface.vortaColorBuffer, nullptr);
    // The engine's colour buffer stands for the display's own renderbuffer, so nothing has to be
    // copied to show the frame.
    EXPECT_EQ(surface.vortaColorBuffer->renderbuffer, surface.systemColorRB);

    DrawHalves();
    display->Present();
    EXPECT_EQ(PresentedPixel(5, 5), kRed);
    // (59, 27), well inside the right half and the upper rows.
    EXPECT_EQ(PresentedPixel(kSystemW - 5, kSystemH - 5), kGreen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderingSurfaceTest, ALowerRenderingSizeDrawsOffscreenAndIsBlittedOverTheWholeDisplay)
{
    ASSERT_TRUE(ready);
    Recreate(Params(16, 8));
    const VortaRenderingSurface& surface = display->GetSurface();
    ASSERT_NE(surface.targetFB, 0U);
    ASSERT_NE(surface.targetColorRT, 0U);
    EXPECT_EQ(display->GetFramebuffer(), surface.targetFB);
    EXPECT_EQ(display->GetWidth(), 16);
    EXPECT_EQ(display->GetHeight(), 8);
    EXPECT_EQ(display->GetSystemWidth(), kSystemW);
    ASSERT_NE(surface.vortaColorBuffer, nullptr);
    // The engine knows textures by its own ids; the map must lead from that id to the target's GL
    // texture.
    EXPECT_EQ(TextureIdMap::Find(surface.vortaColorBuffer->textureID), surface.targetColorRT);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    DrawHalves();
    display->Present();
    // Four display pixels per target pixel: well inside each half the colour is exact, at the
    // seam the linear filter mixes the two.
    EXPECT_EQ(PresentedPixel(0, 0), kRed);
    // x = 20 falls in target column 5 and x = 44 in column 11; the neighbours that the filter also
    // reads have the same colour.
    EXPECT_EQ(PresentedPixel(20, kSystemH - 1), kRed);
    EXPECT_EQ(PresentedPixel(44, 0), kGreen);
    EXPECT_EQ(PresentedPixel(kSystemW - 1, kSystemH - 1), kGreen);
    // The centre of pixel 32 lies at 32.5 / 4 = 8.125 in the target, between the centres of
    // columns 7 and 8 at 7.5 and 8.5, so red and green both take part.
    const std::vector<uint8_t> seam = PresentedPixel(kSystemW / 2, 10);
    ASSERT_EQ(seam.size(), 4U);
    EXPECT_GT(seam[0], 0);
    EXPECT_GT(seam[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The engine goes on drawing into its target.
    GLint bound = 0;
    // Presenting binds the display's framebuffer for the blit, so the target has to be bound again
    // afterwards.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), surface.targetFB);
}

TEST_F(RenderingSurfaceTest, BackAtTheSystemSizeTheTargetGoes)
{
    ASSERT_TRUE(ready);
    // A target is made first, so that the second call has one to remove.
    Recreate(Params(16, 8));
    Recreate(Params(0, 0));
    EXPECT_EQ(display->GetSurface().targetFB, 0U);
    EXPECT_EQ(display->GetSurface().depthRB, 0U);
    DrawHalves();
    display->Present();
    // Columns 31 and 32 meet at the seam; pure colours on both sides show that no stretch took
    // place.
    EXPECT_EQ(PresentedPixel(kSystemW / 2 - 1, 0), kRed) << "no filtering at the system size";
    EXPECT_EQ(PresentedPixel(kSystemW / 2, 0), kGreen);
}

TEST_F(RenderingSurfaceTest, MultisamplingWithoutTheExtensionIsOff)
{
    ASSERT_TRUE(ready);
    // Forced off whatever the driver offers, so the four samples asked for come down to 0. The
    // request for two at the end comes to the same and finds nothing to rebuild.
    GetGLExtensionFlags().multisampling = false;
    Recreate(Params(16, 8, 4));
    EXPECT_EQ(display->GetSurface().msaaSamples, 0);
    EXPECT_EQ(display->GetSurface().msaaFB, 0U);
    // The MSAA question and the main colour buffer are answered from the registered surface, so it
    // is registered by hand here.
    SetMainDisplaySurface(&display->GetSurface());
    EXPECT_FALSE(MainDisplayUsesMSAA());
    EXPECT_EQ(GetMainDisplayColorBuffer(), display->GetSurface().vortaColorBuffer);
    DrawHalves();
    display->Present();
    EXPECT_EQ(PresentedPixel(0, 0), kRed);
    // A second request for another count changes nothing then.
    EXPECT_FALSE(display->RecreateSurface(Params(16, 8, 2)));
}

TEST_F(RenderingSurfaceTest, DepthFormatFollowsThePrecisionAndPackedDepthStencil)
{
    ASSERT_TRUE(ready);
    struct Case
    {
        bool depth24;
        bool packed;
        unsigned int format;
        bool stencil;
    };
    // Only 24-bit depth with the packed extension brings a stencil; the last row shows that 16-bit
    // depth does not use the extension even when it is there.
    const Case cases[] = {
        {true, true, 0x88F0, true},
        {true, false, 0x81A6, false},
        {false, true, 0x81A5, false},
    };
    for (const Case& c : cases)
    {
        const std::string label = std::string("24-bit ") + (c.depth24 ? "yes" : "no") + ", packed " + (c.packed ? "yes" : "no");
        GetGLExtensionFlags().packedDepthStencil = c.packed;
        // The first two rows ask with equal parameters and differ in the flag alone, so the
        // surface is torn down to make each row build from nothing.
        display->DestroySurface();
        Recreate(Params(16, 8, 0, true, c.depth24));
        const VortaRenderingSurface& surface = display->GetSurface();
        EXPECT_EQ(surface.depthFormat, c.format) << label;
        ASSERT_NE(surface.depthRB, 0U) << label;
        EXPECT_EQ(Attachment(surface.targetFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB)) << label;
        // A packed buffer is attached at both points under one name; otherwise the stencil point
        // stays empty.
        EXPECT_EQ(Attachment(surface.targetFB, GL_STENCIL_ATTACHMENT), c.stencil ? static_cast<GLint>(surface.depthRB) : 0)
            << label;
        glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << label;
        ASSERT_NE(surface.vortaDepthBuffer, nullptr);
        EXPECT_EQ(surface.vortaDepthBuffer->renderbuffer, surface.depthRB) << label;
    }
}

TEST_F(RenderingSurfaceTest, OnlyWhatChangedIsRebuilt)
{
    ASSERT_TRUE(ready);
    Recreate(Params(16, 8));
    // The names are kept to tell a target that was left alone from one that was rebuilt.
    const GLuint target = display->GetSurface().targetFB;
    const GLuint texture = display->GetSurface().targetColorRT;
    EXPECT_FALSE(display->RecreateSurface(Params(16, 8))) << "nothing changed";
    // Only the depth precision differs, so the call reports a change while framebuffer and texture
    // keep their names.
    EXPECT_TRUE(display->RecreateSurface(Params(16, 8, 0, true, false)));
    EXPECT_EQ(display->GetSurface().targetFB, target) << "a depth change keeps the target";
    EXPECT_EQ(display->GetSurface().targetColorRT, texture);
    EXPECT_EQ(display->GetSurface().depthFormat, 0x81A5U);
    EXPECT_TRUE(display->RecreateSurface(Params(32, 16, 0, true, false)));
    EXPECT_EQ(display->GetSurface().targetW, 32U);
    EXPECT_TRUE(glIsTexture(display->GetSurface().targetColorRT));
    // This also needs the new texture to have another name, since a reused name would count as a
    // texture again.
    EXPECT_FALSE(glIsTexture(texture)) << "the old target's texture is deleted";
}

TEST_F(RenderingSurfaceTest, ADrawableResizeRebuildsTheSurfaceAtTheNewSize)
{
    ASSERT_TRUE(ready);
    Recreate(Params(16, 8));
    // The new drawable size takes the place of the earlier 16 x 8 request: rendering goes to 40 x
    // 20, straight into the display.
    ASSERT_TRUE(display->Resize(40, 20));
    // Resize is called directly, so the device has to be told here, as Recreate does elsewhere.
    NotifyGfxDisplaySurfaceChanged();
    EXPECT_EQ(display->GetSurface().systemW, 40U);
    EXPECT_EQ(display->GetSurface().targetW, 40U);
    EXPECT_EQ(display->GetSurface().targetFB, 0U);
    EXPECT_EQ(display->GetFramebuffer(), display->GetSystemFramebuffer());
    DrawHalves();
    display->Present();
    EXPECT_EQ(PresentedPixel(39, 19), kGreen);
}

TEST_F(RenderingSurfaceTest, PresentDiscardsWhatIsNotShownAndNeverTheShownColour)
{
    ASSERT_TRUE(ready);
    ASSERT_TRUE(GetGLExtensionFlags().discard) << "this driver offers discard";
    struct Case
    {
        int renderW;
        bool discard;
        // Counts calls, not attachments: one call covers the display's depth and stencil, a second
        // covers the target.
        uint64_t discards;
    };
    // At the system size only the display's depth and stencil; with a target its three too.
    const Case cases[] = {{0, true, 1}, {16, true, 2}, {16, false, 0}};
    for (const Case& c : cases)
    {
        GetGLExtensionFlags().discard = c.discard;
        // Half the width keeps the display's shape: 16 gives 8, and 0 stays 0, the system size.
        Recreate(Params(c.renderW, c.renderW / 2));
        DrawHalves();
        // Made after the drawing and asked before the read-back, so it counts the calls of Present
        // alone.
        GLESCallCounter counter;
        display->Present();
        EXPECT_EQ(counter.Count("glDiscardFramebufferEXT"), c.discards) << c.renderW << " " << c.discard;
        EXPECT_EQ(PresentedPixel(0, 0), kRed) << c.renderW << " " << c.discard;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(RenderingSurfaceTest, TheScreenshotSeesTheRenderedFrameAtTheRenderingSize)
{
    ASSERT_TRUE(ready);
    Recreate(Params(16, 8));
    DrawHalves();
    struct Capture
    {
        std::vector<uint8_t> pixels;
        GLint bound = 0;
    } capture;
    // The lambda captures nothing, so its results travel through the user data pointer. It runs
    // inside Present while the rendered target is still bound, before the frame is stretched.
    display->Present(
        [](void* userData) {
            auto* c = static_cast<Capture*>(userData);
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &c->bound);
            c->pixels.resize(16 * 8 * 4);
            glReadPixels(0, 0, 16, 8, GL_RGBA, GL_UNSIGNED_BYTE, c->pixels.data());
        },
        &capture);
    EXPECT_EQ(static_cast<GLuint>(capture.bound), display->GetSurface().targetFB);
    ASSERT_EQ(capture.pixels.size(), 16U * 8U * 4U);
    EXPECT_EQ(capture.pixels[0], 255);
    // Byte 15 * 4 + 1 = 61 is the green channel of column 15.
    EXPECT_EQ(capture.pixels[15 * 4 + 1], 255) << "the last pixel of the first row is green";
}

namespace
{
// A plug-in that implements only the frame call.
class FrameCounter : public RenderPluginDelegate
{
public:
    void OnFrameResolved() override { ++frames; }
    int frames = 0;
};

// Writes every call it hears into a shared log, with its name.
class LoggingDelegate : public RenderPluginDelegate
{
public:
    // Keeps a reference to the log, which must outlive the delegate.
    LoggingDelegate(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}
    void MainDisplayInited(VortaRenderingSurface* surface) override
    {
        // The base class remembers the surface; without this call GetMainDisplaySurface could not
        // return it later.
        RenderPluginDelegate::MainDisplayInited(surface);
        m_Log.push_back(m_Name + " inited");
    }
    void OnOrientationChange(int orientation) override { m_Log.push_back(m_Name + " orientation " + std::to_string(orientation)); }
    void OnFrameResolved() override { m_Log.push_back(m_Name + " frame"); }
    void OnWillTerminate() override { m_Log.push_back(m_Name + " terminate"); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};
} // namespace

TEST_F(RenderingSurfaceTest, ARenderDelegateHearsEachResolvedFrame)
{
    ASSERT_TRUE(ready);
    Recreate(Params(16, 8));
    FrameCounter counter;
    // Only the address is handed over. The counter dies at the end of the test, and the fixture's
    // destructor unsets it before the surface is destroyed.
    SetRenderDelegate(&counter);
    display->Present();
    display->Present();
    EXPECT_EQ(counter.frames, 2);
}

TEST(RenderPluginArrayDelegateTest, ForwardsEveryCallToEachMemberInOrder)
{
    std::vector<std::string> log;
    LoggingDelegate first(log, "first");
    LoggingDelegate second(log, "second");
    RenderPluginArrayDelegate array;
    EXPECT_TRUE(array.Add(&first));
    EXPECT_TRUE(array.Add(&second));
    // A null member is refused, so the calls below are forwarded to two members only.
    EXPECT_FALSE(array.Add(nullptr));
    VortaRenderingSurface surface;
    array.MainDisplayInited(&surface);
    array.OnOrientationChange(3);
    array.OnFrameResolved();
    array.OnWillTerminate();
    array.OnDidBecomeActive(); // neither implements it
    // Each call reaches both members before the next call starts, so the entries alternate.
    const std::vector<std::string> expected = {"first inited", "second inited", "first orientation 3",
                                               "second orientation 3", "first frame", "second frame",
                                               "first terminate", "second terminate"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(array.GetMainDisplaySurface(), &surface);
    EXPECT_EQ(first.GetMainDisplaySurface(), &surface);
}

TEST_F(RenderingSurfaceTest, ASixteenBitTargetRendersAndIsShown)
{
    ASSERT_TRUE(ready);
    // The fourth argument turns 32-bit colour off; size and depth stay as in the other tests.
    Recreate(Params(16, 8, 0, false));
    const VortaRenderingSurface& surface = display->GetSurface();
    EXPECT_EQ(surface.colorFormat, 0x8D62U);
    ASSERT_NE(surface.targetFB, 0U);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_NE(surface.vortaColorBuffer, nullptr);
    EXPECT_EQ(surface.vortaColorBuffer->format, kRTFormatRGB565);
    DrawHalves();
    display->Present();
    // Full red and full green survive five and six bits exactly, so the same colours can be
    // compared.
    EXPECT_EQ(PresentedPixel(0, 0), kRed);
    EXPECT_EQ(PresentedPixel(kSystemW - 1, 0), kGreen);
}

// With the project's "Hidden/BlitCopy" in the script mapper the stretch is the engine's draw:
// the target's texture stands as an engine texture of the target's size, the camera manager's
// window rectangle and the device viewport are put back after it.
TEST_F(RenderingSurfaceTest, TheStretchDrawsTheTargetThroughTheEnginesCopyShader)
{
    ASSERT_TRUE(ready);
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    ASSERT_TRUE(shader->SetScript(LabeledString(ReadProjectFile("Content/Shaders/Internal-BlitCopy.shader"))));
    ASSERT_TRUE(shader->IsSupported());
    ScriptMapper* mapper = CreateObjectFromCode<ScriptMapper>();
    mapper->AddShader(shader, "Hidden/BlitCopy");
    // Kept to be put back at the end, because the manager table outlives the test.
    Object* previousMapper = ManagerTable::GetManager(kScriptMapperSlot);
    ManagerTable::SetManager(kScriptMapperSlot, mapper);

    // Values unlike any size used here, so a rectangle or viewport left over from the stretch
    // would show in the checks below.
    const Rectf window{1.0F, 2.0F, 3.0F, 4.0F};
    GetCameraManager().SetWindowRect(window);
    GetGfxDevice().SetViewport(0, 0, 5, 6);
    Recreate(Params(16, 8));
    const VortaRenderingSurface& surface = display->GetSurface();
    DrawHalves();
    display->Present();
    EXPECT_EQ(PresentedPixel(0, 0), kRed);
    EXPECT_EQ(PresentedPixel(20, kSystemH - 1), kRed);
    EXPECT_EQ(PresentedPixel(44, 0), kGreen);
    EXPECT_EQ(PresentedPixel(kSystemW - 1, kSystemH - 1), kGreen);
    const std::vector<uint8_t> seam = PresentedPixel(kSystemW / 2, 10);
    ASSERT_EQ(seam.size(), 4U);
    EXPECT_GT(seam[0], 0);
    EXPECT_GT(seam[1], 0);

    // The pixels alone cannot tell this path from the plain blit; the texture's existence does.
    LowerResBlitTexture* texture = GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr) << "drawn through the engine's shader";
    EXPECT_EQ(texture->GetHideFlags(), 13);
    EXPECT_EQ(texture->GetDimension(), 2);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetGLHeight(), 8);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0F / 16.0F);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0F / 8.0F);
    EXPECT_EQ(texture->CountMipmaps(), 1);
    // The engine texture owns no image of its own but leads to the target's GL texture, so no
    // pixels are copied for the stretch.
    EXPECT_EQ(TextureIdMap::Find(texture->GetTextureID()), surface.targetColorRT);
    EXPECT_EQ(GetCameraManager().GetWindowRect(), window);
    int viewport[4] = {};
    GetGfxDevice().GetViewport(viewport);
    EXPECT_EQ(viewport[2], 5);
    EXPECT_EQ(viewport[3], 6);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), surface.targetFB);
    EXPECT_EQ(display->GetFramebuffer(), surface.targetFB);

    // Another target size: the same engine texture, now standing for the new target.
    Recreate(Params(32, 8));
    // The target is now 32 x 8 and split at column 16, stretched by 2 across and by 4 upwards.
    DrawHalves();
    display->Present();
    EXPECT_EQ(GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetDataWidth(), 32);
    // surface is a reference into the display, so it already shows the rebuilt target; the kept
    // engine texture must have been pointed at the new GL name.
    EXPECT_EQ(TextureIdMap::Find(texture->GetTextureID()), surface.targetColorRT);
    EXPECT_EQ(PresentedPixel(0, 0), kRed);
    EXPECT_EQ(PresentedPixel(kSystemW - 1, 0), kGreen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Taken before the release, because the texture cannot be asked once it is gone.
    const TextureID id = texture->GetTextureID();
    ReleaseLowerResBlitResources();
    EXPECT_EQ(GetLowerResBlitTexture(), nullptr);
    EXPECT_EQ(TextureIdMap::Find(id), 0U) << "the target's name is not left to a texture that is gone";
    // The slot is given back before the mapper is destroyed, so the table never points at a dead
    // object; the shader goes after the mapper that lists it.
    ManagerTable::SetManager(kScriptMapperSlot, previousMapper);
    DestroyObjectNow(mapper);
    DestroyObjectNow(shader);
}

// 16-bit colour asked at the drawable's size: the headless drawable itself becomes 16-bit (a new
// framebuffer the surface takes), and 32-bit again when asked.
TEST_F(RenderingSurfaceTest, TheColourDepthSettingReachesTheHeadlessDrawable)
{
    ASSERT_TRUE(ready);
    Recreate(Params(0, 0));
    ASSERT_TRUE(display->IsSystemColor32());
    // The framebuffer name at 32 bits, to show below that the drawable was replaced and not merely
    // relabelled.
    const unsigned int wide = display->GetSystemFramebuffer();
    Recreate(Params(0, 0, 0, false));
    EXPECT_FALSE(display->IsSystemColor32());
    const VortaRenderingSurface& surface = display->GetSurface();
    EXPECT_EQ(surface.targetFB, 0U) << "still drawn straight into the display";
    EXPECT_EQ(surface.systemFB, display->GetSystemFramebuffer());
    EXPECT_NE(surface.systemFB, wide);
    EXPECT_EQ(display->GetFramebuffer(), surface.systemFB);
    // GL_RED_BITS describes the framebuffer bound at the moment, so the display's is bound before
    // asking; 5 bits of red mean the storage itself is 16-bit.
    glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    GLint red = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(red, 5);
    DrawHalves();
    display->Present();
    EXPECT_EQ(PresentedPixel(0, 0), kRed);
    EXPECT_EQ(PresentedPixel(kSystemW - 1, 0), kGreen);
    Recreate(Params(0, 0));
    EXPECT_TRUE(display->IsSystemColor32());
    // Bound again by its current name, because going back to 32 bits replaces the framebuffer once
    // more.
    glBindFramebuffer(GL_FRAMEBUFFER, display->GetSystemFramebuffer());
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(red, 8);
}
