#include "Classes/DisplayManager.h"

#include "Classes/ExternalDisplay.h"

#include "Classes/HostApplication.h"
#include "Classes/HostDisplay.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Scene/Camera.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>

namespace
{
std::vector<std::unique_ptr<ExternalDisplay>> s_External;

HostDisplay* MainDisplay()
{
    HostApplication* application = HostApplication::Get();
    return application != nullptr ? application->GetDisplay() : nullptr;
}

bool MakeMainCurrent(void* display)
{
    return static_cast<HostDisplay*>(display)->MakeCurrent();
}

RenderingSurfaceParams FirstSurfaceParams()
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
    return params;
}

// An external display ready for use: its view and its surface made (the main display's
// context current and its rendering framebuffer bound again); null when it cannot be.
ExternalDisplay* ReadyExternal(void* handle)
{
    ExternalDisplay* external = FindExternalDisplay(handle);
    HostDisplay* main = MainDisplay();
    if (external == nullptr || main == nullptr)
        return nullptr;
    if (!external->HasView())
    {
        std::string error;
        if (!external->CreateView(&MakeMainCurrent, main, &error))
        {
            VORTA_ERROR("The screen %d could not be shown on: %s", external->GetScreenIndex(), error.c_str());
            return nullptr;
        }
    }
    if (!external->HasSurface())
        external->RecreateSurface(FirstSurfaceParams());
    main->MakeCurrent();
    BindRenderingFramebuffer(main->GetSurface());
    return external;
}

// The connected display the handle names, ready for use (its surface made); null otherwise.
HostDisplay* ReadyDisplay(void* handle)
{
    HostDisplay* display = MainDisplay();
    if (display == nullptr || handle != static_cast<void*>(display))
        return nullptr;
    if (!display->HasSurface())
    {
        display->MakeCurrent();
        if (display->RecreateSurface(FirstSurfaceParams()))
            NotifyGfxDisplaySurfaceChanged();
        BindRenderingFramebuffer(display->GetSurface());
    }
    return display;
}
// A connection about to go: the GL work drawn for it finishes, and cameras drawing into its
// surface take their default target.
void ReleaseConnection(const ExternalDisplay& external)
{
    if (!external.HasSurface())
        return;
    glFinish();
    ResetCameraTargetsOnSurface(external.GetSurface().vortaColorBuffer);
    ResetCameraTargetsOnSurface(external.GetSurface().vortaDepthBuffer);
}
} // namespace

void RegisterExternalScreen(int screenIndex)
{
    auto connection = std::make_unique<ExternalDisplay>(screenIndex);
    for (auto& external : s_External)
    {
        if (external->GetScreenIndex() == screenIndex)
        {
            // The same screen again: a new connection in place of the old one.
            ReleaseConnection(*external);
            external = std::move(connection);
            if (HostDisplay* main = MainDisplay())
                BindRenderingFramebuffer(main->GetSurface());
            return;
        }
    }
    auto at = std::find_if(s_External.begin(), s_External.end(),
                           [&](const auto& external) { return external->GetScreenIndex() > screenIndex; });
    s_External.insert(at, std::move(connection));
}

void UnregisterExternalScreen(int screenIndex)
{
    auto found = std::find_if(s_External.begin(), s_External.end(),
                              [&](const auto& external) { return external->GetScreenIndex() == screenIndex; });
    if (found == s_External.end())
        return;
    ReleaseConnection(**found);
    s_External.erase(found);
    for (auto& external : s_External)
    {
        if (external->GetScreenIndex() > screenIndex)
            external->SetScreenIndex(external->GetScreenIndex() - 1);
    }
    if (HostDisplay* main = MainDisplay())
        BindRenderingFramebuffer(main->GetSurface());
}

void UnregisterAllExternalScreens()
{
    while (!s_External.empty())
        UnregisterExternalScreen(s_External.back()->GetScreenIndex());
}

std::vector<void*> GetDisplayHandles()
{
    std::vector<void*> handles;
    if (HostDisplay* main = MainDisplay())
        handles.push_back(main);
    for (const auto& external : s_External)
        handles.push_back(external.get());
    return handles;
}

