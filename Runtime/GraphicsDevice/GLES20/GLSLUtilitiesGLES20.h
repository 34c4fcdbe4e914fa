#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"

#include <functional>
#include <string>

// Which kind of shader a GLSL text is compiled as (messages name it).
enum GLSLShaderKind
{
    kGLSLVertexShader = 0,
    kGLSLFragmentShader = 1,
};

// Compiles one shader from one source string; on failure prints the source and the info log
// as errors and returns false.
bool CompileGLSLShader(GLuint shader, GLSLShaderKind kind, const char* source);
// Logs the program's info log, when it has one, as "-------- GLSL error: ...".
void PrintGLSLProgramLog(GLuint program);

// Splits off the block "#ifdef <name> ... #endif" (nested conditionals stay inside): the body
// goes to outBody and the text around the block (without the line break after its "#endif")
// replaces text. Without the opening marker or its matching "#endif" the body is empty and the
// text unchanged.
void ExtractDefineBlock(std::string& text, const char* name, std::string& outBody);

// The fragment text with the default precision statement inserted before its first line that
// is not a directive.
std::string InsertFragmentPrecision(const std::string& text, bool highPrecision);

// One active uniform or attribute of a linked program, as GL lists it.
struct GLSLActiveVariable
{
    const char* name;
    GLsizei length;
    GLint size;
    GLenum type;
};
// Calls visit for every active uniform of the program (names up to 1023 characters), or every
// active attribute (up to 255).
void ForEachActiveUniform(GLuint program, const std::function<void(const GLSLActiveVariable&)>& visit);
void ForEachActiveAttribute(GLuint program, const std::function<void(const GLSLActiveVariable&)>& visit);

// Makes the GL program current unless it already is.
void UseGLProgram(GLuint program);
// Forgets which program is current (after a state reset or a context loss).
void InvalidateGLProgramCache();
