#include "Classes/HostApplication.h"
#include "Classes/HostDeviceServices.h"
#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Core/DeviceServices.h"
#include "Tests/Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

namespace
{
// Passes the window's keys and text to the application, as its own event pump does, and drops
// the rest (focus and the like belong to other tests).
struct KeysToApplication final : WindowEventHandler
{
    explicit KeysToApplication(HostApplication& application) : application(application) {}
    void OnCloseRequested() override {}
    void OnFocusChanged(bool) override {}
    void OnMinimized(bool) override {}
    void OnResized(int, int) override {}
    void OnTouch(const PlatformTouch&, const std::vector<uintptr_t>&) override {}
    void OnKey(int keyCode, bool down) override { application.OnKey(keyCode, down); }
    void OnText(const char* text) override { application.OnText(text); }
    HostApplication& application;
};

class HostKeyboardWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
        std::string error;
        window = WindowGLSurface::Create(96, 64, "HostKeyboardWindowTest", &error);
        ASSERT_NE(window, nullptr) << error;
        application = std::make_unique<HostApplication>(HostOptions());
        InstallHostDeviceServices();
        // What the X server sent so far (mapping, focus) is not this test's.
        KeysToApplication early(*application);
        window->PumpEvents(early);
    }

    void TearDown() override
    {
        UninstallHostDeviceServices();
        application.reset();
        window.reset();
    }

    void Type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void Press(SDL_Keycode key)
    {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }

    void Pump()
    {
        KeysToApplication handler(*application);
        window->PumpEvents(handler);
    }

    XvfbServer server;
    std::unique_ptr<WindowGLSurface> window;
    std::unique_ptr<HostApplication> application;
};
} // namespace

TEST_F(HostKeyboardWindowTest, TextTypedInTheWindowFillsTheKeyboardAndEnterIsDone)
{
    KeyboardRequest request;
    request.text = "Gil";
    GetPlatformKeyboard().Show(request);
    Type("lx");
    Press(SDLK_BACKSPACE);
    Type("\xC3\xA9");
    Pump();
    EXPECT_EQ(GetPlatformKeyboard().GetText(), "Gill\xC3\xA9");
    EXPECT_TRUE(GetPlatformKeyboard().IsActive());
    Press(SDLK_RETURN);
    Type("late");
    Pump();
    EXPECT_TRUE(GetPlatformKeyboard().IsDone());
    EXPECT_FALSE(GetPlatformKeyboard().WasCanceled());
    EXPECT_EQ(GetPlatformKeyboard().GetText(), "Gill\xC3\xA9") << "text after Done does not reach the closed keyboard";
}

TEST_F(HostKeyboardWindowTest, EscapeInTheWindowCancelsAndGivesTheStartingTextBack)
{
    KeyboardRequest request;
    request.text = "Bloat";
    GetPlatformKeyboard().Show(request);
    Type(" fish");
    Press(SDLK_ESCAPE);
    Pump();
    EXPECT_TRUE(GetPlatformKeyboard().IsDone());
    EXPECT_TRUE(GetPlatformKeyboard().WasCanceled());
    EXPECT_EQ(GetPlatformKeyboard().GetText(), "Bloat");
}