ExternalDisplay* FindExternalDisplay(void* handle)
{
    for (const auto& external : s_External)
    {
        if (handle != nullptr && handle == static_cast<void*>(external.get()))
            return external.get();
    }
    return nullptr;
}

DisplayBufferKind FindDisplayBuffer(uintptr_t buffer, bool color, RenderSurfaceBase** record)
{
    auto recordOf = [color](const VortaRenderingSurface& surface) -> RenderSurfaceBase* {
        return color ? static_cast<RenderSurfaceBase*>(surface.vortaColorBuffer)
                     : static_cast<RenderSurfaceBase*>(surface.vortaDepthBuffer);
    };
    if (record != nullptr)
        *record = nullptr;
    if (buffer == 0)
        return DisplayBufferKind::kNone;
    if (HostDisplay* main = MainDisplay())
    {
        if (main->HasSurface() && reinterpret_cast<uintptr_t>(recordOf(main->GetSurface())) == buffer)
            return DisplayBufferKind::kMainDisplay;
    }
    for (const auto& external : s_External)
    {
        RenderSurfaceBase* own = external->HasSurface() ? recordOf(external->GetSurface()) : nullptr;
        if (own != nullptr && reinterpret_cast<uintptr_t>(own) == buffer)
        {
            if (record != nullptr)
                *record = own;
            return DisplayBufferKind::kOtherDisplay;
        }
    }
    return DisplayBufferKind::kNone;
}

void PresentAllButMain()
{
    if (s_External.empty())
        return;
    for (const auto& external : s_External)
        external->Present();
    // The presents bound framebuffers of their own: the device takes its display as the
    // active target again, so that a camera drawing into a further display next frame binds
    // that display's framebuffer anew.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        RenderSurfaceHandle color = device->GetBackBufferColorSurface();
        device->SetRenderTargets(1, &color, device->GetBackBufferDepthSurface(), 0, -1);
    }
    if (HostDisplay* main = MainDisplay())
        BindRenderingFramebuffer(main->GetSurface());
}

bool IsDisplayAvailable(void* display)
{
    if (FindExternalDisplay(display) != nullptr)
        return ReadyExternal(display) != nullptr;
    return ReadyDisplay(display) != nullptr;
}

void GetDisplaySystemExtent(void* handle, int* width, int* height)
{
    if (FindExternalDisplay(handle) != nullptr)
    {
        ExternalDisplay* external = ReadyExternal(handle);
        if (width != nullptr)
            *width = external != nullptr ? static_cast<int>(external->GetSurface().systemW) : 0;
        if (height != nullptr)
            *height = external != nullptr ? static_cast<int>(external->GetSurface().systemH) : 0;
        return;
    }
    HostDisplay* display = ReadyDisplay(handle);
    if (width != nullptr)
        *width = display != nullptr ? static_cast<int>(display->GetSurface().systemW) : 0;
    if (height != nullptr)
        *height = display != nullptr ? static_cast<int>(display->GetSurface().systemH) : 0;
}

void GetDisplayRenderingBuffers(void* handle, RenderColorSurface** color, RenderDepthSurface** depth)
{
    if (FindExternalDisplay(handle) != nullptr)
    {
        ExternalDisplay* external = ReadyExternal(handle);
        if (color != nullptr)
            *color = external != nullptr ? external->GetSurface().vortaColorBuffer : nullptr;
        if (depth != nullptr)
            *depth = external != nullptr ? external->GetSurface().vortaDepthBuffer : nullptr;
        return;
    }
    HostDisplay* display = ReadyDisplay(handle);
    if (color != nullptr)
        *color = display != nullptr ? display->GetSurface().vortaColorBuffer : nullptr;
    if (depth != nullptr)
        *depth = display != nullptr ? display->GetSurface().vortaDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(void* handle, int width, int height)
{
    if (FindExternalDisplay(handle) != nullptr)
    {
        // Another screen: applied after that display's next present.
        if (ExternalDisplay* external = ReadyExternal(handle))
            external->RequestRenderingResolution(width, height);
        return;
    }
    if (ReadyDisplay(handle) == nullptr)
        return;
    PrintConsole("Requesting Resolution: %ux%u\n", static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, true, -1);
}
