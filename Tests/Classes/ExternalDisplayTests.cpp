#include "Classes/DisplayManager.h"
#include "Classes/ExternalDisplay.h"
#include "Classes/HostApplication.h"
#include "Classes/RenderingSurface.h"
#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XorgDummyServer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace
{
// The application in a window on an X server with one X screen and two monitors side by side:
// the window on the first monitor, the second a further display. (Two X screens would not do:
// both start at 0,0 and SDL places every window on the first.)
class ExternalDisplayTest : public ::testing::Test
{
protected:
    ExternalDisplayTest()
    {
        if (!server.IsRunning())
            return;
        ManagerTable::SetManager(kPlayerSettingsSlot, settings.get());
        ManagerTable::SetManager(kInputManagerSlot, input.get());
        ManagerTable::SetManager(kBuildSettingsSlot, build.get());
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
        application = std::make_unique<HostApplication>(options);
        application->DidFinishLaunching();
        std::string error;
        created = application->CreateMainDisplay(&error);
        EXPECT_TRUE(created) << error;
    }
    ~ExternalDisplayTest() override
    {
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        application.reset();
        for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kTimeManagerSlot})
            ManagerTable::SetManager(slot, nullptr);
        DestroyPreloadManager();
    }

    static void Clear(unsigned int framebuffer, float r, float g, float b)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(r, g, b, 1.0F);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static std::vector<uint8_t> WindowPixel(ExternalDisplay& external, int x, int y)
    {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        if (!external.ReadWindowPixels(pixels, width, height) || x >= width || y >= height)
            return {};
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    XorgDummyServer server{320, 240, 200, 100};
    TemporaryFolder folder;
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", folder.Path()};
    ScopedManager<PlayerSettings> settings;
    ScopedManager<InputManager> input;
    ScopedManager<BuildSettings> build;
    ScopedManager<TimeManager> time;
    HostOptions options;
    std::unique_ptr<HostApplication> application;
    bool created = false;
};

const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kBlue = {0, 0, 255, 255};

// One pixel of the framebuffer, read in the current (main) context; the binding is put back.
std::vector<uint8_t> FramebufferPixel(unsigned int framebuffer, int x, int y)
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> rgba(4, 0);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return rgba;
}
} // namespace

// The further display's window is on the second monitor, the main window on the first.
TEST_F(ExternalDisplayTest, TheFurtherDisplaysWindowIsOnTheSecondMonitor)
{
    ASSERT_TRUE(server.IsRunning()) << "the X server did not start";
    ASSERT_TRUE(created);
    ASSERT_EQ(WindowGLSurface::CountDisplays(), 2);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(WindowGLSurface::GetDisplayBounds(1, x, y, width, height));
    EXPECT_EQ(x, 320) << "to the right of the first monitor";
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);

    void* handle = GetDisplayHandles().at(1);
    ASSERT_TRUE(IsDisplayAvailable(handle));
    int screen = -1, windowX = -1, windowY = -1;
    ASSERT_TRUE(FindExternalDisplay(handle)->GetWindowPlacement(screen, windowX, windowY));
    EXPECT_EQ(screen, 1);
    EXPECT_GE(windowX, x);
    EXPECT_LT(windowX, x + width);
    EXPECT_GE(windowY, y);
    EXPECT_LT(windowY, y + height);
    ASSERT_NE(application->GetDisplay()->GetWindow(), nullptr);
    EXPECT_EQ(application->GetDisplay()->GetWindow()->GetDisplayIndex(), 0);
}

