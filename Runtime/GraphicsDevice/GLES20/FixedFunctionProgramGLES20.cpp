/*
 * Turns a fixed-function state key into a linked GLSL program and feeds it the device's built-in
 * values. When no program is cached for a key, its two shaders are looked up in maps of their own,
 * compiled if absent, and linked. Linking records the float vector and matrix uniforms as
 * parameters under their built-in names, and ApplyBuiltinValues later walks those records to
 * upload the values. One static cache holds all shaders and programs; after a context loss it must
 * be forgotten, not cleared.
 */
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramGLES20.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
struct GLSLBuiltinName
{
    std::string glslName;
    const char* builtinName;
};

const std::vector<GLSLBuiltinName>& GetGLSLNameTable()
{
    static const std::vector<GLSLBuiltinName> table = [] {
        std::vector<GLSLBuiltinName> rows = {
            {"gl_ProjectionMatrix", GetBuiltinMatrixParamName(1)},
            {"gl_NormalMatrix", GetBuiltinInstanceMatrixParamName(14)},
            {"gl_ModelViewProjectionMatrix", GetBuiltinInstanceMatrixParamName(0)},
            {"gl_ModelViewMatrixTranspose", GetBuiltinInstanceMatrixParamName(4)},
            {"gl_ModelViewMatrixInverseTranspose", GetBuiltinInstanceMatrixParamName(5)},
            {"gl_ModelViewMatrix", GetBuiltinInstanceMatrixParamName(1)},
        };
        // The number in the GLSL name is added to slot 6, so gl_TextureMatrix3 maps to instance
        // matrix 9.
        for (int i = 0; i < 8; ++i)
            rows.push_back({"gl_TextureMatrix" + std::to_string(i), GetBuiltinInstanceMatrixParamName(6 + i)});
        const char* const fields[4] = {"diffuse", "position", "spotDirection", "atten"};
        // Each field has a block of eight vector slots, of which the first four are named here:
        // spotDirection (field 2) of light 3 is slot 2 * 8 + 3 = 19.
        for (int field = 0; field < 4; ++field)
            for (int light = 0; light < 4; ++light)
                rows.push_back({"_glesLightSource[" + std::to_string(light) + "]." + fields[field],
                                GetBuiltinVectorParamName(field * 8 + light)});
        rows.push_back({"_glesLightModel.ambient", GetBuiltinVectorParamName(32)});
        return rows;
    }();
    return table;
}

// The standard attribute names and locations every fixed-function program binds.
const struct
{
    const char* name;
    int location;
} kAttributes[] = {
    {"_glesVertex", 0},          {"_glesColor", 1},           {"_glesNormal", 2},
    {"_glesMultiTexCoord0", 3},  {"_glesMultiTexCoord1", 4},  {"_glesMultiTexCoord2", 5},
    {"_glesMultiTexCoord3", 6},  {"_glesMultiTexCoord4", 7},  {"_glesMultiTexCoord5", 8},
    {"_glesMultiTexCoord6", 9},  {"_glesMultiTexCoord7", 10},
};

// Several programs may use one shader, so shaders are plain GL names that the cache deletes, while
// programs delete themselves. Each map has its own ordering: one key can hit in one map and miss
// in another.
struct Cache
{
    std::map<FixedFunctionProgramKey, GLuint, FixedFunctionProgramKey::VertexLess> vertexShaders;
    std::map<FixedFunctionProgramKey, GLuint, FixedFunctionProgramKey::FragmentLess> fragmentShaders;
    std::map<FixedFunctionProgramKey, std::unique_ptr<FixedFunctionProgramGLES20>,
             FixedFunctionProgramKey::ProgramLess>
        programs;
};

Cache& GetCache()
{
    static Cache cache;
    return cache;
}

