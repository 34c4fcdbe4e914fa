#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <vector>

// VortaEngine.Screen over the one screen manager. Before the host has made it, the getters read
// an empty screen (shown cursor, no dimming) and the setters do nothing.

namespace
{
using InternalCalls::Add;

// VortaEngine.Resolution as the script holds it.
struct ScriptResolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

#define VORTA_SCREEN_OR_RETURN(value)              \
    ScreenManager* screen = GetScreenManagerPtr(); \
    if (screen == nullptr)                         \
        return value;

MonoArray* Screen_get_resolutions()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* resolutionClass = manager != nullptr ? manager->GetCommonClasses().resolution : nullptr;
    if (resolutionClass == nullptr)
        return nullptr;
    ScreenManager* screen = GetScreenManagerPtr();
    const std::vector<ScreenManager::Resolution> list =
        screen != nullptr ? screen->GetResolutions() : std::vector<ScreenManager::Resolution>();
    MonoArray* result = mono_array_new(mono_domain_get(), resolutionClass, list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        auto* element = reinterpret_cast<ScriptResolution*>(mono_array_addr_with_size(result, sizeof(ScriptResolution), i));
        *element = ScriptResolution{list[i].width, list[i].height, list[i].refreshRate};
    }
    return result;
}

ScriptResolution Screen_get_currentResolution()
{
    VORTA_SCREEN_OR_RETURN(ScriptResolution{})
    const ScreenManager::Resolution current = screen->GetCurrentResolution();
    return ScriptResolution{current.width, current.height, current.refreshRate};
}

void Screen_SetResolution(int width, int height, MonoBoolean fullscreen, int preferredRefreshRate)
{
    VORTA_SCREEN_OR_RETURN()
    screen->RequestResolution(width, height, fullscreen != 0, preferredRefreshRate);
}

MonoBoolean Screen_get_showCursor()
{
    VORTA_SCREEN_OR_RETURN(1)
    return screen->GetShowCursor() ? 1 : 0;
}

void Screen_set_showCursor(MonoBoolean visible)
{
    VORTA_SCREEN_OR_RETURN()
    screen->SetShowCursor(visible != 0);
}

MonoBoolean Screen_get_lockCursor()
{
    VORTA_SCREEN_OR_RETURN(0)
    return screen->GetLockCursor() ? 1 : 0;
}

void Screen_set_lockCursor(MonoBoolean locked)
{
    VORTA_SCREEN_OR_RETURN()
    screen->SetLockCursor(locked != 0);
}

int Screen_get_width()
{
    VORTA_SCREEN_OR_RETURN(0)
    return screen->GetWidth();
}

int Screen_get_height()
{
    VORTA_SCREEN_OR_RETURN(0)
    return screen->GetHeight();
}

float Screen_get_dpi()
{
    VORTA_SCREEN_OR_RETURN(0.0F)
    return screen->GetDPI();
}

MonoBoolean Screen_get_fullScreen()
{
    VORTA_SCREEN_OR_RETURN(0)
    return screen->GetIsFullscreen() ? 1 : 0;
}

void Screen_set_fullScreen(MonoBoolean fullscreen)
{
    VORTA_SCREEN_OR_RETURN()
    if ((fullscreen != 0) != screen->GetIsFullscreen())
        screen->RequestFullscreen(fullscreen != 0);
}

template <int Bit>
MonoBoolean Screen_get_autorotate()
{
    VORTA_SCREEN_OR_RETURN(0)
    return (screen->GetAllowedOrientations() & Bit) != 0 ? 1 : 0;
}

template <int Bit>
void Screen_set_autorotate(MonoBoolean allowed)
{
    VORTA_SCREEN_OR_RETURN()
    screen->SetAutorotate(Bit, allowed != 0);
}

int Screen_get_orientation()
{
    VORTA_SCREEN_OR_RETURN(0)
    return screen->GetScreenOrientation();
}

// Stored unchecked as the request; the host applies it.
void Screen_set_orientation(int orientation)
{
    VORTA_SCREEN_OR_RETURN()
    screen->SetRequestedOrientation(orientation);
}

