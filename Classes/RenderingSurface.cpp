/*
 * Builds the GL objects the main display is rendered into and brings each finished frame to the
 * platform's framebuffer. RecreateSurface compares the wished parameters with the surface and
 * rebuilds from the first changed stage on: system record, rendering target, depth buffer, then
 * the engine's colour and depth buffers around them. PresentSurface ends a frame by resolving
 * multisampling, offering the screenshot, telling the render delegate and stretching an offscreen
 * target over the system framebuffer. The extension flags steer all of this, so
 * InitGLExtensionFlags must run before a surface is built, and the GL calls need a current
 * context.
 */
#include "Classes/RenderingSurface.h"

#include "Classes/HostDisplay.h"
#include "Classes/RenderPluginDelegate.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>

// The do/while(0) makes the check a single statement, so it can stand in an if/else without
// braces, as CreateDepthBuffer uses it. __LINE__ gives the line of the use, not of the macro.
#define GLES_CHK(call)                                        \
    do                                                        \
    {                                                         \
        call;                                                 \
        CheckGLError("Classes/Vorta/GlesHelper", __LINE__);   \
    } while (0)

namespace
{
GLExtensionFlags s_Flags;
// Not owned. DestroySurface sets it back to null when it destroys the surface registered here.
VortaRenderingSurface* s_MainDisplaySurface = nullptr;

constexpr GLenum kRGBA8 = 0x8058;
constexpr GLenum kRGB565 = 0x8D62;
constexpr GLenum kDepth24Stencil8 = 0x88F0;
constexpr GLenum kDepth24 = 0x81A6;
constexpr GLenum kDepth16 = 0x81A5;
constexpr GLenum kReadFramebufferApple = 0x8CA8;
constexpr GLenum kDrawFramebufferApple = 0x8CA9;

// CreateRenderingTarget and PresentSurface both ask this, so a resolve is tried under the same
// condition that creates the multisample framebuffer. A count of 1 means no multisampling.
bool UsesMultisampling(const VortaRenderingSurface& surface)
{
    return surface.msaaSamples > 1 && s_Flags.multisampling;
}

// The copy program of the lower-resolution blit: a quad over the whole viewport sampling the
// target's texture.
struct BlitProgram
{
    GLuint program = 0;
    GLint positionAttribute = -1;
    GLint textureUniform = -1;
    // Remembers a failed build, so that neither the compilation nor its error log is repeated with
    // every frame. ReleaseLowerResBlitResources resets it and so allows another try.
    bool failed = false;
};
BlitProgram s_Blit;

// Gives 0 on failure, after logging the compiler's message (cut to the 512-byte buffer) and
// deleting the shader, so the caller has nothing to free then.
GLuint CompileShader(GLenum type, const char* source)
{
    GLuint shader = g_GLES.CreateShader(type);
    g_GLES.ShaderSource(shader, 1, &source, nullptr);
    g_GLES.CompileShader(shader);
    GLint compiled = 0;
    g_GLES.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
    {
        char log[512] = {};
        g_GLES.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        VORTA_ERROR("The display blit shader does not compile: %s", log);
        g_GLES.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds the program on first use and keeps it. Both shaders are compiled before either result is
// looked at, so one run logs the errors of both.
bool EnsureBlitProgram()
{
    if (s_Blit.program != 0)
        return true;
    if (s_Blit.failed)
        return false;
    // The positions are already clip coordinates, and the texture coordinates follow from them: -1
    // gives -1 * 0.5 + 0.5 = 0 and 1 gives 1, so the quad shows the whole texture without matrices
    // or a second attribute.
    static const char* const kVertex = "attribute vec2 position;\n"
                                       "varying mediump vec2 uv;\n"
                                       "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
    static const char* const kFragment = "varying mediump vec2 uv;\n"
                                         "uniform sampler2D source;\n"
                                         "void main() { gl_FragColor = texture2D(source, uv); }\n";
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertex);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragment);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0)
    {
        program = g_GLES.CreateProgram();
        g_GLES.AttachShader(program, vertex);
        g_GLES.AttachShader(program, fragment);
        g_GLES.LinkProgram(program);
        GLint linked = 0;
        g_GLES.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0)
        {
            VORTA_ERROR("The display blit program does not link");
            g_GLES.DeleteProgram(program);
            program = 0;
        }
    }
    // A linked program no longer needs its shader objects; GL keeps attached ones until the
    // program goes. This also frees the one shader that compiled when the other did not.
    if (vertex != 0)
        g_GLES.DeleteShader(vertex);
    if (fragment != 0)
        g_GLES.DeleteShader(fragment);
    if (program == 0)
    {
        s_Blit.failed = true;
        return false;
    }
    s_Blit.program = program;
    s_Blit.positionAttribute = g_GLES.GetAttribLocation(program, "position");
    s_Blit.textureUniform = g_GLES.GetUniformLocation(program, "source");
    return true;
}