// The map's ordering must cover every key field that generate reads, or a shader made for a
// different key would be returned. No compile result is looked at here: a shader that failed stays
// cached, and the failure shows at link time.
template <typename Map>
GLuint GetOrCompileShader(Map& shaders, const FixedFunctionProgramKey& key, GLenum type, GLSLShaderKind kind,
                          std::string (*generate)(const FixedFunctionProgramKey&))
{
    auto found = shaders.find(key);
    if (found != shaders.end())
        return found->second;
    const GLuint shader = g_GLES.CreateShader(type);
    const std::string text = generate(key);
    CompileGLSLShader(shader, kind, text.c_str());
    shaders.emplace(key, shader);
    return shader;
}
} // namespace

const char* GetBuiltinNameForGLSLUniform(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const GLSLBuiltinName& row : GetGLSLNameTable())
        if (row.glslName == name)
            return row.builtinName;
    return nullptr;
}

FixedFunctionProgramGLES20::FixedFunctionProgramGLES20(GLuint vertexShader, GLuint fragmentShader)
    : m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    // Called in the body, not the initializer list: Link fills m_Parameters, which is declared
    // after m_Program and would not be constructed yet.
    m_Program = Link();
}

FixedFunctionProgramGLES20::~FixedFunctionProgramGLES20()
{
    if (m_Program != 0)
        g_GLES.DeleteProgram(m_Program);
}

GLuint FixedFunctionProgramGLES20::Link()
{
    const GLuint program = g_GLES.CreateProgram();
    // Bound locations take effect only at the next link. One at or above the device limit would be
    // a GL error and is skipped: with 8 attributes, 0 to 7 are bound and _glesMultiTexCoord5 to 7
    // are left to the linker.
    for (const auto& attribute : kAttributes)
        if (attribute.location < g_DeviceCaps.maxVertexAttributes)
            g_GLES.BindAttribLocation(program, static_cast<GLuint>(attribute.location), attribute.name);
    g_GLES.AttachShader(program, m_VertexShader);
    g_GLES.AttachShader(program, m_FragmentShader);
    g_GLES.LinkProgram(program);
    GLint linked = GL_FALSE;
    g_GLES.GetProgramiv(program, GL_LINK_STATUS, &linked);
    // The log must be read before the program is deleted. Returning here records no parameters, so
    // ApplyBuiltinValues has nothing to upload.
    if (linked != GL_TRUE)
    {
        PrintGLSLProgramLog(program);
        g_GLES.DeleteProgram(program);
        return 0;
    }
    // Uniform1i writes to the current program, so this one is made current first. A sampler keeps
    // its unit until the next link, so setting u_sampler3 to unit 3 once is enough.
    UseGLProgram(program);
    for (int unit = 0; unit < 8; ++unit)
    {
        char sampler[16];
        snprintf(sampler, sizeof(sampler), "u_sampler%d", unit);
        const GLint location = g_GLES.GetUniformLocation(program, sampler);
        if (location >= 0)
            g_GLES.Uniform1i(location, unit);
    }
    // Samplers, already set above, end in the default case and are not recorded. A name that the
    // table does not know is recorded unchanged.
    ForEachActiveUniform(program, [&](const GLSLActiveVariable& uniform) {
        const char* name = uniform.name;
        const GLint location = g_GLES.GetUniformLocation(program, name);
        const char* builtin = GetBuiltinNameForGLSLUniform(name);
        const char* mapped = builtin != nullptr ? builtin : name;
        switch (uniform.type)
        {
        case GL_FLOAT: m_Parameters.AddVectorParam(location, kShaderParamFloat, 1, mapped, nullptr); break;
        case GL_FLOAT_VEC2: m_Parameters.AddVectorParam(location, kShaderParamFloat, 2, mapped, nullptr); break;
        case GL_FLOAT_VEC3: m_Parameters.AddVectorParam(location, kShaderParamFloat, 3, mapped, nullptr); break;
        case GL_FLOAT_VEC4: m_Parameters.AddVectorParam(location, kShaderParamFloat, 4, mapped, nullptr); break;
        case GL_FLOAT_MAT3: m_Parameters.AddMatrixParam(location, mapped, 3, 3, nullptr); break;
        case GL_FLOAT_MAT4: m_Parameters.AddMatrixParam(location, mapped, 4, 4, nullptr); break;
        default: break;
        }
    });
    m_UniformCache.Create(m_Parameters, -1, -1);
    return program;
}

