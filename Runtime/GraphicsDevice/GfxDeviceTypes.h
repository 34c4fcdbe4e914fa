#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>

// The integer that names a texture to the device (see GfxDevice::CreateTextureID).
using TextureID = int32_t;

// The word passed with a world matrix: bits 0-1 the normalisation kind (0 none, 1 uniform
// scale, 2 non-uniform scale), bit 2 an odd negative scale (front faces flipped).
using TransformType = uint32_t;
constexpr TransformType kTransformNormalizationMask = 3;
constexpr TransformType kTransformOddNegativeScale = 4;

enum BlendFactor
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendFactorCount
};

// 5 to 20 are logic operations, which no device here offers.
enum BlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpLogicalFirst = 5,
    kBlendOpLogicalLast = 20,
    kBlendOpCount
};

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
    kCullCount
};

enum ColorWriteMask
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15
};

enum ClearFlags
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7
};

enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1
};

enum TexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
    kTexGenCount
};

// Render surface flags (from the render texture).
enum RenderSurfaceFlags
{
    kSurfaceCreateMipmap = 2,
    kSurfaceCreateSRGB = 4,
    kSurfaceCreateShadowmap = 8,
    kSurfaceCreateAutoGenMips = 0x80
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};

// The state descriptions are compared field by field (StateKey below): a copied record need not
// keep its padding bytes, so they take no part.
struct BlendStateDesc
{
    int32_t srcBlend;
    int32_t dstBlend;
    int32_t srcBlendAlpha;
    int32_t dstBlendAlpha;
    int32_t blendOp;
    int32_t blendOpAlpha;
    int32_t renderTargetWriteMask;
    int32_t alphaTest;
    // Carried and compared; no device here applies it.
    bool alphaToMask;
};

struct DepthStateDesc
{
    bool depthWrite;
    int32_t depthFunc;
};

struct StencilStateDesc
{
    bool stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    int32_t stencilFuncFront;
    int32_t stencilPassOpFront;
    int32_t stencilFailOpFront;
    int32_t stencilZFailOpFront;
    int32_t stencilFuncBack;
    int32_t stencilPassOpBack;
    int32_t stencilFailOpBack;
    int32_t stencilZFailOpBack;
};

struct RasterStateDesc
{
    int32_t cullMode;
    // In depth units.
    int32_t depthBias;
    float slopeScaledDepthBias;
};

inline auto StateKey(const BlendStateDesc& d)
{
    return std::tuple(d.srcBlend, d.dstBlend, d.srcBlendAlpha, d.dstBlendAlpha, d.blendOp, d.blendOpAlpha,
                      d.renderTargetWriteMask, d.alphaTest, d.alphaToMask);
}
inline auto StateKey(const DepthStateDesc& d)
{
    return std::tuple(d.depthWrite, d.depthFunc);
}
inline auto StateKey(const StencilStateDesc& d)
{
    return std::tuple(d.stencilEnable, d.readMask, d.writeMask, d.stencilFuncFront, d.stencilPassOpFront,
                      d.stencilFailOpFront, d.stencilZFailOpFront, d.stencilFuncBack, d.stencilPassOpBack,
                      d.stencilFailOpBack, d.stencilZFailOpBack);
}
// Float bits, so that -0 and 0 (or two NaNs) are told apart as the bytes would be.
inline auto StateKey(const RasterStateDesc& d)
{
    uint32_t slopeBits;
    static_assert(sizeof(slopeBits) == sizeof(d.slopeScaledDepthBias));
    std::memcpy(&slopeBits, &d.slopeScaledDepthBias, sizeof(slopeBits));
    return std::tuple(d.cullMode, d.depthBias, slopeBits);
}

// The shared state objects the device hands out for descriptions; the device owns them and
// they live as long as it does.
struct CachedBlendState
{
    BlendStateDesc sourceState;
};

struct CachedDepthState
{
    DepthStateDesc sourceState;
    // The GL compare function of the description's depth function.
    uint32_t glFunc;
};

struct CachedStencilState
{
    StencilStateDesc sourceState;
    // In the order glStencilFuncSeparate and glStencilOpSeparate take them.
    uint32_t glFuncFront;
    uint32_t glFailFront;
    uint32_t glZFailFront;
    uint32_t glPassFront;
    uint32_t glFuncBack;
    uint32_t glFailBack;
    uint32_t glZFailBack;
    uint32_t glPassBack;
};

struct CachedRasterState
{
    RasterStateDesc sourceState;
};

// The binding of one texture unit as texture environments hand it to the device.
struct TexEnvData
{
    TextureID textureID;
    // Not read by the device.
    int32_t propertyID;
    float mipBias;
    // Bits 0-3 the TextureDimension, 4-7 the TexGenMode, bit 8 set when the matrix is identity.
    uint32_t packed;
    float matrix[16];

    int GetDimension() const { return static_cast<int>(packed & 0xF); }
    int GetTexGenMode() const { return static_cast<int>((packed >> 4) & 0xF); }
    bool IsIdentityMatrix() const { return (packed & 0x100) != 0; }
};

// A render surface as the engine holds it: null, or a record owned by the device.
struct RenderSurfaceBase;
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface) : object(surface) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const RenderSurfaceHandle& other) const { return object == other.object; }
};