// Draws the texture over the whole framebuffer, then gives the device back a state it knows
// nothing of (the draw changed program, texture, buffers and fixed state).
void DrawTextureOver(unsigned int texture, unsigned int framebuffer, int width, int height)
{
    GLint viewport[4] = {0, 0, 0, 0};
    // The viewport is the one value put back by hand at the end; for the rest the device is told
    // to forget what it believes is set.
    g_GLES.GetIntegerv(GL_VIEWPORT, viewport);
    GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    GLES_CHK(g_GLES.Viewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height)));
    GLES_CHK(g_GLES.ClearColor(0.0F, 0.0F, 0.0F, 0.0F));
    // A clear obeys the colour mask and the scissor test, so both are opened first; otherwise
    // parts of the last frame could stay visible.
    GLES_CHK(g_GLES.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GLES_CHK(g_GLES.Disable(GL_SCISSOR_TEST));
    GLES_CHK(g_GLES.Clear(GL_COLOR_BUFFER_BIT));
    GLES_CHK(g_GLES.Disable(GL_DEPTH_TEST));
    GLES_CHK(g_GLES.Disable(GL_BLEND));
    GLES_CHK(g_GLES.Disable(GL_CULL_FACE));
    GLES_CHK(g_GLES.Disable(GL_STENCIL_TEST));
    // Without the program the framebuffer has still been cleared, so it shows an empty picture
    // rather than old content.
    if (EnsureBlitProgram())
    {
        static const float kQuad[8] = {-1.0F, -1.0F, 1.0F, -1.0F, -1.0F, 1.0F, 1.0F, 1.0F};
        GLES_CHK(g_GLES.UseProgram(s_Blit.program));
        GLES_CHK(g_GLES.ActiveTexture(GL_TEXTURE0));
        GLES_CHK(g_GLES.BindTexture(GL_TEXTURE_2D, texture));
        GLES_CHK(g_GLES.Uniform1i(s_Blit.textureUniform, 0));
        // With a buffer bound, GL would take the last argument of VertexAttribPointer as an offset
        // into it. Unbinding makes it read kQuad from memory.
        GLES_CHK(g_GLES.BindBuffer(GL_ARRAY_BUFFER, 0));
        GLES_CHK(g_GLES.EnableVertexAttribArray(static_cast<GLuint>(s_Blit.positionAttribute)));
        GLES_CHK(g_GLES.VertexAttribPointer(static_cast<GLuint>(s_Blit.positionAttribute), 2, GL_FLOAT, GL_FALSE, 0, kQuad));
        GLES_CHK(g_GLES.DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        GLES_CHK(g_GLES.DisableVertexAttribArray(static_cast<GLuint>(s_Blit.positionAttribute)));
        GLES_CHK(g_GLES.BindTexture(GL_TEXTURE_2D, 0));
        GLES_CHK(g_GLES.UseProgram(0));
    }
    GLES_CHK(g_GLES.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]));
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
}

// Hidden, not saved, not editable.
constexpr int kBlitHideFlags = 13;

// Instance IDs, not pointers: the objects belong to the object system, which may free them
// (its shutdown) before the host lets them go.
int s_BlitTextureID = 0;
int s_BlitMaterialID = 0;
bool s_BlitShaderMissingLogged = false;

