#pragma once

#include "Runtime/Loading/ScreenManager.h"

#include <string>

// The host's screen manager: the display surface's native size, orientation requests that
// swap width and height, and the screen's dimming switch (the desktop's screen saver). A size it settles on is handed to
// the host (the display surface follows on the next tick).
class HostScreenManager final : public ScreenManager
{
public:
    using SizeChanged = void (*)(int width, int height);

    // The surface's size at graphics-device creation: the native size and the current one.
    void SetNativeScreenSize(int width, int height);
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }
    void SetSupportsNonPowerOfTwoTargets(bool supported) { m_NonPowerOfTwoTargets = supported; }
    void SetSizeChangedHook(SizeChanged hook) { m_SizeChanged = hook; }

    // Refused, with "NPOT RTs are not supported: ignoring SetResolution", for a size other than
    // the native one when the GL cannot render to such sizes. In landscape the width is the
    // larger side, in portrait the smaller; in any other orientation the size is kept.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() override { return {GetWidth(), GetHeight(), 60}; }
    int GetSleepTimeout() const override { return m_ScreenCanDarken ? 15 : -1; }
    // -1 keeps the screen lit.
    void SetSleepTimeout(int timeout) override { SetScreenCanDarken(timeout != -1); }
    float GetDPI() const override { return kDesktopDPI; }
    // Orientation codes above 5 and the current one change nothing; a new one re-applies the
    // requested (or current) size in that orientation.
    void SetScreenOrientation(int orientation) override;

    // The dimming switch acts on the desktop's screen saver: off keeps the screen from blanking
    // while the player's windows are open. A new screen manager starts with it on.
    HostScreenManager();
    bool GetScreenCanDarken() const { return m_ScreenCanDarken; }
    void SetScreenCanDarken(bool canDarken);

    // A desktop screen's dots per inch, which the window system does not report reliably.
    static constexpr float kDesktopDPI = 96.0F;

private:
    int m_NativeWidth = 0;
    int m_NativeHeight = 0;
    bool m_NonPowerOfTwoTargets = true;
    bool m_ScreenCanDarken = true;
    SizeChanged m_SizeChanged = nullptr;
};

// The device generation for a hardware model text; 0 for models the table does not know
// (every Linux machine).
int GetDeviceGeneration(const std::string& model);
// The main display's rendering size at start-up from the player setting targetResolution and
// the screen's size.
void GetTargetResolutionSize(int targetResolution, int generation, int screenWidth, int screenHeight, int& width,
                             int& height);
