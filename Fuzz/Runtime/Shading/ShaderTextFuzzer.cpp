// Shader text of any bytes goes through the scanner, the parser and the builder; malformed text
// must end as a shader error, never as a crash or a sanitizer report.
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    std::unique_ptr<Glyphon::ParserShader> tree;
    std::unique_ptr<Glyphon::RuntimeShader> shader = Glyphon::ParseAndBuildShader(
        reinterpret_cast<const char*>(data), size, nullptr, tree, errors, Glyphon::kRendererGLES20);
    if (shader)
        shader->SelectSubShaders();
    // A failed parse always says why, with a line.
    if (!tree && errors.IsEmpty())
        std::abort();
    return 0;
}
