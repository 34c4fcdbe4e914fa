#include "Runtime/GraphicsDevice/NullGfxDevice.h"

#include "Runtime/Core/LogAssert.h"

#include <cstring>

NullGfxDevice::NullGfxDevice(int width, int height)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0)
{
    m_ColorBuffer.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
    for (size_t i = 3; i < m_ColorBuffer.size(); i += 4)
        m_ColorBuffer[i] = 0xFF;
}

void NullGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    ++m_BegunFrames;
}

void NullGfxDevice::EndFrame()
{
    m_InsideFrame = false;
}

bool NullGfxDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    if (static_cast<int64_t>(x) + width > m_Width || static_cast<int64_t>(y) + height > m_Height)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* source = m_ColorBuffer.data() + (static_cast<size_t>(y + row) * m_Width + x) * 4;
        memcpy(rgba + static_cast<size_t>(row) * rowBytes, source, rowBytes);
    }
    return true;
}

namespace
{
NullGfxDevice* s_NullDevice = nullptr;
}

bool CreateNullGfxDevice(int width, int height)
{
    VORTA_FAIL_COND_V(IsGfxDevicePresent(), false, "A graphics device exists already");
    s_NullDevice = new NullGfxDevice(width, height);
    SetGfxDevice(s_NullDevice);
    return true;
}

void DestroyNullGfxDevice()
{
    if (s_NullDevice == nullptr)
        return;
    if (GetGfxDevicePtr() == s_NullDevice)
        SetGfxDevice(nullptr);
    delete s_NullDevice;
    s_NullDevice = nullptr;
}
