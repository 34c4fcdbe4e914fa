#pragma once

#include "Runtime/Textures/Texture.h"

#include <cstdint>

struct RenderColorSurface;
struct RenderDepthSurface;

// The rendering configuration asked of a display's surface. A rendering size of 0 or less
// means the system (drawable) size.
struct RenderingSurfaceParams
{
    int msaaSampleCount = 0;
    int renderW = 0;
    int renderH = 0;
    bool use32bitColor = true;
    bool use24bitDepth = true;
    bool useCVTextureCache = false;
};

// The GL objects one display renders into: the system framebuffer (owned by the platform
// surface: the headless display's framebuffer object, or the window's framebuffer 0), an
// offscreen target when the rendering size differs from the drawable's, a multisampled
// framebuffer when asked for and supported, and a depth buffer for the framebuffers made here.
// Zero-initialised; the functions below fill and empty it. Main thread, with the display's
// context current.
struct VortaRenderingSurface
{
    // Texture-cache objects: never made on this host (no video texture cache), always null.
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    void* cvPixelBuffer = nullptr;

    // The graphics device's records standing for the surface's colour and depth (owned here,
    // freed by DestroySurfaceBuffers).
    RenderColorSurface* vortaColorBuffer = nullptr;
    RenderDepthSurface* vortaDepthBuffer = nullptr;

    unsigned int systemFB = 0;
    unsigned int systemColorRB = 0;
    // A drawable that is a texture of the host's (an external screen's) instead of a renderbuffer.
    unsigned int systemColorRT = 0;
    // The system framebuffer's depth when the host made it (an external screen's); 0 when the
    // platform owns it.
    unsigned int systemDepthRB = 0;
    unsigned int targetFB = 0;
    unsigned int targetColorRT = 0;
    unsigned int msaaFB = 0;
    unsigned int msaaColorRB = 0;
    unsigned int depthRB = 0;

    unsigned int systemW = 0;
    unsigned int systemH = 0;
    unsigned int targetW = 0;
    unsigned int targetH = 0;

    unsigned int colorFormat = 0;
    unsigned int depthFormat = 0;
    // 0 or 1: off.
    int msaaSamples = 0;

    bool use32bitColor = false;
    bool use24bitDepth = false;
    bool allowScreenshot = false;
    bool useCVTextureCache = false;
    // The system framebuffer has been taken from the platform (its name may be 0).
    bool hasSystemSurface = false;
    // While the present stretches the target over the system framebuffer, that framebuffer is
    // the device's display framebuffer.
    bool blittingToSystem = false;
};

// What the driver offers, read once by InitGLExtensionFlags (the device's extension query).
struct GLExtensionFlags
{
    bool discard = false;            // "GL_EXT_discard_framebuffer"
    bool multisampling = false;      // "GL_APPLE_framebuffer_multisample"
    bool packedDepthStencil = false; // "GL_OES_packed_depth_stencil"
};

// Needs the graphics device (its extension string and entry points).
void InitGLExtensionFlags();
// The process-wide flags; writable so that a host without an extension can be stood in for.
GLExtensionFlags& GetGLExtensionFlags();

// Takes the platform's framebuffer (name, colour renderbuffer, size) as the system surface.
void CreateSystemSurface(VortaRenderingSurface& surface, unsigned int framebuffer, unsigned int colorRenderbuffer,
                         int width, int height, unsigned int colorTexture = 0);
void DestroySystemSurface(VortaRenderingSurface& surface);
// The offscreen target (when the target size differs from the system size) and the
// multisampled framebuffer (when asked for and supported).
void CreateRenderingTarget(VortaRenderingSurface& surface);
void DestroyRenderingTarget(VortaRenderingSurface& surface);
// A depth buffer of the target size for the offscreen or multisampled framebuffer; rendering
// straight into the system framebuffer uses the platform's own depth.
void CreateDepthBuffer(VortaRenderingSurface& surface);
void DestroyDepthBuffer(VortaRenderingSurface& surface);
// The device's records for the surface's colour and depth.
void CreateSurfaceBuffers(VortaRenderingSurface& surface);
void DestroySurfaceBuffers(VortaRenderingSurface& surface);

// The framebuffer the engine renders into: msaaFB, else targetFB, else systemFB.
unsigned int GetRenderingFramebuffer(const VortaRenderingSurface& surface);
// Binds it (the device takes it as its display framebuffer through the display surface).
void BindRenderingFramebuffer(const VortaRenderingSurface& surface);

// Rebuilds what the new parameters or the new system size change; false when nothing changed.
bool RecreateSurface(VortaRenderingSurface& surface, const RenderingSurfaceParams& params, unsigned int systemFB,
                     unsigned int systemColorRB, int systemW, int systemH, unsigned int systemColorRT = 0);
// Everything the surface made, and the device's records.
void DestroySurface(VortaRenderingSurface& surface);

// The frame's work before the platform shows it: multisample resolve, the screenshot callback
// (run with the rendered frame's framebuffer bound), the render delegate's frame-resolved call,
// the blit of an offscreen target to the system framebuffer, the discard of what is not shown.
// Leaves the rendering framebuffer bound.
void PresentSurface(VortaRenderingSurface& surface, void (*captureScreenshot)(void* userData) = nullptr,
                    void* userData = nullptr);

// Whether the main display renders multisampled, and its colour record, for the device.
bool MainDisplayUsesMSAA();
RenderColorSurface* GetMainDisplayColorBuffer();
// The main display's surface, registered by the host (null when none).
void SetMainDisplaySurface(VortaRenderingSurface* surface);
VortaRenderingSurface* GetMainDisplaySurface();

// There is no video texture cache on this host: answers false, and the cache functions
// answer null or do nothing; the offscreen target then uses a plain GL texture.
bool CVTextureCacheAvailable();
void* CreateCVTextureCache();
void FlushCVTextureCache(void* cache);
unsigned int GetCVTextureName(void* texture);

// Clears the framebuffer to transparent black and draws the texture stretched over all of it,
// with the blit's program and linear filtering as the texture has it; leaves that framebuffer
// bound.
void DrawTextureOverFramebuffer(unsigned int texture, unsigned int framebuffer, int width, int height);
// Deletes the blit's GL program, material and texture object; call with the context that made
// it current, before it goes.
void ReleaseLowerResBlitResources();

// The engine texture that stands for an offscreen target's colour texture while the present
// stretches it over the display with the "Hidden/BlitCopy" material: a 2-D texture whose ID the
// device maps to the target's GL name, of the target's size, with no mip maps and nothing of
// its own to upload, apply or unload. Made once, hidden and never saved.
class LowerResBlitTexture final : public Texture
{
public:
    LowerResBlitTexture(MemLabelId label, int mode);

    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool /*forceUnloadAll*/) override {}
    void UploadToGfxDevice() override {}

    // The target's size; the texel size follows.
    void SetSize(int width, int height);

private:
    int m_Width = 0;
    int m_Height = 0;
};

// The blit texture once a present has stretched a target with the engine's shader; else null.
LowerResBlitTexture* GetLowerResBlitTexture();
