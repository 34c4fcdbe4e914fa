#pragma once

#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/GlyphonScanner.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Tools/ShaderTool/ShaderCheck.h"

#include <memory>
#include <string>
#include <vector>

namespace ShadingTest
{
// Every message as "line: text", warnings marked, one a line.
inline std::string Describe(const ShaderErrors& errors)
{
    std::string all;
    for (const ShaderError& error : errors.GetErrors())
        all += std::to_string(error.line) + ": " + (error.warning ? "warning: " : "") + error.message + "\n";
    return all;
}

struct Parsed
{
    std::unique_ptr<Glyphon::ParserShader> tree;
    ShaderErrors errors;
    int result = -1;

    std::string Messages() const { return Describe(errors); }
};

inline std::unique_ptr<Parsed> Parse(const std::string& text, int rendererKind = Glyphon::kRendererGLES20)
{
    auto parsed = std::make_unique<Parsed>();
    parsed->tree = Glyphon::ParseShaderText(text.data(), text.size(), rendererKind, parsed->errors, &parsed->result);
    return parsed;
}

// The first pass of the first subshader of a text that holds one.
inline const Glyphon::ParserPass& FirstPass(const Parsed& parsed)
{
    return static_cast<const Glyphon::ParserPass&>(*parsed.tree->subShaders.at(0)->passes.at(0));
}

// A shader around the given pass body: Shader "T" { SubShader { Pass { body } } }.
inline std::string WithPass(const std::string& body)
{
    return "Shader \"T\" { SubShader { Pass { " + body + " } } }";
}

inline int PropertyID(const char* name) { return FastPropertyName(name).index; }

// The record of this machine's OpenGL ES 2.0 device, which every test of this program starts from.
inline DeviceCapabilities GLES20Caps()
{
    DeviceCapabilities caps;
    ShaderCapsByName("gles20", caps);
    return caps;
}

// Restores the device record a test changed.
class ScopedCaps
{
public:
    explicit ScopedCaps(const DeviceCapabilities& caps) : m_Saved(GetGraphicsCaps()) { GetGraphicsCaps() = caps; }
    ~ScopedCaps() { GetGraphicsCaps() = m_Saved; }

private:
    DeviceCapabilities m_Saved;
};
} // namespace ShadingTest