// Looks the material up by its ID on each call and makes a new one when it is gone. While the
// shader is missing, the search is repeated with every call, but the warning is logged once.
Material* BlitCopyMaterial()
{
    if (Material* material = ObjectCast<Material>(Object::FindLoaded(s_BlitMaterialID)))
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    if (shader == nullptr || !shader->IsSupported())
    {
        if (!s_BlitShaderMissingLogged)
            VORTA_WARNING("The display is stretched without the \"Hidden/BlitCopy\" shader: the project has none that runs here");
        s_BlitShaderMissingLogged = true;
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, kBlitHideFlags);
    s_BlitMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The texture object carries an engine texture ID and a size, while the pixels stay in the
// surface's own GL texture. Like the material, it is made again when its ID no longer finds it.
LowerResBlitTexture* BlitTexture()
{
    if (auto* texture = dynamic_cast<LowerResBlitTexture*>(Object::FindLoaded(s_BlitTextureID)))
        return texture;
    LowerResBlitTexture* texture = CreateObjectFromCode<LowerResBlitTexture>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBlitHideFlags);
    s_BlitTextureID = texture->GetInstanceID();
    return texture;
}

// The engine's way: the target's texture through the "Hidden/BlitCopy" material over the whole
// system framebuffer, with the camera manager's window rectangle and the device viewport set
// to it for the draw and put back after. False when the project has no such shader (or there
// is no device), and nothing was drawn.
bool BlitWithEngineShader(VortaRenderingSurface& surface)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    Material* material = BlitCopyMaterial();
    // Without a material no texture is made, so the one null check below covers both.
    LowerResBlitTexture* texture = material != nullptr ? BlitTexture() : nullptr;
    if (texture == nullptr)
        return false;
    // Ties the engine's texture ID to the GL name of the surface's target. It is done at each blit
    // because a re-created target may have another name.
    TextureIdMap::Insert(texture->GetTextureID(), surface.targetColorRT);
    texture->SetSize(static_cast<int>(surface.targetW), static_cast<int>(surface.targetH));

    CameraManager& cameras = GetCameraManager();
    // The window rectangle and the device viewport are kept before the first change. The returns
    // above leave before anything is altered, which lets PresentSurface fall back to
    // DrawTextureOver from an untouched state.
    const Rectf keptWindow = cameras.GetWindowRect();
    int keptViewport[4] = {0, 0, 0, 0};
    device->GetViewport(keptViewport);
    const Rectf window{0.0F, 0.0F, static_cast<float>(surface.systemW), static_cast<float>(surface.systemH)};
    cameras.SetWindowRect(window);
    const RectInt viewport = RoundRectToInt(window);
    // The system framebuffer stands as the device's display framebuffer for the draw.
    surface.blittingToSystem = true;
    GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, surface.systemFB));
    device->SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The scissor is kept and switched off before the clear, which it would otherwise cut to its
    // rectangle. It is set again below only if it was on.
    const bool scissor = device->IsScissorEnabled();
    int keptScissor[4] = {0, 0, 0, 0};
    device->GetScissorRect(keptScissor);
    device->DisableScissor();
    const float transparent[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    device->Clear(kClearColor, transparent, 1.0F, 0);
    // The depth comparison passes whatever the depth buffer holds, so leftover depth can't hide
    // parts of the quad.
    device->SetDepthState(device->CreateDepthState(DepthStateDesc{false, kFuncAlways}));

    const FastPropertyName mainTex("_MainTex");
    material->SetTexture(mainTex, texture);
    {
        DeviceMVPMatricesState matrices(*device);
        LoadFullScreenOrthoMatrix(*device, -1.0F, 100.0F, false);
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
        {
            // A pass that can't be set is left out, and the others are still drawn.
            if (material->SetPass(pass) == nullptr)
                continue;
            device->ImmediateBegin(kImmediateQuads);
            // Position and texture coordinate use the same numbers from 0 to 1, so each corner of
            // the screen samples the same corner of the target, and the GPU stretches what lies
            // between.
            const float corners[4][2] = {{0.0F, 0.0F}, {0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}};
            device->ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
            for (const auto& corner : corners)
            {
                device->ImmediateTexCoordAll(corner[0], corner[1], 0.0F);
                device->ImmediateVertex(corner[0], corner[1], 0.1F);
            }
            device->ImmediateEnd();
        }
        matrices.Restore();
    }
    // The material outlives the frame, so it lets go of the texture here rather than keep pointing
    // at it between blits.
    material->SetTexture(mainTex, nullptr);

    if (scissor)
        device->SetScissorRect(keptScissor[0], keptScissor[1], keptScissor[2], keptScissor[3]);
    cameras.SetWindowRect(keptWindow);
    device->SetViewport(keptViewport[0], keptViewport[1], keptViewport[2], keptViewport[3]);
    // Cleared only after the viewport is back, so the flag covers all the device calls made while
    // the system framebuffer stands in.
    surface.blittingToSystem = false;
    return true;
}

