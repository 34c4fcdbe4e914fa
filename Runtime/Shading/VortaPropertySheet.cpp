/*
 * Moves material values between their saved form and a runtime property sheet. AddShaderDefaults
 * and AddMissingFrom only fill gaps, so a value already saved wins, while ApplyToSheet writes the
 * saved values over those of the sheet. Saved colours stay unconverted; the change to linear
 * happens only on the way into the sheet.
 */
#include "Runtime/Shading/VortaPropertySheet.h"

#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>
#include <set>
#include <string>

// The sRGB curve: 0.5 becomes about 0.214. Values above 1 use a plain power, so bright colours are
// not clamped, and negative ones keep their sign through the linear part.
float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

// Negative input becomes 0. The exponent is a rounded 1/2.4, so a round trip is close but not
// exact.
float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value <= 1.0f)
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.41666f);
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

bool VortaPropertySheet::AddShaderDefaults(const Glyphon::PropertySheet& shaderSheet)
{
    // Set only by a real insertion, so a caller can tell whether the saved values changed.
    bool added = false;
    for (const auto& [name, value] : shaderSheet.GetFloats())
        added |= m_Floats.emplace(name, value).second;

    // A texture's companion vectors are not saved as colours: for "_MainTex" these are
    // "_MainTex_ST" and "_MainTex_TexelSize". Tiling and offset are saved with the texture entry
    // below instead.
    std::set<FastPropertyName> auxiliary;
    for (const auto& [name, entry] : shaderSheet.GetTextures())
    {
        const std::string text = name.GetName();
        auxiliary.insert(FastPropertyName((text + "_ST").c_str()));
        auxiliary.insert(FastPropertyName((text + "_TexelSize").c_str()));
    }
    for (const auto& [name, value] : shaderSheet.GetVectors())
    {
        if (auxiliary.count(name))
            continue;
        ColorRGBAf color;
        color.r = value.v[0];
        color.g = value.v[1];
        color.b = value.v[2];
        color.a = value.v[3];
        added |= m_Colors.emplace(name, color).second;
    }
    for (const auto& [name, entry] : shaderSheet.GetTextures())
    {
        if (m_TexEnvs.count(name))
            continue;
        // Only scale and offset come from the shader; m_Texture keeps its initial value.
        VortaTexEnv saved;
        saved.m_Scale = Vector2f(entry.texEnv->GetTiling()[0], entry.texEnv->GetTiling()[1]);
        saved.m_Offset = Vector2f(entry.texEnv->GetOffset()[0], entry.texEnv->GetOffset()[1]);
        m_TexEnvs.emplace(name, saved);
        added = true;
    }
    return added;
}

void VortaPropertySheet::ApplyToSheet(Glyphon::PropertySheet& sheet) const
{
    // The loop follows the sheet's names, so a saved value this shader does not declare is left
    // out but stays saved.
    for (const auto& [name, value] : sheet.GetFloats())
    {
        auto saved = m_Floats.find(name);
        if (saved != m_Floats.end())
            sheet.SetFloat(name, saved->second);
    }
    const bool linear = IsLinearColorSpace();
    // Names are copied first because the setter writes to the sheet being read.
    std::vector<FastPropertyName> vectorNames;
    for (const auto& [name, value] : sheet.GetVectors())
        vectorNames.push_back(name);
    for (FastPropertyName name : vectorNames)
    {
        auto saved = m_Colors.find(name);
        if (saved == m_Colors.end())
            continue;
        const ColorRGBAf& c = saved->second;
        // Only properties marked as colours are converted, and alpha is passed through unchanged;
        // plain vectors keep their numbers.
        if (linear && sheet.IsColorProperty(name))
            sheet.SetVectorValues(name, GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
        else
            sheet.SetVectorValues(name, c.r, c.g, c.b, c.a);
    }
    std::vector<FastPropertyName> textureNames;
    for (const auto& [name, entry] : sheet.GetTextures())
        textureNames.push_back(name);
    for (FastPropertyName name : textureNames)
    {
        auto saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        Texture* texture = saved->second.m_Texture;
        sheet.SetTextureWithScaleOffset(name, texture, saved->second.m_Scale.x, saved->second.m_Scale.y,
                                        saved->second.m_Offset.x, saved->second.m_Offset.y);
    }
}

// Map insertion leaves existing keys alone, so entries already here are kept.
void VortaPropertySheet::AddMissingFrom(const VortaPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}
