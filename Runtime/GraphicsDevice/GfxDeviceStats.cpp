/*
 * Stores the screen's dimensions and formats and derives its memory use from them.
 */
#include "Runtime/GraphicsDevice/GfxDeviceStats.h"

#include <algorithm>

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                     int depthBytesPerPixel, int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backBytesPerPixel >= 0)
        m_BackBytesPerPixel = backBytesPerPixel;
    if (frontBytesPerPixel >= 0)
        m_FrontBytesPerPixel = frontBytesPerPixel;
    if (depthBytesPerPixel >= 0)
        m_DepthBytesPerPixel = depthBytesPerPixel;
    if (samples >= 0)
        m_Samples = samples;
    // Samples multiply back and depth bytes but not front: 4 bytes each at 4 samples give 4 + 4 *
    // 8 = 36. Zero samples count as one.
    const int64_t perPixel =
        m_FrontBytesPerPixel + static_cast<int64_t>(std::max(m_Samples, 1)) * (m_BackBytesPerPixel + m_DepthBytesPerPixel);
    m_ScreenBytes = static_cast<int64_t>(width) * height * perPixel;
}