// A camera given a further display's buffers draws into that display, frame after frame, and
// not into the main one; the buffers a script holds are looked up among the host's records and
// anything else is refused; when the display goes the camera draws to the screen again.
TEST_F(ExternalDisplayTest, ACameraGivenAFurtherDisplaysBuffersDrawsIntoThatDisplay)
{
    ASSERT_TRUE(server.IsRunning()) << "the X server did not start";
    ASSERT_TRUE(created);
    void* handle = GetDisplayHandles().at(1);
    ExternalDisplay* external = FindExternalDisplay(handle);
    const DisplayServices& services = GetDisplayServices();
    ASSERT_NE(services.findSurfaceBuffer, nullptr);
    uintptr_t colorBuffer = 0;
    uintptr_t depthBuffer = 0;
    ASSERT_TRUE(services.getSurfaceBuffers(handle, colorBuffer, depthBuffer)) << "as a script gets them";
    uintptr_t mainColor = 0;
    uintptr_t mainDepth = 0;
    ASSERT_TRUE(services.getSurfaceBuffers(application->GetDisplay(), mainColor, mainDepth));

    struct Lookup
    {
        const char* what;
        uintptr_t buffer;
        bool color;
        DisplayBufferKind kind;
    };
    const Lookup lookups[] = {
        {"the display's colour", colorBuffer, true, DisplayBufferKind::kOtherDisplay},
        {"the display's depth", depthBuffer, false, DisplayBufferKind::kOtherDisplay},
        {"its colour taken for depth", colorBuffer, false, DisplayBufferKind::kNone},
        {"its depth taken for colour", depthBuffer, true, DisplayBufferKind::kNone},
        {"an address inside the record", colorBuffer + 8, true, DisplayBufferKind::kNone},
        {"a made-up address", 0x1234, true, DisplayBufferKind::kNone},
        {"null", 0, true, DisplayBufferKind::kNone},
        {"the main display's colour", mainColor, true, DisplayBufferKind::kMainDisplay},
        {"the main display's depth", mainDepth, false, DisplayBufferKind::kMainDisplay},
    };
    RenderSurfaceBase* colorRecord = nullptr;
    RenderSurfaceBase* depthRecord = nullptr;
    for (const Lookup& lookup : lookups)
    {
        RenderSurfaceBase* record = reinterpret_cast<RenderSurfaceBase*>(1);
        EXPECT_EQ(services.findSurfaceBuffer(lookup.buffer, lookup.color, &record), lookup.kind) << lookup.what;
        if (lookup.kind != DisplayBufferKind::kOtherDisplay)
            EXPECT_EQ(record, nullptr) << lookup.what;
        else if (lookup.color)
            colorRecord = record;
        else
            depthRecord = record;
    }
    ASSERT_EQ(colorRecord, external->GetSurface().vortaColorBuffer);
    ASSERT_EQ(depthRecord, external->GetSurface().vortaDepthBuffer);

    // The engine's render path (it clears to the camera's background).
    InstallForwardRenderPath();
    struct Uninstall
    {
        ~Uninstall() { UninstallForwardRenderPath(); }
    } uninstall;
    Vorta::GameObject* gameObject = MakeGameObject("Display camera");
    auto* camera = static_cast<Camera*>(AddComponentByClassName(*gameObject, "Camera", nullptr));
    ASSERT_NE(camera, nullptr);
    camera->SetClearFlags(2);
    const Camera::TargetBuffer color{nullptr, RenderSurfaceHandle(colorRecord)};
    ASSERT_TRUE(camera->SetTargetBuffers(1, &color, Camera::TargetBuffer{nullptr, RenderSurfaceHandle(depthRecord)}));
    EXPECT_FLOAT_EQ(camera->GetPixelRect().width, 200.0F) << "the further display's size";
    EXPECT_FLOAT_EQ(camera->GetPixelRect().height, 100.0F);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0F);

    // Two frames in a row: the second must bind the display's framebuffer again after the
    // presents bound theirs.
    const unsigned int mainFramebuffer = GetRenderingFramebuffer(application->GetDisplay()->GetSurface());
    const struct
    {
        ColorRGBAf clear;
        std::vector<uint8_t> expected;
    } frames[] = {{ColorRGBAf(0, 1, 0, 1), kGreen}, {ColorRGBAf(0, 0, 1, 1), kBlue}};
    for (const auto& frame : frames)
    {
        Clear(mainFramebuffer, 1.0F, 0.0F, 0.0F);
        camera->SetBackgroundColor(frame.clear);
        RenderAllCameras();
        EXPECT_EQ(FramebufferPixel(mainFramebuffer, 10, 10), kRed) << "nothing drawn on the main display";
        application->PresentMainDisplay();
        PresentAllButMain();
        EXPECT_EQ(WindowPixel(*external, 0, 0), frame.expected) << "the camera's picture on the display";
        EXPECT_EQ(WindowPixel(*external, 199, 99), frame.expected);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A lower rendering size for the display: the camera follows it after the display's next
    // present, and its picture is stretched over the display.
    SetDisplayRenderingResolution(handle, 100, 50);
    PresentAllButMain();
    EXPECT_FLOAT_EQ(camera->GetPixelRect().width, 100.0F);
    EXPECT_FLOAT_EQ(camera->GetPixelRect().height, 50.0F);
    camera->SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    RenderAllCameras();
    application->PresentMainDisplay();
    PresentAllButMain();
    EXPECT_EQ(WindowPixel(*external, 0, 0), kGreen);
    EXPECT_EQ(WindowPixel(*external, 199, 99), kGreen);

    // The screen connected again: a new connection, the camera back on the screen.
    application->OnDisplayChanged(1, true);
    EXPECT_FALSE(camera->HasTargetBuffer(colorRecord));
    handle = GetDisplayHandles().at(1);
    external = FindExternalDisplay(handle);
    ASSERT_TRUE(services.getSurfaceBuffers(handle, colorBuffer, depthBuffer));
    ASSERT_EQ(services.findSurfaceBuffer(colorBuffer, true, &colorRecord), DisplayBufferKind::kOtherDisplay);
    ASSERT_EQ(services.findSurfaceBuffer(depthBuffer, false, &depthRecord), DisplayBufferKind::kOtherDisplay);
    const Camera::TargetBuffer again{nullptr, RenderSurfaceHandle(colorRecord)};
    ASSERT_TRUE(camera->SetTargetBuffers(1, &again, Camera::TargetBuffer{nullptr, RenderSurfaceHandle(depthRecord)}));

    // The display goes: the camera draws to the screen again, its records are no longer known.
    application->OnDisplayChanged(1, false);
    EXPECT_FALSE(camera->HasTargetBuffer(colorRecord));
    EXPECT_FALSE(camera->HasTargetBuffer(depthRecord));
    EXPECT_EQ(services.findSurfaceBuffer(colorBuffer, true, nullptr), DisplayBufferKind::kNone);
    EXPECT_FLOAT_EQ(camera->GetPixelRect().width, GetCameraManager().GetWindowRect().width);
    Clear(mainFramebuffer, 1.0F, 0.0F, 0.0F);
    RenderAllCameras();
    EXPECT_EQ(FramebufferPixel(mainFramebuffer, 10, 10), kGreen) << "the main display takes the picture";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ExternalDisplayTest, ASecondScreenIsADisplayThatShowsWhatIsDrawnForIt)
{
    ASSERT_TRUE(server.IsRunning()) << "the X server did not start";
    ASSERT_TRUE(created);
    const std::vector<void*> handles = GetDisplayHandles();
    ASSERT_EQ(handles.size(), 2U);
    EXPECT_EQ(handles[0], application->GetDisplay());
    ExternalDisplay* external = FindExternalDisplay(handles[1]);
    ASSERT_NE(external, nullptr);
    EXPECT_FALSE(external->HasView()) << "made on first need";

    // The first display call makes its view and surface; the main context stays the engine's.
    ASSERT_TRUE(IsDisplayAvailable(handles[1]));
    EXPECT_TRUE(external->HasView());
    int width = 0;
    int height = 0;
    GetDisplaySystemExtent(handles[1], &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    RenderColorSurface* color = nullptr;
    RenderDepthSurface* depth = nullptr;
    GetDisplayRenderingBuffers(handles[1], &color, &depth);
    EXPECT_NE(color, nullptr);
    EXPECT_NE(depth, nullptr);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), application->GetDisplay()->GetFramebuffer());

    // Drawn in the main context, shown in the screen's window at the next present.
    Clear(GetRenderingFramebuffer(external->GetSurface()), 0.0F, 1.0F, 0.0F);
    PresentAllButMain();
    EXPECT_EQ(external->GetPresentCount(), 1);
    EXPECT_EQ(WindowPixel(*external, 0, 0), kGreen);
    EXPECT_EQ(WindowPixel(*external, 199, 99), kGreen);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), application->GetDisplay()->GetFramebuffer()) << "the engine goes on in the main display";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A rendering-size request for the other screen takes effect after its next present; its
