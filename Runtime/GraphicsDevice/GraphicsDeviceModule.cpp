/*
 * Gives the layers below function pointers instead of a device, so the frame device and the state
 * invalidation are resolved against whichever device is installed at the time of the call; without
 * one, invalidation does nothing.
 */
#include "Runtime/GraphicsDevice/GraphicsDeviceModule.h"

#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/FrameDevice.h"

namespace
{
FrameDevice* CurrentFrameDevice()
{
    return GetGfxDevicePtr();
}

void InvalidateGraphicsDeviceState()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
}
} // namespace

void RegisterGraphicsDeviceModule()
{
    SetFrameDeviceSource(CurrentFrameDevice);
    GetEngineSubsystemHooks().invalidateGraphicsDeviceState = InvalidateGraphicsDeviceState;
    GetEngineSubsystemHooks().getGPUUnsupportedReason = GetGPUUnsupportedReason;
}
