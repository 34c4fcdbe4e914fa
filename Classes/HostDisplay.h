#pragma once

#include "Classes/RenderingSurface.h"
#include "Runtime/GraphicsDevice/GfxDisplaySurface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HeadlessGLSurface;

// Reads the GL error and, when there is one, prints "OpenGLES error 0x%04X in %s:%i" with the
// code and the place. Answers whether there was one.
bool CheckGLError(const char* file, int line);
class WindowGLSurface;

// The main display as the engine sees it: a window where there is a display to put one on,
// otherwise the headless surface. Once its rendering surface is made (RecreateSurface), the
// engine renders into the surface's rendering framebuffer at the rendering size, and each
// present first does the surface's present work (an offscreen target is blitted to the
// drawable). Main thread only.
class HostDisplay final : public GfxDisplaySurface
{
public:
    enum class Mode
    {
        kHeadless,
        kWindowed,
    };

    // Windowed when an X11 or Wayland display is named and batch mode is off.
    static Mode ChooseMode(bool batchMode, const char* x11Display, const char* waylandDisplay);

    // A display of width x height pixels with its GL context current; null with the reason in
    // error. Keeping frames makes a headless display keep a copy of every presented frame.
    // Without color32 the drawable's colour buffer is 16-bit (RGB565) as far as the platform
    // gives one (headless always; a window where the display offers it).
    static std::unique_ptr<HostDisplay> Create(Mode mode, int width, int height, bool keepFrames, std::string* error,
                                               bool color32 = true);
    ~HostDisplay() override;

    bool MakeCurrent() override;
    // The rendering framebuffer (the drawable's until a surface is made).
    unsigned int GetFramebuffer() const override;
    void Present() override;
    // The frame's present work, with the screenshot callback run on the rendered frame, then
    // the platform's present.
    void Present(void (*captureScreenshot)(void* userData), void* userData);
    // Resizes the drawable; a made surface is rebuilt for it at the drawable's size.
    bool Resize(int width, int height) override;
    // The rendering size (the drawable's until a surface is made).
    int GetWidth() const override;
    int GetHeight() const override;
    void* GetProcAddress(const char* name) const override;

    // The drawable: the window's, or the headless framebuffer's.
    int GetSystemWidth() const;
    int GetSystemHeight() const;
    unsigned int GetSystemFramebuffer() const;
    // Whether the drawable's colour buffer has 8 bits a channel (else RGB565).
    bool IsSystemColor32() const;
    // Builds or rebuilds the rendering surface for the parameters and the drawable; true when
    // anything was rebuilt (the device must then be told, NotifyGfxDisplaySurfaceChanged). A
    // changed colour depth gives a headless drawable the new depth (a new framebuffer); a
    // window keeps the colour buffer it was made with.
    bool RecreateSurface(const RenderingSurfaceParams& params);
    const VortaRenderingSurface& GetSurface() const { return m_Surface; }
    VortaRenderingSurface& GetSurface() { return m_Surface; }
    bool HasSurface() const { return m_Surface.hasSystemSurface; }
    // Frees the surface's GL objects (before the device or the context goes).
    void DestroySurface();

    Mode GetMode() const { return m_Mode; }
    // Null unless windowed.
    WindowGLSurface* GetWindow() const { return m_Window.get(); }
    int GetPresentedFrames() const { return m_PresentedFrames; }
    // The last presented frame (headless, keeping frames) or what the window shows now: RGBA
    // rows bottom-up. False when there is none.
    bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;

private:
    HostDisplay() = default;

    Mode m_Mode = Mode::kHeadless;
    std::unique_ptr<HeadlessGLSurface> m_Headless;
    std::unique_ptr<WindowGLSurface> m_Window;
    VortaRenderingSurface m_Surface;
    int m_PresentedFrames = 0;
    bool m_WindowColorNoted = false;
};