// Null both without a device and with one of another kind; callers have to check.
GfxDeviceGLES20* InstalledDevice()
{
    return dynamic_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
}
} // namespace

// An extension with functions counts only when the driver names it and its entry points were
// loaded too, since the calls go through those pointers unchecked. Packed depth-stencil adds just
// a format, so its name is enough.
void InitGLExtensionFlags()
{
    s_Flags.discard = QueryGLExtension("GL_EXT_discard_framebuffer") && g_GLES.DiscardFramebufferEXT != nullptr;
    s_Flags.multisampling = QueryGLExtension("GL_APPLE_framebuffer_multisample") &&
                            g_GLES.RenderbufferStorageMultisampleAPPLE != nullptr &&
                            g_GLES.ResolveMultisampleFramebufferAPPLE != nullptr;
    s_Flags.packedDepthStencil = QueryGLExtension("GL_OES_packed_depth_stencil");
}

GLExtensionFlags& GetGLExtensionFlags()
{
    return s_Flags;
}

// Makes no GL object: it records the names and size the platform gives. The colour format is also
// settled here, and CreateRenderingTarget uses it for the multisample buffer, so this has to come
// first.
void CreateSystemSurface(VortaRenderingSurface& surface, unsigned int framebuffer, unsigned int colorRenderbuffer,
                         int width, int height, unsigned int colorTexture)
{
    DestroySystemSurface(surface);
    // The platform made its buffer of the asked colour depth where it could (HostDisplay).
    surface.colorFormat = surface.use32bitColor ? kRGBA8 : kRGB565;
    surface.systemFB = framebuffer;
    surface.systemColorRB = colorRenderbuffer;
    surface.systemColorRT = colorTexture;
    surface.systemW = static_cast<unsigned int>(width);
    surface.systemH = static_cast<unsigned int>(height);
    surface.hasSystemSurface = true;
}

// A depth buffer of the surface's own goes along only when no offscreen or multisample framebuffer
// is there to use it. Otherwise it stays until CreateDepthBuffer or DestroySurface deletes it.
void DestroySystemSurface(VortaRenderingSurface& surface)
{
    // The platform owns its framebuffer; only the record goes.
    if (surface.depthRB != 0 && surface.targetFB == 0 && surface.msaaFB == 0)
        DestroyDepthBuffer(surface);
    surface.systemFB = 0;
    surface.systemColorRB = 0;
    surface.systemColorRT = 0;
    surface.hasSystemSurface = false;
}

