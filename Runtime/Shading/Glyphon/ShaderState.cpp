/*
 * Holds the render state of one pass, where a value is either a constant or a reference to a
 * material property, and puts it on the device. ConvertPassState fills it from the parser's
 * record, and CollectStateProperties lists the properties that fixed device states depend on.
 * PrepareDeviceStates resolves those values against a property sheet and caches the resulting
 * device objects under a key. Apply picks the entry for the draw's key, making it if needed, and
 * reads the remaining values, such as colors, fog and reference values, from the sheet at each
 * draw.
 */
#include "Runtime/Shading/Glyphon/ShaderState.h"

#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"

#include <algorithm>
#include <cmath>

namespace Glyphon
{
namespace
{
// Filters what gets recorded: -1 stands for no property, and built-in ids are left out, so neither
// reaches a property list, a byte total or the perDrawStates decision.
bool IsOrdinaryProperty(int32_t id) { return id != -1 && !FastPropertyName::IsBuiltinID(id); }

// A property reference is rebuilt from its id alone, so a number the parser left beside it isn't
// carried over.
FloatOrProperty CopyValue(const FloatOrProperty& value)
{
    return value.IsConstant() ? value : FloatOrProperty::Property(value.property);
}

float Resolve(const FloatOrProperty& value, const PropertySheet& sheet)
{
    return value.IsConstant() ? value.value : sheet.ResolveFloat(value.property);
}

// Turns a sheet's float into an integer from 0 to top. The negated test also sends NaN to 0, and
// large values are caught before the cast, which would be undefined for a float outside the int
// range. With top 8, 2.9 gives 2, -1 gives 0 and 100 gives 8.
int Clamped(float value, int top)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= float(top))
        return top;
    return int(value);
}

StencilFace ConvertStencilFace(const ParserStencilFace& parsed)
{
    return StencilFace{CopyValue(parsed.compare), CopyValue(parsed.pass), CopyValue(parsed.fail),
                       CopyValue(parsed.zFail)};
}

// Compares the stored form, before any property is resolved. These are the values of a face the
// shader never set, and such a face doesn't switch the stencil on.
bool IsDefaultFace(const StencilFace& face)
{
    return face.compare == FloatOrProperty::Constant(8) && face.pass == FloatOrProperty::Constant(0) &&
           face.fail == FloatOrProperty::Constant(0) && face.zFail == FloatOrProperty::Constant(0);
}

// The device's descriptions of an entry and their shared objects.
void CreateDeviceObjects(StateCacheEntry& entry)
{
    // Without a device the objects stay null and the entry is still cached; Apply creates them at
    // first use.
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    ::BlendStateDesc blend{};
    // The description types exist twice under the same names: those with a leading :: belong to
    // the device, the others are the resolved values kept in the entry.
    blend.srcBlend = entry.blend.srcBlend;
    blend.dstBlend = entry.blend.dstBlend;
    blend.srcBlendAlpha = entry.blend.srcBlendAlpha;
    blend.dstBlendAlpha = entry.blend.dstBlendAlpha;
    blend.blendOp = entry.blend.blendOp;
    blend.blendOpAlpha = entry.blend.blendOpAlpha;
    blend.renderTargetWriteMask = entry.blend.colorMask;
    blend.alphaTest = entry.blend.alphaTest;
    blend.alphaToMask = entry.blend.alphaToMask;
    entry.blendObject = device.CreateBlendState(blend);

    ::DepthStateDesc depth{};
    depth.depthWrite = entry.depth.write;
    depth.depthFunc = entry.depth.function;
    entry.depthObject = device.CreateDepthState(depth);

    ::RasterStateDesc raster{};
    raster.cullMode = entry.raster.cullMode;
    raster.depthBias = entry.raster.depthBias;
    raster.slopeScaledDepthBias = entry.raster.slopeScaledDepthBias;
    entry.rasterObject = device.CreateRasterState(raster);

    const StencilStateDesc& from = entry.stencil;
    ::StencilStateDesc stencil{};
    stencil.stencilEnable = from.enabled;
    // Narrowing loses nothing, as PrepareDeviceStates has already cut both masks to their low 8
    // bits.
    stencil.readMask = uint8_t(from.readMask);
    stencil.writeMask = uint8_t(from.writeMask);
    stencil.stencilFuncFront = from.front.compare;
    stencil.stencilPassOpFront = from.front.pass;
    stencil.stencilFailOpFront = from.front.fail;
    stencil.stencilZFailOpFront = from.front.zFail;
    stencil.stencilFuncBack = from.back.compare;
    stencil.stencilPassOpBack = from.back.pass;
    stencil.stencilFailOpBack = from.back.fail;
    stencil.stencilZFailOpBack = from.back.zFail;
    entry.stencilObject = device.CreateStencilState(stencil);
}

