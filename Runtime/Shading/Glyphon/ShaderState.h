#pragma once

#include "Runtime/Shading/Glyphon/ParserRecords.h"

#include <cstdint>
#include <set>
#include <vector>

struct CachedBlendState;
struct CachedDepthState;
struct CachedRasterState;
struct CachedStencilState;

namespace Glyphon
{
class Program;
class PropertySheet;
struct VertexChannelMap;

// The device-state descriptions one set of property values produces, clamped to their ranges.
struct BlendStateDesc
{
    int srcBlend = 1, dstBlend = 0, srcBlendAlpha = 1, dstBlendAlpha = 0;
    int blendOp = 0, blendOpAlpha = 0, colorMask = 15, alphaTest = 0;
    bool alphaToMask = false;
};
struct DepthStateDesc
{
    bool write = true;
    int function = 4;
};
struct RasterStateDesc
{
    int cullMode = 2;
    int depthBias = 0;
    float slopeScaledDepthBias = 0;
};
struct StencilFaceDesc
{
    int compare = 8, pass = 0, fail = 0, zFail = 0;
};
struct StencilStateDesc
{
    bool enabled = false;
    int readMask = 255, writeMask = 255;
    StencilFaceDesc front, back;
};

struct StateCacheEntry
{
    uint32_t key = 0;
    BlendStateDesc blend;
    DepthStateDesc depth;
    RasterStateDesc raster;
    StencilStateDesc stencil;
    // The device's objects for the descriptions, owned by the device; null until a device
    // exists.
    const CachedBlendState* blendObject = nullptr;
    const CachedDepthState* depthObject = nullptr;
    const CachedRasterState* rasterObject = nullptr;
    const CachedStencilState* stencilObject = nullptr;
};

// A runtime stencil face: compare, pass, fail, depth-fail.
struct StencilFace
{
    FloatOrProperty compare, pass, fail, zFail;
};

// The render state and programs of one normal pass.
class ShaderState
{
public:
    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // Retains a supported program and returns its channel needs; an unsupported one marks the
    // state unsupported instead.
    uint32_t SetProgram(int slot, Program* program);
    void ReleasePrograms();
    Program* GetProgram(int slot) const { return m_Programs[slot]; }
    bool IsSupported() const;
    bool UsesShadowKeywords() const;
    void CollectStateProperties(const PropertySheet& defaultSheet, std::vector<int32_t>& shaderList);
    void PrepareDeviceStates(uint32_t key, const PropertySheet& sheet);
    const StateCacheEntry* FindCacheEntry(uint32_t key) const;
    // Sets fog, programs, fixed-function lighting, material, colour and the device states of the
    // key (or, when the state reads properties its shader does not declare, of the sheet's
    // values) on the device. Returns the channels of the vertex program drawn with, or null.
    const VertexChannelMap* Apply(uint32_t key, const PropertySheet& sheet);

    std::vector<StateCacheEntry> stateCache;
    FloatOrProperty alphaReference, shininess;
    ColorOrProperty color, diffuse, ambient, specular, emission;
    FloatOrProperty stencilReference;
    bool lighting = false;
    bool separateSpecular = false;
    FloatOrProperty fogStart, fogEnd, fogDensity;
    ColorOrProperty fogColor;
    int32_t fogMode = 0;
    int32_t colorMaterial = 0;
    bool unsupported = false;
    std::vector<int32_t> stateProperties;
    bool perDrawStates = false;
    FloatOrProperty srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha;
    FloatOrProperty colorMask, alphaTestFunction, alphaToMask;
    FloatOrProperty zWrite, zTest;
    FloatOrProperty cullMode, offsetUnits, offsetFactor;
    FloatOrProperty stencilReadMask, stencilWriteMask;
    StencilFace stencil, stencilFront, stencilBack;

private:
    Program* m_Programs[kProgramSlotCount] = {};
};

// The properties a pass reads, with the bytes their values take.
struct PassPropertySet
{
    std::set<int32_t> ids;
    uint32_t byteTotal = 0;
};

void AddStateProperty(std::vector<int32_t>& subShaderList, PassPropertySet& passSet, int32_t property,
                      uint32_t byteSize);
void AddColorStateProperties(std::vector<int32_t>& subShaderList, PassPropertySet& passSet,
                             const ColorOrProperty& color);
ColorOrProperty ConvertColor(const ColorOrProperty& parsed);
void ConvertPassState(ShaderState& state, const ParserState& parsed, std::vector<int32_t>& subShaderList,
                      PassPropertySet& passSet);
} // namespace Glyphon
