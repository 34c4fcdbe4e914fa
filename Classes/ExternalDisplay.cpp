#include "Classes/ExternalDisplay.h"

#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Core/LogAssert.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

ExternalDisplay::ExternalDisplay(int screenIndex) : m_ScreenIndex(screenIndex)
{
    WindowGLSurface::GetDisplaySize(screenIndex, m_ScreenWidth, m_ScreenHeight);
}

ExternalDisplay::~ExternalDisplay()
{
    if (m_Window == nullptr)
        return;
    // The surface's objects and the drawable belong to the main context.
    if (MakeMainCurrent())
    {
        ::DestroySurface(m_Surface);
        DestroyDrawable();
    }
    m_Window.reset();
    MakeMainCurrent();
}

bool ExternalDisplay::MakeMainCurrent()
{
    return m_MakeMainCurrent != nullptr && m_MakeMainCurrent(m_MainContext);
}

bool ExternalDisplay::CreateView(bool (*makeMainCurrent)(void*), void* mainContext, std::string* error)
{
    if (m_Window != nullptr)
        return true;
    m_MakeMainCurrent = makeMainCurrent;
    m_MainContext = mainContext;
    if (!MakeMainCurrent())
    {
        if (error != nullptr)
            *error = "the main display's context cannot be made current";
        return false;
    }
    m_Window = WindowGLSurface::CreateOnDisplay(m_ScreenIndex, "Vorta external display", error);
    if (m_Window == nullptr)
    {
        MakeMainCurrent();
        return false;
    }
    m_Window->SetSwapInterval(0); // the display link paces the frames
    m_ScreenWidth = m_Window->GetWidth();
    m_ScreenHeight = m_Window->GetHeight();
    MakeMainCurrent();
    if (!CreateDrawable(error))
    {
        m_Window.reset();
        MakeMainCurrent();
        return false;
    }
    return true;
}

bool ExternalDisplay::CreateDrawable(std::string* error)
{
    DestroyDrawable();
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenTextures(1, &m_ColorTexture);
    glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_ScreenWidth, m_ScreenHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_DepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, m_ScreenWidth, m_ScreenHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        DestroyDrawable();
        if (error != nullptr)
            *error = "the external screen's drawable is incomplete";
        return false;
    }
    return true;
}

void ExternalDisplay::DestroyDrawable()
{
    if (m_Framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_ColorTexture != 0)
        glDeleteTextures(1, &m_ColorTexture);
    if (m_DepthStencil != 0)
        glDeleteRenderbuffers(1, &m_DepthStencil);
    m_Framebuffer = m_ColorTexture = m_DepthStencil = 0;
}

bool ExternalDisplay::RecreateSurface(const RenderingSurfaceParams& params)
{
    if (m_Window == nullptr)
        return false;
    m_Surface.allowScreenshot = false;
    m_Surface.systemDepthRB = m_DepthStencil;
    return ::RecreateSurface(m_Surface, params, m_Framebuffer, 0, m_ScreenWidth, m_ScreenHeight, m_ColorTexture);
}

void ExternalDisplay::Present()
{
    if (m_Window == nullptr || !m_Surface.hasSystemSurface)
        return;
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    PresentSurface(m_Surface);
    // What the main context drew must be done before the window's context samples it.
    glFlush();
    if (m_Window->MakeCurrent())
    {
        DrawTextureOverFramebuffer(m_ColorTexture, 0, m_Window->GetWidth(), m_Window->GetHeight());
        m_Window->Present();
        ++m_PresentCount;
    }
    MakeMainCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = m_Surface.msaaSamples;
        params.renderW = m_RequestedWidth;
        params.renderH = m_RequestedHeight;
        params.use32bitColor = m_Surface.use32bitColor;
        params.use24bitDepth = m_Surface.use24bitDepth;
        params.useCVTextureCache = m_Surface.cvTextureCache != nullptr;
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        m_RequestedWidth = static_cast<int>(m_Surface.targetW);
        m_RequestedHeight = static_cast<int>(m_Surface.targetH);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    }
}

void ExternalDisplay::RequestRenderingResolution(int width, int height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

bool ExternalDisplay::ReadWindowPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (m_Window == nullptr || !m_Window->MakeCurrent())
        return false;
    width = m_Window->GetWidth();
    height = m_Window->GetHeight();
    // The back buffer holds nothing defined after a swap: the shown picture is drawn into it again.
    DrawTextureOverFramebuffer(m_ColorTexture, 0, width, height);
    const bool read = m_Window->ReadPixels(rgba);
    MakeMainCurrent();
    return read;
}

bool ExternalDisplay::GetWindowPlacement(int& displayIndex, int& x, int& y) const
{
    if (m_Window == nullptr)
        return false;
    displayIndex = m_Window->GetDisplayIndex();
    m_Window->GetPosition(x, y);
    return true;
}
