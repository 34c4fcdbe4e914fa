#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"

class GfxDeviceGLES20;

// Render surfaces on framebuffer objects. The active targets, the framebuffer cache and the
// display's framebuffer name are device-wide; main thread only.

// Makes the two records standing for the display's colour and depth buffers the active targets.
void InitBackBufferSurfacesGLES20(RenderSurfaceHandle& outColor, RenderSurfaceHandle& outDepth);

// A colour surface backed by the texture's GL texture (made now when it has none), or by a new
// renderbuffer for texture 0; null without render textures or for an unsupported format. The
// device owns the record.
RenderColorSurface* CreateRenderColorSurfaceGLES20(GfxDeviceGLES20& device, TextureID texture, GLuint renderbuffer,
                                                   int width, int height, int dimension, uint32_t flags, int format,
                                                   int samples);
// A depth surface: a depth texture when the ID is given, else a renderbuffer (none for depth
// format 0); null without render textures.
RenderDepthSurface* CreateRenderDepthSurfaceGLES20(GfxDeviceGLES20& device, TextureID texture, GLuint renderbuffer,
                                                   int width, int height, uint32_t flags, int depthFormat, int samples);
// Frees the surface's GL objects and the record and sets the handle to null; an active surface
// is first replaced by the display. Display records are left alone.
void DestroyRenderSurfaceGLES20(GfxDeviceGLES20& device, RenderSurfaceHandle& surface);
// Binds the targets; false when they are the active ones already (nothing is issued then).
bool SetRenderTargetsGLES20(GfxDeviceGLES20& device, int count, const RenderSurfaceHandle* colors,
                            RenderSurfaceHandle depth, int mipLevel, int face);
void MarkSurfaceContentsDiscarded(RenderSurfaceBase* surface);
void ResolveColorSurfaceGLES20(GfxDeviceGLES20& device, RenderSurfaceHandle source, RenderSurfaceHandle destination);
void GrabIntoRenderTextureGLES20(GfxDeviceGLES20& device, RenderSurfaceHandle color, int x, int y, int width,
                                 int height);

// Surfaces over GL objects the host made (its own display buffers, say): the record given is
// filled in place, or a new one made (owned by the caller, freed with
// DestroyExternalSurfaceGLES20). The texture is registered under the record's texture ID (a new
// ID when it has none), replacing what the ID named. A colour surface is of format 0 when
// `is32Bit`, else 4; a depth surface of depth format 2 with `stencil`, else 1. No GL storage is
// made, and destroying one frees the record only (GL objects stay the host's). A record refilled or
// destroyed stops being the active target (the display is) and takes its cached framebuffers along.
RenderColorSurface* CreateExternalColorSurfaceGLES20(GfxDeviceGLES20& device, RenderColorSurface* record,
                                                     GLuint texture, GLuint renderbuffer, int width, int height,
                                                     bool is32Bit);
RenderDepthSurface* CreateExternalDepthSurfaceGLES20(GfxDeviceGLES20& device, RenderDepthSurface* record,
                                                     GLuint texture, GLuint renderbuffer, int width, int height,
                                                     bool stencil);
void DestroyExternalSurfaceGLES20(RenderSurfaceBase* surface);

RenderSurfaceBase* GetActiveColorSurfaceGLES20();
RenderSurfaceBase* GetActiveDepthSurfaceGLES20();
// False only for a depth-format colour target (its colour writes go nowhere).
bool ActiveTargetHasColor();
bool ActiveTargetIsMultisampled();
// The RenderTextureFormat of the active colour target; the display's is read from its bits.
int GetActiveColorFormat();
int DetectBackBufferFormat();

// Makes the display the active target and binds its framebuffer.
void BindBackBufferGLES20(GfxDeviceGLES20& device);
// Records the display's framebuffer name (and, once, its depth format).
void EnsureDefaultFramebufferRecorded(GfxDeviceGLES20& device);
GLuint GetDefaultFramebufferGLES20();
// 0 none, 1 16-bit, 2 deeper; of the display's framebuffer.
int GetBackBufferDepthFormat();
// Forgets the cached framebuffers without deleting them (their context is gone), and the
// display's recorded name and depth format.
void ClearFramebufferCache();
size_t GetFramebufferCacheSize();
// Raised by every bind that changed the targets.
int GetRenderTargetChangeCount();
