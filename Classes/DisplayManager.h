#pragma once

#include "Runtime/Core/DisplayServices.h"

#include <cstdint>
#include <vector>

class ExternalDisplay;
class HostDisplay;
struct RenderColorSurface;
struct RenderDepthSurface;
struct RenderSurfaceBase;

// The connections besides the main display's, one per further screen of the window system
// (none headless). Registering a screen that has one replaces it; the handles scripts get are
// the main display's first, then these in screen order.
void RegisterExternalScreen(int screenIndex);
// The screen went: its connection is released (the screens after it move down one index).
void UnregisterExternalScreen(int screenIndex);
void UnregisterAllExternalScreens();
std::vector<void*> GetDisplayHandles();
ExternalDisplay* FindExternalDisplay(void* handle);
// What a buffer handle a script holds is: a colour (or depth) record of the main display's
// surface, of another display's (that record is handed back), or of none. Only compared.
DisplayBufferKind FindDisplayBuffer(uintptr_t buffer, bool color, RenderSurfaceBase** record);
// Each external display's present (the tick's, after the main display's frame); the main
// display's rendering framebuffer is bound again afterwards.
void PresentAllButMain();

// The functions behind the scripts' display calls. A display handle is the native handle the
// display list gave scripts (the main display's address); a handle that names no connected
// display answers zeros and changes nothing. Main thread only.

bool IsDisplayAvailable(void* display);
// The drawable's size; the same for the rendering extent, whatever rendering size was asked.
void GetDisplaySystemExtent(void* display, int* width, int* height);
// The device's records of the display's colour and depth; each written only when given.
void GetDisplayRenderingBuffers(void* display, RenderColorSurface** color, RenderDepthSurface** depth);
// For the main display: asks the screen manager for the resolution (full screen, any refresh
// rate), applied at the end of the frame and re-creating the surface on the next tick.
void SetDisplayRenderingResolution(void* display, int width, int height);
