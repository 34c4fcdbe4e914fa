#pragma once

// The surface the host gives the engine to draw the main display into: a GL context and the
// framebuffer object standing for the display (the display is never framebuffer 0 here, as on
// the device). The host owns it; the device only uses it while it lives.
class GfxDisplaySurface
{
public:
    virtual ~GfxDisplaySurface() = default;

    // Makes the surface's GL context current on the calling thread; false when it cannot.
    virtual bool MakeCurrent() = 0;
    // The GL framebuffer name of the display.
    virtual unsigned int GetFramebuffer() const = 0;
    // Hands the finished frame to the display.
    virtual void Present() = 0;
    // Gives the display a new size; the framebuffer name may change. False when refused.
    virtual bool Resize(int width, int height) = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The address of a GL entry point (extension ones included), null when unknown.
    virtual void* GetProcAddress(const char* name) const = 0;
};
