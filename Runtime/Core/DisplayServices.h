#pragma once

#include <cstdint>

struct RenderSurfaceBase;

// What a buffer handle held by a script is among the host's displays.
enum class DisplayBufferKind
{
    kNone,         // no display's: the handle names nothing the host has
    kMainDisplay,  // the main display's: drawn as the device's back buffer
    kOtherDisplay, // another display's: drawn into that display's surface
};

// What the engine asks of the host's displays. Displays are named by the host's own handles;
// the host fills the table when its main display exists and empties it when the display goes.
// An entry left empty answers as for an unknown display.
struct DisplayServices
{
    // The handle of the device's own screen; null while there is none.
    void* mainDisplay = nullptr;
    // The pixel size of the display's drawing surface (made first when the display has none).
    // False for a display the host does not know.
    bool (*getSurfaceSize)(void* display, int& width, int& height) = nullptr;
    // The surface's colour and depth buffer handles.
    bool (*getSurfaceBuffers)(void* display, uintptr_t& colorBuffer, uintptr_t& depthBuffer) = nullptr;
    // Looks the handle up among the colour (or depth) records of the displays' surfaces; the
    // handle is only compared, never followed. For another display's, its record.
    DisplayBufferKind (*findSurfaceBuffer)(uintptr_t buffer, bool color, RenderSurfaceBase** record) = nullptr;
    // Asks a display other than the main one to render at that size.
    void (*setRenderingResolution)(void* display, int width, int height) = nullptr;
};

void SetDisplayServices(const DisplayServices& services);
const DisplayServices& GetDisplayServices();