// extent stays the screen's; the lower size is stretched over the whole screen.
TEST_F(ExternalDisplayTest, ARenderingSizeForTheOtherScreenComesAfterItsNextPresent)
{
    ASSERT_TRUE(server.IsRunning()) << "the X server did not start";
    ASSERT_TRUE(created);
    void* handle = GetDisplayHandles().at(1);
    ExternalDisplay* external = FindExternalDisplay(handle);
    ASSERT_TRUE(IsDisplayAvailable(handle));
    SetDisplayRenderingResolution(handle, 50, 25);
    EXPECT_EQ(external->GetSurface().targetW, 200U) << "not before a present";
    PresentAllButMain();
    EXPECT_EQ(external->GetSurface().targetW, 50U);
    EXPECT_EQ(external->GetSurface().targetH, 25U);
    int width = 0;
    int height = 0;
    GetDisplaySystemExtent(handle, &width, &height);
    EXPECT_EQ(width, 200);
    Clear(GetRenderingFramebuffer(external->GetSurface()), 1.0F, 0.0F, 0.0F);
    PresentAllButMain();
    EXPECT_EQ(WindowPixel(*external, 0, 0), kRed);
    EXPECT_EQ(WindowPixel(*external, 199, 99), kRed);
    // Through the scripts' display services the same request goes the same way.
    GetDisplayServices().setRenderingResolution(handle, 100, 50);
    PresentAllButMain();
    EXPECT_EQ(external->GetSurface().targetW, 100U);
}

// Screens that come and go change the list; a screen connected twice gets a new connection; the
// handle of a screen that went answers nothing.
TEST_F(ExternalDisplayTest, ScreensThatComeAndGoChangeTheList)
{
    ASSERT_TRUE(server.IsRunning()) << "the X server did not start";
    ASSERT_TRUE(created);
    void* first = GetDisplayHandles().at(1);
    ASSERT_TRUE(IsDisplayAvailable(first));
    application->OnDisplayChanged(1, true);
    ASSERT_EQ(GetDisplayHandles().size(), 2U);
    void* second = GetDisplayHandles().at(1);
    EXPECT_FALSE(FindExternalDisplay(second)->HasView()) << "a new connection";
    application->OnDisplayChanged(1, false);
    EXPECT_EQ(GetDisplayHandles().size(), 1U);
    EXPECT_FALSE(IsDisplayAvailable(second));
    int width = -1;
    int height = -1;
    GetDisplaySystemExtent(second, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    application->OnDisplayChanged(0, true);
    EXPECT_EQ(GetDisplayHandles().size(), 1U) << "the main window's own screen is no further display";
    PresentAllButMain();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
