#pragma once

#include "Runtime/GraphicsDevice/GfxDevice.h"

class GfxDisplaySurface;

// The graphics device until the engine's own GL device is in: each frame it clears the main
// display to one colour with plain GL calls and hands the present to the host, which decides
// whether the frame is shown. Main thread only, with the display's context current.
class HostClearDevice final : public GfxDevice
{
public:
    using PresentHook = void (*)();

    // The display is not owned and must outlive the device. Colour channels 0 to 1.
    HostClearDevice(GfxDisplaySurface& display, const float clearColor[3], PresentHook present);

    bool PresentsInPlayerLoop() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void ResetFrameStats() override {}
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void InvalidateState() override {}
    void FinishRendering() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    void SetMaxQueuedFrames(int frames) override { m_MaxQueuedFrames = frames; }
    int GetMaxQueuedFrames() const override { return m_MaxQueuedFrames; }

    // Clears the display now (the frame a re-created surface gets before it is shown).
    void ClearDisplay();

private:
    GfxDisplaySurface& m_Display;
    float m_ClearColor[3];
    PresentHook m_Present;
    bool m_InsideFrame = false;
    int m_MaxQueuedFrames = 2;
};
