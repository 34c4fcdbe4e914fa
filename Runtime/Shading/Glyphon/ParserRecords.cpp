/*
 * Turns what the parser reads into the records of the parse tree: text and number conversion, the
 * starting pass state, and the methods that fill a sub-program and a property. The sub-program
 * methods depend on call order, because the last declared constant buffer collects the value and
 * matrix bindings that follow it. Names are kept as text here, except the fog properties and
 * keywords, which become indices or mask bits at once.
 */
#include "Runtime/Shading/Glyphon/ParserRecords.h"

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <cmath>

namespace Glyphon
{
std::string ToUpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

int32_t TruncateToInt(float value)
{
    // NaN goes first: both range comparisons below are false for it, and it would reach the cast,
    // which is undefined for NaN.
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2147483648 as a float, so this catches exactly the floats too large
    // for the cast. Values in range drop their fraction: -2.7 gives -2.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return int32_t(value);
}

void SetDefaultPassState(ParserState& state)
{
    // The reset comes first, so nothing of an earlier use survives and every setting not assigned
    // below is the constant 0 or empty.
    state = ParserState();
    state.zTest = FloatOrProperty::Constant(4);
    state.zWrite = FloatOrProperty::Constant(1);
    state.cull = FloatOrProperty::Constant(2);
    state.blendSource = FloatOrProperty::Constant(1);
    state.blendSourceAlpha = FloatOrProperty::Constant(1);
    state.colorMask = FloatOrProperty::Constant(15);
    for (ColorOrProperty* color :
         {&state.color, &state.diffuse, &state.ambient, &state.specular, &state.emission})
        *color = ColorOrProperty::Constant(0, 0, 0, 1);
    for (ParserStencilFace* face : {&state.stencil, &state.stencilFront, &state.stencilBack})
        face->compare = FloatOrProperty::Constant(8);
    state.stencilReadMask = FloatOrProperty::Constant(255);
    state.stencilWriteMask = FloatOrProperty::Constant(255);
    // Fog range and density refer to properties, so their values are looked up at draw time, not
    // fixed while parsing.
    state.fogStart = FloatOrProperty::Property(FastPropertyName("vorta_FogStart").index);
    state.fogEnd = FloatOrProperty::Property(FastPropertyName("vorta_FogEnd").index);
    state.fogDensity = FloatOrProperty::Property(FastPropertyName("vorta_FogDensity").index);
    state.fogColor = ColorOrProperty::Constant(0, 0, 0, 0);
    // Set after Constant, which returns a colour without a vector property and would wipe it.
    state.fogColor.vectorProperty = FastPropertyName("vorta_FogColor").index;
    state.fogMode = -1;
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    // The set starts empty, so a second call replaces the mask instead of adding to it.
    ShaderKeywordSet set;
    for (const std::string& name : names)
        set.Enable(GetShaderKeywordIndex(name.c_str()));
    keywordMask = set.GetMask();
}

void ParserSubProgram::AddValueBinding(int32_t type, int32_t index, int32_t rowCount,
                                       const std::string& name)
{
    // Bindings added before the first AddConstantBuffer land in the sub-program's own list; after
    // it they all go to the newest buffer, and this method can't reach the own list again.
    std::vector<ValueBinding>& list = constantBuffers.empty() ? values : constantBuffers.back().values;
    list.push_back(ValueBinding{name, type, index, rowCount});
}

void ParserSubProgram::AddMatrixBinding(int32_t index, const std::string& name, int32_t rowCount)
{
    std::vector<MatrixBinding>& list =
        constantBuffers.empty() ? matrices : constantBuffers.back().matrices;
    list.push_back(MatrixBinding{name, index, rowCount});
}

void ParserSubProgram::AddTextureBinding(int32_t unit, const std::string& name, int32_t dimension,
                                         int32_t sampler)
{
    textures.push_back(TextureBinding{name, unit, sampler, dimension});
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int32_t byteSize)
{
    ConstantBuffer buffer;
    buffer.name = name;
    buffer.byteSize = byteSize;
    constantBuffers.push_back(std::move(buffer));
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int32_t index)
{
    // The name isn't matched against constantBuffers, so a binding may be added before or after
    // the buffer is declared.
    constantBufferBindings.push_back(BufferBinding{name, index});
}

ParserProperty::ParserProperty(const std::string& n, const std::string& d, PropertyKind k,
                               const std::vector<std::string>& given)
    : name(n), description(d), kind(k)
{
    attributes.reserve(given.size());
    for (const std::string& attribute : given)
    {
        // Case doesn't matter: "hideininspector" sets the flag too and doesn't appear in
        // attributes.
        if (CompareIgnoringAsciiCase(attribute.c_str(), "HideInInspector") == 0)
            flags |= kPropertyHideInInspector;
        else if (CompareIgnoringAsciiCase(attribute.c_str(), "PerRendererData") == 0)
            flags |= kPropertyPerRendererData;
        else
            attributes.push_back(attribute);
    }
}
} // namespace Glyphon
