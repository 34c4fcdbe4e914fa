#include "Classes/HostScreenManager.h"
#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Scene/CameraManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

TEST(HostScreenManagerTest, OrientationRequestsSwapWidthAndHeight)
{
    HostScreenManager screen;
    screen.SetNativeScreenSize(480, 320);
    screen.RequestResolution(640, 960, true, 60);
    screen.SetScreenOrientation(ScreenManager::kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 960);
    EXPECT_EQ(screen.GetHeight(), 640);
    screen.SetScreenOrientation(ScreenManager::kPortrait);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 960);
    // Codes above 5 and the current one change nothing.
    screen.SetScreenOrientation(6);
    screen.SetScreenOrientation(ScreenManager::kPortrait);
    EXPECT_EQ(screen.GetScreenOrientation(), ScreenManager::kPortrait);
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
}

// The cameras' window follows the one screen manager: when it becomes the instance, on every
// change of its size (native size, orientation, the drawable's size), and a camera manager made
// later starts with it. A manager that is not the instance yet changes nothing.
TEST(HostScreenManagerTest, TheCamerasWindowFollowsTheScreensSize)
{
    DestroyCameraManager();
    auto window = [] {
        const Rectf rect = GetCameraManager().GetWindowRect();
        return std::to_string(int(rect.width)) + "x" + std::to_string(int(rect.height));
    };
    EXPECT_EQ(window(), "128x128");
    auto* screen = new HostScreenManager();
    screen->SetNativeScreenSize(480, 320);
    EXPECT_EQ(window(), "128x128");
    SetScreenManager(screen);
    EXPECT_EQ(window(), "480x320");
    screen->SetScreenOrientation(ScreenManager::kLandscapeLeft);
    EXPECT_EQ(window(), "480x320");
    screen->SetScreenOrientation(ScreenManager::kPortrait);
    EXPECT_EQ(window(), "320x480");
    screen->SetWidthHeight(1024.4F, 767.6F);
    EXPECT_EQ(window(), "1024x768");
    DestroyCameraManager();
    EXPECT_EQ(window(), "1024x768");
    SetScreenManager(nullptr);
    DestroyCameraManager();
}

TEST(HostScreenManagerTest, ASizeOtherThanTheNativeOneIsRefusedWithoutNonPowerOfTwoTargets)
{
    HostScreenManager screen;
    screen.SetNativeScreenSize(480, 320);
    screen.SetScreenOrientation(ScreenManager::kLandscapeLeft);
    screen.SetSupportsNonPowerOfTwoTargets(false);
    LogCapture log;
    EXPECT_FALSE(screen.SetResolutionImmediate(640, 480, true, 60));
    EXPECT_TRUE(log.Contains("NPOT RTs are not supported: ignoring SetResolution\n"));
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_TRUE(screen.SetResolutionImmediate(480, 320, true, 60));
}

TEST(HostScreenManagerTest, SleepTimeoutFollowsTheDimmingSwitch)
{
    HostScreenManager screen;
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    screen.SetSleepTimeout(-1);
    EXPECT_FALSE(screen.GetScreenCanDarken());
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    screen.SetSleepTimeout(30);
    EXPECT_TRUE(screen.GetScreenCanDarken());
}

// The switch set before there is a window holds for the window; set while it is open, it turns
// SDL's screen saver on and off at once.
TEST(HostScreenManagerTest, TheDimmingSwitchActsOnTheDesktopsScreenSaver)
{
    HostScreenManager screen;
    screen.SetSleepTimeout(-1);
    EXPECT_FALSE(IsDesktopScreenSaverAllowed()) << "kept without a window system";
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    std::string error;
    std::unique_ptr<WindowGLSurface> window = WindowGLSurface::Create(64, 48, "HostScreenManagerTest", &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "kept lit, as asked before the window opened";
    screen.SetSleepTimeout(30);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "may dim";
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    screen.SetScreenCanDarken(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "kept lit";
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    screen.SetScreenCanDarken(true);
    EXPECT_TRUE(IsDesktopScreenSaverAllowed());
    window.reset();
}

TEST(DeviceGenerationTest, ModelTextsGiveTheirGenerations)
{
    const std::pair<const char*, int> cases[] = {
        {"iPhone2,1", 3}, {"iPhone3,3", 8}, {"iPhone4,1", 11}, {"iPhone5,2", 13}, {"iPhone5,3", 17}, {"iPhone6,2", 18},
        {"iPod1,1", 4},   {"iPod4,1", 9},   {"iPod5,1", 14},   {"iPad1,1", 7},    {"iPad2,4", 10},   {"iPad2,5", 15},
        {"iPad3,3", 12},  {"iPad3,4", 16},  {"iPad9,9", 0},    {"Linux", 0},      {"iPod9,1", 0},
    };
    for (const auto& [model, generation] : cases)
        EXPECT_EQ(GetDeviceGeneration(model), generation) << model;
}

TEST(DeviceGenerationTest, TargetResolutionsScaleOrFixTheSize)
{
    struct Case
    {
        int setting, generation, width, height;
    };
    const Case cases[] = {{0, 0, 480, 320}, {3, 8, 288, 192}, {3, 7, 240, 160}, {3, 0, 360, 240}, {4, 8, 384, 256},
                          {4, 7, 360, 240}, {4, 0, 480, 320}, {5, 0, 320, 480}, {6, 0, 640, 960}, {7, 0, 768, 1024}};
    for (const Case& c : cases)
    {
        int width = 0;
        int height = 0;
        GetTargetResolutionSize(c.setting, c.generation, 480, 320, width, height);
        EXPECT_EQ(width, c.width) << c.setting << " " << c.generation;
        EXPECT_EQ(height, c.height) << c.setting << " " << c.generation;
    }
}
