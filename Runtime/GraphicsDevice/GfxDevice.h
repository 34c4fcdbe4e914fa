#pragma once

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/FrameDevice.h"

#include <cstdint>

// The graphics device as the engine drives it; the player loop drives its frame side
// (FrameDevice) through the loading library.
class GfxDevice : public FrameDevice
{
public:
    virtual ~GfxDevice() = default;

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
