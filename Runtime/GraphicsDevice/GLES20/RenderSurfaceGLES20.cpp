// VORTA_OWN_UNIT: its kShaderFragment is defined by another source of this library too.
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDisplaySurface.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
constexpr int kMaxColorTargets = 4;
constexpr int kShaderFragment = 2;

// A name of 0 means that no GL framebuffer has been generated yet, which is how
// SetRenderTargetsGLES20 recognizes an entry the map has just made.
struct CachedFramebuffer
{
    GLuint name = 0;
    // An incomplete framebuffer is reported once, when first found so.
    bool reportedIncomplete = false;
};

// The two records that stand for the display. Handles point straight at them, and
// InitBackBufferSurfacesGLES20 assigns into them in place, so their addresses stay the same; the
// backBuffer flag keeps DestroyRenderSurfaceGLES20 from freeing them.
RenderColorSurface s_BackBufferColor;
RenderDepthSurface s_BackBufferDepth;
// The targets of the last switch, against which SetRenderTargetsGLES20 compares to skip a repeated
// one. These are plain pointers, so a surface has to be taken out of them before its record is
// freed.
RenderSurfaceBase* s_ActiveColors[kMaxColorTargets] = {};
int s_ActiveColorCount = 0;
RenderSurfaceBase* s_ActiveDepth = nullptr;
int s_ActiveMip = 0;
int s_ActiveFace = -1;
int s_RenderTargetChanges = 0;
// Keyed by the names of the first colour and the depth surface. Mip level, cube face and the other
// colour targets are not part of the key, so attachments have to be made again on every switch.
std::map<std::pair<uint32_t, uint32_t>, CachedFramebuffer> s_Framebuffers;
GLuint g_DefaultFramebuffer = 0;
bool s_DefaultRecorded = false;
int s_BackBufferDepthFormat = kDepthFormatNone;

struct GLFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};

// GL ES 2 wants the internal format of a texture to equal its format, hence the repeated values.
// The sRGB wish changes ARGB32 only; a format not listed, the depth ones included, gives zeros.
GLFormat ColorTextureFormat(int format, bool srgb)
{
    switch (format)
    {
    case kRTFormatARGB32:
        return srgb ? GLFormat{GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE}
                    : GLFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    case kRTFormatARGBHalf: return {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES};
    case kRTFormatRGB565: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case kRTFormatARGB4444: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kRTFormatARGB1555: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case kRTFormatARGBFloat: return {GL_RGBA, GL_RGBA, GL_FLOAT};
    case kRTFormatRGFloat: return {GL_RG_EXT, GL_RG_EXT, GL_FLOAT};
    case kRTFormatRGHalf: return {GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES};
    case kRTFormatRFloat: return {GL_RED_EXT, GL_RED_EXT, GL_FLOAT};
    case kRTFormatRHalf: return {GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES};
    case kRTFormatR8: return {GL_RED_EXT, GL_RED_EXT, GL_UNSIGNED_BYTE};
    default: return {0, 0, 0};
    }
}

// Renderbuffers take sized formats, unlike the textures above; 0 means there is none for this
// format.
GLenum ColorRenderbufferFormat(int format)
{
    if (format == kRTFormatARGB32)
        return GL_RGBA8_OES;
    if (format == kRTFormatRGB565)
        return GL_RGB565;
    return 0;
}

bool IsDepthRTFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

struct DepthStorage
{
    GLenum renderbufferFormat;
    GLenum textureFormat;
    GLenum textureType;
    bool stencil;
};