StencilFaceDesc ResolveFace(const StencilFace& face, const PropertySheet& sheet)
{
    return StencilFaceDesc{Clamped(Resolve(face.compare, sheet), 8), Clamped(Resolve(face.pass, sheet), 7),
                           Clamped(Resolve(face.fail, sheet), 7), Clamped(Resolve(face.zFail, sheet), 7)};
}
} // namespace

// Sets the values that differ from a plain zero: opaque black colors, stencil masks with all 8
// bits on, and compare 8, which IsDefaultFace expects of an unset face.
ShaderState::ShaderState()
{
    fogEnd = FloatOrProperty::Constant(1);
    fogDensity = FloatOrProperty::Constant(1);
    for (ColorOrProperty* c : {&color, &diffuse, &ambient, &specular, &emission})
        *c = ColorOrProperty::Constant(0, 0, 0, 1);
    stencilReadMask = stencilWriteMask = FloatOrProperty::Constant(255);
    for (StencilFace* face : {&stencil, &stencilFront, &stencilBack})
        face->compare = FloatOrProperty::Constant(8);
}

ShaderState::~ShaderState() { ReleasePrograms(); }

// Takes its own reference to the program and releases the one it replaces; the caller keeps its
// reference. A null program or a slot out of range changes nothing.
uint32_t ShaderState::SetProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kProgramSlotCount)
        return 0;
    if (!program->IsSupported())
    {
        // Nothing in SetProgram clears this again, so one refused program makes IsSupported false
        // even if the other slots are filled.
        unsupported = true;
        return 0;
    }
    if (m_Programs[slot])
        m_Programs[slot]->Release();
    program->Retain();
    m_Programs[slot] = program;
    return program->GetChannels();
}

// Each slot is nulled after its release, so a second call, such as the destructor's, doesn't
// release twice.
void ShaderState::ReleasePrograms()
{
    for (Program*& program : m_Programs)
    {
        if (program)
            program->Release();
        program = nullptr;
    }
}

bool ShaderState::UsesShadowKeywords() const
{
    for (Program* program : m_Programs)
        if (program && program->UsesShadowKeywords())
            return true;
    return false;
}

// Rebuilds this pass's list from scratch, then merges it into the shader's list without
// duplicates. The order of first use is kept, because ComputePropertyValuesHash depends on it.
void ShaderState::CollectStateProperties(const PropertySheet& defaultSheet, std::vector<int32_t>& shaderList)
{
    stateProperties.clear();
    perDrawStates = false;
    // These are the values PrepareDeviceStates bakes into device objects. A newly baked value has
    // to be listed here too, or sheets that differ only in that value would share one cache entry.
    // The alpha and stencil references are absent because Apply passes them at each draw.
    const FloatOrProperty* values[] = {
        &alphaTestFunction, &srcBlend, &dstBlend, &srcBlendAlpha, &dstBlendAlpha, &colorMask, &alphaToMask,
        &blendOp, &blendOpAlpha, &zWrite, &zTest, &cullMode, &offsetUnits, &offsetFactor, &stencilReadMask,
        &stencilWriteMask, &stencil.compare, &stencil.pass, &stencil.fail, &stencil.zFail,
        &stencilFront.compare, &stencilFront.pass, &stencilFront.fail, &stencilFront.zFail,
        &stencilBack.compare, &stencilBack.pass, &stencilBack.fail, &stencilBack.zFail};
    for (const FloatOrProperty* value : values)
    {
        if (!IsOrdinaryProperty(value->property))
            continue;
        if (std::find(stateProperties.begin(), stateProperties.end(), value->property) == stateProperties.end())
            stateProperties.push_back(value->property);
        // A property without a float among the shader's defaults makes Apply compute the key from
        // the sheet at each draw instead of relying on the key it is given.
        if (defaultSheet.FindFloat(value->property) == nullptr)
            perDrawStates = true;
    }
    for (int32_t id : stateProperties)
        if (std::find(shaderList.begin(), shaderList.end(), id) == shaderList.end())
            shaderList.push_back(id);
}

