#pragma once

#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"

#include <map>

class Texture;
namespace Glyphon
{
class PropertySheet;
}

// One saved texture property: the texture reference with its tiling and offset.
struct VortaTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);

    static const char* GetTypeString() { return "VortaTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

// What a user chose for a material's shader properties, as stored in asset files. Colours are
// kept as given (gamma space); a colour entry also saves a vector property.
struct VortaPropertySheet
{
    std::map<FastPropertyName, VortaTexEnv> m_TexEnvs;
    std::map<FastPropertyName, float> m_Floats;
    std::map<FastPropertyName, ColorRGBAf> m_Colors;

    // Adds the shader's declared properties the saved maps lack, with the shader's defaults;
    // true when anything was added.
    bool AddShaderDefaults(const Glyphon::PropertySheet& shaderSheet);
    // Writes the saved values of the properties the sheet declares into it.
    void ApplyToSheet(Glyphon::PropertySheet& sheet) const;
    // Copies every entry of `other` whose name this lacks.
    void AddMissingFrom(const VortaPropertySheet& other);
    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }

    static const char* GetTypeString() { return "VortaPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

// Per-channel colour-space conversions.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
// The project's active colour space is linear.
bool IsLinearColorSpace();