// Steps down by what the device has: 24 bits packed with stencil, then plain 24 bits, then 16
// bits. A request for 24 bits can thus end as 16 bits without stencil. kDepthFormatNone would get
// 16 bits too, so callers have to deal with it themselves.
DepthStorage DepthStorageFor(int depthFormat)
{
    const DeviceCapabilities& caps = g_DeviceCaps;
    if (depthFormat == kDepthFormat24 && caps.hasStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, true};
    if (depthFormat == kDepthFormat24 && QueryGLExtension("GL_OES_depth24"))
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
    const GLenum depth16 = caps.hasNonlinearDepth ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    return {depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
}

// For a textured surface this is the engine's texture ID, not the GL texture name; it serves to
// build and search the keys of s_Framebuffers. A null surface gives 0, the same as one without
// storage.
GLuint SurfaceGLName(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return 0;
    return surface->textureID != 0 ? static_cast<GLuint>(surface->textureID) : surface->renderbuffer;
}

// Translates the texture ID into the GL name that attachment calls need; 0 tells the caller to use
// the renderbuffer instead.
GLuint SurfaceTexture(const RenderSurfaceBase* surface)
{
    return surface != nullptr && surface->textureID != 0 ? TextureIdMap::Find(surface->textureID) : 0;
}

GLint BoundFramebuffer()
{
    GLint bound = 0;
    g_GLES.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// The image, mipmap and copy calls that follow in the callers act on the texture this leaves
// bound, so it has to come right before them.
void BindSurfaceTexture(GfxDeviceGLES20& device, const RenderSurfaceBase& surface, int dimension)
{
    device.SetTexture(kShaderFragment, 0, 0, surface.textureID, dimension, INFINITY);
}

// The flag alone picks the type to delete, so isColor must match the type the record was allocated
// as.
void FreeSurfaceRecord(RenderSurfaceBase* surface)
{
    if (surface->isColor)
        delete static_cast<RenderColorSurface*>(surface);
    else
        delete static_cast<RenderDepthSurface*>(surface);
}

// Changes the bookkeeping only and binds nothing. A count of 1 states that the display is bound; a
// count of 0 matches no request for one colour target, so the next SetRenderTargetsGLES20 with the
// display is not skipped.
void MakeDisplayActive(int colorCount)
{
    s_ActiveColors[0] = &s_BackBufferColor;
    for (int i = 1; i < kMaxColorTargets; ++i)
        s_ActiveColors[i] = nullptr;
    s_ActiveColorCount = colorCount;
    s_ActiveDepth = &s_BackBufferDepth;
    s_ActiveMip = 0;
    s_ActiveFace = -1;
}

// The fields both kinds of surface take from their creation; a texture without a renderbuffer
// gets its GL texture name now.
void SetCommonSurfaceFields(GfxDeviceGLES20& device, RenderSurfaceBase& surface, TextureID texture,
                            GLuint renderbuffer, int width, int height, uint32_t flags, int samples)
{
    surface.textureID = texture;
    surface.renderbuffer = renderbuffer;
    surface.width = width;
    surface.height = height;
    surface.flags = flags;
    surface.samples = std::min(g_DeviceCaps.maxSamples, samples);
    // Remembered so that destruction can tell whether the GL names still belong to the current
    // context.
    surface.contextGeneration = GetGLESContextGeneration();
    if (texture != 0 && renderbuffer == 0)
        device.GetOrCreateGLTexture(texture);
}

// Clears whatever framebuffer is bound at the time, not a given surface, so callers bind first.
// Depth brings stencil along. It does nothing on devices that do not ask for a clear on bind.
void ClearActiveSurfaces(GfxDeviceGLES20& device, bool color, bool depth)
{
    if (!g_DeviceCaps.clearsTargetsOnBind)
        return;
    const float black[4] = {0, 0, 0, 0};
    const uint32_t flags = (color ? uint32_t(kClearColor) : 0u) | (depth ? uint32_t(kClearDepth | kClearStencil) : 0u);
    device.Clear(flags, black, 1.0f, 0);
}

void DiscardActiveSurfaces(bool color, bool depth)
{
    if (!g_DeviceCaps.hasDiscardFramebuffer || (!color && !depth))
        return;
    // The discard extension names the buffers of framebuffer 0 differently from those of a
    // framebuffer object. A host can give the display a framebuffer object of its own, so the back
    // buffer flag is not enough and the bound name must be 0 as well.
    const bool display = s_ActiveColors[0] != nullptr && s_ActiveColors[0]->backBuffer && BoundFramebuffer() == 0;
    const GLenum colorName = display ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    const GLenum depthName = display ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
    const GLenum stencilName = display ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    GLenum attachments[3];
    int count = 0;
    if (color)
        attachments[count++] = colorName;
    if (depth)
    {
        attachments[count++] = depthName;
        attachments[count++] = stencilName;
    }
    g_GLES.DiscardFramebufferEXT(GL_FRAMEBUFFER, count, attachments);
}

// Called twice in a switch: with entering false while the old target is still bound, to discard,
// and with entering true once the new one is bound and recorded, to clear. Of the colour targets
// only the first is looked at. A flag is reset even if the device then has nothing to do, so a
// request is handled once.
void ApplyPendingDiscardOrClear(GfxDeviceGLES20& device, bool entering)
{
    RenderSurfaceBase* color = s_ActiveColors[0];
    RenderSurfaceBase* depth = s_ActiveDepth;
    bool colorPending = false;
    bool depthPending = false;
    if (color != nullptr)
    {
        // Taken by reference, so that the reset below reaches the surface's own flag.
        bool& flag = entering ? color->clearPending : color->discardPending;
        colorPending = flag;
        flag = false;
    }
    if (depth != nullptr)
    {
        bool& flag = entering ? depth->clearPending : depth->discardPending;
        depthPending = flag;
        flag = false;
    }
    if (!colorPending && !depthPending)
        return;
    if (entering)
        ClearActiveSurfaces(device, colorPending, depthPending);
    else
        DiscardActiveSurfaces(colorPending, depthPending);
}

void AttachColor(int index, const RenderColorSurface& surface, int mipLevel, int face, GLenum* drawBuffers)
{
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + index;
    drawBuffers[index] = attachment;
    const GLuint texture = SurfaceTexture(&surface);
    // A depth format has no colour texture to attach, so its renderbuffer is used; if that is 0 as
    // well, the attachment is emptied and its draw buffer turned off.
    if (IsDepthRTFormat(surface.format) || texture == 0)
    {
        g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface.renderbuffer);
        if (surface.renderbuffer == 0)
            drawBuffers[index] = 0;
        return;
    }
    if (surface.dimension == kTexDimCUBE)
    {
        GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X;
        // Face values outside the range are pulled in: -1 gives positive X, 0 to 5 count through
        // the consecutive face enums, and 6 or more gives negative Z, the last one.
        if (face > 5)
            target = GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
        else if (face >= 0)
            target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, mipLevel);
        return;
    }
    // With this extension the samples are resolved into the texture by the driver, so no separate
    // resolve step is needed.
    if (surface.samples > 1 && g_DeviceCaps.hasImgMultisampling)
        g_GLES.FramebufferTexture2DMultisampleIMG(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, mipLevel,
                                                  surface.samples);
    else
        g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, mipLevel);
}

