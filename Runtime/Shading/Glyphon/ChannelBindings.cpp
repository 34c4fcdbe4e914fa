/*
 * Records which vertex channel feeds each shader input, in two forms. ChannelBindings can check
 * and merge bindings and marks an unbound input with -1; VertexChannelMap is the compact form and
 * marks it with 255. Both keep an input mask and a source mask beside the array, and
 * ToVertexChannelMap converts the first form into the second.
 */
#include "Runtime/Shading/Glyphon/ChannelBindings.h"

#include "Runtime/Shading/Glyphon/ParserRecords.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Glyphon
{
void VertexChannelMap::Reset()
{
    // Filling the bytes with 0xFF sets every entry to 255, the unbound mark.
    std::memset(sourceForInput, 0xFF, sizeof(sourceForInput));
    inputMask = 0;
    sourceMask = 0;
    isDefault = true;
}

void VertexChannelMap::Bind(int source, int input)
{
    if (input < 0 || input >= kShaderInputCount || source < 0 || source >= 32)
        return;
    sourceForInput[input] = uint8_t(source);
    inputMask |= 1u << input;
    sourceMask |= 1u << source;
    RecalculateIsDefault();
}

void VertexChannelMap::Unbind(int input)
{
    if (input < 0 || input >= kShaderInputCount)
        return;
    sourceForInput[input] = 0xFF;
    inputMask &= ~(1u << input);
    // The source mask is rebuilt from the inputs still bound, because one source may feed several.
    // With source 3 on inputs 5 and 6, unbinding 5 keeps bit 3 set.
    sourceMask = 0;
    for (int i = 0; i < kShaderInputCount; ++i)
        if (IsBound(i))
            sourceMask |= 1u << sourceForInput[i];
    RecalculateIsDefault();
}

// Stage 0 lands on input 5 and stage 2 on input 7; the normal-based modes bind input 3 whatever
// the stage.
void VertexChannelMap::BindTextureStage(int stage, int texGenMode)
{
    // Generated coordinates that come from the normal need it; object-linear ones need nothing.
    if (texGenMode == 1 || texGenMode == 4 || texGenMode == 5)
        Bind(kSourceNormal, 3);
    else if (texGenMode != 2)
        Bind(kSourceTexCoord0, 5 + stage);
}

void VertexChannelMap::RecalculateIsDefault()
{
    // The default map is the identity of the fixed-function layout: nothing bound at all.
    isDefault = inputMask == 0;
}

int VertexSourceFromName(const char* name)
{
    // The order must match VertexSource, because the array index is returned as the source.
    static const char* const kNames[kSourceCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                     "TEXCOORD", "TEXCOORD1", "TANGENT"};
    const std::string upper = ToUpperAscii(name ? name : "");
    for (int i = 0; i < kSourceCount; ++i)
        if (upper == kNames[i])
            return i;
    return -1;
}

bool IsValidChannelBinding(int source, int input, ShaderErrors* errors)
{
    bool valid = false;
    // Generic attributes accept any source number, even the -1 of an unknown name; the range check
    // in Bind then drops that pair.
    if (input >= 13 && input <= 28)
        valid = true;
    else if (input == 1)
        valid = source == kSourceVertex;
    else if (input == 3)
        valid = source == kSourceNormal;
    else if (input == 2)
        valid = source == kSourceColor;
    else if (input >= 4 && input <= 12)
        valid = source == kSourceTexCoord0 || source == kSourceTexCoord1 || source == kSourceTangent;
    if (!valid && errors)
    {
        char message[80];
        std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, input);
        errors->AddError(message, 0, false);
    }
    return valid;
}

void ChannelBindings::Reset()
{
    for (int32_t& source : sourceForInput)
        source = -1;
    inputMask = 0;
    sourceMask = 0;
}

void ChannelBindings::Bind(int source, int input, bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidChannelBinding(source, input, errors))
        return;
    // Unvalidated program-level bindings may still name no known channel; such a pair cannot be
    // stored in the masks and is dropped.
    if (input < 0 || input >= kShaderInputCount || source < 0 || source >= 32)
        return;
    sourceForInput[input] = source;
    inputMask |= 1u << input;
    sourceMask |= 1u << source;
}

void ChannelBindings::Merge(const ChannelBindings& other)
{
    for (int input = 0; input < kShaderInputCount; ++input)
    {
        // Inputs unbound in other are skipped, so their -1 entries never reach the shift below.
        if (!((other.inputMask >> input) & 1))
            continue;
        sourceForInput[input] = other.sourceForInput[input];
        inputMask |= 1u << input;
        sourceMask |= 1u << other.sourceForInput[input];
    }
}

void ChannelBindings::ToVertexChannelMap(VertexChannelMap& map) const
{
    for (int input = 0; input < kShaderInputCount; ++input)
        map.sourceForInput[input] = sourceForInput[input] < 0 ? 0xFF : uint8_t(sourceForInput[input]);
    map.inputMask = inputMask;
    map.sourceMask = sourceMask;
    // The masks are copied directly, so isDefault has to be derived again here.
    map.RecalculateIsDefault();
}
} // namespace Glyphon
