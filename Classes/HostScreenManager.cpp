/*
 * Settles the screen's size from the native size, the orientation and the size asked for, and
 * passes the result to a hook. An orientation change runs through the same path as a resolution
 * request, so both obey the same refusal and side-swapping rules. Two free functions map a
 * hardware model to a generation number and derive the start-up rendering size from it.
 */
#include "Classes/HostScreenManager.h"

#include "Platform/Host/WindowGLSurface.h"
#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

HostScreenManager::HostScreenManager()
{
    // The switch's initial value is already set here; this brings the desktop into line with it.
    SetDesktopScreenSaverAllowed(m_ScreenCanDarken);
}

void HostScreenManager::SetScreenCanDarken(bool canDarken)
{
    m_ScreenCanDarken = canDarken;
    SetDesktopScreenSaverAllowed(canDarken);
}

void HostScreenManager::SetNativeScreenSize(int width, int height)
{
    m_NativeWidth = width;
    m_NativeHeight = height;
    // The hook is not called, as this size comes from the surface itself.
    SetSize(width, height);
}

bool HostScreenManager::SetResolutionImmediate(int width, int height, bool /*fullscreen*/, int /*refreshRate*/)
{
    if ((width != m_NativeWidth || height != m_NativeHeight) && !m_NonPowerOfTwoTargets)
    {
        PrintConsole("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }
    const int orientation = GetScreenOrientation();
    // The caller's order of sides does not matter: 480 by 320 asked for in portrait becomes 320 by
    // 480.
    if (orientation == kLandscapeLeft || orientation == kLandscapeRight)
        SetSize(std::max(width, height), std::min(width, height));
    else if (orientation == kPortrait || orientation == kPortraitUpsideDown)
        SetSize(std::min(width, height), std::max(width, height));
    if (m_SizeChanged != nullptr)
        m_SizeChanged(m_Width, m_Height);
    return true;
}

void HostScreenManager::SetScreenOrientation(int orientation)
{
    if (orientation == GetScreenOrientation() || orientation > kAutoRotation)
        return;
    // Stored before the size is applied, because SetResolutionImmediate picks the sides by the
    // current orientation.
    m_Orientation = orientation;
    // -1 means that no size was requested.
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    SetResolutionImmediate(width, height, true, 60);
}

int GetDeviceGeneration(const std::string& model)
{
    struct Exact
    {
        const char* model;
        int generation;
    };
    static const Exact kExact[] = {{"iPhone2,1", 3}, {"iPod1,1", 4}, {"iPod2,1", 5}, {"iPod3,1", 6},
                                   {"iPod4,1", 9},   {"iPad1,1", 7}};
    for (const Exact& entry : kExact)
    {
        // The whole text must match, so these models cannot catch longer names.
        if (model == entry.model)
            return entry.generation;
    }
    struct Family
    {
        const char* prefix;
        // Generation below the split number, and from it on (0 split: one generation).
        int split;
        int below;
        int from;
    };
    // The comma ends each prefix, so "iPhone3," does not match a two-digit family. "iPhone5,2" is
    // below the split of 3 and gives 13; "iPhone5,3" gives 17.
    static const Family kFamilies[] = {{"iPhone3,", 0, 8, 8},  {"iPhone4,", 0, 11, 11}, {"iPhone5,", 3, 13, 17},
                                       {"iPhone6,", 0, 18, 18}, {"iPod5,", 0, 14, 14},  {"iPad2,", 5, 10, 15},
                                       {"iPad3,", 4, 12, 16}};
    for (const Family& family : kFamilies)
    {
        const size_t length = strlen(family.prefix);
        if (model.compare(0, length, family.prefix) != 0)
            continue;
        const int number = atoi(model.c_str() + length);
        return family.split == 0 || number < family.split ? family.below : family.from;
    }
    return 0;
}

void GetTargetResolutionSize(int targetResolution, int generation, int screenWidth, int screenHeight, int& width,
                             int& height)
{
    float factor = 1.0F;
    switch (targetResolution)
    {
    case 3: factor = generation == 8 ? 0.6F : generation == 7 ? 0.5F : 0.75F; break;
    case 4: factor = generation == 8 ? 0.8F : generation == 7 ? 0.75F : 1.0F; break;
    // Fixed sizes ignore the screen and the generation.
    case 5: width = 320; height = 480; return;
    case 6: width = 640; height = 960; return;
    case 7: width = 768; height = 1024; return;
    default: break;
    }
    // Fractions are cut off: 1366 at 0.75 is 1024.5 and gives 1024.
    width = static_cast<int>(static_cast<float>(screenWidth) * factor);
    height = static_cast<int>(static_cast<float>(screenHeight) * factor);
}