// Sets both the depth and the stencil attachment each time, with 0 where there is nothing, because
// a cached framebuffer may still carry those of an earlier switch. A null surface therefore
// detaches both. A depth texture is attached at level 0 whatever the colour mip level is.
void AttachDepth(const RenderDepthSurface* surface)
{
    const DeviceCapabilities& caps = g_DeviceCaps;
    const GLuint texture = SurfaceTexture(surface);
    if (texture != 0)
    {
        g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // One packed texture serves both attachments, so stencil is attached only where the
        // surface has it and the device can use such a texture.
        const bool stencil = surface->stencil && caps.hasStencil && caps.hasPackedDepthStencilTexture;
        g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil ? texture : 0, 0);
        return;
    }
    const GLuint renderbuffer = surface != nullptr ? surface->renderbuffer : 0;
    g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    const bool stencil = surface != nullptr && surface->stencil && caps.hasStencil;
    g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? renderbuffer : 0);
}
} // namespace

void InitBackBufferSurfacesGLES20(RenderSurfaceHandle& outColor, RenderSurfaceHandle& outDepth)
{
    s_BackBufferColor = RenderColorSurface();
    s_BackBufferColor.isColor = true;
    s_BackBufferColor.backBuffer = true;
    s_BackBufferDepth = RenderDepthSurface();
    s_BackBufferDepth.backBuffer = true;
    // The count of 1 marks the display as already bound: a first SetRenderTargetsGLES20 with these
    // two surfaces, mip 0 and face -1 returns false without a GL call.
    MakeDisplayActive(1);
    outColor = RenderSurfaceHandle(&s_BackBufferColor);
    outDepth = RenderSurfaceHandle(&s_BackBufferDepth);
}

