// Internal calls through which the managed tests drive the host's input from a real window: a
// virtual X server, an SDL window on it, SDL mouse events pushed into the window's queue, and
// frames in which the window's events reach the touch table as the host's event pump hands them
// on (the window turns the left mouse button into touch 0).

#include "Classes/HostInput.h"
#include "Platform/Host/TouchTable.h"
#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlatformInput.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/XvfbServer.h"

#include <SDL.h>

#include <memory>
#include <string>

// Stops the window and its server when a probe window is open (the managed tests' teardown
// calls it after every test).
void CloseWindowInputProbe();

namespace
{
std::unique_ptr<XvfbServer> s_Server;
std::unique_ptr<WindowGLSurface> s_Window;

struct TouchesToTable final : WindowEventHandler
{
    void OnCloseRequested() override {}
    void OnFocusChanged(bool) override {}
    void OnMinimized(bool) override {}
    void OnResized(int, int) override {}
    void OnTouch(const PlatformTouch& touch, const std::vector<uintptr_t>& down) override
    {
        GetTouchTable().ProcessTouches(&touch, 1, down.data(), down.size());
    }
    void OnKey(int, bool) override {}
    void OnText(const char*) override {}
};

// A width x height window on a fresh virtual X server, its points one screen pixel each; the
// empty string when it is open, else why not.
MonoString* WindowInputProbe_Open(int width, int height)
{
    s_Window.reset();
    s_Server = std::make_unique<XvfbServer>();
    if (!s_Server->IsRunning())
    {
        s_Server.reset();
        return NewScriptingString("Xvfb did not start");
    }
    std::string error;
    s_Window = WindowGLSurface::Create(width, height, "WindowInputProbe", &error);
    if (s_Window == nullptr)
    {
        s_Server.reset();
        return NewScriptingString(error.c_str());
    }
    SetPlatformInput(&GetHostInput());
    GetHostInput().InitTouches();
    GetTouchTable().SetMainViewSize(static_cast<float>(width), static_cast<float>(height));
    GetTouchTable().SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    if (InputManager* input = GetInputManagerPtr())
    {
        input->ResetInput();
        input->NextFrame();
    }
    // What the X server sent so far (mapping, focus) is not the test's.
    TouchesToTable early;
    s_Window->PumpEvents(early);
    return NewScriptingString("");
}

void WindowInputProbe_Close()
{
    CloseWindowInputProbe();
}

// Window points, origin at the top left.
void WindowInputProbe_PushMouseButton(MonoBoolean down, int x, int y)
{
    SDL_Event event{};
    event.type = down != 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void WindowInputProbe_PushMouseMotion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

// One displayed frame: the input manager's frame ends, the window's events arrive, and the
// host's input step runs.
void WindowInputProbe_Frame()
{
    if (s_Window == nullptr)
        return;
    GetInputManager().NextFrame();
    TouchesToTable handler;
    s_Window->PumpEvents(handler);
    GetHostInput().UpdateBeforeFrame(GetInputManagerPtr(), static_cast<float>(s_Window->GetHeight()));
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void CloseWindowInputProbe()
{
    if (s_Window == nullptr && s_Server == nullptr)
        return;
    SetPlatformInput(nullptr);
    s_Window.reset();
    s_Server.reset();
}

void RegisterWindowInputProbeInternalCalls()
{
    Add("VortaEngineTests.WindowInputProbe::Open", reinterpret_cast<const void*>(&WindowInputProbe_Open));
    Add("VortaEngineTests.WindowInputProbe::Close", reinterpret_cast<const void*>(&WindowInputProbe_Close));
    Add("VortaEngineTests.WindowInputProbe::PushMouseButton", reinterpret_cast<const void*>(&WindowInputProbe_PushMouseButton));
    Add("VortaEngineTests.WindowInputProbe::PushMouseMotion", reinterpret_cast<const void*>(&WindowInputProbe_PushMouseMotion));
    Add("VortaEngineTests.WindowInputProbe::Frame", reinterpret_cast<const void*>(&WindowInputProbe_Frame));
}
