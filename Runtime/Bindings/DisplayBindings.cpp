/*
 * Answers script questions about a display's size and buffers, and passes on resolution requests,
 * through the function pointers in DisplayServices. Any of the three pointers may be null: queries
 * then give zeros and a request on a secondary display does nothing. The main display's resolution
 * goes to the screen manager instead.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>

// VortaEngine.Display: each member's first argument is the host's handle of the display. Both
// sizes are the display surface's: this platform renders at the display's own resolution.

namespace
{
// The managed RenderBuffer record: its first field is left alone, the handle goes in the second.
struct ScriptingRenderBuffer
{
    int32_t renderTextureInstanceID;
    uintptr_t bufferPointer;
};

void SurfaceSize(void* display, int* width, int* height)
{
    int w = 0, h = 0;
    const DisplayServices& services = GetDisplayServices();
    // A failed service may already have written one value, so both are reset and the caller sees 0
    // x 0.
    if (services.getSurfaceSize == nullptr || !services.getSurfaceSize(display, w, h))
        w = h = 0;
    *width = w;
    *height = h;
}

void Display_GetSystemExtImpl(void* display, int* width, int* height)
{
    SurfaceSize(display, width, height);
}

void Display_GetRenderingExtImpl(void* display, int* width, int* height)
{
    SurfaceSize(display, width, height);
}

void Display_GetRenderingBuffersImpl(void* display, ScriptingRenderBuffer* colorBuffer, ScriptingRenderBuffer* depthBuffer)
{
    uintptr_t color = 0, depth = 0;
    const DisplayServices& services = GetDisplayServices();
    if (services.getSurfaceBuffers == nullptr || !services.getSurfaceBuffers(display, color, depth))
        color = depth = 0;
    colorBuffer->bufferPointer = color;
    depthBuffer->bufferPointer = depth;
}

void Display_SetRenderingResolutionImpl(void* display, int width, int height)
{
    const DisplayServices& services = GetDisplayServices();
    // The null test keeps a null handle from matching a main display that is itself null.
    if (display != nullptr && display == services.mainDisplay)
    {
        // The current fullscreen state is passed along, so only the size is asked to change. The
        // return below applies even without a screen manager, so the main display never reaches
        // setRenderingResolution.
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->RequestResolution(width, height, screen->GetIsFullscreen(), 0);
        return;
    }
    if (services.setRenderingResolution != nullptr)
        services.setRenderingResolution(display, width, height);
}

using InternalCalls::Add;
} // namespace

void RegisterDisplayBindings()
{
    Add("VortaEngine.Display::GetSystemExtImpl", reinterpret_cast<const void*>(&Display_GetSystemExtImpl));
    Add("VortaEngine.Display::GetRenderingExtImpl", reinterpret_cast<const void*>(&Display_GetRenderingExtImpl));
    Add("VortaEngine.Display::GetRenderingBuffersImpl", reinterpret_cast<const void*>(&Display_GetRenderingBuffersImpl));
    Add("VortaEngine.Display::SetRenderingResolutionImpl",
        reinterpret_cast<const void*>(&Display_SetRenderingResolutionImpl));
}
