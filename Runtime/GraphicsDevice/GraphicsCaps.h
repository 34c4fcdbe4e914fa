#pragma once

#include <cstdint>
#include <string>

constexpr int kTextureFormatCount = 38;
constexpr int kRenderTextureFormatCount = 21;

// Render-texture format numbers.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
};

// What the graphics device can do. Holds the defaults below from program start until the
// device is created, then what the driver offers; read everywhere, written only by device
// creation.
struct DeviceCapabilities
{
    DeviceCapabilities();

    std::string rendererName;
    std::string vendorName;
    std::string driverVersion;
    // The version text reported to scripts.
    std::string deviceVersion;
    std::string driverLibrary;
    int32_t vendorId = 0;
    int32_t deviceId = 0;
    int32_t shaderLevel = 20;
    float videoMemoryMB = 16.0f;
    int32_t maxLights = 8;
    int32_t maxAnisotropy = 1;
    int32_t maxTextureUnits = 8;
    int32_t maxTexCoords = 1;
    int32_t maxTextureImageUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubemapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxRenderTargets = 1;
    bool hasAnisotropicFiltering = false;
    bool hasMipLodBias = false;
    bool hasMaxMipLevel = false;
    // Passes without GPU programs are usable: the device emulates them.
    bool hasFixedFunction = true;
    bool hasMultisampling = false;
    bool hasMultisampledRenderTextures = false;
    bool hasBlendSquare = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool compressesLoadedImages = false;
    bool hasRenderTextureMipmaps = false;
    // Indexed by texture format number.
    bool textureFormatSupported[kTextureFormatCount] = {};
    // Indexed by RenderTextureFormat.
    bool renderTextureFormatSupported[kRenderTextureFormatCount] = {};
    bool has3DTextures = false;
    // 0 none, 1 restricted (no mipmaps, clamp only), 2 full.
    int32_t npotSupport = 0;
    int32_t npotRenderTextureSupport = 0;
    bool hasSRGB = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasRenderTextures = false;
    bool hasRenderToCubemap = false;
    bool hasVolumeRenderTextures = false;
    bool hasStencil = false;
    bool hasPackedDepthStencilTexture = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasShadowSamplers = false;
    bool collectsShadowsInScreenSpace = true;
    // Tile-based GPUs: targets are cleared on bind instead of having their contents restored.
    bool clearsTargetsOnBind = false;
    bool hasTwoSidedStencil = false;
    bool forwardLoopOption = true;
    bool hasHalfFloatVertices = false;
    bool swapsVertexColorChannels = false;
    bool clearsFontTexturesOnCPU = false;
    bool hasGrabPass = true;
    bool hasPrePassRendering = false;
    bool qualityOption = false;
    bool cubemapRenderOption = false;
    bool renderTextureOption = false;
    bool dynamicBatchingOption = false;
    bool cubeRenderTexturesWithoutMips = false;
    bool volumeRenderTexturesWithoutMips = false;
    bool shadowOption = false;
    bool directionalShadowOption = false;
    int32_t maxVertexAttributes = 16;
    int32_t maxVaryingVectors = 0;
    int32_t maxSamples = 0;
    bool hasGLSL = false;
    bool usesBufferedDynamicVBO = false;
    bool skipsNearZeroAlphaTest = false;
    // Dynamic geometry is drawn from client memory.
    bool preferClientArrays = false;
    bool hasClientIndexArrays = false;
    bool cachesProgramBinaries = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasAppleMultisampling = false;
    bool hasImgMultisampling = false;
    bool needsFullColorMaskWithBlending = false;
    bool usesHighPrecisionFragments = false;
    bool flushesAfterTextureUpload = false;
    bool hasNonlinearDepth = false;
    bool hasDrawBuffers = false;
    bool hasNativeAlphaTest = false;
};

using GraphicsCaps = DeviceCapabilities;

// The one capability record of the process.
extern DeviceCapabilities g_DeviceCaps;

inline DeviceCapabilities& GetGraphicsCaps()
{
    return g_DeviceCaps;
}
