/*
 * Builds a GLSL ES program from one text holding both shader stages, and links up to three further
 * variants of it with fog patched in. Construction splits the text, links slot 0 and keeps both
 * stage sources; GetGLProgram patches those sources for one fog mode, and ApplyParameters picks
 * the slot for the device's current fog mode and uploads a packed value buffer to it. Shader
 * names, program name, context generation, uniform cache and fog locations sit in arrays indexed
 * by fog mode. Slot 0 has to be linked first, because the variants copy its attribute locations.
 * Where a variant cannot be made, mode 0 is returned and slot 0 draws.
 */
#include "Runtime/GraphicsDevice/GLES20/GlslGpuProgramGLES20.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ShaderFogPatch.h"
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <cmath>
#include <cstring>

namespace
{
struct StandardAttribute
{
    const char* name;
    int location; // -1: the name may not be used
    int channel;  // -1: feeds no shader input
    int input;
};

// Row order matters: BindStandardAttributes stops at the first row it cannot place, so later rows
// get no binding. With maxVertexAttributes of 8, _glesMultiTexCoord4 (location 7) still fits and
// _glesMultiTexCoord5 (location 8) does not.
const StandardAttribute kStandardAttributes[] = {
    {"_glesVertex", 0, kGfxChannelVertex, kShaderInputVertex},
    {"_glesColor", 1, kGfxChannelColor, kShaderInputColor},
    {"_glesNormal", 2, kGfxChannelNormal, kShaderInputNormal},
    {"_gles_unused__", -1, -1, -1},
    {"_glesMultiTexCoord0", 3, kGfxChannelTexCoord0, kShaderInputTexCoord0},
    {"_glesMultiTexCoord1", 4, kGfxChannelTexCoord1, kShaderInputTexCoord1},
    {"_glesMultiTexCoord2", 5, -1, -1},
    {"_glesMultiTexCoord3", 6, -1, -1},
    {"_glesMultiTexCoord4", 7, -1, -1},
    {"_glesMultiTexCoord5", 8, -1, -1},
    {"_glesMultiTexCoord6", 9, -1, -1},
    {"_glesMultiTexCoord7", 10, -1, -1},
};

// The second search starts behind the first match, so a word that is declared but never used again
// gives false. This is a substring test: TANGENT is also found inside _glesTANGENT.
bool OccursTwice(const std::string& text, const char* word)
{
    const size_t first = text.find(word);
    return first != std::string::npos && text.find(word, first + strlen(word)) != std::string::npos;
}
} // namespace

// The first two values are filled for every mode, the last two only for linear fog. With start 10
// and end 110 the scale is 0.01, so out[2] is -0.01 and out[3] is 1.1: depth * out[2] + out[3]
// gives 1 at depth 10 and 0 at depth 110.
void ComputeFogParams(int fogMode, float density, float start, float end, float out[4])
{
    out[0] = density * 1.2011224f;
    out[1] = density * 1.442695f;
    out[2] = 0.0f;
    out[3] = 0.0f;
    if (fogMode == kFogLinear)
    {
        const float range = end - start;
        // A start and end that nearly coincide would divide by zero; scale 0 makes slope and
        // offset both 0 instead. The absolute value lets a reversed range (end before start)
        // through with a negative scale.
        const float scale = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        out[2] = -scale;
        out[3] = end * scale;
    }
}

void ComputeFogDepthWeights(const float projection[16], float out[2])
{
    // clip z = p10 * zView + p14 and clip w = p11 * zView + p15 (a projection's x and y do not
    // reach its z and w rows); the weights (a, b) solve a * clip z + b * clip w = -zView.
    const double p10 = projection[10], p11 = projection[11], p14 = projection[14], p15 = projection[15];
    // Worked for an orthographic projection with near 1 and far 101: p10 = -0.02, p11 = 0, p14 =
    // -1.02, p15 = 1, so the determinant is -0.02 and the weights are 50 and 51. In a perspective
    // one p15 is 0 and p11 is -1, so the determinant equals p14 and the weights are 0 and 1.
    const double determinant = p10 * p15 - p11 * p14;
    // The finite test catches NaN and infinity from a broken matrix, which the size comparison
    // alone would let pass.
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-20)
    {
        out[0] = 1.0f;
        out[1] = 0.0f;
        return;
    }
    out[0] = static_cast<float>(-p15 / determinant);
    out[1] = static_cast<float>(p14 / determinant);
}

