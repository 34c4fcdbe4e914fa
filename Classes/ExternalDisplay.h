#pragma once

#include "Classes/RenderingSurface.h"

#include <memory>
#include <string>

class WindowGLSurface;

// A screen besides the main one. Its view (a borderless window covering the screen, with a GL
// context sharing the main context's objects) and its surface are made on first need. The
// engine renders into the surface in the main context: the screen's drawable is a colour
// texture with depth and stencil, in a framebuffer object of the main context; presenting draws
// that texture over the window in the window's own context. Main thread only.
class ExternalDisplay
{
public:
    explicit ExternalDisplay(int screenIndex);
    ~ExternalDisplay();
    ExternalDisplay(const ExternalDisplay&) = delete;
    ExternalDisplay& operator=(const ExternalDisplay&) = delete;

    int GetScreenIndex() const { return m_ScreenIndex; }
    void SetScreenIndex(int index) { m_ScreenIndex = index; }
    // The screen's size in pixels (the drawable's once the view exists).
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }

    bool HasView() const { return m_Window != nullptr; }
    // Opens the window on the screen and the drawable in the main context, which is current
    // again afterwards (mainContext makes it current). False with the reason.
    bool CreateView(bool (*makeMainCurrent)(void*), void* mainContext, std::string* error);
    // Builds what the parameters change, as the main display's surface does.
    bool RecreateSurface(const RenderingSurfaceParams& params);
    bool HasSurface() const { return m_Surface.hasSystemSurface; }
    const VortaRenderingSurface& GetSurface() const { return m_Surface; }

    // The surface's present work in the main context, then the drawable shown in the window;
    // a requested rendering size is applied after it. Nothing without a view.
    void Present();
    // Applied after the next present.
    void RequestRenderingResolution(int width, int height);
    int GetPresentCount() const { return m_PresentCount; }

    // The window's screen (the window system's numbering) and place on the desktop; false
    // without a window.
    bool GetWindowPlacement(int& displayIndex, int& x, int& y) const;
    // What the window shows (RGBA rows bottom-up), read in the window's context.
    bool ReadWindowPixels(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    bool CreateDrawable(std::string* error);
    void DestroyDrawable();
    bool MakeMainCurrent();

    int m_ScreenIndex = 0;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    std::unique_ptr<WindowGLSurface> m_Window;
    bool (*m_MakeMainCurrent)(void*) = nullptr;
    void* m_MainContext = nullptr;
    unsigned int m_Framebuffer = 0;
    unsigned int m_ColorTexture = 0;
    unsigned int m_DepthStencil = 0;
    VortaRenderingSurface m_Surface;
    bool m_NeedRecreateSurface = false;
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_PresentCount = 0;
};
