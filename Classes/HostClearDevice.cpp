#include "Classes/HostClearDevice.h"

#include "Runtime/GraphicsDevice/GfxDisplaySurface.h"

#include <GLES2/gl2.h>

#include <cstdint>

HostClearDevice::HostClearDevice(GfxDisplaySurface& display, const float clearColor[3], PresentHook present)
    : m_Display(display), m_ClearColor{clearColor[0], clearColor[1], clearColor[2]}, m_Present(present)
{
}

void HostClearDevice::BeginFrame()
{
    m_InsideFrame = true;
    ClearDisplay();
}

void HostClearDevice::ClearDisplay()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Display.GetFramebuffer());
    glViewport(0, 0, m_Display.GetWidth(), m_Display.GetHeight());
    glClearColor(m_ClearColor[0], m_ClearColor[1], m_ClearColor[2], 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void HostClearDevice::PresentFrame()
{
    if (m_Present != nullptr)
        m_Present();
}

void HostClearDevice::FinishRendering()
{
    glFinish();
}

bool HostClearDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    if (static_cast<int64_t>(x) + width > m_Display.GetWidth() || static_cast<int64_t>(y) + height > m_Display.GetHeight())
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}