GlslGpuProgramGLES20::GlslGpuProgramGLES20(const char* text, CreateGpuProgramOutput& output)
{
    m_Kind = kKindGLSL;
    output.perFogModeParameters = true;
    // Null or empty text makes no program, channels or parameters; only the kind and the
    // per-fog-mode flag are set by then.
    if (text == nullptr || text[0] == '\0')
        return;

    m_Programs[0] = static_cast<int>(g_GLES.CreateProgram());
    std::string common = text;
    std::string vertexBody, fragmentBody;
    ExtractDefineBlock(common, "VERTEX", vertexBody);
    ExtractDefineBlock(common, "FRAGMENT", fragmentBody);
    // The same common text goes in front of both bodies, so declarations outside the two blocks
    // reach both stages.
    const std::string vertexText = common + vertexBody;
    const std::string fragmentText = common + fragmentBody;

    VertexChannelMap& channels = output.CreateChannels();
    if (!CompileProgram(0, vertexText, fragmentText, channels))
    {
        PrintGLSLProgramLog(static_cast<GLuint>(m_Programs[0]));
        m_NotSupported = true;
        return;
    }
    // Stored only after a successful link: GetGLProgram takes an empty fragment source to mean
    // that no fog variant can be built.
    m_VertexSource = vertexText;
    m_FragmentSource = fragmentText;

    GpuProgramParameters& parameters = output.CreateParameters();
    // Has to run before the cache is created, which is built from the parameters filled here, and
    // before the texture count is compared with the device's units.
    FillParams(static_cast<GLuint>(m_Programs[0]), parameters, output.passProperties);
    if (static_cast<int>(parameters.GetTextureParams().size()) > g_DeviceCaps.maxTextureUnits)
        m_NotSupported = true;
    m_UniformCaches[0].Create(parameters, -1, -1);
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    for (int fogMode = 0; fogMode < 4; ++fogMode)
        DeleteVariant(fogMode);
}

// Returns a slot to its unmade state. Names that are 0 are skipped, so it also works on a slot
// that was never built or whose compile stopped halfway. Deleting a shader that is still attached
// only marks it; GL frees it once the program is gone.
void GlslGpuProgramGLES20::DeleteVariant(int fogMode)
{
    // Names of a lost context are only forgotten: the new context may have given them out again.
    const bool onThisContext = m_ContextGenerations[fogMode] == GetGLESContextGeneration();
    if (!onThisContext)
        m_VertexShaders[fogMode] = m_FragmentShaders[fogMode] = m_Programs[fogMode] = 0;
    if (m_VertexShaders[fogMode] != 0)
        g_GLES.DeleteShader(m_VertexShaders[fogMode]);
    if (m_FragmentShaders[fogMode] != 0)
        g_GLES.DeleteShader(m_FragmentShaders[fogMode]);
    if (m_Programs[fogMode] != 0)
        g_GLES.DeleteProgram(static_cast<GLuint>(m_Programs[fogMode]));
    m_VertexShaders[fogMode] = m_FragmentShaders[fogMode] = 0;
    m_Programs[fogMode] = 0;
    m_UniformCaches[fogMode].Clear();
}

// Must run before the link, since attribute locations take effect only when a program is linked.
// It fills the channel map in the same pass, so that the map and the bound locations agree.
void GlslGpuProgramGLES20::BindStandardAttributes(GLuint program, const std::string& vertexText,
                                                  VertexChannelMap& channels)
{
    for (const StandardAttribute& attribute : kStandardAttributes)
    {
        // A plain text search, as the program is not linked yet and cannot be asked for its active
        // attributes.
        if (vertexText.find(attribute.name) == std::string::npos)
            continue;
        // The error also ends the search for a tangent slot below; attributes placed before this
        // one keep their locations.
        if (attribute.location < 0 || attribute.location >= g_DeviceCaps.maxVertexAttributes)
        {
            VORTA_ERROR("Shader uses too many vertex attributes for this platform");
            return;
        }
        g_GLES.BindAttribLocation(program, static_cast<GLuint>(attribute.location), attribute.name);
        if (attribute.channel >= 0)
            channels.Bind(attribute.channel, attribute.input);
    }
    // One occurrence is just the declaration; only a tangent that is also used takes up an
    // attribute.
    if (!OccursTwice(vertexText, "TANGENT"))
        return;
    // The tangent travels in the first of five texture coordinate inputs, from TexCoord2 upward,
    // that has no source channel yet. The input number also decides the location.
    for (int input = kShaderInputTexCoord2; input <= kShaderInputTexCoord2 + 4; ++input)
    {
        if (channels.GetSourceForInput(input) != -1)
            continue;
        const int location = input - 2;
        if (location >= g_DeviceCaps.maxVertexAttributes)
        {
            VORTA_ERROR("Shader uses too many vertex attributes for this platform");
            return;
        }
        channels.Bind(kGfxChannelTangent, input);
        g_GLES.BindAttribLocation(program, static_cast<GLuint>(location), "_glesTANGENT");
        return;
    }
}

