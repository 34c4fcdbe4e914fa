#pragma once

#include <vector>

// The engine's view of the display: size, focus, fullscreen state, cursor, sleep timeout and
// orientations, and the resolution requests applied once per frame. The host creates its own
// subclass as the one instance. Main thread only.
class ScreenManager
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
    };

    // Orientation codes; 0 is not yet known.
    enum Orientation
    {
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
        kAutoRotation = 5,
    };
    // Bits of the orientations allowed for automatic rotation.
    enum OrientationBit
    {
        kAllowPortrait = 1,
        kAllowPortraitUpsideDown = 2,
        kAllowLandscapeLeft = 4,
        kAllowLandscapeRight = 8,
    };

    virtual ~ScreenManager() = default;

    // Once per frame: a pending resolution request, then a pending fullscreen request alone.
    virtual void ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) { return false; }
    virtual std::vector<Resolution> GetResolutions() { return {}; }
    virtual Resolution GetCurrentResolution() { return {GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool visible) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool locked) {}
    // -1: the screen never dims.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int timeout) {}
    virtual bool GetIsFocused() const { return m_Focused; }
    virtual void SetIsFocused(bool focused);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0F; }
    virtual bool GetIsFullscreen() const { return m_Fullscreen; }
    virtual int GetScreenOrientation() const { return m_Orientation; }
    virtual void SetScreenOrientation(int orientation) { m_Orientation = orientation; }
    // Rounded to whole pixels.
    virtual void SetWidthHeight(float width, float height);

    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    void RequestFullscreen(bool fullscreen);
    void SetFullscreen(bool fullscreen);
    void SetAllowCursorLock(bool allowed);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Sets or clears one orientation bit; the host hears that the allowed set changed.
    void SetAutorotate(int bit, bool enabled);
    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    // From the player settings' four autorotation switches.
    void InitAutorotation(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft);
    // The player setting defaultScreenOrientation: 0, 1, 2, 3 request 1, 2, 4, 3; anything else
    // (4, automatic rotation, included) leaves the request as it is.
    void SetRequestedOrientationFromDefault(int setting);
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }

    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }

    // Called whenever the set of orientations allowed for automatic rotation changed.
    using AutorotationChanged = void (*)();
    static void SetAutorotationChangedHook(AutorotationChanged hook);
    // Called with the screen's width and height whenever they change, and when a screen manager
    // becomes the one instance: the cameras' window rectangle follows it.
    using ScreenSizeChanged = void (*)(int width, int height);
    static void SetScreenSizeChangedHook(ScreenSizeChanged hook);

protected:
    // Every change of the size goes through here, so that the size hook hears of it.
    void SetSize(int width, int height);

    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_Focused = false;
    bool m_Fullscreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AllowedOrientations = 0;
    int m_Orientation = kPortrait;
    int m_RequestedOrientation = 0;
};

// Takes ownership of the host's screen manager and makes it the one instance (the previous
// one is destroyed); null destroys it.
void SetScreenManager(ScreenManager* manager);
// Null while there is none.
ScreenManager* GetScreenManagerPtr();
