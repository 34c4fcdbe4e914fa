/*
 * Fills a DeviceCapabilities record for an OpenGL ES 2.0 context from the driver's strings,
 * limits, extension list and a few trial framebuffers. InitGLES20Caps drives the work: it links
 * the core functions, reads the strings, loads the extension functions and only then derives the
 * flags. The extension list is kept in a static string, so QueryGLExtension answers from the last
 * refresh, not from the driver. Overrides of the renderer name or the extension list replace the
 * driver's answer from the next read on. FinishDeviceCapabilities then works on a record that is
 * already filled.
 */
#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"

#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
std::string s_Extensions;
// A separate flag, because an empty string is a valid override and differs from having none.
bool s_HaveRendererOverride = false;
std::string s_RendererOverride;
bool s_HaveExtensionsOverride = false;
std::string s_ExtensionsOverride;

std::string GLString(GLenum name)
{
    const GLubyte* text = g_GLES.GetString(name);
    // GetString gives null on an error, and a std::string cannot be built from null.
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string("<unknown>");
}

int GetGLInteger(GLenum name, int preset)
{
    // GL writes nothing when it rejects the name, so the preset is then the result.
    GLint value = preset;
    g_GLES.GetIntegerv(name, &value);
    return value;
}

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}
} // namespace

bool FindExtensionWord(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || name[0] == '\0' || strchr(name, ' ') != nullptr)
        return false;
    const size_t length = strlen(name);
    // Only whole words count: in "GL_OES_texture_float_linear GL_OES_texture_float", a search for
    // the second name first hits the start of the first, finds '_' after it and goes on. Stepping
    // a full name length loses no match, since a word starts after a blank and the name contains
    // none.
    for (const char* hit = strstr(extensions, name); hit != nullptr; hit = strstr(hit + length, name))
    {
        const bool startsWord = hit == extensions || hit[-1] == ' ';
        const bool endsWord = hit[length] == '\0' || hit[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool RefreshGLExtensionString()
{
    // The override is answered without touching GL, so this branch needs no context.
    if (s_HaveExtensionsOverride)
    {
        s_Extensions = s_ExtensionsOverride;
        return true;
    }
    const GLubyte* extensions = g_GLES.GetString != nullptr ? g_GLES.GetString(GL_EXTENSIONS) : nullptr;
    if (extensions == nullptr)
    {
        // An emptied list makes later queries answer false instead of repeating the extensions of
        // an earlier read.
        s_Extensions.clear();
        return false;
    }
    s_Extensions = reinterpret_cast<const char*>(extensions);
    return true;
}

const std::string& GetGLExtensionString()
{
    return s_Extensions;
}

bool QueryGLExtension(const char* name)
{
    return FindExtensionWord(s_Extensions.c_str(), name);
}

void SetGLRendererNameOverride(const char* name)
{
    s_HaveRendererOverride = name != nullptr;
    s_RendererOverride = name != nullptr ? name : "";
}

void SetGLExtensionStringOverride(const char* extensions)
{
    // Null returns to the driver's own list, while an empty string hides every extension.
    s_HaveExtensionsOverride = extensions != nullptr;
    s_ExtensionsOverride = extensions != nullptr ? extensions : "";
}

// Takes a quarter of the physical memory after rounding it up to a power of two: 900 becomes 1024
// and gives 256, while 1 gives 0 by integer division. The loop ends for any int, because 2 to the
// power 31 still fits in uint32_t.
float EstimateVideoMemoryMB(int physicalMemoryMB)
{
    if (physicalMemoryMB <= 0)
        return 0.0f;
    uint32_t rounded = 1;
    while (rounded < static_cast<uint32_t>(physicalMemoryMB))
        rounded <<= 1;
    return static_cast<float>(rounded / 4);
}

// Steps over "OpenGL", "ES" and a version number and returns what follows: "OpenGL ES 2.0 build
// 1.9" gives "build 1.9". A string that ends with the number or starts differently gives "n/a".
// The first two words are compared by prefix, so "ES-CM" passes as "ES". The pointer must not be
// null.
std::string ParseDriverLibrary(const char* version)
{
    const char* const kPrefixes[2] = {"OpenGL", "ES"};
    const char* word = version;
    for (int index = 0; index < 3; ++index)
    {
        const bool accepted = index < 2 ? strncmp(word, kPrefixes[index], strlen(kPrefixes[index])) == 0
                                        : (*word >= '0' && *word <= '9');
        if (!accepted)
            return "n/a";
        const char* blank = strchr(word, ' ');
        if (blank == nullptr)
            return "n/a";
        word = blank + 1;
    }
    return word;
}

void ReadGLInfoStrings(DeviceCapabilities& caps, int physicalMemoryMB)
{
    caps.vendorId = 0;
    caps.deviceId = 0;
    // InitGLES20Caps searches this name for GPU families, so an override also switches the
    // capabilities that depend on them.
    caps.rendererName = s_HaveRendererOverride ? s_RendererOverride : GLString(GL_RENDERER);
    caps.vendorName = GLString(GL_VENDOR);
    caps.driverVersion = GLString(GL_VERSION);
    caps.driverLibrary = ParseDriverLibrary(caps.driverVersion.c_str());
    caps.deviceVersion = caps.driverVersion;
    PrintConsole("Renderer: %s\n", caps.rendererName.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorName.c_str());
    PrintConsole("Version:  %s\n", caps.driverVersion.c_str());
    // Fills the list that the capability queries read, so it has to come before the first of them.
    if (RefreshGLExtensionString())
        PrintConsoleInLines(s_Extensions.c_str(), -1);
    else
        PrintConsole("glGetString(GL_EXTENSIONS) - failure");
    caps.videoMemoryMB = EstimateVideoMemoryMB(physicalMemoryMB);
}

// Tries a format by attaching a small texture of it and asking whether the framebuffer is
// complete. The caller must have its own framebuffer bound, with any other attachment 8x8 too,
// because ES 2.0 requires attachments of equal size. Texture 0 is left bound on the active unit.
bool ProbeRenderTargetFormat(GLenum internalFormat, GLenum format, GLenum type)
{
    GLuint texture = 0;
    g_GLES.GenTextures(1, &texture);
    g_GLES.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and this texture has only level 0.
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_GLES.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 8, 8, 0, format, type, nullptr);
    g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = g_GLES.CheckFramebufferStatus(GL_FRAMEBUFFER);
    g_GLES.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g_GLES.BindTexture(GL_TEXTURE_2D, 0);
    g_GLES.DeleteTextures(1, &texture);
    // A refused format leaves a GL error behind; it is the answer, not a fault.
    while (g_GLES.GetError() != GL_NO_ERROR)
    {
    }
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void InitGLES20Caps(DeviceCapabilities& caps, GLProcLookup lookup, void* userData, int physicalMemoryMB)
{
    // The defaults set by this reset also serve below as presets for limits that the driver does
    // not answer.
    caps = DeviceCapabilities();
    // The reads that follow go through g_GLES, so its core functions have to be linked first.
    LinkGLESCoreFunctions();
    ReadGLInfoStrings(caps, physicalMemoryMB);
    LoadGLESExtensionFunctions(lookup, userData);
    const GLESFunctions& gl = g_GLES;

    caps.shaderLevel = 30;
    caps.maxLights = 4;

    caps.hasAnisotropicFiltering = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
    // The driver knows this name only with the extension, so it is not asked otherwise.
    caps.maxAnisotropy = caps.hasAnisotropicFiltering ? GetGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;

    // At most 8 units are used even if the driver has more: a reported 32 becomes 8.
    const int units = std::clamp(GetGLInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8), 1, 8);
    caps.maxTextureUnits = units;
    caps.maxTexCoords = units;
    caps.maxTextureImageUnits = units;

    caps.maxTextureSize = GetGLInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubemapSize = GetGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubemapSize);
    caps.maxRenderTextureSize = GetGLInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);

    caps.hasMipLodBias = QueryGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMaxMipLevel = QueryGLExtension("GL_APPLE_texture_max_level");
    caps.hasAppleMultisampling = QueryGLExtension("GL_APPLE_framebuffer_multisample");
    // A listed extension counts only if its functions were found as well; alpha test, buffer
    // mapping, discard and draw buffers below follow the same rule.
    caps.hasImgMultisampling = QueryGLExtension("GL_IMG_multisampled_render_to_texture") &&
                               gl.RenderbufferStorageMultisampleIMG != nullptr &&
                               gl.FramebufferTexture2DMultisampleIMG != nullptr;
    caps.hasMultisampledRenderTextures = caps.hasImgMultisampling;
    caps.hasMultisampling = caps.hasAppleMultisampling || caps.hasImgMultisampling;
    caps.hasBlendSquare = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = QueryGLExtension("GL_EXT_blend_minmax");
    caps.hasBlendLogicOps = false;
    caps.hasRenderTextureMipmaps = true;
    caps.hasInstancing = false;
    caps.has3DTextures = false;

    caps.npotSupport =
        QueryGLExtension("GL_OES_texture_npot") || QueryGLExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.hasRenderTextures = true;
    caps.hasRenderToCubemap = true;
    caps.collectsShadowsInScreenSpace = false;
    caps.forwardLoopOption = false;

    bool* formats = caps.textureFormatSupported;
    formats[37] = QueryGLExtension("GL_APPLE_texture_format_BGRA8888") ||
                  QueryGLExtension("GL_EXT_texture_format_BGRA8888");
    formats[8] = false;
    formats[5] = false;
    formats[9] = false;
    const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
    // The full S3TC extension turns on all three formats; without it each one depends on a
    // narrower extension of its own.
    formats[10] = s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1");
    formats[11] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    formats[12] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    for (int format = 14; format <= 29; ++format)
        formats[format] = false;
    const bool pvrtc = QueryGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int format = 30; format <= 33; ++format)
        formats[format] = pvrtc;
    formats[34] = QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc = QueryGLExtension("GL_AMD_compressed_ATC_texture") ||
                     QueryGLExtension("GL_ATI_texture_compression_atitc");
    formats[35] = atc;
    formats[36] = atc;

    bool* targets = caps.renderTextureFormatSupported;
    const bool halfFloat =
        QueryGLExtension("GL_EXT_color_buffer_half_float") && QueryGLExtension("GL_OES_texture_half_float");
    const bool rg = QueryGLExtension("GL_EXT_texture_rg");
    const bool floatTextures = QueryGLExtension("GL_OES_texture_float");
    targets[kRTFormatARGB32] = true;
    targets[kRTFormatARGBHalf] = halfFloat;
    targets[kRTFormatR8] = rg;
    targets[kRTFormatRGHalf] = halfFloat && rg;
    targets[kRTFormatRHalf] = halfFloat && rg;
    targets[kRTFormatDefault] = true;
    targets[kRTFormatDefaultHDR] = true;
    {
        // The probes need their own framebuffer and renderbuffer. The bindings in use are saved
        // rather than assumed to be 0, since some platforms draw to a nonzero framebuffer.
        const GLint savedFramebuffer = GetGLInteger(GL_FRAMEBUFFER_BINDING, 0);
        const GLint savedRenderbuffer = GetGLInteger(GL_RENDERBUFFER_BINDING, 0);
        GLuint framebuffer = 0;
        GLuint depth = 0;
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        // Matches the 8x8 probe texture. A format that passes has therefore been accepted together
        // with a 16-bit depth attachment.
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        targets[kRTFormatRGB565] = ProbeRenderTargetFormat(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        targets[kRTFormatARGB4444] = ProbeRenderTargetFormat(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        targets[kRTFormatARGB1555] = ProbeRenderTargetFormat(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
        // Without float textures, or without GL_EXT_texture_rg for the one- and two-channel
        // formats, the entries keep the value from the reset.
        if (floatTextures)
        {
            targets[kRTFormatARGBFloat] = ProbeRenderTargetFormat(GL_RGBA, GL_RGBA, GL_FLOAT);
            if (rg)
            {
                targets[kRTFormatRFloat] = ProbeRenderTargetFormat(GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
                targets[kRTFormatRGFloat] = ProbeRenderTargetFormat(GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
            }
        }
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        // Restored before the deletes, because deleting an object that is still bound would set
        // its binding to 0.
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
        gl.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(savedRenderbuffer));
        gl.DeleteFramebuffers(1, &framebuffer);
        gl.DeleteRenderbuffers(1, &depth);
    }

    // A case-sensitive search anywhere in the name, so "Adreno (TM) 330" matches.
    const bool powerVR = Contains(caps.rendererName, "PowerVR");
    const bool mali = Contains(caps.rendererName, "Mali");
    const bool adreno = Contains(caps.rendererName, "Adreno");

    const bool packedDepthStencil = QueryGLExtension("GL_OES_packed_depth_stencil");
    caps.hasStencil = packedDepthStencil;
    caps.hasTwoSidedStencil = packedDepthStencil;
    caps.hasPackedDepthStencilTexture = packedDepthStencil;
    // On Adreno the packed texture also depends on the cube map extension. This must come before
    // hasStencilInDepthTexture is set, which reads the flag.
    if (adreno && !QueryGLExtension("GL_OES_depth_texture_cube_map"))
        caps.hasPackedDepthStencilTexture = false;
    caps.hasNativeDepthTexture = QueryGLExtension("GL_OES_depth_texture") || QueryGLExtension("GL_GOOGLE_depth_texture");
    caps.hasStencilInDepthTexture = caps.hasPackedDepthStencilTexture && caps.hasNativeDepthTexture;
    caps.hasShadowSamplers = QueryGLExtension("GL_EXT_shadow_samplers");
    targets[kRTFormatA2R10G10B10] = false;
    targets[10] = false;
    targets[kRTFormatDepth] = caps.hasNativeDepthTexture;
    targets[kRTFormatShadowMap] = caps.hasShadowSamplers;

    caps.hasHalfFloatVertices = QueryGLExtension("GL_OES_vertex_half_float");
    caps.swapsVertexColorChannels = false;
    caps.hasSRGB = QueryGLExtension("GL_EXT_sRGB") && QueryGLExtension("GL_NV_sRGB_formats");
    caps.qualityOption = true;
    caps.hasGLSL = true;
    // Only a preset: the GL_MAX_VERTEX_ATTRIBS query near the end replaces it when the driver
    // answers.
    caps.maxVertexAttributes = 16;
    caps.hasNonlinearDepth = QueryGLExtension("GL_NV_depth_nonlinear");
    caps.hasNativeAlphaTest = QueryGLExtension("GL_QCOM_alpha_test") && gl.AlphaFuncQCOM != nullptr;
    caps.hasMapBuffer =
        QueryGLExtension("GL_OES_mapbuffer") && gl.MapBufferOES != nullptr && gl.UnmapBufferOES != nullptr;
    // A mapped range is also released through UnmapBufferOES, so that function is required here
    // too.
    caps.hasMapBufferRange = QueryGLExtension("GL_EXT_map_buffer_range") && gl.MapBufferRangeEXT != nullptr &&
                             gl.UnmapBufferOES != nullptr;
    caps.cachesProgramBinaries = false;
    caps.hasDrawBuffers = QueryGLExtension("GL_NV_draw_buffers") && QueryGLExtension("GL_NV_fbo_color_attachments") &&
                          gl.DrawBuffersNV != nullptr;
    // The limit is asked for only when drawing to several buffers works, and a reported 8 becomes
    // 4.
    caps.maxRenderTargets = caps.hasDrawBuffers ? std::clamp(GetGLInteger(GL_MAX_DRAW_BUFFERS_NV, 1), 1, 4) : 1;

    // The device generation that needs the full colour mask with blending does not exist here.
    caps.needsFullColorMaskWithBlending = false;

    caps.skipsNearZeroAlphaTest = adreno || powerVR;
    caps.usesBufferedDynamicVBO = false;
    caps.hasDiscardFramebuffer = QueryGLExtension("GL_EXT_discard_framebuffer") && gl.DiscardFramebufferEXT != nullptr;
    caps.hasHalfFloatLinearFilter = QueryGLExtension("GL_OES_texture_half_float_linear");
    caps.preferClientArrays = mali || adreno || powerVR;
    caps.hasClientIndexArrays = true;
    caps.flushesAfterTextureUpload = adreno;
    caps.clearsTargetsOnBind = mali || adreno || powerVR;
    caps.usesHighPrecisionFragments = adreno;

    caps.maxVertexAttributes = GetGLInteger(GL_MAX_VERTEX_ATTRIBS, caps.maxVertexAttributes);
    caps.maxVaryingVectors = GetGLInteger(GL_MAX_VARYING_VECTORS, caps.maxVaryingVectors);
    // If both multisampling extensions are present, the IMG limit is read second and replaces the
    // Apple one.
    if (caps.hasAppleMultisampling)
        caps.maxSamples = GetGLInteger(GL_MAX_SAMPLES_APPLE, caps.maxSamples);
    if (caps.hasImgMultisampling)
        caps.maxSamples = GetGLInteger(GL_MAX_SAMPLES_IMG, caps.maxSamples);
    // Rejected queries may have left errors behind, which would otherwise turn up at a later,
    // unrelated GetError.
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
}

// Reads flags that InitGLES20Caps sets, so it has to run after it. On the memory test 449 fails
// and 450 passes, while 0 passes without being compared with the limit.
void FinishDeviceCapabilities(DeviceCapabilities& caps, int physicalMemoryMB)
{
    caps.hasPrePassRendering = caps.shaderLevel >= 30 && caps.hasRenderTextures &&
                               caps.renderTextureFormatSupported[kRTFormatDepth] &&
                               caps.hasPackedDepthStencilTexture && caps.hasTwoSidedStencil &&
                               (physicalMemoryMB == 0 || physicalMemoryMB > 449);
}