// Reads the locations back from the linked slot 0, so a fog variant takes the same vertex layout
// and the channel map made for slot 0 holds for it too. Built-in attributes report location -1 and
// are passed over.
void GlslGpuProgramGLES20::CopyAttributeBindings(GLuint program)
{
    const GLuint main = static_cast<GLuint>(m_Programs[0]);
    ForEachActiveAttribute(main, [&](const GLSLActiveVariable& attribute) {
        const GLint location = g_GLES.GetAttribLocation(main, attribute.name);
        if (location >= 0)
            g_GLES.BindAttribLocation(program, static_cast<GLuint>(location), attribute.name);
    });
}

// Expects a fresh program name in m_Programs[fogMode]. On failure the shader names made so far
// stay in the slot, and DeleteVariant has to free them. The channel map is written for mode 0
// only.
bool GlslGpuProgramGLES20::CompileProgram(int fogMode, const std::string& vertexText,
                                          const std::string& fragmentText, VertexChannelMap& channels)
{
    // Recorded before the first shader is made, so that after a failed compile DeleteVariant still
    // knows the names belong to this context and deletes them.
    m_ContextGenerations[fogMode] = GetGLESContextGeneration();
    const GLuint program = static_cast<GLuint>(m_Programs[fogMode]);
    m_VertexShaders[fogMode] = g_GLES.CreateShader(GL_VERTEX_SHADER);
    if (fogMode == 0)
        BindStandardAttributes(program, vertexText, channels);
    else
        CopyAttributeBindings(program);
    if (!CompileGLSLShader(m_VertexShaders[fogMode], kGLSLVertexShader, vertexText.c_str()))
        return false;

    m_FragmentShaders[fogMode] = g_GLES.CreateShader(GL_FRAGMENT_SHADER);
    // The precision goes into a local copy. m_FragmentSource stays without it, so the patched text
    // of a fog variant passes through this step just once.
    const std::string fragment = InsertFragmentPrecision(fragmentText, g_DeviceCaps.usesHighPrecisionFragments);
    if (!CompileGLSLShader(m_FragmentShaders[fogMode], kGLSLFragmentShader, fragment.c_str()))
        return false;

    g_GLES.AttachShader(program, m_VertexShaders[fogMode]);
    g_GLES.AttachShader(program, m_FragmentShaders[fogMode]);
    g_GLES.LinkProgram(program);
    GLint linked = GL_FALSE;
    g_GLES.GetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void GlslGpuProgramGLES20::FillParams(GLuint program, GpuProgramParameters& parameters,
                                      PassPropertySet* passProperties)
{
    // Uniform1i below writes to the current program, so this one has to be made current first.
    UseGLProgram(program);
    ForEachActiveUniform(program, [&](const GLSLActiveVariable& uniform) {
        const char* name = uniform.name;
        GLint size = uniform.size;
        const GLenum type = uniform.type;
        const GLsizei length = uniform.length;
        // The fog uniforms are left out because ApplyParameters sets them by their own stored
        // locations, not from the values buffer.
        if (strcmp(name, "_vorta_FogParams") == 0 || strcmp(name, "_vorta_FogColor") == 0 ||
            strcmp(name, "_vorta_FogDepth") == 0 || strncmp(name, "gl_", 3) == 0)
            return;

        const GLint location = g_GLES.GetUniformLocation(program, name);
        const char* builtin = GetBuiltinNameForGLSLUniform(name);
        std::string mapped = builtin != nullptr ? builtin : name;
        std::string baseName = name;
        bool endsWithIndex = false;
        const bool isArray = IsArrayUniformName(name, static_cast<size_t>(length), size, &endsWithIndex);
        if (isArray)
        {
            if (size >= 100)
            {
                VORTA_ERROR("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (endsWithIndex)
            {
                // A uniform reported as lights[0] loses its last three characters: baseName
                // becomes lights and the parameter name lights0.
                baseName.resize(baseName.size() - 3);
                mapped = baseName + "0";
            }
        }

        int kind = 0; // 1 vector, 2 matrix, 3 texture
        int paramType = kShaderParamFloat, columns = 1, rows = 1, dimension = 2;
        switch (type)
        {
        case GL_FLOAT: kind = 1; columns = 1; break;
        case GL_FLOAT_VEC2: kind = 1; columns = 2; break;
        case GL_FLOAT_VEC3: kind = 1; columns = 3; break;
        case GL_FLOAT_VEC4: kind = 1; columns = 4; break;
        case GL_INT: kind = 1; paramType = kShaderParamInt; columns = 1; break;
        case GL_INT_VEC2: kind = 1; paramType = kShaderParamInt; columns = 2; break;
        case GL_INT_VEC3: kind = 1; paramType = kShaderParamInt; columns = 3; break;
        case GL_INT_VEC4: kind = 1; paramType = kShaderParamInt; columns = 4; break;
        case GL_BOOL: kind = 1; paramType = kShaderParamBool; columns = 1; break;
        case GL_BOOL_VEC2: kind = 1; paramType = kShaderParamBool; columns = 2; break;
        case GL_BOOL_VEC3: kind = 1; paramType = kShaderParamBool; columns = 3; break;
        case GL_BOOL_VEC4: kind = 1; paramType = kShaderParamBool; columns = 4; break;
        case GL_FLOAT_MAT3: kind = 2; rows = columns = 3; break;
        case GL_FLOAT_MAT4: kind = 2; rows = columns = 4; break;
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW_EXT: kind = 3; dimension = 2; break;
        case GL_SAMPLER_CUBE: kind = 3; dimension = 4; break;
        // Types not listed, such as GL_FLOAT_MAT2, keep kind 0 and get no parameter.
        default: break;
        }

        if (kind == 3)
        {
            // The unit is the number of textures added so far: the first sampler reads unit 0, the
            // second unit 1. ApplyParameters later binds by this same index, so the sampler
            // uniform is not written again there.
            const int unit = static_cast<int>(parameters.GetTextureParams().size());
            g_GLES.Uniform1i(location, unit);
            parameters.AddTextureParam(unit, -1, mapped.c_str(), dimension, passProperties);
            return;
        }
        if (kind == 0)
            return;
        auto add = [&](int where, const char* paramName) {
            if (kind == 1)
                parameters.AddVectorParam(where, paramType, columns, paramName, passProperties);
            else
                parameters.AddMatrixParam(where, paramName, rows, columns, passProperties);
        };
        if (size < 2)
        {
            add(location, mapped.c_str());
            return;
        }
        // Each element is looked up by name, because GL ES 2 does not promise consecutive
        // locations for array elements. An array of two named lights gives the parameters lights0
        // and lights1.
        for (int element = 0; element < size; ++element)
        {
            const std::string elementLocationName = baseName + "[" + std::to_string(element) + "]";
            const std::string elementName = baseName + std::to_string(element);
            add(g_GLES.GetUniformLocation(program, elementLocationName.c_str()), elementName.c_str());
        }
    });
}

int GlslGpuProgramGLES20::GetGLProgram(int fogMode, GpuProgramParameters& parameters, VertexChannelMap& channels)
{
    if (fogMode <= 0 || fogMode > 3)
        return 0;
    if (m_FogFailed[fogMode] || m_FragmentSource.empty())
        return FallBackToFogFree(parameters);
    // Already linked: parameters is left as passed in, since it is filled only on the call that
    // builds the variant.
    if (m_Programs[fogMode] != 0)
        return fogMode;

    LabeledString vertex(m_VertexSource.c_str());
    LabeledString fragment(m_FragmentSource.c_str());
    const bool perVertex = CanAddFogVaryings(m_VertexSource, g_DeviceCaps.maxVaryingVectors);
    if (!PatchShaderFog(vertex, fragment, fogMode, perVertex))
    {
        m_FogFailed[fogMode] = true;
        return FallBackToFogFree(parameters);
    }
    m_Programs[fogMode] = static_cast<int>(g_GLES.CreateProgram());
    if (!CompileProgram(fogMode, std::string(vertex.c_str()), std::string(fragment.c_str()), channels))
    {
        // Setting the program name back to 0 is what makes ApplyParameters draw this mode with
        // slot 0.
        DeleteVariant(fogMode);
        m_FogFailed[fogMode] = true;
        return FallBackToFogFree(parameters);
    }
    const GLuint program = static_cast<GLuint>(m_Programs[fogMode]);
    FillParams(program, parameters, nullptr);
    // A location is -1 when the linked program has no such active uniform; ApplyParameters tests
    // each one before it uploads.
    m_FogParamsLocations[fogMode] = g_GLES.GetUniformLocation(program, "_vorta_FogParams");
    m_FogColorLocations[fogMode] = g_GLES.GetUniformLocation(program, "_vorta_FogColor");
    m_FogDepthLocations[fogMode] = g_GLES.GetUniformLocation(program, "_vorta_FogDepth");
    m_UniformCaches[fogMode].Create(parameters, m_FogParamsLocations[fogMode], m_FogColorLocations[fogMode],
                                    m_FogDepthLocations[fogMode]);
    return fogMode;
}

int GlslGpuProgramGLES20::FallBackToFogFree(GpuProgramParameters& parameters)
{
    // Draws in this fog mode use the fog-free program, so its parameters describe that program.
    if (m_Programs[0] != 0 && parameters.GetStatus() == GpuProgramParameters::kStatusNew &&
        parameters.GetTextureParams().empty())
        FillParams(static_cast<GLuint>(m_Programs[0]), parameters, nullptr);
    return 0;
}

// The buffer holds the value parameters in their order, then one TexEnvData per texture. A vector
// takes 16 bytes, a matrix a 4-byte float count and its floats: one vector and one 16-float matrix
// fill 16 + 4 + 64 = 84 bytes before the textures. A buffer that ends too soon stops the upload
// there, and the fog uniforms are then not set either.
int GlslGpuProgramGLES20::ApplyParameters(GpuProgramParameters& parameters, const uint8_t* values, size_t size)
{
    if (m_Programs[0] == 0)
        return 0;
    GfxDevice* device = GetGfxDevicePtr();
    const GfxFogParams fog = device != nullptr ? device->GetFogParams() : GfxFogParams();
    int fogMode = fog.mode > 0 && fog.mode <= 3 ? fog.mode : 0;
    // A variant that could not be made falls back to the program without fog, which still
    // draws; its uniforms live in the fog-free parameters the caller then passes.
    if (m_Programs[fogMode] == 0)
        fogMode = 0;
    UseGLProgram(static_cast<GLuint>(m_Programs[fogMode]));
    UniformCacheGLES20& cache = m_UniformCaches[fogMode];

    const uint8_t* at = values;
    const uint8_t* const end = values + size;
    for (const GpuProgramParameters::ValueParameter& param : parameters.GetValueParams())
    {
        // A vector fills its whole 16-byte slot even when colCount is 1, so the read position
        // moves by 16 regardless of width.
        if (IsVectorSlot(param))
        {
            if (end - at < 16)
                return fogMode;
            float vector[4];
            memcpy(vector, at, sizeof(vector));
            cache.Set(param.colCount, param.type != kShaderParamFloat, param.index, vector);
            at += 16;
            continue;
        }
        if (end - at < 4)
            return fogMode;
        int32_t count = 0;
        memcpy(&count, at, sizeof(count));
        at += 4;
        if (count < 0 || end - at < static_cast<ptrdiff_t>(count) * 4)
            return fogMode;
        // Starting from identity covers short matrices: with a count of 12 the last column stays
        // 0, 0, 0, 1. Of a count above 16 only 16 floats are used, but the read position still
        // moves past all of them.
        float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        memcpy(matrix, at, static_cast<size_t>(count < 16 ? count : 16) * sizeof(float));
        if (param.rowCount == 3 && param.colCount == 3)
        {
            // The source has four floats per column, so every fourth one is skipped to pack the
            // upper left 3x3 tightly.
            const float upper[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                    matrix[6], matrix[8], matrix[9], matrix[10]};
            g_GLES.UniformMatrix3fv(param.index, 1, GL_FALSE, upper);
        }
        else
            g_GLES.UniformMatrix4fv(param.index, 1, GL_FALSE, matrix);
        at += static_cast<size_t>(count) * 4;
    }
    if (device != nullptr)
        for (const GpuProgramParameters::TextureParameter& param : parameters.GetTextureParams())
        {
            if (end - at < static_cast<ptrdiff_t>(sizeof(TexEnvData)))
                return fogMode;
            TexEnvData data;
            memcpy(&data, at, sizeof(data));
            device->ApplyTexEnvData(param.index, param.index, data);
            at += sizeof(TexEnvData);
        }

    if (fogMode > 0)
    {
        if (m_FogColorLocations[fogMode] != -1)
            cache.Set4(false, m_FogColorLocations[fogMode], fog.color);
        if (m_FogParamsLocations[fogMode] != -1)
        {
            float params[4];
            ComputeFogParams(fogMode, fog.density, fog.start, fog.end, params);
            cache.Set4(false, m_FogParamsLocations[fogMode], params);
        }
        if (m_FogDepthLocations[fogMode] != -1 && device != nullptr)
        {
            // Worked out again on every call, because the weights depend on the device's
            // projection at that moment.
            float weights[2];
            ComputeFogDepthWeights(device->GetProjectionMatrix(), weights);
            cache.Set(2, false, m_FogDepthLocations[fogMode], weights);
        }
    }
    return fogMode;
}
