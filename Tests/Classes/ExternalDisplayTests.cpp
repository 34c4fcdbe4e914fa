#include "Classes/DisplayManager.h"
#include "Classes/ExternalDisplay.h"
#include "Classes/HostApplication.h"
#include "Classes/RenderingSurface.h"
#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XvfbServer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace
{
// The application in a window on an X server with two screens: the window on the first, the
// second a further display. (With two X screens that both start at 0,0, SDL places every window
// on the first one; what is checked here is the connection, its surface and what its window
// shows, not where the window system puts the window.)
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

    XvfbServer server{"320x240x24", "200x100x24"};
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
} // namespace

TEST_F(ExternalDisplayTest, ASecondScreenIsADisplayThatShowsWhatIsDrawnForIt)
{
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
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
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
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
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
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
