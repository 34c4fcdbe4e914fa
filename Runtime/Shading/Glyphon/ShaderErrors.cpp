#include "Runtime/Shading/Glyphon/ShaderErrors.h"

void ShaderErrors::AddError(const std::string& message, int line, bool warning)
{
    // Same line and text: the first entry stays, whatever its warning flag.
    m_Errors.insert(ShaderError{message, line, warning});
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
        if (!error.warning)
            return true;
    return false;
}

std::string FormatShaderError(const std::string& file, const ShaderError& error)
{
    return file + ":" + std::to_string(error.line) + ": " + (error.warning ? "warning: " : "error: ") + error.message;
}
