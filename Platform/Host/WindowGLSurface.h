#pragma once

#include "Platform/Host/TouchTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the window tells its host while events are pumped. Locations are window points, origin
// at the top left.
class WindowEventHandler
{
public:
    virtual ~WindowEventHandler() = default;
    // The window's close button (or the session ending).
    virtual void OnCloseRequested() = 0;
    virtual void OnFocusChanged(bool focused) = 0;
    // Minimised (the application goes to the background) or shown again.
    virtual void OnMinimized(bool minimized) = 0;
    // The drawable now has this size in pixels.
    virtual void OnResized(int width, int height) = 0;
    // One finger, or the left mouse button acting as touch 0, changed; down lists the
    // identities of every finger still down after it.
    virtual void OnTouch(const PlatformTouch& touch, const std::vector<uintptr_t>& down) = 0;
    // An engine key code (see SdlKeyToKeyCode) went down or up.
    virtual void OnKey(int keyCode, bool down) = 0;
    // UTF-8 text typed.
    virtual void OnText(const char* text) = 0;
    // A screen came (connected) or went, with the window system's index of it.
    virtual void OnDisplayChanged(int index, bool connected) {}
};

// The display in a window: an SDL2 window with an OpenGL ES 2.0 context (SDL's ES profile over
// EGL). The display is the window's default framebuffer, 0. Main thread only.
class WindowGLSurface
{
public:
    // Opens a window of width x height pixels with its context current; null with the reason
    // in `error` when SDL, the window or an ES 2.0 context cannot be had. The caller owns it.
    // The window system is X11 when DISPLAY names a display, else Wayland (SDL_VIDEODRIVER, when
    // set, decides instead); SDL's stand-ins without a screen are never used. Without color32
    // the window asks for a 16-bit (RGB565) colour buffer, and takes a 32-bit one (with a log
    // line) where the display offers none.
    static std::unique_ptr<WindowGLSurface> Create(int width, int height, const char* title, std::string* error,
                                                   bool color32 = true);
    // A borderless window covering the screen of that index (the window system's numbering),
    // with a 32-bit colour buffer and no depth, its context sharing objects with the context
    // current when called (textures, buffers, programs). The new context is left current.
    static std::unique_ptr<WindowGLSurface> CreateOnDisplay(int displayIndex, const char* title, std::string* error);
    // The screens the window system has (0 before a window started it), and a screen's size in pixels.
    static int CountDisplays();
    static bool GetDisplaySize(int displayIndex, int& width, int& height);
    // A screen's place and size in the window system's desktop; false for no such screen.
    static bool GetDisplayBounds(int displayIndex, int& x, int& y, int& width, int& height);
    // The screen the window is on, and the window's place on the desktop.
    int GetDisplayIndex() const;
    void GetPosition(int& x, int& y) const;
    ~WindowGLSurface();

    WindowGLSurface(const WindowGLSurface&) = delete;
    WindowGLSurface& operator=(const WindowGLSurface&) = delete;

    bool MakeCurrent();
    unsigned int GetFramebuffer() const { return 0; }
    // Shows the frame (swap); frames are not kept.
    void Present();
    // Asks for a new window size; the drawable follows at once (the size it got is read back).
    // False for a size that is not positive.
    bool Resize(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    void* GetProcAddress(const char* name) const;
    // Whether the window's colour buffer has 8 bits a channel (else it is 16-bit), as GL reports it.
    bool IsColor32() const { return m_Color32; }
    // 0 for none, 1 to wait for one display refresh between presents.
    bool SetSwapInterval(int interval);

    // Hands every waiting window event to the handler.
    void PumpEvents(WindowEventHandler& handler);
    // The window's frame as it is now in the display framebuffer: RGBA rows bottom-up.
    bool ReadPixels(std::vector<uint8_t>& out) const;

private:
    WindowGLSurface() = default;
    void UpdateDrawableSize();
    void SendMouseTouch(WindowEventHandler& handler, int32_t phase, float x, float y, uint32_t timestampMs, int32_t tapCount);

    void* m_Window = nullptr;
    void* m_Context = nullptr;
    uint32_t m_WindowID = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Color32 = true;
    bool m_MouseDown = false;
    float m_MouseX = 0.0F;
    float m_MouseY = 0.0F;
    int32_t m_MouseClicks = 1; // SDL's click count of the press that is down
    struct Finger
    {
        int64_t sdlId = 0;
        uintptr_t identity = 0;
        int32_t tapCount = 1;
    };
    std::vector<Finger> m_Fingers;
    uintptr_t m_NextFingerIdentity = 1;
    // SDL's finger events carry no tap count: they are counted within the mouse's double-click
    // time and distance.
    TapCounter m_FingerTaps;
};

// The desktop's screen saver while the player's windows are open: allowed to blank the screen
// (the default) or kept off, through SDL. SDL turns it off whenever its video starts, so each new
// window applies the switch again; without a window system the switch is only kept.
void SetDesktopScreenSaverAllowed(bool allowed);
// SDL's state once its video runs, else the kept switch.
bool IsDesktopScreenSaverAllowed();

// The engine's key code for an SDL key code, 0 for keys the engine has no code for.
int SdlKeyToKeyCode(int32_t sdlKey);