// Makes up to two framebuffers. With a system size of 2048x1536 and a target of 1024x768 there is
// a texture with targetFB, and with 4 samples also msaaFB, at 1024x768. With equal sizes, no
// multisampling and no texture cache wished, neither is made and drawing goes straight into the
// system framebuffer.
void CreateRenderingTarget(VortaRenderingSurface& surface)
{
    DestroyRenderingTarget(surface);
    GLint previousFramebuffer = 0;
    // The caller's framebuffer binding is kept and put back at the end, as building the target
    // binds others.
    g_GLES.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    const bool sizeDiffers = surface.systemW != surface.targetW || surface.systemH != surface.targetH;
    if (sizeDiffers || surface.useCVTextureCache)
    {
        // No texture cache here: always a plain texture.
        GLES_CHK(g_GLES.GenTextures(1, &surface.targetColorRT));
        GLES_CHK(g_GLES.BindTexture(GL_TEXTURE_2D, surface.targetColorRT));
        // The default minification filter expects mipmaps, which this texture has not, and OpenGL
        // ES 2.0 samples sizes that are not powers of two only with clamped edges. Without these
        // settings the blit could read black. Linear filtering also smooths the stretch.
        GLES_CHK(g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        const GLenum format = surface.use32bitColor ? GL_RGBA : GL_RGB;
        // Sixteen-bit colour packs 5, 6 and 5 bits into one short and has no alpha, so format and
        // type must change together.
        const GLenum type = surface.use32bitColor ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5;
        GLES_CHK(g_GLES.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(surface.targetW),
                                   static_cast<GLsizei>(surface.targetH), 0, format, type, nullptr));
        GLES_CHK(g_GLES.GenFramebuffers(1, &surface.targetFB));
        GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, surface.targetFB));
        GLES_CHK(g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.targetColorRT, 0));
        GLES_CHK(g_GLES.BindTexture(GL_TEXTURE_2D, 0));
    }
    // Independent of the texture above: the samples are resolved into targetFB when there is one,
    // else straight into the system framebuffer.
    if (UsesMultisampling(surface))
    {
        GLES_CHK(g_GLES.GenRenderbuffers(1, &surface.msaaColorRB));
        GLES_CHK(g_GLES.BindRenderbuffer(GL_RENDERBUFFER, surface.msaaColorRB));
        GLES_CHK(g_GLES.GenFramebuffers(1, &surface.msaaFB));
        GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, surface.msaaFB));
        GLES_CHK(g_GLES.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface.msaaSamples, surface.colorFormat,
                                                            static_cast<GLsizei>(surface.targetW),
                                                            static_cast<GLsizei>(surface.targetH)));
        GLES_CHK(g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.msaaColorRB));
    }
    GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer)));
}

// Sets each name to 0 after deleting it, so a second call does nothing and GetRenderingFramebuffer
// falls back to the system framebuffer. The depth buffer is left alone.
void DestroyRenderingTarget(VortaRenderingSurface& surface)
{
    // A texture that came from a texture cache is not deleted by its GL name; just its record is
    // dropped.
    if (surface.targetColorRT != 0 && surface.cvTextureCacheTexture == nullptr)
        GLES_CHK(g_GLES.DeleteTextures(1, &surface.targetColorRT));
    surface.targetColorRT = 0;
    surface.cvTextureCacheTexture = nullptr;
    surface.cvPixelBuffer = nullptr;
    surface.cvTextureCache = nullptr;
    if (surface.targetFB != 0)
        GLES_CHK(g_GLES.DeleteFramebuffers(1, &surface.targetFB));
    surface.targetFB = 0;
    if (surface.msaaColorRB != 0)
        GLES_CHK(g_GLES.DeleteRenderbuffers(1, &surface.msaaColorRB));
    surface.msaaColorRB = 0;
    if (surface.msaaFB != 0)
        GLES_CHK(g_GLES.DeleteFramebuffers(1, &surface.msaaFB));
    surface.msaaFB = 0;
}

// Must follow CreateRenderingTarget, because the depth buffer is attached to the framebuffer made
// there and takes its size and sample count.
void CreateDepthBuffer(VortaRenderingSurface& surface)
{
    DestroyDepthBuffer(surface);
    const bool packed = surface.use24bitDepth && s_Flags.packedDepthStencil;
    // With 24-bit depth wished, packed depth-stencil is taken where the driver has it, else plain
    // 24-bit depth; without the wish it is 16 bits. The format is recorded even when no buffer is
    // made below.
    surface.depthFormat = packed ? kDepth24Stencil8 : (surface.use24bitDepth ? kDepth24 : kDepth16);
    const GLuint framebuffer = GetRenderingFramebuffer(surface);
    if (framebuffer == surface.systemFB)
        return; // the platform's framebuffer brings its own depth
    GLint previousRenderbuffer = 0;
    g_GLES.GetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    GLES_CHK(g_GLES.GenRenderbuffers(1, &surface.depthRB));
    GLES_CHK(g_GLES.BindRenderbuffer(GL_RENDERBUFFER, surface.depthRB));
    // All attachments of a framebuffer need the same sample count, so the depth buffer is
    // multisampled under the same condition as the colour buffer; otherwise the framebuffer would
    // be incomplete.
    if (surface.msaaSamples < 2 || !s_Flags.multisampling)
        GLES_CHK(g_GLES.RenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, static_cast<GLsizei>(surface.targetW),
                                            static_cast<GLsizei>(surface.targetH)));
    else
        GLES_CHK(g_GLES.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface.msaaSamples, surface.depthFormat,
                                                            static_cast<GLsizei>(surface.targetW),
                                                            static_cast<GLsizei>(surface.targetH)));
    // The rendering framebuffer stays bound after this function, unlike the renderbuffer, whose
    // former binding is put back.
    BindRenderingFramebuffer(surface);
    GLES_CHK(g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRB));
    // The packed buffer holds both parts in one renderbuffer, so the same name goes to both
    // attachment points. Without packing no stencil is attached.
    if (packed)
        GLES_CHK(g_GLES.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthRB));
    GLES_CHK(g_GLES.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer)));
}

