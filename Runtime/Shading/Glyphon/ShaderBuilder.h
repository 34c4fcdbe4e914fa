#pragma once

#include "Runtime/Shading/Glyphon/ParserRecords.h"

#include <cstddef>
#include <memory>

class ShaderErrors;

namespace Glyphon
{
class Pass;
class Program;
class RuntimeShader;
class ShaderLookup;
class SubProgram;
class SubShader;
struct PassPropertySet;

// Parses and builds one shader text. The parse tree goes to parseTree (null when the parse
// failed); the result, owned by the caller, is null when the text had errors or nothing can run
// on this device.
std::unique_ptr<RuntimeShader> ParseAndBuildShader(const char* text, size_t length, ShaderLookup* lookup,
                                                   std::unique_ptr<ParserShader>& parseTree,
                                                   ShaderErrors& errors, int rendererKind);

std::unique_ptr<RuntimeShader> BuildRuntimeShader(const ParserShader& parsed, ShaderLookup* lookup,
                                                  ShaderErrors& errors);
// Null when a "UsePass" reference found nothing.
SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderLookup* lookup, ShaderErrors& errors);
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int32_t>& subShaderProperties);
Pass* BuildGrabPass(const ParserGrabPass& parsed);
// Never null; may hold no variant. The caller owns one reference.
Program* BuildProgram(const ParserProgram& parsed, ShaderErrors& errors, PassPropertySet& passProperties);
std::unique_ptr<SubProgram> BuildSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors,
                                            PassPropertySet& passProperties);
} // namespace Glyphon
