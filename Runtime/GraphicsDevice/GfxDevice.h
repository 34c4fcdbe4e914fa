#pragma once

#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <cstdint>

// The frame side of the graphics device as the engine drives it. A device that presents in the
// player loop is presented by the loop right after rendering; one that does not is presented at
// the start of the next loop.
class GfxDevice
{
public:
    virtual ~GfxDevice() = default;

    virtual bool PresentsInPlayerLoop() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // False while the device is lost; rendering is then skipped.
    virtual bool IsValidState() = 0;
    // Tries to bring a lost device back; false when it could not.
    virtual bool HandleInvalidState() = 0;
    virtual void ResetFrameStats() = 0;
    virtual bool IsInsideFrame() const = 0;
    // Forgets the cached render state, so that the next draw sets everything again.
    virtual void InvalidateState() = 0;
    // Waits until every submitted command has been carried out.
    virtual void FinishRendering() = 0;

    // Reads a rectangle of the bound framebuffer into width x height RGBA pixels, rows
    // bottom-up; false when the rectangle is not inside the framebuffer.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) = 0;

    virtual void SetMaxQueuedFrames(int frames) = 0;
    virtual int GetMaxQueuedFrames() const = 0;
};

// Null while no device exists.
GfxDevice* GetGfxDevicePtr();
// The device; only valid while IsGfxDevicePresent.
GfxDevice& GetGfxDevice();
bool IsGfxDevicePresent();
// Installs the device; the caller keeps ownership. Null removes it.
void SetGfxDevice(GfxDevice* device);
