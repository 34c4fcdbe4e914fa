#pragma once

#include <cstdint>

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
    // Asks a display other than the main one to render at that size.
    void (*setRenderingResolution)(void* display, int width, int height) = nullptr;
};

void SetDisplayServices(const DisplayServices& services);
const DisplayServices& GetDisplayServices();
