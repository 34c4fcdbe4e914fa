#pragma once

#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramKey.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GLES20/UniformCacheGLES20.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

struct BuiltinShaderParamValues;

// The built-in parameter name a GLSL uniform name stands for ("gl_ModelViewMatrix" gives
// "glstate_matrix_modelview0"); null when it stands for none. Exact and case-sensitive.
const char* GetBuiltinNameForGLSLUniform(const char* name);

// A program linked from a generated vertex and fragment shader. Every uniform it declares is a
// built-in parameter, so it reads its values from the device's built-in values.
class FixedFunctionProgramGLES20
{
public:
    // The shaders belong to the program cache and are not deleted with the program.
    FixedFunctionProgramGLES20(GLuint vertexShader, GLuint fragmentShader);
    ~FixedFunctionProgramGLES20();
    FixedFunctionProgramGLES20(const FixedFunctionProgramGLES20&) = delete;
    FixedFunctionProgramGLES20& operator=(const FixedFunctionProgramGLES20&) = delete;

    // 0 when linking failed; draws then use no program.
    GLuint GetGLProgram() const { return m_Program; }
    GpuProgramParameters& GetParameters() { return m_Parameters; }
    UniformCacheGLES20& GetUniformCache() { return m_UniformCache; }

    // Makes the program current and uploads the built-in vectors and matrices it declares.
    void ApplyBuiltinValues(const BuiltinShaderParamValues& values);
    // The program's context is gone: its name is dropped, not deleted (on the next context the
    // same number may name another object).
    void ForgetGLProgram() { m_Program = 0; }

private:
    GLuint Link();

    UniformCacheGLES20 m_UniformCache;
    GLuint m_Program = 0;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParameters m_Parameters;
};

// The program for a key, generated, compiled and linked the first time the key is seen. Keys
// that differ only in their vertex (or only in their fragment) part share that shader. The
// program stays cached (also when it failed) until ClearFixedFunctionProgramCache.
FixedFunctionProgramGLES20& GetFixedFunctionProgram(const FixedFunctionProgramKey& key);
// Deletes every cached program and shader.
void ClearFixedFunctionProgramCache();
// Empties the cache after its context was lost, deleting nothing: the names died with the
// context, and the new one may already use the same numbers.
void ForgetFixedFunctionProgramCache();
// How many shaders and programs the cache holds: for tests of the sharing rules.
struct FixedFunctionCacheCounts
{
    int vertexShaders, fragmentShaders, programs;
};
FixedFunctionCacheCounts GetFixedFunctionCacheCounts();
