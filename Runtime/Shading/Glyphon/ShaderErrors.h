#pragma once

#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    int line = 0;       // -1: no line; 0: a builder message that names none
    bool warning = false;

    bool operator<(const ShaderError& other) const
    {
        if (line != other.line)
            return line < other.line;
        return message < other.message;
    }
};

// The messages of one shader's parse and build, ordered by line then text; an entry with the same
// line and text as an earlier one is not added again.
class ShaderErrors
{
public:
    using Container = std::set<ShaderError>;

    void AddError(const std::string& message, int line, bool warning);
    void Clear() { m_Errors.clear(); }
    bool HasErrors() const;
    bool IsEmpty() const { return m_Errors.empty(); }
    const Container& GetErrors() const { return m_Errors; }

private:
    Container m_Errors;
};

// "<file>:<line>: error: <message>" ("warning" for a warning), as the shader tools print it.
std::string FormatShaderError(const std::string& file, const ShaderError& error);
