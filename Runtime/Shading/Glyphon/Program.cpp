/*
 * Turns program text into device programs and picks, at draw time, the variant that suits the
 * active keywords. SubProgram::Create fills one variant with its GPU program, parameters and
 * channel map; Program::AddSubProgram then stores it, with its keyword mask at the same index of a
 * second vector. GetMatchingSubProgram scores those masks and remembers the last choice, while
 * GetChannels and BindChannels walk the whole variant list.
 */
#include "Runtime/Shading/Glyphon/Program.h"

#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/Glyphon/ShaderState.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Shading/ShaderRendererKind.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <bit>

namespace Glyphon
{
void ToDeviceChannelMap(const VertexChannelMap& map, ::VertexChannelMap& out)
{
    // Starts from an empty map, because the loop writes bound inputs only and an old binding in
    // out would otherwise survive.
    out = ::VertexChannelMap();
    for (int input = 0; input < kShaderInputCount; ++input)
        if (map.IsBound(input))
            out.Bind(map.sourceForInput[input], input);
}

void FromDeviceChannelMap(const ::VertexChannelMap& map, VertexChannelMap& out)
{
    out.Reset();
    for (int input = 0; input < kShaderInputCount; ++input)
        if (map.m_Channels[input] >= 0)
            out.Bind(map.m_Channels[input], input);
}

void RecordParameterProperties(GpuProgramParameters& parameters, PassPropertySet& passSet)
{
    // An ID counts once per pass, since insert succeeds only the first time: a vector and a
    // texture add 16 + 80 = 96 bytes, and reading either again adds nothing. An ID used as two
    // kinds takes the size of the list walked first.
    auto record = [&passSet](int32_t id, uint32_t bytes) {
        if (id != -1 && !FastPropertyName::IsBuiltinID(id) && passSet.ids.insert(id).second)
            passSet.byteTotal += bytes;
    };
    for (const GpuProgramParameters::ValueParameter& value : parameters.GetValueParams())
        record(value.name, IsVectorSlot(value) ? 16 : 68);
    for (const GpuProgramParameters::TextureParameter& texture : parameters.GetTextureParams())
        record(texture.name, 80);
    for (const GpuProgramParameters::BufferParameter& buffer : parameters.GetBufferParams())
        record(buffer.name, 4);
}

std::unique_ptr<SubProgram> SubProgram::Create(const std::string& programText, ShaderErrors& errors)
{
    auto subProgram = std::make_unique<SubProgram>();
    CreateGpuProgramOutput output;
    subProgram->m_GpuProgram = CreateGpuProgram(programText, output, errors);
    // Must run before the copy below, as the set pointers are null until then. A shared set passes
    // the copy on to the four fog modes; with separate sets it fills set 0 only.
    subProgram->ResetParameters(output.perFogModeParameters);
    if (output.parameters)
        *subProgram->m_Parameters[0] = *output.parameters;
    if (output.channels)
        FromDeviceChannelMap(*output.channels, subProgram->m_Channels);
    subProgram->UpdateDeviceChannels();
    if (output.errors)
        for (const GpuProgramError& error : *output.errors)
            errors.AddError(error.message, error.line, error.warning);
    return subProgram;
}


void SubProgram::ResetParameters(bool perFogMode)
{
    auto shared = std::make_shared<GpuProgramParameters>();
    for (auto& parameters : m_Parameters)
        parameters = perFogMode ? std::make_shared<GpuProgramParameters>() : shared;
}

void SubProgram::BindChannels(VertexChannelMap& map, const PropertySheet& sheet) const
{
    // The position in set 0's texture list is the stage number, so the order of that list matters.
    const auto& textures = m_Parameters[0]->GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
        map.BindTextureStage(int(i), sheet.FindTexGenInfo(textures[i].name));
}

Program::Program(int capacity) : m_Capacity(capacity > 0 ? size_t(capacity) : 0)
{
    m_Variants.reserve(m_Capacity);
    m_Masks.reserve(m_Capacity);
}

void Program::AddSubProgram(std::unique_ptr<SubProgram> subProgram, uint64_t keywordMask)
{
    if (!subProgram)
        return;
    // Set before the checks, so a program whose variants were all dropped fails IsSupported
    // through m_SomeVariantFailed. A variant beyond the capacity is dropped in the same way.
    m_HasVariants = true;
    const GpuProgram* gpu = subProgram->GetGpuProgram();
    if (m_Variants.size() < m_Capacity &&
        ((gpu && gpu->IsSupported()) || GetShaderRendererKind() == 4))
    {
        m_Variants.push_back(std::move(subProgram));
        m_Masks.push_back(keywordMask);
    }
    else
        m_SomeVariantFailed = true;
}

SubProgram* Program::GetMatchingSubProgram(uint64_t active)
{
    if (m_CachedIndex >= 0 && m_CachedMask == active)
        return m_Variants[m_CachedIndex].get();
    if (m_Variants.empty())
    {
        m_CachedMask = active;
        m_CachedIndex = -1;
        return nullptr;
    }
    int best = 0;
    int bestScore = 0;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        const uint64_t mask = m_Masks[i];
        // Each wanted keyword adds 1 and each keyword that is not active costs 16. With active
        // 0b011, mask 0b001 scores 1, 0b011 scores 2 and 0b111 scores 2 - 16 = -14, so 0b011 wins.
        // Ties keep the earlier variant.
        const int score = std::popcount(active & mask) - 16 * std::popcount(mask & ~active);
        // The first variant is taken whatever its score, so a negative best score still yields a
        // variant.
        if (i == 0 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    m_CachedMask = active;
    m_CachedIndex = best;
    return m_Variants[best].get();
}

SubProgram* Program::GetMatchingSubProgram()
{
    return GetMatchingSubProgram(g_ShaderKeywords.GetMask());
}

void Program::UpdateUsesShadowKeywords()
{
    static const int kDepth = GetShaderKeywordIndex("SHADOWS_DEPTH");
    static const int kCube = GetShaderKeywordIndex("SHADOWS_CUBE");
    static const int kScreen = GetShaderKeywordIndex("SHADOWS_SCREEN");
    ShaderKeywordSet shadows;
    shadows.Enable(kDepth);
    shadows.Enable(kCube);
    shadows.Enable(kScreen);
    m_UsesShadowKeywords = false;
    for (uint64_t mask : m_Masks)
        if (mask & shadows.GetMask())
            m_UsesShadowKeywords = true;
}

uint32_t Program::GetChannels()
{
    // Refreshes the shadow flag too, so UsesShadowKeywords reflects the variants held at this
    // call.
    UpdateUsesShadowKeywords();
    uint32_t channels = 0;
    for (const auto& variant : m_Variants)
        channels |= variant->GetChannels().sourceMask;
    return channels;
}

void Program::BindChannels(VertexChannelMap& map, const PropertySheet& sheet) const
{
    for (const auto& variant : m_Variants)
        variant->BindChannels(map, sheet);
}
} // namespace Glyphon