RenderColorSurface* CreateRenderColorSurfaceGLES20(GfxDeviceGLES20& device, TextureID texture, GLuint renderbuffer,
                                                   int width, int height, int dimension, uint32_t flags, int format,
                                                   int samples)
{
    const DeviceCapabilities& caps = g_DeviceCaps;
    // The range test comes before the table lookup, which it keeps inside the array. Nothing has
    // been allocated yet, so returning null leaks nothing.
    if (!caps.hasRenderTextures || format < 0 || format >= kRenderTextureFormatCount ||
        !caps.renderTextureFormatSupported[format])
        return nullptr;
    auto* surface = new RenderColorSurface();
    SetCommonSurfaceFields(device, *surface, texture, renderbuffer, width, height, flags, samples);
    surface->isColor = true;
    surface->dimension = dimension;
    surface->format = format;
    // A depth format needs no colour storage. The record exists to be set as a colour target, and
    // AttachColor turns its draw buffer off if it has no renderbuffer.
    if (IsDepthRTFormat(format))
        return surface;

    const GLFormat gl = ColorTextureFormat(format, (flags & kSurfaceCreateSRGB) != 0);
    if (texture == 0)
    {
        g_GLES.GenRenderbuffers(1, &surface->renderbuffer);
        g_GLES.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        const GLenum storage = ColorRenderbufferFormat(format);
        if (surface->samples > 1 && caps.hasAppleMultisampling)
            g_GLES.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface->samples, storage, width, height);
        else
            g_GLES.RenderbufferStorage(GL_RENDERBUFFER, storage, width, height);
        return surface;
    }
    BindSurfaceTexture(device, *surface, dimension);
    GLenum target = GL_TEXTURE_2D;
    if (dimension == kTexDimCUBE)
    {
        target = GL_TEXTURE_CUBE_MAP;
        // A cube map is complete only when all six faces have the same size and format, so each
        // one gets storage now.
        for (int face = 0; face < 6; ++face)
            g_GLES.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(gl.internalFormat), width,
                              height, 0, gl.format, gl.type, nullptr);
    }
    else
    {
        // The GL default minification filter expects mipmaps, so a texture with one level could
        // not be sampled without this. Clamping is needed as well, since GL ES 2 cannot repeat
        // textures whose size is not a power of two.
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g_GLES.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), width, height, 0, gl.format,
                          gl.type, nullptr);
    }
    // Gives the lower levels their storage before anything is drawn; their contents are made anew
    // when SetRenderTargetsGLES20 leaves a surface that also has the auto-mips flag.
    if (flags & kSurfaceCreateMipmap)
        g_GLES.GenerateMipmap(target);
    return surface;
}

RenderDepthSurface* CreateRenderDepthSurfaceGLES20(GfxDeviceGLES20& device, TextureID texture, GLuint renderbuffer,
                                                   int width, int height, uint32_t flags, int depthFormat, int samples)
{
    const DeviceCapabilities& caps = g_DeviceCaps;
    if (!caps.hasRenderTextures)
        return nullptr;
    auto* surface = new RenderDepthSurface();
    SetCommonSurfaceFields(device, *surface, texture, renderbuffer, width, height, flags, samples);
    surface->depthFormat = depthFormat;

    // A depth texture gets its storage by the depth format like a renderbuffer, but packed
    // depth-stencil only where the device can attach such a texture (the pre-pass marks its
    // lights in the stencil of the camera's depth texture); without a format it is 16-bit.
    const int textureDepthFormat = depthFormat == kDepthFormatNone ||
                                           (depthFormat == kDepthFormat24 && caps.hasStencil &&
                                            !caps.hasPackedDepthStencilTexture)
                                       ? kDepthFormat16
                                       : depthFormat;
    const DepthStorage storage = DepthStorageFor(texture != 0 ? textureDepthFormat : depthFormat);
    // Both a texture ID and a GL texture behind it are required to take the texture path;
    // otherwise the surface goes on to a renderbuffer.
    if (texture != 0 && TextureIdMap::Find(texture) != 0)
    {
        surface->stencil = storage.stencil;
        BindSurfaceTexture(device, *surface, kTexDim2D);
        g_GLES.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage.textureFormat), width, height, 0,
                          storage.textureFormat, storage.textureType, nullptr);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (flags & kSurfaceCreateShadowmap)
        {
            // Turns sampling into a comparison: the result is 1 where the reference depth is less
            // than or equal to the stored depth, and linear filtering may blend neighbouring
            // results.
            g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        return surface;
    }
    // A valid surface without storage: its renderbuffer field is left alone, and AttachDepth
    // attaches whatever it holds.
    if (depthFormat == kDepthFormatNone)
        return surface;
    surface->stencil = storage.stencil;
    g_GLES.GenRenderbuffers(1, &surface->renderbuffer);
    g_GLES.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
    if (surface->samples <= 1)
        g_GLES.RenderbufferStorage(GL_RENDERBUFFER, storage.renderbufferFormat, width, height);
    else if (caps.hasAppleMultisampling)
        g_GLES.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface->samples, storage.renderbufferFormat,
                                                   width, height);
    else if (caps.hasImgMultisampling)
        g_GLES.RenderbufferStorageMultisampleIMG(GL_RENDERBUFFER, surface->samples, storage.renderbufferFormat,
                                                 width, height);
    return surface;
}