// Null means the key hasn't been prepared yet.
const StateCacheEntry* ShaderState::FindCacheEntry(uint32_t key) const
{
    for (const StateCacheEntry& entry : stateCache)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// An existing key returns before the sheet is looked at, so a key has to stand for the same values
// each time it is used.
void ShaderState::PrepareDeviceStates(uint32_t key, const PropertySheet& sheet)
{
    if (FindCacheEntry(key))
        return;
    StateCacheEntry entry;
    entry.key = key;
    BlendStateDesc& blend = entry.blend;
    blend.srcBlend = Clamped(Resolve(srcBlend, sheet), 10);
    blend.dstBlend = Clamped(Resolve(dstBlend, sheet), 10);
    blend.srcBlendAlpha = Clamped(Resolve(srcBlendAlpha, sheet), 10);
    blend.dstBlendAlpha = Clamped(Resolve(dstBlendAlpha, sheet), 10);
    blend.blendOp = Clamped(Resolve(blendOp, sheet), 20);
    blend.blendOpAlpha = Clamped(Resolve(blendOpAlpha, sheet), 20);
    blend.colorMask = Clamped(Resolve(colorMask, sheet), 15);
    blend.alphaTest = Clamped(Resolve(alphaTestFunction, sheet), 8);
    // On/off states count any value other than 0 as on, so 0.5 enables them, whereas Clamped would
    // turn it into 0.
    blend.alphaToMask = Resolve(alphaToMask, sheet) != 0.0f;
    entry.depth.write = Resolve(zWrite, sheet) != 0.0f;
    entry.depth.function = Clamped(Resolve(zTest, sheet), 8);
    entry.raster.cullMode = Clamped(Resolve(cullMode, sheet), 2);
    entry.raster.depthBias = TruncateToInt(Resolve(offsetUnits, sheet));
    entry.raster.slopeScaledDepthBias = Resolve(offsetFactor, sheet);

    StencilStateDesc& desc = entry.stencil;
    desc.readMask = TruncateToInt(Resolve(stencilReadMask, sheet)) & 0xFF;
    desc.writeMask = TruncateToInt(Resolve(stencilWriteMask, sheet)) & 0xFF;
    // The general face stands in for just one side, chosen by the resolved cull mode, which is why
    // the raster values are computed first. With cull mode 1 it replaces the back face and the
    // front keeps stencilFront; otherwise it replaces the front face.
    StencilFace front = stencilFront, back = stencilBack;
    if (!IsDefaultFace(stencil))
    {
        if (entry.raster.cullMode == 1)
            back = stencil;
        else
            front = stencil;
    }
    // The stencil is enabled as soon as one side differs from the default. A side that doesn't
    // keeps the initial values of its description.
    if (!IsDefaultFace(front))
    {
        desc.front = ResolveFace(front, sheet);
        desc.enabled = true;
    }
    if (!IsDefaultFace(back))
    {
        desc.back = ResolveFace(back, sheet);
        desc.enabled = true;
    }
    // The objects are made before the entry is copied into the cache, so the cached copy holds
    // them.
    CreateDeviceObjects(entry);
    stateCache.push_back(entry);
}

// Puts the whole pass on the device and returns the vertex channels of the matching vertex
// variant, or null without one. The returned map belongs to that variant.
const VertexChannelMap* ShaderState::Apply(uint32_t key, const PropertySheet& sheet)
{
    GfxDevice& device = GetGfxDevice();
    // A mode of -1 follows the global fog mode, and 0, from either source, turns fog off.
    const int fog = fogMode == -1 ? GetGlobalFogMode() : fogMode;
    if (fog != 0)
        GraphicsHelper::EnableFog(device, fog, fogStart, fogEnd, fogDensity, fogColor, sheet);
    else
        device.DisableFog();

    // Empty slots stay null in the array handed to SetShaders.
    SubProgram* subPrograms[kProgramSlotCount] = {};
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        if (m_Programs[slot])
            subPrograms[slot] = m_Programs[slot]->GetMatchingSubProgram();
    GraphicsHelper::SetShaders(device, subPrograms, sheet);

    device.SetFixedFunctionLighting(lighting, separateSpecular, colorMaterial);
    // Material colors are sent when fixed-function lighting is on or a vertex program is present;
    // the plain color below is sent in either case.
    if (lighting || m_Programs[kProgramVertex])
        GraphicsHelper::SetMaterial(device, ambient, diffuse, specular, emission, shininess, sheet);
    GraphicsHelper::SetColor(device, color, sheet);

    if (perDrawStates)
    {
        // Replaces the caller's key. While the values stay the same the hash does too, so the call
        // below finds the entry and returns early.
        key = ComputePropertyValuesHash(stateProperties, sheet);
        PrepareDeviceStates(key, sheet);
    }
    else if (FindCacheEntry(key) == nullptr)
    {
        // A key nobody prepared: its values are the sheet's.
        PrepareDeviceStates(key, sheet);
    }
    // Both branches above leave an entry for this key, so the lookup can't return null here.
    StateCacheEntry& entry = *const_cast<StateCacheEntry*>(FindCacheEntry(key));
    // Covers an entry that was prepared while no device was present.
    if (entry.blendObject == nullptr)
        CreateDeviceObjects(entry);
    GraphicsHelper::SetBlendState(device, entry.blendObject, alphaReference, sheet);
    device.SetDepthState(entry.depthObject);
    device.SetRasterState(entry.rasterObject);
    // The reference value travels beside the state object, so materials that differ only in it can
    // share one entry.
    if (IsStencilAllowed())
        device.SetStencilState(entry.stencilObject, TruncateToInt(ResolveValue(stencilReference, sheet)));

    SubProgram* vertex = subPrograms[kProgramVertex];
    return vertex ? &vertex->GetChannels() : nullptr;
}

// Judges the blend values of entry 0, which ConvertPassState resolves with the global sheet, so a
// blend mode set by a property is tested with the value found there and not with a material's.
// Without that entry only the unsupported flag counts.
bool ShaderState::IsSupported() const
{
    if (unsupported)
        return false;
    const StateCacheEntry* entry = FindCacheEntry(0);
    if (entry == nullptr)
        return true;
    const DeviceCapabilities& caps = GetGraphicsCaps();
    const BlendStateDesc& b = entry->blend;
    const bool square = b.srcBlend == 3 || b.srcBlend == 6 || b.dstBlend == 2 || b.dstBlend == 4;
    if (square && !caps.hasBlendSquare)
        return false;
    // Separate alpha values that equal the color ones need no separate blending and pass.
    if (!caps.hasSeparateAlphaBlend &&
        (b.srcBlendAlpha != b.srcBlend || b.dstBlendAlpha != b.dstBlend || b.blendOpAlpha != b.blendOp))
        return false;
    // The color and alpha operations are checked alike, so either one can rule the pass out.
    for (int op : {b.blendOp, b.blendOpAlpha})
    {
        if ((op == 1 || op == 2) && !caps.hasBlendSubtract)
            return false;
        if ((op == 3 || op == 4) && !caps.hasBlendMinMax)
            return false;
    }
    if (b.blendOp >= 5 && !caps.hasBlendLogicOps)
        return false;
    return true;
}

// Removes duplicates separately in each collection, as passes share the subshader's list but have
// a set of their own. The first use in a pass fixes the size: an id added with 4 and later with 16
// leaves byteTotal 4 higher, not 20.
void AddStateProperty(std::vector<int32_t>& subShaderList, PassPropertySet& passSet, int32_t property,
                      uint32_t byteSize)
{
    if (!IsOrdinaryProperty(property))
        return;
    if (passSet.ids.insert(property).second)
        passSet.byteTotal += byteSize;
    if (std::find(subShaderList.begin(), subShaderList.end(), property) == subShaderList.end())
        subShaderList.push_back(property);
}

void AddColorStateProperties(std::vector<int32_t>& subShaderList, PassPropertySet& passSet,
                             const ColorOrProperty& color)
{
    // A color taken whole from one property counts as a single entry of 16 bytes; otherwise each
    // component that names a property adds 4, and constant components are filtered out by their id
    // of -1.
    if (color.vectorProperty != -1)
    {
        AddStateProperty(subShaderList, passSet, color.vectorProperty, 16);
        return;
    }
    for (const FloatOrProperty& component : color.components)
        AddStateProperty(subShaderList, passSet, component.property, 4);
}

ColorOrProperty ConvertColor(const ColorOrProperty& parsed)
{
    ColorOrProperty color;
    // With a vector property the components are set to constant zeros, so no component refers to a
    // property of its own.
    if (parsed.vectorProperty != -1)
    {
        color = ColorOrProperty::Constant(0, 0, 0, 0);
        color.vectorProperty = parsed.vectorProperty;
        return color;
    }
    for (int i = 0; i < 4; ++i)
        color.components[i] = CopyValue(parsed.components[i]);
    color.vectorProperty = -1;
    return color;
}

// Copies the parsed state and records only the properties read at each draw: shininess, colors,
// fog and the two reference values. Those baked into device objects are listed later by
// CollectStateProperties.
void ConvertPassState(ShaderState& state, const ParserState& parsed, std::vector<int32_t>& list,
                      PassPropertySet& set)
{
    state.zTest = CopyValue(parsed.zTest);
    state.zWrite = CopyValue(parsed.zWrite);
    state.alphaTestFunction = CopyValue(parsed.alphaTestFunction);
    state.alphaReference = CopyValue(parsed.alphaTestReference);
    state.shininess = CopyValue(parsed.shininess);
    AddStateProperty(list, set, state.shininess.property, 4);
    state.cullMode = CopyValue(parsed.cull);
    state.offsetFactor = CopyValue(parsed.offsetFactor);
    state.offsetUnits = CopyValue(parsed.offsetUnits);
    state.lighting = parsed.lighting;
    state.alphaToMask = CopyValue(parsed.alphaToMask);
    state.srcBlend = CopyValue(parsed.blendSource);
    state.dstBlend = CopyValue(parsed.blendDestination);
    state.srcBlendAlpha = CopyValue(parsed.blendSourceAlpha);
    state.dstBlendAlpha = CopyValue(parsed.blendDestinationAlpha);
    state.blendOp = CopyValue(parsed.blendOperation);
    state.blendOpAlpha = CopyValue(parsed.blendOperationAlpha);
    state.colorMask = CopyValue(parsed.colorMask);
    state.color = ConvertColor(parsed.color);
    state.diffuse = ConvertColor(parsed.diffuse);
    state.ambient = ConvertColor(parsed.ambient);
    state.specular = ConvertColor(parsed.specular);
    state.emission = ConvertColor(parsed.emission);
    for (const ColorOrProperty* c : {&state.color, &state.diffuse, &state.ambient, &state.specular, &state.emission})
        AddColorStateProperties(list, set, *c);
    state.separateSpecular = parsed.separateSpecular;
    state.stencil = ConvertStencilFace(parsed.stencil);
    state.stencilFront = ConvertStencilFace(parsed.stencilFront);
    state.stencilBack = ConvertStencilFace(parsed.stencilBack);
    state.stencilReadMask = CopyValue(parsed.stencilReadMask);
    state.stencilWriteMask = CopyValue(parsed.stencilWriteMask);
    state.stencilReference = CopyValue(parsed.stencilReference);
    state.fogStart = CopyValue(parsed.fogStart);
    AddStateProperty(list, set, state.fogStart.property, 4);
    state.fogEnd = CopyValue(parsed.fogEnd);
    AddStateProperty(list, set, state.fogEnd.property, 4);
    state.fogDensity = CopyValue(parsed.fogDensity);
    AddStateProperty(list, set, state.fogDensity.property, 4);
    state.fogColor = ConvertColor(parsed.fogColor);
    AddColorStateProperties(list, set, state.fogColor);
    AddStateProperty(list, set, state.alphaReference.property, 4);
    AddStateProperty(list, set, state.stencilReference.property, 4);
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    // Has to stay last: it bakes the values set above, and a prepared key isn't rebuilt. Key 0 is
    // the entry IsSupported inspects, and also what ComputePropertyValuesHash returns for an empty
    // list.
    state.PrepareDeviceStates(0, GetGlobalPropertySheet());
}
} // namespace Glyphon
