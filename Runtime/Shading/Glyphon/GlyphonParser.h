#pragma once

#include "Runtime/Shading/Glyphon/ParserRecords.h"

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrors;

namespace Glyphon
{
enum ParseResult
{
    kParseOK = 0,
    kParseSyntaxError = 1,
    kParseStackExhausted = 2,
};

// Nesting beyond this many grammar symbols ends the parse with "memory exhausted".
constexpr int kMaxParserSymbols = 10000;

// Renderer kinds that decide which "SubProgram" platform lists survive; this device is 8.
constexpr int kRendererGLES20 = 8;

// False for a null list; otherwise whether the renderer's platform keyword is missing from it.
bool IsPlatformExcluded(int rendererKind, const char* platformList);

// Parses one shader text. The result belongs to the caller; null after a syntax error or when the
// nesting limit was reached (the reason is in errors). The first error stops the parse.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int rendererKind,
                                              ShaderErrors& errors, int* parseResult = nullptr);

// The name after "Shader" in the last parsed text, kept after the parse for messages.
const std::string& GetCurrentShaderName();
void SetCurrentShaderName(const std::string& name);

// The name a text gives after "Shader", also when the text does not parse further on; "" when
// it gives none. Parses without building and leaves the current shader name as it was.
std::string ReadShaderName(const char* text, size_t length, int rendererKind);
} // namespace Glyphon
