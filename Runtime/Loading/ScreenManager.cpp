#include "Runtime/Loading/ScreenManager.h"

#include <memory>

namespace
{
std::unique_ptr<ScreenManager> s_ScreenManager;
ScreenManager::AutorotationChanged s_AutorotationChanged = nullptr;
ScreenManager::ScreenSizeChanged s_ScreenSizeChanged = nullptr;

void SignalAutorotationChanged()
{
    if (s_AutorotationChanged != nullptr)
        s_AutorotationChanged();
}

// Only the one instance speaks for the screen: a manager being set up before it becomes the
// instance changes nothing yet.
void SignalScreenSize(const ScreenManager& screen)
{
    if (s_ScreenSizeChanged != nullptr && s_ScreenManager.get() == &screen)
        s_ScreenSizeChanged(screen.GetWidth(), screen.GetHeight());
}
} // namespace

void ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1, m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    }
    if (m_RequestedFullscreen != -1)
    {
        SetFullscreen(m_RequestedFullscreen != 0);
        m_RequestedFullscreen = -1;
    }
}

void ScreenManager::SetIsFocused(bool focused)
{
    m_Focused = focused;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetWidthHeight(float width, float height)
{
    SetSize(static_cast<int>(width + 0.5F), static_cast<int>(height + 0.5F));
}

void ScreenManager::SetSize(int width, int height)
{
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    SignalScreenSize(*this);
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestFullscreen(bool fullscreen)
{
    m_RequestedFullscreen = fullscreen ? 1 : 0;
}

void ScreenManager::SetFullscreen(bool fullscreen)
{
    if (fullscreen != GetIsFullscreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allowed)
{
    m_AllowCursorLock = allowed;
    if (!allowed)
        SetLockCursor(false);
}

void ScreenManager::SetAutorotate(int bit, bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= bit;
    else
        m_AllowedOrientations &= ~bit;
    SignalAutorotationChanged();
}

void ScreenManager::InitAutorotation(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft)
{
    SetAutorotate(kAllowPortrait, portrait);
    SetAutorotate(kAllowPortraitUpsideDown, portraitUpsideDown);
    SetAutorotate(kAllowLandscapeRight, landscapeRight);
    SetAutorotate(kAllowLandscapeLeft, landscapeLeft);
}

void ScreenManager::SetRequestedOrientationFromDefault(int setting)
{
    static const int kRequested[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (setting >= 0 && setting < 4)
        m_RequestedOrientation = kRequested[setting];
}

void ScreenManager::SetAutorotationChangedHook(AutorotationChanged hook)
{
    s_AutorotationChanged = hook;
}

void ScreenManager::SetScreenSizeChangedHook(ScreenSizeChanged hook)
{
    s_ScreenSizeChanged = hook;
}

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager.reset(manager);
    if (manager != nullptr)
        SignalScreenSize(*manager);
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager.get();
}
