/*
 * Compiles GLSL shaders, rewrites shader text before compilation, lists a linked program's active
 * variables and switches the current program. GL is reached through the g_GLES table, so a layer
 * installed there sees these calls too. The text helpers work on strings alone and need no
 * context. The current program is cached in one file-wide variable, which holds only while program
 * changes go through UseGLProgram or are followed by InvalidateGLProgramCache.
 */
#include "Runtime/GraphicsDevice/GLES20/GLSLUtilitiesGLES20.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"

namespace
{
// -1: unknown, so the next UseGLProgram always issues the call.
GLint s_CurrentProgram = -1;
} // namespace

bool CompileGLSLShader(GLuint shader, GLSLShaderKind kind, const char* source)
{
    // With null lengths GL reads the source up to its terminating zero.
    g_GLES.ShaderSource(shader, 1, &source, nullptr);
    g_GLES.CompileShader(shader);
    GLint compiled = GL_FALSE;
    g_GLES.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return true;
    char log[4096] = {};
    g_GLES.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
    if (log[0] != '\0')
    {
        VORTA_ERROR("-------- failed compiling %s:\n", kind == kGLSLVertexShader ? "vertex program" : "fragment shader");
        PrintConsoleInLines(source, 1024);
        VORTA_ERROR("-------- GLSL error: %s\n\n", log);
    }
    return false;
}

void PrintGLSLProgramLog(GLuint program)
{
    char log[4096] = {};
    g_GLES.GetProgramInfoLog(program, sizeof(log), nullptr, log);
    if (log[0] != '\0')
        VORTA_ERROR("-------- GLSL error: %s\n\n", log);
}

void ExtractDefineBlock(std::string& text, const char* name, std::string& outBody)
{
    outBody.clear();
    const std::string marker = std::string("#ifdef ") + name;
    const size_t open = text.find(marker);
    if (open == std::string::npos)
        return;
    const size_t bodyStart = open + marker.size();
    // Scans with a nesting depth that starts at 1 for the opening marker. For "#ifdef
    // A\nx\n#endif\ny" the body is "\nx\n" and the text becomes "y".
    size_t search = bodyStart;
    int depth = 1;
    size_t end = std::string::npos;
    while (true)
    {
        const size_t endif = text.find("#endif", search);
        if (endif == std::string::npos)
            return;
        // This also matches "#ifdef" and "#ifndef", but not "#endif", so each nested conditional
        // adds one level.
        const size_t nestedIf = text.find("#if", search);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            search = nestedIf + 1;
            continue;
        }
        if (--depth == 0)
        {
            end = endif;
            break;
        }
        search = endif + 1;
    }
    outBody = text.substr(bodyStart, end - bodyStart);
    const size_t afterEndif = end + 6;
    std::string remainder = text.substr(0, open);
    if (afterEndif + 1 < text.size())
        remainder += text.substr(afterEndif + 1);
    text = remainder;
}

std::string InsertFragmentPrecision(const std::string& text, bool highPrecision)
{
    const char* precision = highPrecision ? "precision highp float;\n" : "precision mediump float;\n";
    // Skips leading blanks and whole directive lines, since "#version" and "#extension" have to
    // come before other statements. A comment ends the scan as well.
    size_t position = 0;
    while (position < text.size())
    {
        const char c = text[position];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            ++position;
            continue;
        }
        if (c != '#')
            break;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
    }
    std::string result = text;
    result.insert(position, precision);
    return result;
}

namespace
{
template <size_t kNameCapacity, typename GetActive>
void ForEachActive(GLuint program, GLenum countName, GetActive getActive,
                   const std::function<void(const GLSLActiveVariable&)>& visit)
{
    GLint count = 0;
    g_GLES.GetProgramiv(program, countName, &count);
    for (GLint i = 0; i < count; ++i)
    {
        // The name lives in this stack buffer, so a visitor that keeps it beyond the call must
        // copy it.
        char name[kNameCapacity] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        getActive(program, static_cast<GLuint>(i), static_cast<GLsizei>(kNameCapacity), &length, &size, &type, name);
        visit({name, length, size, type});
    }
}
} // namespace

void ForEachActiveUniform(GLuint program, const std::function<void(const GLSLActiveVariable&)>& visit)
{
    ForEachActive<1024>(program, GL_ACTIVE_UNIFORMS, g_GLES.GetActiveUniform, visit);
}

void ForEachActiveAttribute(GLuint program, const std::function<void(const GLSLActiveVariable&)>& visit)
{
    ForEachActive<256>(program, GL_ACTIVE_ATTRIBUTES, g_GLES.GetActiveAttrib, visit);
}

void UseGLProgram(GLuint program)
{
    // The cache starts at -1 rather than 0 because 0 is a valid argument that unbinds the program.
    if (s_CurrentProgram == static_cast<GLint>(program))
        return;
    g_GLES.UseProgram(program);
    s_CurrentProgram = static_cast<GLint>(program);
}

void InvalidateGLProgramCache()
{
    s_CurrentProgram = -1;
}