namespace
{
// The cached framebuffers with the surface's storage attached are deleted: a framebuffer that
// outlived its storage (or the storage a record stood for before it was refilled) would take
// the drawing of a later one of the same name.
void DeleteFramebuffersUsing(const RenderSurfaceBase* surface)
{
    const GLuint name = SurfaceGLName(surface);
    for (auto entry = s_Framebuffers.begin(); entry != s_Framebuffers.end();)
    {
        // A surface without storage has name 0 and must match nothing, or every framebuffer
        // without a depth surface, whose key holds 0 there, would be deleted.
        if (name == 0 || (entry->first.first != name && entry->first.second != name))
        {
            ++entry;
            continue;
        }
        const GLint previous = BoundFramebuffer();
        // Attachments can be changed only on the bound framebuffer, so the one to be deleted is
        // bound for a moment.
        g_GLES.BindFramebuffer(GL_FRAMEBUFFER, entry->second.name);
        g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        g_GLES.DeleteFramebuffers(1, &entry->second.name);
        // Deleting the bound framebuffer binds 0; put back the one bound before.
        g_GLES.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous) == entry->second.name
                                                   ? GetDefaultFramebufferGLES20()
                                                   : static_cast<GLuint>(previous));
        // The erase hands back the next entry, so the loop steps forward by itself only for
        // entries it keeps.
        entry = s_Framebuffers.erase(entry);
    }
}
} // namespace

// Works in a fixed order: leave the surface as a target, delete the framebuffers that use it, then
// its renderbuffer, and free the record last, as each step still reads it. The display's own
// records and a null handle are ignored.
void DestroyRenderSurfaceGLES20(GfxDeviceGLES20& device, RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr || surface->backBuffer)
        return;
    device.DeleteTexture(surface->textureID);
    // Counts the slots the surface fills. The first pass of the loop below switches to the
    // display; in a further pass the targets are already the same, so SetRenderTargetsGLES20
    // returns at once and only the message repeats.
    int activeMatches = 0;
    for (int i = 0; i < s_ActiveColorCount; ++i)
        activeMatches += s_ActiveColors[i] == surface ? 1 : 0;
    activeMatches += s_ActiveDepth == surface ? 1 : 0;
    for (int match = 0; match < activeMatches; ++match)
    {
        VORTA_ERROR("RenderTexture warning: Destroying active render texture. Switching to main context.");
        RenderSurfaceHandle display(&s_BackBufferColor);
        // Must happen while the record still exists, because the switch reads the flags of the
        // outgoing surface.
        SetRenderTargetsGLES20(device, 1, &display, RenderSurfaceHandle(&s_BackBufferDepth), 0, -1);
    }
    if (surface->contextGeneration != GetGLESContextGeneration())
    {
        // Its GL objects went with the lost context; names of the new one must not be deleted.
        FreeSurfaceRecord(surface);
        handle.Reset();
        return;
    }
    DeleteFramebuffersUsing(surface);
    if (surface->renderbuffer != 0)
        g_GLES.DeleteRenderbuffers(1, &surface->renderbuffer);
    FreeSurfaceRecord(surface);
    handle.Reset();
}