void DestroyDepthBuffer(VortaRenderingSurface& surface)
{
    if (surface.depthRB != 0)
        GLES_CHK(g_GLES.DeleteRenderbuffers(1, &surface.depthRB));
    surface.depthRB = 0;
}

// Hands the engine the GL objects as its colour and depth surfaces, giving the existing ones to
// the create calls as well. Without a GLES20 device nothing changes.
void CreateSurfaceBuffers(VortaRenderingSurface& surface)
{
    GfxDeviceGLES20* device = InstalledDevice();
    if (device == nullptr)
        return;
    const int width = static_cast<int>(surface.targetW);
    const int height = static_cast<int>(surface.targetH);
    GLuint colorTexture = 0;
    GLuint colorRenderbuffer = 0;
    // Follows the order of GetRenderingFramebuffer, so the engine's colour surface stands for the
    // attachment that is really drawn into. One of the two names stays 0, which tells texture from
    // renderbuffer.
    if (surface.msaaFB != 0)
        colorRenderbuffer = surface.msaaColorRB;
    else if (surface.targetFB != 0)
        colorTexture = surface.targetColorRT;
    else if (surface.systemColorRT != 0)
        colorTexture = surface.systemColorRT;
    else
        colorRenderbuffer = surface.systemColorRB;
    surface.vortaColorBuffer = CreateExternalColorSurfaceGLES20(*device, surface.vortaColorBuffer, colorTexture,
                                                                colorRenderbuffer, width, height, surface.use32bitColor);
    // Straight into the system framebuffer, the depth is the one made with it.
    const GLuint depthRenderbuffer = surface.depthRB != 0 || surface.targetFB != 0 || surface.msaaFB != 0
                                         ? surface.depthRB
                                         : surface.systemDepthRB;
    surface.vortaDepthBuffer = CreateExternalDepthSurfaceGLES20(*device, surface.vortaDepthBuffer, 0, depthRenderbuffer,
                                                                width, height, surface.use24bitDepth);
}

void DestroySurfaceBuffers(VortaRenderingSurface& surface)
{
    DestroyExternalSurfaceGLES20(surface.vortaColorBuffer);
    DestroyExternalSurfaceGLES20(surface.vortaDepthBuffer);
    surface.vortaColorBuffer = nullptr;
    surface.vortaDepthBuffer = nullptr;
}

unsigned int GetRenderingFramebuffer(const VortaRenderingSurface& surface)
{
    // The multisample framebuffer comes first: when both exist, drawing goes there and targetFB
    // only receives the resolved picture.
    if (surface.msaaFB != 0)
        return surface.msaaFB;
    if (surface.targetFB != 0)
        return surface.targetFB;
    return surface.systemFB;
}

void BindRenderingFramebuffer(const VortaRenderingSurface& surface)
{
    GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, GetRenderingFramebuffer(surface)));
}

