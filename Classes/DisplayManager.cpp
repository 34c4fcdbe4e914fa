#include "Classes/DisplayManager.h"

#include "Classes/HostApplication.h"
#include "Classes/HostDisplay.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/ScreenManager.h"

namespace
{
// The connected display the handle names, ready for use (its surface made); null otherwise.
HostDisplay* ReadyDisplay(void* handle)
{
    HostApplication* application = HostApplication::Get();
    HostDisplay* display = application != nullptr ? application->GetDisplay() : nullptr;
    if (display == nullptr || handle != static_cast<void*>(display))
        return nullptr;
    if (!display->HasSurface())
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = 0;
        params.renderW = -1;
        params.renderH = -1;
        if (PlayerSettings* settings = GetPlayerSettings())
        {
            params.use32bitColor = settings->use32BitDisplayBuffer;
            params.use24bitDepth = settings->use24BitDepthBuffer;
        }
        display->MakeCurrent();
        if (display->RecreateSurface(params))
            NotifyGfxDisplaySurfaceChanged();
        BindRenderingFramebuffer(display->GetSurface());
    }
    return display;
}
} // namespace

bool IsDisplayAvailable(void* display)
{
    return ReadyDisplay(display) != nullptr;
}

void GetDisplaySystemExtent(void* handle, int* width, int* height)
{
    HostDisplay* display = ReadyDisplay(handle);
    if (width != nullptr)
        *width = display != nullptr ? static_cast<int>(display->GetSurface().systemW) : 0;
    if (height != nullptr)
        *height = display != nullptr ? static_cast<int>(display->GetSurface().systemH) : 0;
}

void GetDisplayRenderingBuffers(void* handle, RenderColorSurface** color, RenderDepthSurface** depth)
{
    HostDisplay* display = ReadyDisplay(handle);
    if (color != nullptr)
        *color = display != nullptr ? display->GetSurface().vortaColorBuffer : nullptr;
    if (depth != nullptr)
        *depth = display != nullptr ? display->GetSurface().vortaDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(void* handle, int width, int height)
{
    if (ReadyDisplay(handle) == nullptr)
        return;
    PrintConsole("Requesting Resolution: %ux%u\n", static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, true, -1);
}