// Returns false when the request equals the active targets and true after a real switch. The
// outgoing target is finished first, then the new framebuffer is bound and attached, then the
// active state is updated, and the pending clear runs last because it needs both.
bool SetRenderTargetsGLES20(GfxDeviceGLES20& device, int count, const RenderSurfaceHandle* colors,
                            RenderSurfaceHandle depth, int mipLevel, int face)
{
    // A device that reports 0 render targets is treated as having 1, and no more than 4 are used.
    // A count of 0 is allowed and gives a target with depth only.
    count = std::clamp(count, 0, std::min(kMaxColorTargets, std::max(1, g_DeviceCaps.maxRenderTargets)));
    bool same = count == s_ActiveColorCount && depth.object == s_ActiveDepth && face == s_ActiveFace &&
                mipLevel == s_ActiveMip;
    for (int i = 0; same && i < count; ++i)
        same = colors[i].object == s_ActiveColors[i];
    if (same)
        return false;

    // Comes before any bind below, since it refreshes the display's framebuffer name that may be
    // bound here.
    EnsureDefaultFramebufferRecorded(device);
    // The discard has to be issued while the outgoing framebuffer is still bound, or it would hit
    // the new one.
    ApplyPendingDiscardOrClear(device, false);
    ++s_RenderTargetChanges;

    RenderSurfaceBase* previousColor = s_ActiveColors[0];
    RenderSurfaceBase* firstColor = count > 0 ? colors[0].object : nullptr;
    if (firstColor != nullptr && firstColor->backBuffer)
    {
        g_GLES.BindFramebuffer(GL_FRAMEBUFFER, g_DefaultFramebuffer);
    }
    else
    {
        const std::pair<uint32_t, uint32_t> key(SurfaceGLName(firstColor), SurfaceGLName(depth.object));
        // The lookup makes an empty entry for a new pair, so name 0 below means the framebuffer
        // has to be generated.
        CachedFramebuffer& framebuffer = s_Framebuffers[key];
        const bool created = framebuffer.name == 0;
        if (created)
            g_GLES.GenFramebuffers(1, &framebuffer.name);
        g_GLES.BindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
        GLenum drawBuffers[kMaxColorTargets] = {};
        // Attached again even for a cached framebuffer, because a switch from mip 0 to mip 1 of
        // the same surface finds the same key. A null target keeps its draw buffer at 0, which
        // turns it off.
        for (int i = 0; i < count; ++i)
            if (colors[i].object != nullptr)
                AttachColor(i, *static_cast<const RenderColorSurface*>(colors[i].object), mipLevel, face, drawBuffers);
        if (g_DeviceCaps.hasDrawBuffers && count > 0)
            g_GLES.DrawBuffersNV(count, drawBuffers);
        AttachDepth(static_cast<const RenderDepthSurface*>(depth.object));
        const GLenum status = g_GLES.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE && !framebuffer.reportedIncomplete)
        {
            framebuffer.reportedIncomplete = true;
            VORTA_ERROR("RenderTexture: the framebuffer of this render target is incomplete (status 0x%04X); "
                        "drawing into it has no effect",
                        status);
        }
    }

    // Mipmaps are made on leaving a target, when its drawing is finished and another framebuffer
    // is bound. Comparing the masked value with the whole mask requires both flags; a plain
    // nonzero test would accept either.
    if (previousColor != nullptr && !previousColor->backBuffer &&
        (previousColor->flags & (kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips)) ==
            (kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips) &&
        previousColor->textureID != 0)
    {
        const int dimension = static_cast<RenderColorSurface*>(previousColor)->dimension;
        BindSurfaceTexture(device, *previousColor, dimension);
        g_GLES.GenerateMipmap(dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }

    s_ActiveColorCount = count;
    // Slots from count upward are set to null, so no pointer to an earlier target stays behind.
    for (int i = 0; i < kMaxColorTargets; ++i)
        s_ActiveColors[i] = i < count ? colors[i].object : nullptr;
    s_ActiveDepth = depth.object;
    s_ActiveFace = face;
    s_ActiveMip = mipLevel;
    ApplyPendingDiscardOrClear(device, true);
    return true;
}

// Issues no GL call; both flags wait for ApplyPendingDiscardOrClear. The discard applies only to a
// surface that is the first colour target now and happens when it is left, while the clear happens
// when the surface is next bound.
void MarkSurfaceContentsDiscarded(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    surface->discardPending = g_DeviceCaps.hasDiscardFramebuffer && surface == s_ActiveColors[0];
    surface->clearPending = g_DeviceCaps.clearsTargetsOnBind;
}