void FixedFunctionProgramGLES20::ApplyBuiltinValues(const BuiltinShaderParamValues& values)
{
    // Uniform uploads go to the current program. Vectors pass through the uniform cache, matrices
    // go straight to GL on each call.
    UseGLProgram(m_Program);
    for (const GpuProgramParameters::ValueParameter& param : m_Parameters.GetValueParams())
    {
        const uint32_t id = static_cast<uint32_t>(param.name);
        const int index = static_cast<int>(id & kFastPropertyIndexMask);
        const uint32_t kind = id & kFastPropertyKindMask;
        // Built-in slots are read only within their tables: a name of another kind uploads nothing.
        if (IsVectorSlot(param))
        {
            if (kind != kFastPropertyBuiltinVector || index >= kShaderVecCount)
                continue;
            m_UniformCache.Set(param.colCount, false, param.index, &values.vectors[index].x);
            continue;
        }
        if (kind != kFastPropertyBuiltinMatrix || index >= kShaderMatCount)
            continue;
        const float* m = values.matrices[index].m_Data;
        if (param.rowCount == 3 && param.colCount == 3)
        {
            // The source holds four columns of four floats; a 3x3 uniform takes the first three
            // floats of the first three columns, so elements 3, 7 and 11 to 15 drop out.
            const float upper[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            g_GLES.UniformMatrix3fv(param.index, 1, GL_FALSE, upper);
        }
        else
            g_GLES.UniformMatrix4fv(param.index, 1, GL_FALSE, m);
    }
}

FixedFunctionProgramGLES20& GetFixedFunctionProgram(const FixedFunctionProgramKey& key)
{
    Cache& cache = GetCache();
    auto found = cache.programs.find(key);
    if (found != cache.programs.end())
        return *found->second;
    const GLuint vertex = GetOrCompileShader(cache.vertexShaders, key, GL_VERTEX_SHADER, kGLSLVertexShader,
                                             &GenerateFixedFunctionVertexShader);
    const GLuint fragment = GetOrCompileShader(cache.fragmentShaders, key, GL_FRAGMENT_SHADER, kGLSLFragmentShader,
                                               &GenerateFixedFunctionFragmentShader);
    auto program = std::make_unique<FixedFunctionProgramGLES20>(vertex, fragment);
    // Taken before the pointer moves into the map. The object itself does not move, so the
    // reference holds until the cache is emptied.
    FixedFunctionProgramGLES20& result = *program;
    cache.programs.emplace(key, std::move(program));
    return result;
}

void ClearFixedFunctionProgramCache()
{
    Cache& cache = GetCache();
    // Programs go first, because GL only marks a shader for deletion while a program still has it
    // attached. References from GetFixedFunctionProgram dangle afterwards.
    cache.programs.clear();
    for (const auto& [key, shader] : cache.vertexShaders)
        g_GLES.DeleteShader(shader);
    for (const auto& [key, shader] : cache.fragmentShaders)
        g_GLES.DeleteShader(shader);
    cache.vertexShaders.clear();
    cache.fragmentShaders.clear();
}

void ForgetFixedFunctionProgramCache()
{
    Cache& cache = GetCache();
    // Clearing the map runs the destructors, which delete any nonzero name, so the names have to
    // be zeroed first.
    for (auto& [key, program] : cache.programs)
        program->ForgetGLProgram();
    cache.programs.clear();
    cache.vertexShaders.clear();
    cache.fragmentShaders.clear();
}

FixedFunctionCacheCounts GetFixedFunctionCacheCounts()
{
    const Cache& cache = GetCache();
    return {static_cast<int>(cache.vertexShaders.size()), static_cast<int>(cache.fragmentShaders.size()),
            static_cast<int>(cache.programs.size())};
}