// Gives true when something was rebuilt, false when the surface already matched. For example, a
// change of renderW from 1024 to 512 alone keeps the system record and renews target, depth and
// engine buffers; a change of depth alone keeps the target too.
bool RecreateSurface(VortaRenderingSurface& surface, const RenderingSurfaceParams& params, unsigned int systemFB,
                     unsigned int systemColorRB, int systemW, int systemH, unsigned int systemColorRT)
{
    const unsigned int newSystemW = static_cast<unsigned int>(systemW);
    const unsigned int newSystemH = static_cast<unsigned int>(systemH);
    // A render size of 0 or less means the system's; width and height are decided separately.
    const unsigned int newTargetW = params.renderW > 0 ? static_cast<unsigned int>(params.renderW) : newSystemW;
    const unsigned int newTargetH = params.renderH > 0 ? static_cast<unsigned int>(params.renderH) : newSystemH;
    // Without the extension 0 is stored whatever was asked, so the surface never claims samples it
    // can't have.
    const int newSamples = s_Flags.multisampling ? params.msaaSampleCount : 0;

    // The comparisons must come before the fields are overwritten below, or no change would be
    // seen.
    const bool systemSizeChanged = newSystemW != surface.systemW || newSystemH != surface.systemH;
    const bool systemChanged = systemFB != surface.systemFB || systemColorRB != surface.systemColorRB ||
                               systemColorRT != surface.systemColorRT;
    const bool renderSizeChanged = newTargetW != surface.targetW || newTargetH != surface.targetH;
    const bool samplesChanged = s_Flags.multisampling && newSamples != surface.msaaSamples;
    const bool colorChanged = params.use32bitColor != surface.use32bitColor;
    const bool depthChanged = params.use24bitDepth != surface.use24bitDepth;
    const bool cacheChanged = params.useCVTextureCache != surface.useCVTextureCache;
    const bool systemMissing = !surface.hasSystemSurface;

    surface.use32bitColor = params.use32bitColor;
    surface.use24bitDepth = params.use24bitDepth;
    surface.useCVTextureCache = params.useCVTextureCache;
    surface.targetW = newTargetW;
    surface.targetH = newTargetH;
    surface.msaaSamples = newSamples;

    // Each stage takes in the one before it, because a later object depends on the earlier ones: a
    // new system framebuffer forces a new target, and a new target a new depth buffer.
    const bool rebuildSystem = systemSizeChanged || systemChanged || colorChanged || systemMissing;
    const bool rebuildTarget = rebuildSystem || renderSizeChanged || samplesChanged || cacheChanged;
    const bool rebuildDepth = rebuildTarget || depthChanged;
    if (rebuildSystem)
        CreateSystemSurface(surface, systemFB, systemColorRB, systemW, systemH, systemColorRT);
    if (rebuildTarget)
        CreateRenderingTarget(surface);
    if (rebuildDepth)
        CreateDepthBuffer(surface);
    if (!rebuildSystem && !rebuildTarget && !rebuildDepth)
        return false;
    CreateSurfaceBuffers(surface);
    return true;
}

// The engine's surfaces go before the GL objects they refer to. The final assignment also returns
// the settings, such as allowScreenshot, to their defaults, so a surface used again must be set up
// anew.
void DestroySurface(VortaRenderingSurface& surface)
{
    DestroySurfaceBuffers(surface);
    DestroyDepthBuffer(surface);
    DestroyRenderingTarget(surface);
    DestroySystemSurface(surface);
    if (s_MainDisplaySurface == &surface)
        s_MainDisplaySurface = nullptr;
    surface = VortaRenderingSurface();
}

void PresentSurface(VortaRenderingSurface& surface, void (*captureScreenshot)(void* userData), void* userData)
{
    // Where the finished picture lies once samples are resolved: the offscreen target, or the
    // system framebuffer when there is none.
    const GLuint resolved = surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
    if (UsesMultisampling(surface))
    {
        GLES_CHK(g_GLES.BindFramebuffer(kReadFramebufferApple, surface.msaaFB));
        GLES_CHK(g_GLES.BindFramebuffer(kDrawFramebufferApple, resolved));
        GLES_CHK(g_GLES.ResolveMultisampleFramebufferAPPLE());
    }
    // Taken after the resolve, since multisampled pixels can't be read directly, and before the
    // blit, so an offscreen frame is captured at its rendering size.
    if (surface.allowScreenshot && captureScreenshot != nullptr)
    {
        GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, resolved));
        captureScreenshot(userData);
    }
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnFrameResolved();
    // Without an offscreen texture the picture is already in the system framebuffer and needs no
    // copy.
    if (surface.targetColorRT != 0 && !BlitWithEngineShader(surface))
    {
        // A project without the copy shader still gets its frame shown.
        DrawTextureOver(surface.targetColorRT, surface.systemFB, static_cast<int>(surface.systemW),
                        static_cast<int>(surface.systemH));
    }
    // Discarding tells the driver that these contents are not needed again, which spares a
    // tile-based GPU from writing them to memory. It has to wait until the resolve and the blit
    // have read them.
    if (s_Flags.discard)
    {
        const GLenum attachments[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface.msaaFB != 0)
        {
            GLES_CHK(g_GLES.BindFramebuffer(kReadFramebufferApple, surface.msaaFB));
            GLES_CHK(g_GLES.DiscardFramebufferEXT(kReadFramebufferApple, 3, attachments));
        }
        if (surface.targetFB != 0)
        {
            GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, surface.targetFB));
            GLES_CHK(g_GLES.DiscardFramebufferEXT(GL_FRAMEBUFFER, 3, attachments));
        }
        // Here only depth and stencil are dropped; the colour is the frame about to be shown.
        GLES_CHK(g_GLES.BindFramebuffer(GL_FRAMEBUFFER, surface.systemFB));
        // Framebuffer 0 names its buffers, not attachment points.
        const GLenum systemAttachments[2] = {surface.systemFB == 0 ? static_cast<GLenum>(GL_DEPTH_EXT) : GL_DEPTH_ATTACHMENT,
                                             surface.systemFB == 0 ? static_cast<GLenum>(GL_STENCIL_EXT) : GL_STENCIL_ATTACHMENT};
        GLES_CHK(g_GLES.DiscardFramebufferEXT(GL_FRAMEBUFFER, 2, systemAttachments));
    }
    // The platform shows the system framebuffer; the engine goes on with the rendering one.
    BindRenderingFramebuffer(surface);
}