void ResolveColorSurfaceGLES20(GfxDeviceGLES20& device, RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source.object == nullptr || destination.object == nullptr || !source.object->isColor ||
        !destination.object->isColor)
    {
        VORTA_WARNING("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GLuint texture = SurfaceTexture(destination.object);
    const GLuint renderbuffer = source.object->renderbuffer;
    if (texture == 0 || renderbuffer == 0)
    {
        VORTA_WARNING("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // Without the extension the call ends silently, with the destination unchanged.
    if (!g_DeviceCaps.hasAppleMultisampling)
        return;
    const GLint saved = BoundFramebuffer();
    g_GLES.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, device.GetAuxiliaryFramebuffer(0));
    g_GLES.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The auxiliary framebuffer is reused between calls, so depth and stencil are emptied to leave
    // just the destination texture attached.
    g_GLES.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    g_GLES.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    // Despite the function's name this acts on the destination, because the draw framebuffer bound
    // above is what a clear reaches.
    ClearActiveSurfaces(device, true, false);
    g_GLES.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, device.GetAuxiliaryFramebuffer(1));
    g_GLES.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    g_GLES.ResolveMultisampleFramebufferAPPLE();
    DiscardActiveSurfaces(true, false);
    // Detached so that the auxiliary framebuffer does not hold on to a renderbuffer that may be
    // deleted later.
    g_GLES.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    g_GLES.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
}

// Copies from the bound framebuffer, with x and y as the lower left corner there, into the texture
// starting at texel 0, 0. The texture must already have storage of at least width by height, as a
// sub-image copy allocates none.
void GrabIntoRenderTextureGLES20(GfxDeviceGLES20& device, RenderSurfaceHandle color, int x, int y, int width,
                                 int height)
{
    RenderSurfaceBase* surface = color.object;
    if (surface == nullptr || surface->backBuffer || surface->textureID == 0)
        return;
    // The display here is never multisampled, so the active target is read directly.
    BindSurfaceTexture(device, *surface, kTexDim2D);
    g_GLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_GLES.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

namespace
{
// A record the host drops or refills stops being a target: the display is the active one again
// (bound at the next SetRenderTargets) and no cached framebuffer keeps its old storage.
void ReleaseExternalSurface(RenderSurfaceBase& surface)
{
    // Searches every slot, not just the first s_ActiveColorCount, because the count can be 0 while
    // the slots are in use. Unlike a normal switch, leaving the surface here runs no pending
    // discard or clear.
    bool active = s_ActiveDepth == &surface;
    for (int i = 0; i < kMaxColorTargets; ++i)
        active = active || s_ActiveColors[i] == &surface;
    if (active)
    {
        MakeDisplayActive(0);
        // Binding the display first means that the deletion below does not find the doomed
        // framebuffer bound and has a valid one to return to.
        g_GLES.BindFramebuffer(GL_FRAMEBUFFER, g_DefaultFramebuffer);
    }
    // After a context loss the cached names mean nothing for this surface, so no framebuffer is
    // touched.
    if (surface.contextGeneration == GetGLESContextGeneration())
        DeleteFramebuffersUsing(&surface);
}

void FillExternalSurface(GfxDeviceGLES20& device, RenderSurfaceBase& surface, GLuint texture, GLuint renderbuffer,
                         int width, int height)
{
    // Has to come before the fields change: the framebuffers to delete are found through the old
    // texture ID or renderbuffer name.
    ReleaseExternalSurface(surface);
    // The texture ID is made once and kept when the record is refilled; the next call points it at
    // the GL texture given this time.
    if (surface.textureID == 0)
        surface.textureID = device.CreateTextureID();
    TextureIdMap::Insert(surface.textureID, texture);
    surface.renderbuffer = renderbuffer;
    surface.width = width;
    surface.height = height;
    // One sample and no flags keep SetRenderTargetsGLES20 from making mipmaps for the surface and
    // AttachColor from asking for multisampling.
    surface.samples = 1;
    surface.flags = 0;
    surface.backBuffer = false;
    surface.discardPending = false;
    surface.clearPending = false;
    surface.contextGeneration = GetGLESContextGeneration();
}
} // namespace

// Refills the given record and returns the same pointer, or allocates a new one when record is
// null. The GL objects come from the caller and get no storage here.
RenderColorSurface* CreateExternalColorSurfaceGLES20(GfxDeviceGLES20& device, RenderColorSurface* record,
                                                     GLuint texture, GLuint renderbuffer, int width, int height,
                                                     bool is32Bit)
{
    RenderColorSurface* surface = record != nullptr ? record : new RenderColorSurface();
    FillExternalSurface(device, *surface, texture, renderbuffer, width, height);
    surface->isColor = true;
    surface->format = is32Bit ? kRTFormatARGB32 : kRTFormatRGB565;
    surface->dimension = kTexDim2D;
    return surface;
}

RenderDepthSurface* CreateExternalDepthSurfaceGLES20(GfxDeviceGLES20& device, RenderDepthSurface* record,
                                                     GLuint texture, GLuint renderbuffer, int width, int height,
                                                     bool stencil)
{
    RenderDepthSurface* surface = record != nullptr ? record : new RenderDepthSurface();
    FillExternalSurface(device, *surface, texture, renderbuffer, width, height);
    surface->isColor = false;
    // The format is derived from the stencil flag alone; the real depth of the given storage is
    // not queried.
    surface->depthFormat = stencil ? kDepthFormat24 : kDepthFormat16;
    surface->stencil = stencil;
    return surface;
}

// Frees the record and the cached framebuffers that use it, but deletes neither the texture nor
// the renderbuffer, which came from outside.
void DestroyExternalSurfaceGLES20(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    ReleaseExternalSurface(*surface);
    FreeSurfaceRecord(surface);
}

RenderSurfaceBase* GetActiveColorSurfaceGLES20()
{
    return s_ActiveColors[0];
}

RenderSurfaceBase* GetActiveDepthSurfaceGLES20()
{
    return s_ActiveDepth;
}

// False only when the first colour target has a depth format. Having no colour surface at all also
// counts as having colour.
bool ActiveTargetHasColor()
{
    const RenderSurfaceBase* color = s_ActiveColors[0];
    return color == nullptr || color->backBuffer || !IsDepthRTFormat(static_cast<const RenderColorSurface*>(color)->format);
}

bool ActiveTargetIsMultisampled()
{
    const RenderSurfaceBase* color = s_ActiveColors[0];
    if (color == nullptr || color->backBuffer)
        return false;
    return color->samples > 1;
}

// The bit counts are those of the framebuffer bound at the time, so the display has to be bound
// for the answer to describe it. Only exact matches count: 5, 6, 5, 0 gives RGB565, while 8, 8, 8,
// 0 falls through to ARGB32.
int DetectBackBufferFormat()
{
    GLint bits[4] = {0, 0, 0, 0};
    g_GLES.GetIntegerv(GL_RED_BITS, &bits[0]);
    g_GLES.GetIntegerv(GL_GREEN_BITS, &bits[1]);
    g_GLES.GetIntegerv(GL_BLUE_BITS, &bits[2]);
    g_GLES.GetIntegerv(GL_ALPHA_BITS, &bits[3]);
    auto is = [&bits](int r, int g, int b, int a) { return bits[0] == r && bits[1] == g && bits[2] == b && bits[3] == a; };
    if (is(4, 4, 4, 4))
        return kRTFormatARGB4444;
    if (is(5, 6, 5, 0))
        return kRTFormatRGB565;
    if (is(5, 5, 5, 1))
        return kRTFormatARGB1555;
    return kRTFormatARGB32;
}

// For the display the bits are queried from GL on each call, as the answer is not stored.
int GetActiveColorFormat()
{
    const RenderSurfaceBase* color = s_ActiveColors[0];
    if (color == nullptr || color->backBuffer)
        return DetectBackBufferFormat();
    return static_cast<const RenderColorSurface*>(color)->format;
}

void BindBackBufferGLES20(GfxDeviceGLES20& device)
{
    // A colour count of 0, so that the next SetRenderTargets with the display binds it again.
    MakeDisplayActive(0);
    // Refreshes the name that the next line binds, in case the display's framebuffer has changed.
    EnsureDefaultFramebufferRecorded(device);
    g_GLES.BindFramebuffer(GL_FRAMEBUFFER, g_DefaultFramebuffer);
}

// The name is read again on every call, the depth size only once until ClearFramebufferCache
// resets the mark. The framebuffer bound before is put back, so callers notice no change.
void EnsureDefaultFramebufferRecorded(GfxDeviceGLES20& device)
{
    // The host may give the display a new framebuffer (a resize); the name is always its own.
    g_DefaultFramebuffer = device.GetDisplaySurface().GetFramebuffer();
    if (s_DefaultRecorded)
        return;
    s_DefaultRecorded = true;
    const GLint previous = BoundFramebuffer();
    g_GLES.BindFramebuffer(GL_FRAMEBUFFER, g_DefaultFramebuffer);
    GLint depthBits = 0;
    g_GLES.GetIntegerv(GL_DEPTH_BITS, &depthBits);
    g_GLES.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // A depth of 0 bits means none and 16 bits keeps its own format; any other size, such as 24 or
    // 32, is reported as the 24-bit format.
    s_BackBufferDepthFormat = depthBits == 0 ? kDepthFormatNone : depthBits == 16 ? kDepthFormat16 : kDepthFormat24;
    s_BackBufferDepth.depthFormat = s_BackBufferDepthFormat;
}

GLuint GetDefaultFramebufferGLES20()
{
    return g_DefaultFramebuffer;
}

int GetBackBufferDepthFormat()
{
    return s_BackBufferDepthFormat;
}

// Forgets the framebuffers without deleting them in GL, which fits names that are already gone
// with their context. The display's depth size is read again at the next switch.
void ClearFramebufferCache()
{
    s_Framebuffers.clear();
    s_DefaultRecorded = false;
}

size_t GetFramebufferCacheSize()
{
    return s_Framebuffers.size();
}

// Counts only switches that SetRenderTargetsGLES20 carried out. A repeated request and a call to
// BindBackBufferGLES20 leave it as it is.
int GetRenderTargetChangeCount()
{
    return s_RenderTargetChanges;
}
