/*
 * Puts one drawable, a window or a headless framebuffer, behind a single interface. Create fills
 * exactly one of m_Window and m_Headless, and the drawable queries test m_Window first, then use
 * m_Headless without a null check. RecreateSurface sets up m_Surface on top, after which the
 * framebuffer and size reported to the engine come from that surface. Present runs the surface's
 * work, the overlay views and the platform's present in that order, and Resize rebuilds the
 * surface from its own current settings.
 */
#include "Classes/HostDisplay.h"

#include "Platform/Host/HeadlessGLSurface.h"
#include "Platform/Host/HostViews.h"
#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"

#include <GLES2/gl2.h>

bool CheckGLError(const char* file, int line)
{
    // One call takes one recorded error, so a further error flag can still be pending after this
    // returns true.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return false;
    PrintConsole("OpenGLES error 0x%04X in %s:%i\n", static_cast<unsigned>(error), file, line);
    return true;
}

HostDisplay::Mode HostDisplay::ChooseMode(bool batchMode, const char* x11Display, const char* waylandDisplay)
{
    // An empty variable counts as unset: "" for X11 with "wayland-0" for Wayland still gives a
    // window, while ":0" in batch mode gives headless.
    const bool hasDisplay = (x11Display != nullptr && *x11Display != '\0') || (waylandDisplay != nullptr && *waylandDisplay != '\0');
    return hasDisplay && !batchMode ? Mode::kWindowed : Mode::kHeadless;
}

std::unique_ptr<HostDisplay> HostDisplay::Create(Mode mode, int width, int height, bool keepFrames, std::string* error,
                                                 bool color32)
{
    std::unique_ptr<HostDisplay> display(new HostDisplay());
    display->m_Mode = mode;
    TuneHeapForSoftwareGL();
    if (mode == Mode::kWindowed)
    {
        display->m_Window = WindowGLSurface::Create(width, height, "Vorta", error, color32);
        // On failure the half-built display is destroyed with both drawables null, which is why
        // the destructor tests them before calling MakeCurrent.
        if (display->m_Window == nullptr)
            return nullptr;
        return display;
    }
    display->m_Headless = HeadlessGLSurface::Create(width, height, error, color32);
    if (display->m_Headless == nullptr)
        return nullptr;
    display->m_Headless->SetKeepsPresentedFrames(keepFrames);
    return display;
}

HostDisplay::~HostDisplay()
{
    // Runs while m_Window or m_Headless is still alive, since members are destroyed only after
    // this body; the GL deletions need that context.
    DestroySurface();
    // The blit's program belongs to this display's context.
    if ((m_Window != nullptr || m_Headless != nullptr) && MakeCurrent())
        ReleaseLowerResBlitResources();
}

void HostDisplay::DestroySurface()
{
    if (!m_Surface.hasSystemSurface)
        return;
    // GL names are looked up in the current context, so deleting them with another one current
    // would miss these objects or hit foreign ones.
    MakeCurrent();
    ::DestroySurface(m_Surface);
}

bool HostDisplay::MakeCurrent()
{
    return m_Window != nullptr ? m_Window->MakeCurrent() : m_Headless->MakeCurrent();
}

unsigned int HostDisplay::GetFramebuffer() const
{
    // Tested first so that the drawable wins over the rendering framebuffer while the flag is set,
    // even though a surface exists.
    if (m_Surface.blittingToSystem)
        return GetSystemFramebuffer();
    return m_Surface.hasSystemSurface ? GetRenderingFramebuffer(m_Surface) : GetSystemFramebuffer();
}

unsigned int HostDisplay::GetSystemFramebuffer() const
{
    return m_Window != nullptr ? m_Window->GetFramebuffer() : m_Headless->GetFramebuffer();
}

int HostDisplay::GetSystemWidth() const
{
    return m_Window != nullptr ? m_Window->GetWidth() : m_Headless->GetWidth();
}

int HostDisplay::GetSystemHeight() const
{
    return m_Window != nullptr ? m_Window->GetHeight() : m_Headless->GetHeight();
}

bool HostDisplay::IsSystemColor32() const
{
    return m_Window != nullptr ? m_Window->IsColor32() : m_Headless->IsColor32();
}

