#pragma once

struct RenderColorSurface;
struct RenderDepthSurface;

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
