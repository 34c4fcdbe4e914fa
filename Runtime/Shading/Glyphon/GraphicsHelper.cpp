/*
 * Resolves shader values that are either constants or property references against a PropertySheet
 * and passes the results to the graphics device. Fog, material, colour and blend calls resolve
 * their inputs and forward them at once. SetShaders handles up to six program slots: it picks a
 * fog variant, makes that variant's parameters ready, has PrepareGpuProgramValues pack the values
 * into one byte buffer per slot, and submits all slots in a single device call. The global fog
 * mode and stencil flag are plain process-wide variables without locking.
 */
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"

#include "Runtime/Shading/Glyphon/TexEnv.h"

#include "Runtime/GraphicsDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"

#include <array>
#include <cstring>

namespace Glyphon
{
namespace
{
// SetShaders does not read this value; it takes its fog mode from the device.
int s_GlobalFogMode = 0;
bool s_StencilAllowed = true;

// Copies raw bytes in native order and adds no padding, so the reader must walk the buffer with
// the same sizes in the same sequence.
void Append(std::vector<uint8_t>& buffer, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
}
} // namespace

int GetGlobalFogMode() { return s_GlobalFogMode; }
void SetGlobalFogMode(int mode) { s_GlobalFogMode = mode; }
bool IsStencilAllowed() { return s_StencilAllowed; }
void SetStencilAllowed(bool allowed) { s_StencilAllowed = allowed; }

float ResolveValue(const FloatOrProperty& value, const PropertySheet& sheet)
{
    return value.IsConstant() ? value.value : sheet.ResolveFloat(value.property);
}

// A vectorProperty other than -1 supplies all four components at once; with -1 each component is
// resolved by itself, so constants and properties can be mixed within one colour.
void ResolveColor(const ColorOrProperty& color, const PropertySheet& sheet, float out[4])
{
    if (color.vectorProperty != -1)
    {
        sheet.ResolveVector(color.vectorProperty, out);
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = ResolveValue(color.components[i], sheet);
}

// Packs the values, then textures, then buffers, each group in its parameter order. Every
// parameter adds its entry even when the sheet has nothing for it, which keeps later offsets
// stable.
void PrepareGpuProgramValues(GpuProgramParameters& parameters, const PropertySheet& sheet, std::vector<uint8_t>& buffer)
{
    // Drops the old contents but keeps the capacity, which is what makes reusing the buffer
    // worthwhile.
    buffer.clear();
    parameters.MakeReady();
    for (const GpuProgramParameters::ValueParameter& param : parameters.GetValueParams())
    {
        if (IsVectorSlot(param))
        {
            // A vector slot takes four floats whatever its column count: a scalar 0.5 is stored as
            // 0.5, 0, 0, 0.
            float value[4] = {0, 0, 0, 0};
            if (param.colCount == 1)
                value[0] = sheet.ResolveFloat(param.name);
            else
                sheet.ResolveVector(param.name, value);
            Append(buffer, value, sizeof(value));
            continue;
        }
        // A matrix: the sheet's 16 floats as resolved (identity where fewer are stored).
        const int32_t count = 16;
        // Only the first found floats are overwritten. With found = 4 the first four come from the
        // sheet and the other twelve stay identity.
        float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        FastPropertyName name;
        name.index = param.name;
        int found = 0;
        int source = 0;
        const float* values = sheet.FindFloatArray(name, 16, found, source);
        std::memcpy(matrix, values, sizeof(float) * size_t(found));
        // The element count precedes the floats, so a matrix entry takes 4 + 64 = 68 bytes.
        Append(buffer, &count, sizeof(count));
        Append(buffer, matrix, sizeof(matrix));
    }
    for (const GpuProgramParameters::TextureParameter& param : parameters.GetTextureParams())
    {
        TexEnvData data{};
        FastPropertyName name;
        name.index = param.name;
        int source = 0;
        sheet.FindTexEnv(name, param.dimension, source)->PrepareData(param.name, -1, &sheet, data);
        Append(buffer, &data, sizeof(data));
    }
    for (const GpuProgramParameters::BufferParameter& param : parameters.GetBufferParams())
    {
        FastPropertyName name;
        name.index = param.name;
        int source = 0;
        const int32_t* found = sheet.FindBuffer(name, source);
        // A buffer the sheet does not hold is written as id 0.
        const int32_t id = found != nullptr ? *found : 0;
        Append(buffer, &id, sizeof(id));
    }
}
} // namespace Glyphon

namespace GraphicsHelper
{
using namespace Glyphon;

void EnableFog(GfxDevice& device, int mode, const FloatOrProperty& start, const FloatOrProperty& end,
               const FloatOrProperty& density, const ColorOrProperty& color, const PropertySheet& sheet)
{
    GfxFogParams fog;
    fog.mode = mode;
    ResolveColor(color, sheet, fog.color);
    fog.start = ResolveValue(start, sheet);
    fog.end = ResolveValue(end, sheet);
    fog.density = ResolveValue(density, sheet);
    device.EnableFog(fog);
}

void SetMaterial(GfxDevice& device, const ColorOrProperty& ambient, const ColorOrProperty& diffuse,
                 const ColorOrProperty& specular, const ColorOrProperty& emission, const FloatOrProperty& shininess,
                 const PropertySheet& sheet)
{
    float a[4], d[4], s[4], e[4];
    ResolveColor(ambient, sheet, a);
    ResolveColor(diffuse, sheet, d);
    ResolveColor(specular, sheet, s);
    ResolveColor(emission, sheet, e);
    device.SetMaterial(a, d, s, e, ResolveValue(shininess, sheet));
}

void SetColor(GfxDevice& device, const ColorOrProperty& color, const PropertySheet& sheet)
{
    float c[4];
    ResolveColor(color, sheet, c);
    device.SetColor(c);
}

void SetBlendState(GfxDevice& device, const CachedBlendState* blend, const FloatOrProperty& alphaReference,
                   const PropertySheet& sheet)
{
    // The alpha reference is resolved on each call because it may come from a property, while the
    // cached blend state is passed through as is.
    device.SetBlendState(blend, ResolveValue(alphaReference, sheet));
}

namespace
{
// Makes the parameters of a fog mode: the device links the program's fog variant on first use.
void CreateShaderParameters(SubProgram& subProgram, int fogMode)
{
    GpuProgramParameters& parameters = subProgram.GetParameters(fogMode);
    // Other program types, and a null program, make the cast yield null and skip the link step.
    if (auto* glsl = dynamic_cast<GlslGpuProgramGLES20*>(subProgram.GetGpuProgram()))
        glsl->GetGLProgram(fogMode, parameters, subProgram.GetDeviceChannels());
    // Has to follow GetGLProgram, which is handed these parameters first.
    parameters.MakeReady();
}
} // namespace

// Null entries in subPrograms are allowed; their program, parameters and values stay null and
// their size 0.
void SetShaders(GfxDevice& device, SubProgram* const subPrograms[6], const PropertySheet& sheet)
{
    const int renderer = device.GetRenderer();
    int fogMode = 0;
    // Only these renderer codes select a fog variant; all others use variant 0.
    if (renderer == 0 || renderer == 8 || renderer == 10 || renderer == 11)
        fogMode = device.GetFogParams().mode;
    // Keeps the variant within 0 to 3, so a mode of 5 falls back to 0.
    if (fogMode < 0 || fogMode > 3)
        fogMode = 0;

    GpuProgram* programs[6] = {};
    GpuProgramParameters* parameters[6] = {};
    // The value buffers keep their storage from call to call, so that a draw allocates nothing
    // for them once they have grown; the device copies the values before this returns. A nested
    // call takes buffers of its own.
    thread_local std::array<std::vector<uint8_t>, 6> t_Buffers;
    thread_local bool t_BuffersInUse = false;
    std::array<std::vector<uint8_t>, 6> ownBuffers;
    std::array<std::vector<uint8_t>, 6>& buffers = t_BuffersInUse ? ownBuffers : t_Buffers;
    // Must be read before the flag is set below. A nested call sees the flag already true, gets
    // false here, and so leaves the flag for the outer call to clear.
    const bool tookShared = !t_BuffersInUse;
    t_BuffersInUse = true;
    const uint8_t* values[6] = {};
    size_t sizes[6] = {};
    for (int slot = 0; slot < 6; ++slot)
    {
        SubProgram* subProgram = subPrograms[slot];
        if (subProgram == nullptr)
            continue;
        GpuProgramParameters& set = subProgram->GetParameters(fogMode);
        if (!set.IsReady())
            CreateShaderParameters(*subProgram, fogMode);
        programs[slot] = subProgram->GetGpuProgram();
        parameters[slot] = &set;
        if (set.GetValuesSize() > 0)
        {
            PrepareGpuProgramValues(set, sheet, buffers[slot]);
            // Taken only after packing, since growth can move the storage. Each slot has its own
            // buffer, so filling later slots leaves this pointer valid.
            values[slot] = buffers[slot].data();
            sizes[slot] = buffers[slot].size();
        }
    }
    device.SetShadersThreadable(programs, parameters, values, sizes);
    if (tookShared)
        t_BuffersInUse = false;
}
} // namespace GraphicsHelper
