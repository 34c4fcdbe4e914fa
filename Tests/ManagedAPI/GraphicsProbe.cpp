// Internal calls through which the managed tests open the real GL ES 2.0 device on a small
// headless display and close it again; the capability record is put back as it was, so that
// the tests that run without a device see its defaults.

#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <memory>
#include <string>

namespace
{
std::unique_ptr<HeadlessDisplaySurface> s_Surface;
DeviceCapabilities s_SavedCaps;

MonoString* GraphicsProbe_OpenDevice(int physicalMemoryMB)
{
    std::string error;
    s_SavedCaps = g_DeviceCaps;
    s_Surface = HeadlessDisplaySurface::Create(16, 8, &error);
    if (s_Surface == nullptr)
        return NewScriptingStringFromStdString("no headless display: " + error);
    if (!InitializeGfxDevice(GfxDeviceSetup{s_Surface.get(), physicalMemoryMB}))
    {
        s_Surface.reset();
        return NewScriptingString("the device did not start");
    }
    return NewScriptingString("");
}

void GraphicsProbe_CloseDevice()
{
    DestroyGfxDeviceGLES20();
    s_Surface.reset();
    g_DeviceCaps = s_SavedCaps;
}
} // namespace

void RegisterGraphicsProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::OpenDevice", reinterpret_cast<const void*>(&GraphicsProbe_OpenDevice));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::CloseDevice", reinterpret_cast<const void*>(&GraphicsProbe_CloseDevice));
}