int Screen_get_sleepTimeout()
{
    VORTA_SCREEN_OR_RETURN(-1)
    return screen->GetSleepTimeout();
}

void Screen_set_sleepTimeout(int timeout)
{
    VORTA_SCREEN_OR_RETURN()
    screen->SetSleepTimeout(timeout);
}
} // namespace

void RegisterScreenBindings()
{
    Add("VortaEngine.Screen::get_resolutions", reinterpret_cast<const void*>(&Screen_get_resolutions));
    Add("VortaEngine.Screen::get_currentResolution", reinterpret_cast<const void*>(&Screen_get_currentResolution));
    Add("VortaEngine.Screen::SetResolution", reinterpret_cast<const void*>(&Screen_SetResolution));
    Add("VortaEngine.Screen::get_showCursor", reinterpret_cast<const void*>(&Screen_get_showCursor));
    Add("VortaEngine.Screen::set_showCursor", reinterpret_cast<const void*>(&Screen_set_showCursor));
    Add("VortaEngine.Screen::get_lockCursor", reinterpret_cast<const void*>(&Screen_get_lockCursor));
    Add("VortaEngine.Screen::set_lockCursor", reinterpret_cast<const void*>(&Screen_set_lockCursor));
    Add("VortaEngine.Screen::get_width", reinterpret_cast<const void*>(&Screen_get_width));
    Add("VortaEngine.Screen::get_height", reinterpret_cast<const void*>(&Screen_get_height));
    Add("VortaEngine.Screen::get_dpi", reinterpret_cast<const void*>(&Screen_get_dpi));
    Add("VortaEngine.Screen::get_fullScreen", reinterpret_cast<const void*>(&Screen_get_fullScreen));
    Add("VortaEngine.Screen::set_fullScreen", reinterpret_cast<const void*>(&Screen_set_fullScreen));
    Add("VortaEngine.Screen::get_autorotateToPortrait",
        reinterpret_cast<const void*>(&Screen_get_autorotate<ScreenManager::kAllowPortrait>));
    Add("VortaEngine.Screen::set_autorotateToPortrait",
        reinterpret_cast<const void*>(&Screen_set_autorotate<ScreenManager::kAllowPortrait>));
    Add("VortaEngine.Screen::get_autorotateToPortraitUpsideDown",
        reinterpret_cast<const void*>(&Screen_get_autorotate<ScreenManager::kAllowPortraitUpsideDown>));
    Add("VortaEngine.Screen::set_autorotateToPortraitUpsideDown",
        reinterpret_cast<const void*>(&Screen_set_autorotate<ScreenManager::kAllowPortraitUpsideDown>));
    Add("VortaEngine.Screen::get_autorotateToLandscapeLeft",
        reinterpret_cast<const void*>(&Screen_get_autorotate<ScreenManager::kAllowLandscapeLeft>));
    Add("VortaEngine.Screen::set_autorotateToLandscapeLeft",
        reinterpret_cast<const void*>(&Screen_set_autorotate<ScreenManager::kAllowLandscapeLeft>));
    Add("VortaEngine.Screen::get_autorotateToLandscapeRight",
        reinterpret_cast<const void*>(&Screen_get_autorotate<ScreenManager::kAllowLandscapeRight>));
    Add("VortaEngine.Screen::set_autorotateToLandscapeRight",
        reinterpret_cast<const void*>(&Screen_set_autorotate<ScreenManager::kAllowLandscapeRight>));
    Add("VortaEngine.Screen::get_orientation", reinterpret_cast<const void*>(&Screen_get_orientation));
    Add("VortaEngine.Screen::set_orientation", reinterpret_cast<const void*>(&Screen_set_orientation));
    Add("VortaEngine.Screen::get_sleepTimeout", reinterpret_cast<const void*>(&Screen_get_sleepTimeout));
    Add("VortaEngine.Screen::set_sleepTimeout", reinterpret_cast<const void*>(&Screen_set_sleepTimeout));
}