bool MainDisplayUsesMSAA()
{
    return s_MainDisplaySurface != nullptr && s_MainDisplaySurface->msaaSamples >= 2 && s_Flags.multisampling;
}

RenderColorSurface* GetMainDisplayColorBuffer()
{
    return s_MainDisplaySurface != nullptr ? s_MainDisplaySurface->vortaColorBuffer : nullptr;
}

void SetMainDisplaySurface(VortaRenderingSurface* surface)
{
    s_MainDisplaySurface = surface;
}

VortaRenderingSurface* GetMainDisplaySurface()
{
    return s_MainDisplaySurface;
}

// No texture cache exists in this implementation, so the functions around it give null, 0 or
// nothing, and a surface that asks for the cache gets a plain texture from CreateRenderingTarget.
bool CVTextureCacheAvailable()
{
    return false;
}

void* CreateCVTextureCache()
{
    return nullptr;
}

void FlushCVTextureCache(void* /*cache*/)
{
}

unsigned int GetCVTextureName(void* /*texture*/)
{
    return 0;
}

void DrawTextureOverFramebuffer(unsigned int texture, unsigned int framebuffer, int width, int height)
{
    DrawTextureOver(texture, framebuffer, width, height);
}

// Copes with objects that the object system has already freed: their IDs then find nothing and are
// just reset. The next blit builds what it needs again.
void ReleaseLowerResBlitResources()
{
    if (s_Blit.program != 0)
        GLES_CHK(g_GLES.DeleteProgram(s_Blit.program));
    s_Blit = BlitProgram();
    if (Object* material = Object::FindLoaded(s_BlitMaterialID))
        DestroyObjectNow(material);
    if (auto* texture = dynamic_cast<LowerResBlitTexture*>(Object::FindLoaded(s_BlitTextureID)))
    {
        // The GL name is the surface's, never the texture's own.
        TextureIdMap::Erase(texture->GetTextureID());
        DestroyObjectNow(texture);
    }
    s_BlitMaterialID = 0;
    s_BlitTextureID = 0;
    s_BlitShaderMissingLogged = false;
}

// Unlike BlitTexture it creates nothing, so it gives null until the engine's blit has made the
// texture and again after the release.
LowerResBlitTexture* GetLowerResBlitTexture()
{
    return dynamic_cast<LowerResBlitTexture*>(Object::FindLoaded(s_BlitTextureID));
}

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label, int mode) : Texture(label, mode)
{
}

// Only records numbers, no GL storage. A width of 1024 gives a texel width of 1/1024, about
// 0.00098; a size of 0 gives 1 instead of a division by zero.
void LowerResBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_TexelSize[0] = width > 0 ? 1.0F / static_cast<float>(width) : 1.0F;
    m_TexelSize[1] = height > 0 ? 1.0F / static_cast<float>(height) : 1.0F;
}
