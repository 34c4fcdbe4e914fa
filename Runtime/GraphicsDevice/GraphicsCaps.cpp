#include "Runtime/GraphicsDevice/GraphicsCaps.h"

DeviceCapabilities g_DeviceCaps;

DeviceCapabilities::DeviceCapabilities()
{
    // The uncompressed formats are taken as supported until the driver says otherwise.
    for (int format = 0; format <= 13; ++format)
        textureFormatSupported[format] = true;
}
