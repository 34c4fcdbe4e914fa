#include "Runtime/GraphicsDevice/GfxDevice.h"

namespace
{
GfxDevice* s_Device = nullptr;
} // namespace

GfxDevice* GetGfxDevicePtr()
{
    return s_Device;
}

GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

bool IsGfxDevicePresent()
{
    return s_Device != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}