bool HostDisplay::RecreateSurface(const RenderingSurfaceParams& params)
{
    // The depth change comes before the framebuffer and renderbuffer are fetched below, because a
    // headless drawable gets a new framebuffer from it and earlier names would be stale. A window
    // only prints its notice once.
    if (params.use32bitColor != IsSystemColor32())
    {
        if (m_Headless != nullptr)
        {
            if (!m_Headless->SetColor32(params.use32bitColor))
                VORTA_ERROR("The display's colour buffer could not be made %s", params.use32bitColor ? "32-bit" : "16-bit");
        }
        else if (!m_WindowColorNoted)
        {
            // A window's colour buffer comes with its context; the offscreen target follows the setting.
            m_WindowColorNoted = true;
            PrintConsole("The window keeps its %s colour buffer\n", IsSystemColor32() ? "32-bit" : "16-bit");
        }
    }
    // A window has no renderbuffer name to offer, so it passes 0.
    const unsigned int colorRenderbuffer = m_Headless != nullptr ? m_Headless->GetColorRenderbuffer() : 0;
    m_Surface.allowScreenshot = true;
    return ::RecreateSurface(m_Surface, params, GetSystemFramebuffer(), colorRenderbuffer, GetSystemWidth(),
                             GetSystemHeight());
}

void HostDisplay::Present()
{
    Present(nullptr, nullptr);
}

void HostDisplay::Present(void (*captureScreenshot)(void* userData), void* userData)
{
    // Either branch runs the callback before the overlay views are drawn, so a screenshot holds
    // the game's frame without them.
    if (m_Surface.hasSystemSurface)
        PresentSurface(m_Surface, captureScreenshot, userData);
    else if (captureScreenshot != nullptr)
        captureScreenshot(userData);
    // The views over the display, in its own pixels, after the frame (and its screenshot).
    HostKeyWindow::Instance().Draw(GetSystemFramebuffer(), GetSystemWidth(), GetSystemHeight());
    if (m_Window != nullptr)
        m_Window->Present();
    else
        m_Headless->Present();
    // The overlay and the platform's present may leave another framebuffer bound; the next frame
    // must start on the one the engine renders into.
    glBindFramebuffer(GL_FRAMEBUFFER, GetFramebuffer());
    ++m_PresentedFrames;
}

bool HostDisplay::Resize(int width, int height)
{
    // A failed resize leaves the surface as it was. After a successful one, say from 960x640 to
    // 640x960, RecreateSurface reads the new drawable size itself, so only sample count, colour
    // and depth are carried over.
    const bool resized = m_Window != nullptr ? m_Window->Resize(width, height) : m_Headless->Resize(width, height);
    if (resized && m_Surface.hasSystemSurface)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = m_Surface.msaaSamples;
        params.use32bitColor = m_Surface.use32bitColor;
        params.use24bitDepth = m_Surface.use24bitDepth;
        RecreateSurface(params);
    }
    return resized;
}

int HostDisplay::GetWidth() const
{
    return m_Surface.hasSystemSurface ? static_cast<int>(m_Surface.targetW) : GetSystemWidth();
}

int HostDisplay::GetHeight() const
{
    return m_Surface.hasSystemSurface ? static_cast<int>(m_Surface.targetH) : GetSystemHeight();
}

void* HostDisplay::GetProcAddress(const char* name) const
{
    return m_Window != nullptr ? m_Window->GetProcAddress(name) : m_Headless->GetProcAddress(name);
}

bool HostDisplay::ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const
{
    if (m_Window != nullptr)
    {
        width = m_Window->GetWidth();
        height = m_Window->GetHeight();
        // The window shows its own framebuffer, whatever the engine renders into.
        return m_Window->ReadPixels(rgba);
    }
    // With no kept frame the output arguments stay untouched, unlike the window path, which sets
    // the size before reading pixels.
    if (m_Headless->GetLastPresentedFrame().empty())
        return false;
    rgba = m_Headless->GetLastPresentedFrame();
    width = m_Headless->GetLastPresentedWidth();
    height = m_Headless->GetLastPresentedHeight();
    return true;
}
