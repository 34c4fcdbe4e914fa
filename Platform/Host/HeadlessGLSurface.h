#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The software GL allocates and frees its per-frame memory every frame; with the C library's
// default trimming those pages go back to the kernel and fault in again on the next frame.
// Keeps them: call before the first GL context is created (idempotent).
void TuneHeapForSoftwareGL();

// The display when there is no window: an OpenGL ES 2.0 context on Mesa's surfaceless EGL
// platform, drawing the main display into a framebuffer object of the screen's size (colour
// RGBA8, or RGB565 when 16-bit colour is asked for; depth 24 with stencil 8). The default framebuffer of a surfaceless context is
// incomplete, so the display is always this framebuffer object.
class HeadlessGLSurface
{
public:
    // Makes a surface of width x height with its context current; null with the reason in
    // `error` when EGL or an ES 2.0 context cannot be had. The caller owns the surface.
    static std::unique_ptr<HeadlessGLSurface> Create(int width, int height, std::string* error, bool color32 = true);
    ~HeadlessGLSurface();

    HeadlessGLSurface(const HeadlessGLSurface&) = delete;
    HeadlessGLSurface& operator=(const HeadlessGLSurface&) = delete;

    bool MakeCurrent();
    // The display's framebuffer object.
    unsigned int GetFramebuffer() const { return m_Framebuffer; }
    unsigned int GetColorRenderbuffer() const { return m_ColorRenderbuffer; }
    // Waits for the frame to finish and counts it; keeps a copy of it when asked to.
    void Present();
    // Replaces the framebuffer object by one of the new size (a new name); the old contents are
    // lost. False, keeping the old one, for a size that is not positive or that GL refuses.
    bool Resize(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // RGBA8 (true) or RGB565 colour; a change replaces the framebuffer object (a new name, the
    // contents lost). False, keeping the old one, when GL refuses.
    bool SetColor32(bool color32);
    bool IsColor32() const { return m_Color32; }
    // Core and extension entry points alike.
    void* GetProcAddress(const char* name) const;

    int GetPresentedFrames() const { return m_PresentedFrames; }
    // Whether Present reads each frame back (off by default: it costs a copy a frame).
    void SetKeepsPresentedFrames(bool keep) { m_KeepsPresentedFrames = keep; }
    // The last frame presented while keeping was on: RGBA rows bottom-up, of the size given.
    // Empty before the first such frame.
    const std::vector<uint8_t>& GetLastPresentedFrame() const { return m_LastFrame; }
    int GetLastPresentedWidth() const { return m_LastFrameWidth; }
    int GetLastPresentedHeight() const { return m_LastFrameHeight; }

    // Loses the GL context the way a driver reset would (context and every GL object gone),
    // then makes a new one with a new display framebuffer, current. False with the reason when
    // no context could be made again; the surface then has none.
    bool RecreateContext(std::string* error);

private:
    HeadlessGLSurface() = default;
    bool CreateContext(std::string* error);
    void DestroyContext();
    bool CreateFramebuffer(int width, int height, bool color32, std::string* error);
    void DeleteFramebuffer();

    void* m_Context = nullptr;
    bool m_HoldsDisplay = false;
    unsigned int m_Framebuffer = 0;
    unsigned int m_ColorRenderbuffer = 0;
    unsigned int m_DepthStencilRenderbuffer = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Color32 = true;
    int m_PresentedFrames = 0;
    bool m_KeepsPresentedFrames = false;
    std::vector<uint8_t> m_LastFrame;
    int m_LastFrameWidth = 0;
    int m_LastFrameHeight = 0;
};
