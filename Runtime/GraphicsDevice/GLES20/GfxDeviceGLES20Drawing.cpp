/*
 * Records draw state as it is set and turns it into a bound program and uniform values just before
 * a draw. The setters for material, lights, colour and shaders mostly write to m_Draw, m_State and
 * the shared builtin vectors; PrepareDraw later reads all three. Whichever of SetShadersThreadable
 * and SetTextureCombinersThreadable ran last decides whether a GLSL program or generated
 * fixed-function emulation draws. Immediate mode gathers vertices on the CPU between
 * ImmediateBegin and ImmediateEnd, which uploads them, calls PrepareDraw itself and draws. Vertex
 * colour presence and topology must be set before PrepareDraw, because they are part of the
 * emulation program's key.
 */
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GLES20/DynamicVBOGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/VBOGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/VertexAttribsGLES20.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// ImmediateVertex flushes only above this count and at a whole primitive: quads and lines flush at
// 2044 vertices (a multiple of 4), triangles at 2046 (a multiple of 3).
constexpr int kMaxImmediateVerticesBeforeFlush = 2043;
constexpr int kImmediateQuadCount = 2048;

void SetVector(BuiltinVector4& target, const float value[4])
{
    target = {value[0], value[1], value[2], value[3]};
}

void SetVector(BuiltinVector4& target, float x, float y, float z, float w)
{
    target = {x, y, z, w};
}
} // namespace

// Returns the draw state to its defaults without issuing GL. The -1 colours lie outside the normal
// range, so they stand for values not set yet.
void DrawStateGLES20::Reset()
{
    lighting = false;
    separateSpecular = false;
    colorMaterialMode = -1;
    for (float* color : {materialDiffuse, materialAmbient, materialSpecular, materialEmission, lightModelAmbient,
                         constantColor})
        std::fill(color, color + 4, -1.0f);
    specularExponent = -1.0f;
    lightCount = 0;
    std::fill(lightTypes, lightTypes + 4, kLightDirectional);
    primitiveType = 0;
    activeProgram = nullptr;
    activeParameters = nullptr;
    activeValues.clear();
    immediateVertices.clear();
    immediateCurrent = ImmediateVertexGLES20{};
    immediateMode = kImmediateTriangles;
    // The quad index table never changes, so it is built once and survives later resets. Each quad
    // gives two triangles: quad 1 starts at vertex 4 and yields 5, 6, 4 and 6, 7, 4. The largest
    // index is 2047 * 4 + 3 = 8191, which fits in 16 bits.
    if (immediateQuadIndices.empty())
        for (int quad = 0; quad < kImmediateQuadCount; ++quad)
        {
            const uint16_t b = static_cast<uint16_t>(quad * 4);
            for (uint16_t index : {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b})
                immediateQuadIndices.push_back(index);
        }
    // Only forgets the name; a caller that still has a live buffer must delete it first, as
    // ResetDrawState does.
    immediateIndexBuffer = 0;
}

void GfxDeviceGLES20::ResetDrawState()
{
    // Must come before Reset, which zeroes the name and would leave the buffer with no one to
    // delete it. ImmediateEnd makes a new one at the next quad draw.
    if (m_Draw.immediateIndexBuffer != 0)
        DeleteGLBuffers(1, &m_Draw.immediateIndexBuffer);
    m_Draw.Reset();
    InvalidateGLProgramCache();
    ForgetEnabledVertexAttributes();
}

// After a context loss the buffer objects stay at the same addresses, so pointers handed out by
// CreateVBO and GetDynamicVBOPtr remain usable; only their GL side is marked lost or made again.
// The dynamic buffer is skipped when nothing has asked for it yet.
void GfxDeviceGLES20::RecreateDrawResources()
{
    for (VBO* vbo : m_VBOs)
        vbo->MarkBuffersLost();
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
}

void GfxDeviceGLES20::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterialMode)
{
    m_Draw.lighting = on;
    m_Draw.separateSpecular = separateSpecular;
    m_Draw.colorMaterialMode = colorMaterialMode;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emission[4], float shininess)
{
    // Only diffuse keeps the caller's alpha; the other three material colours get alpha 1 whatever
    // was passed.
    auto opaque = [](float* target, const float* source) {
        std::copy(source, source + 3, target);
        target[3] = 1.0f;
    };
    opaque(m_Draw.materialAmbient, ambient);
    std::copy(diffuse, diffuse + 4, m_Draw.materialDiffuse);
    opaque(m_Draw.materialSpecular, specular);
    opaque(m_Draw.materialEmission, emission);
    // Maps shininess 0 to 1 onto an exponent of 0 to 128, clamping at both ends: 0.5 gives 64, 3
    // gives 128 and -1 gives 0.
    m_Draw.specularExponent = shininess < 0.0f ? 0.0f : 128.0f * std::min(shininess, 1.0f);
}

// Feeds both colour sources: the constant used when a draw has no vertex colours, and the current
// immediate colour that later ImmediateVertex calls copy.
void GfxDeviceGLES20::SetColor(const float color[4])
{
    std::copy(color, color + 4, m_Draw.constantColor);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

// Indices outside 0 to 3 are ignored, as lightTypes has four entries. This does not raise
// lightCount, so a light counts in the emulation key only once DisableLights has been given a
// higher first index.
void GfxDeviceGLES20::SetLight(int index, const GfxVertexLight& light)
{
    if (index < 0 || index > 3)
        return;
    m_Draw.lightTypes[index] = light.type;
    SetupVertexLight(index, light);
}

// Also sets the number of lights in use: DisableLights(2) leaves lights 0 and 1 on, subject to the
// device and emulation limits. A negative index turns all of them off.
void GfxDeviceGLES20::DisableLights(int firstLight)
{
    m_Draw.lightCount = std::min(g_DeviceCaps.maxLights, std::max(firstLight, 0));
    m_Draw.lightCount = std::min(m_Draw.lightCount, kMaxFixedFunctionLights);
    // The unused slots are overwritten so that no earlier light's values linger: black colour, and
    // a direction of unit length rather than a zero vector.
    for (int light = m_Draw.lightCount; light < kMaxFixedFunctionLights; ++light)
    {
        SetVector(m_BuiltinParamValues.vectors[kShaderVecLightColor0 + light], 0, 0, 0, 0);
        SetVector(m_BuiltinParamValues.vectors[kShaderVecLightPosition0 + light], 0, 0, 1, 0);
    }
}

void GfxDeviceGLES20::SetAmbient(const float color[4])
{
    std::copy(color, color + 4, m_Draw.lightModelAmbient);
    SetVector(m_BuiltinParamValues.vectors[kShaderVecLightModelAmbient], color);
}

// Selects fixed-function emulation and sets up its texture stages. Stages beyond the device's
// image units or the cache's eight units are dropped.
void GfxDeviceGLES20::SetTextureCombinersThreadable(const GfxTextureCombiners& combiners,
                                                    const TexEnvData* environments, const float (*colors)[4])
{
    const int count = std::min(combiners.stageCount, std::min(g_DeviceCaps.maxTextureImageUnits,
                                                              kMaxSupportedTextureUnitsGLES));
    m_State.textureCount = count;
    for (int stage = 0; stage < count; ++stage)
    {
        ApplyTexEnvData(stage, stage, environments[stage]);
        TextureUnitStateGLES2& unit = m_State.textures[stage];
        std::copy(colors[stage], colors[stage] + 4, unit.color);
        unit.combColor = static_cast<int>(combiners.colorCombiners[stage]);
        unit.combAlpha = static_cast<int>(combiners.alphaCombiners[stage]);
    }
    // Units past the last stage may still carry a texture generation mode from an earlier setup;
    // clearing their bits keeps them from asking for positions or normals.
    for (int unit = count; unit < kMaxSupportedTextureUnitsGLES; ++unit)
    {
        m_State.texGenPositionsMask &= ~(1u << unit);
        m_State.texGenNormalsMask &= ~(1u << unit);
    }
    // With no active program, the next PrepareDraw takes its fixed-function branch.
    m_Draw.activeProgram = nullptr;
    m_Draw.activeParameters = nullptr;
    m_Draw.activeValues.clear();
    SetActiveProgramForTexGen(false);
    // Applying the stages can leave another unit active. Unit 0 is made current again and
    // recorded, as the upload code binds there behind the cache; an unknown unit (-1) also takes
    // this path.
    if (m_State.activeTextureUnit != 0)
    {
        g_GLES.ActiveTexture(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
}

void GfxDeviceGLES20::SetShadersThreadable(GpuProgram* const programs[6], GpuProgramParameters* const parameters[6],
                                           const uint8_t* const values[6], const size_t valueSizes[6])
{
    // Only entry 1 of the six is used. The cast yields null for a null entry or another program
    // class, and the device then falls back to fixed-function emulation.
    auto* program = dynamic_cast<GpuProgramGL*>(programs[1]);
    if (program != nullptr && program->GetKind() == GpuProgramGL::kKindGLSL)
    {
        m_Draw.activeProgram = static_cast<GlslGpuProgramGLES20*>(program);
        m_Draw.activeParameters = parameters[1];
        // The value bytes are copied, so the caller may reuse its buffer at once. The program and
        // its parameters are kept as bare pointers and must stay alive until the draws that use
        // them are done.
        m_Draw.activeValues.assign(values[1], values[1] + valueSizes[1]);
        SetActiveProgramForTexGen(true);
        return;
    }
    m_Draw.activeProgram = nullptr;
    m_Draw.activeParameters = nullptr;
    m_Draw.activeValues.clear();
    SetActiveProgramForTexGen(false);
}

// Brings the program and its uniforms up to date with the recorded state; call it after the state
// is set and right before the draw call. The builtin vectors are filled first because the
// program's values are taken from them further down.
void GfxDeviceGLES20::PrepareDraw(bool immediateMode)
{
    BuiltinVector4* vectors = m_BuiltinParamValues.vectors;
    if (m_Draw.lighting)
    {
        SetVector(vectors[110], m_Draw.materialEmission);
        SetVector(vectors[111], m_Draw.materialAmbient);
        SetVector(vectors[112], m_Draw.materialDiffuse);
        SetVector(vectors[113], m_Draw.materialSpecular);
        // The exponent is repeated in all four components, so a shader can read it from whichever
        // one it likes. The alpha reference below is stored the same way.
        const float e = m_Draw.specularExponent;
        SetVector(vectors[114], e, e, e, e);
    }
    if (m_FogParams.mode >= 1)
    {
        SetVector(vectors[kShaderVecFFFogColor], m_FogParams.color);
        float params[4];
        ComputeFogParams(m_FogParams.mode, m_FogParams.density, m_FogParams.start, m_FogParams.end, params);
        SetVector(vectors[kShaderVecFFFogParams], params);
    }
    const float reference = m_State.alphaValue;
    SetVector(vectors[kShaderVecFFAlphaTestRef], reference, reference, reference, reference);

    const BuiltinShaderParamIndices* builtins = nullptr;
    UniformCacheGLES20* cache = nullptr;
    if (m_Draw.activeProgram != nullptr && m_Draw.activeParameters != nullptr)
    {
        // Applying the parameters also reports the fog mode the program ended up with. The uniform
        // cache must be fetched for that same mode, as each mode has its own.
        const int fogMode = m_Draw.activeProgram->ApplyParameters(*m_Draw.activeParameters, m_Draw.activeValues.data(),
                                                                  m_Draw.activeValues.size());
        builtins = &m_Draw.activeParameters->GetBuiltinParams();
        cache = &m_Draw.activeProgram->GetUniformCache(fogMode);
    }
    else
    {
        const float* constant = m_Draw.constantColor;
        SetVector(vectors[kShaderVecFFColor], constant);
        for (int stage = 0; stage < m_State.textureCount && stage < kMaxSupportedTextureUnitsGLES; ++stage)
            SetVector(vectors[kShaderVecFFTextureEnvColor0 + stage], m_State.textures[stage].color);

        // The key holds everything that changes the generated shader's code; values such as
        // colours and matrices stay out of it, so changing them needs no new program.
        FixedFunctionProgramKey key;
        if (m_Draw.lighting)
        {
            key.lighting = true;
            key.lightCount = static_cast<uint8_t>(m_Draw.lightCount);
            key.allLightsDirectional = true;
            for (int light = 0; light < m_Draw.lightCount; ++light)
            {
                // Four bits a light: a type value of 2 on light 1 adds 2 << 4 = 0x20. Only lights
                // below lightCount are packed, so leftover types on disabled lights do not produce
                // extra programs.
                key.lightTypes |= (static_cast<uint32_t>(m_Draw.lightTypes[light]) & 0xF) << (4 * light);
                key.allLightsDirectional = key.allLightsDirectional && m_Draw.lightTypes[light] == kLightDirectional;
            }
            key.separateSpecular = m_Draw.separateSpecular;
            switch (m_Draw.colorMaterialMode)
            {
            case 0: break;
            case 1: key.emissionFromVertexColor = true; break;
            case 2: key.ambientDiffuseFromVertexColor = true; break;
            default: VORTA_ERROR("Unsupported color material mode"); break;
            }
        }
        // Without vertex colours the shader reads the constant colour set by SetColor instead.
        key.colorFromUniform = !m_State.vertexColorsGiven;
        key.stageCount = std::min(m_State.textureCount, kMaxFixedFunctionStages);
        for (int stage = 0; stage < key.stageCount; ++stage)
        {
            const TextureUnitStateGLES2& unit = m_State.textures[stage];
            key.cubeTexture[stage] = unit.texDim == kTexDimCUBE;
            key.colorCombiners[stage] = unit.combColor;
            key.alphaCombiners[stage] = unit.combAlpha;
            key.texGenMode[stage] = unit.texGen > 0 ? unit.texGen : 0;
            // Two bits a stage: the low one asks for a texture matrix, the high one for a
            // projective divide. Stage 1 with a projective matrix sets 4 and 8, giving 12. Texture
            // generation needs the matrix even when it is the identity.
            if (!unit.identityMatrix || unit.texGen > 0)
                key.textureMatrixFlags |= 1u << (2 * stage);
            if (unit.isProjected)
                key.textureMatrixFlags |= 2u << (2 * stage);
        }
        key.fogMode = static_cast<int8_t>(m_FogParams.mode > 0 ? m_FogParams.mode : 0);
        // An unknown test (-1), a disabled one and one that passes everything all become 0, so
        // they share a program with no emulated test. The same holds when the GPU does the test
        // itself.
        const int alphaTest = m_State.alphaTest;
        // Never stays in the key, so that the emulated test discards every fragment as the GL
        // test would, rather than drawing them all.
        key.alphaTest = g_DeviceCaps.hasNativeAlphaTest || alphaTest == -1 || alphaTest == kFuncDisabled ||
                                alphaTest == kFuncAlways
                            ? 0
                            : static_cast<uint8_t>(alphaTest);
        key.points = m_Draw.primitiveType == kTopologyPoints;

        FixedFunctionProgramGLES20& program = GetFixedFunctionProgram(key);
        // A program with no GL name gets no values, and program 0 is bound in its place. Its
        // parameter object is still used below, so builtins is set on both branches.
        if (program.GetGLProgram() != 0)
            program.ApplyBuiltinValues(m_BuiltinParamValues);
        else
            UseGLProgram(0);
        builtins = &program.GetParameters().GetBuiltinParams();
        cache = &program.GetUniformCache();
    }
    (void)immediateMode;
    // Uniform calls act on the bound program, so the matrices and queued values can only go out
    // after the program has been chosen.
    UploadPerDrawMatrices(*builtins);
    // The emulation path passes null: queued properties are then dropped instead of being carried
    // into a later draw.
    ApplyPendingShaderValues(m_Draw.activeProgram != nullptr ? cache : nullptr);
}

void GfxDeviceGLES20::ApplyPendingShaderValues(UniformCacheGLES20* cache)
{
    constexpr int kShaderFragment = 2;
    GpuProgramParameters* parameters = m_Draw.activeParameters;
    if (cache != nullptr && parameters != nullptr)
        for (const ShaderPropertyEntry& entry : m_PendingProperties)
        {
            const uint32_t* words = m_PendingPropertyWords.data() + entry.offset;
            if (entry.texDimension != 0)
            {
                // For a texture entry the first word holds the texture ID. The first declared
                // texture with that name gets it, and a name the program does not declare is
                // skipped.
                for (const GpuProgramParameters::TextureParameter& param : parameters->GetTextureParams())
                    if (param.name == entry.name)
                    {
                        SetTexture(kShaderFragment, param.index, param.samplerIndex, static_cast<TextureID>(words[0]),
                                   param.dimension, std::numeric_limits<float>::infinity());
                        break;
                    }
                continue;
            }
            const GpuProgramParameters::ValueParameter* param = parameters->FindValueParam(entry.name);
            // Array uniforms are left alone; only single values are set from the queue.
            if (param == nullptr || param->arraySize != 1)
                continue;
            const float* values = reinterpret_cast<const float*>(words);
            // A 4x4 value goes only to a 4x4 uniform and is sent directly, not through the cache.
            // OpenGL ES 2.0 requires the transpose argument to be GL_FALSE.
            if (entry.rows == 4 && entry.columns == 4)
            {
                if (param->rowCount == 4 && param->colCount == 4)
                    g_GLES.UniformMatrix4fv(param->index, 1, GL_FALSE, values);
            }
            else if (entry.rows == 1 && entry.arraySize == 1 && IsVectorSlot(*param) && param->colCount >= 1 &&
                     param->colCount <= 4 && entry.columns >= param->colCount)
                cache->Set(param->colCount, param->type != kShaderParamFloat, param->index, values);
        }
    // Emptied even when nothing could be applied, so each queued value serves one draw at most.
    // The entries hold offsets into the word list, so both must be cleared together.
    m_PendingProperties.clear();
    m_PendingPropertyWords.clear();
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    auto* vbo = new GLES2VBO(*this);
    // Kept in a list so that RecreateDrawResources can reach every live buffer after a context
    // loss.
    m_VBOs.push_back(vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Taken off the list before it is freed; otherwise the next context loss would touch a dead
    // object.
    m_VBOs.erase(std::remove(m_VBOs.begin(), m_VBOs.end(), vbo), m_VBOs.end());
    delete vbo;
}

// Made on first use and owned by the device, so callers must not delete it.
DynamicVBO* GfxDeviceGLES20::GetDynamicVBOPtr()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES2VBO>(*this);
    return m_DynamicVBO.get();
}

// Vertices still waiting from an unfinished batch are dropped undrawn. The current colour, normal
// and texture coordinates carry over.
void GfxDeviceGLES20::ImmediateBegin(int mode)
{
    m_Draw.immediateMode = mode;
    m_Draw.immediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_Draw.immediateVertices.size();
    // Splits a long batch before adding the new vertex, and only where the count divides evenly,
    // so no triangle or quad is cut in two. The mode is saved and passed back to begin the next
    // batch.
    if (count > kMaxImmediateVerticesBeforeFlush && count % (m_Draw.immediateMode == kImmediateTriangles ? 3 : 4) == 0)
    {
        const int mode = m_Draw.immediateMode;
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    m_Draw.immediateCurrent.position[0] = x;
    m_Draw.immediateCurrent.position[1] = y;
    m_Draw.immediateCurrent.position[2] = z;
    // Stores a copy of the current attributes, so colour, normal and coordinates must be set
    // before the vertex they belong to and stay in force until changed.
    m_Draw.immediateVertices.push_back(m_Draw.immediateCurrent);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_Draw.immediateCurrent.normal[0] = x;
    m_Draw.immediateCurrent.normal[1] = y;
    m_Draw.immediateCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    // Clamps before converting, since an out-of-range float cast to a byte is undefined. The
    // fraction is cut off, not rounded: 0.5 becomes 127.
    auto toByte = [](float value) -> uint8_t {
        if (value < 0.0f)
            return 0;
        if (value > 1.0f)
            return 255;
        return static_cast<uint8_t>(value * 255.0f);
    };
    uint8_t* color = m_Draw.immediateCurrent.color;
    color[0] = toByte(r);
    color[1] = toByte(g);
    color[2] = toByte(b);
    color[3] = toByte(a);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    // Units at or above the device's coordinate count keep their previous values.
    for (int unit = 0; unit < std::min(g_DeviceCaps.maxTexCoords, 8); ++unit)
    {
        float* coordinate = m_Draw.immediateCurrent.texCoords[unit];
        coordinate[0] = x;
        coordinate[1] = y;
        coordinate[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // Guards the eight-entry coordinate array. A coordinate for a unit that ImmediateEnd does not
    // bind is stored but never reaches the shader.
    VORTA_FAIL_COND(unit < 0 || unit >= 8, "Invalid unit for texcoord");
    float* coordinate = m_Draw.immediateCurrent.texCoords[unit];
    coordinate[0] = x;
    coordinate[1] = y;
    coordinate[2] = z;
}

// Uploads and draws the gathered vertices, then empties the list, so a second call without new
// vertices does nothing.
void GfxDeviceGLES20::ImmediateEnd()
{
    std::vector<ImmediateVertexGLES20>& vertices = m_Draw.immediateVertices;
    if (vertices.empty())
        return;
    SetEnabledVertexAttributes(0);
    const bool quads = m_Draw.immediateMode == kImmediateQuads;
    const GLsizei count = static_cast<GLsizei>(vertices.size());
    const size_t bytes = vertices.size() * sizeof(ImmediateVertexGLES20);

    // The vertices go through the dynamic buffer's memory: client memory on GPUs that prefer
    // it, else one of its GL buffers.
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(*GetDynamicVBOPtr());
    void* space = dynamic.AcquireTemporaryBuffer(GL_ARRAY_BUFFER, static_cast<uint32_t>(bytes), false);
    memcpy(space, vertices.data(), bytes);
    if (quads && m_Draw.immediateIndexBuffer == 0)
    {
        g_GLES.GenBuffers(1, &m_Draw.immediateIndexBuffer);
        BindElementBuffer(m_Draw.immediateIndexBuffer);
        // 12288 bytes are 6144 two-byte indices, enough for 1024 quads or 4096 vertices. That is
        // the first half of the table and well above the 2044 vertices at which ImmediateVertex
        // flushes quads.
        g_GLES.BufferData(GL_ELEMENT_ARRAY_BUFFER, 12288, m_Draw.immediateQuadIndices.data(), GL_STATIC_DRAW);
        BindElementBuffer(0);
    }
    // The copy into the buffer must be finished before this commit. A result of 0 means client
    // memory, so the attribute pointers start at the real address instead of at offset 0.
    const GLuint buffer = dynamic.CommitTemporaryBuffer(0, false);
    const uint8_t* base = buffer == 0 ? static_cast<const uint8_t*>(space) : nullptr;
    // Has to precede the attribute setup: glVertexAttribPointer ties each attribute to the array
    // buffer bound at that moment.
    BindArrayBuffer(buffer);
    BindElementBuffer(quads ? m_Draw.immediateIndexBuffer : 0);

    const GLsizei stride = sizeof(ImmediateVertexGLES20);
    // With a GL buffer bound the "pointer" is an offset into it: computed as a number, since
    // adding to a null pointer is undefined.
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset); };
    uint32_t mask = 0;
    auto attribute = [&](int location, GLint components, GLenum type, bool normalized, size_t offset) {
        SetVertexAttribPointer(location, components, type, normalized, stride, at(offset));
        mask |= 1u << location;
    };
    // Offsets follow the vertex layout: position at 0, normal at 12, colour bytes at 24, then 12
    // bytes for each coordinate set, so unit 2 starts at 52. Changing ImmediateVertexGLES20 means
    // changing these too. Colour bytes are normalised, so 255 reads as 1.0.
    attribute(0, 3, GL_FLOAT, false, 0);
    attribute(2, 3, GL_FLOAT, false, 12);
    attribute(1, 4, GL_UNSIGNED_BYTE, true, 24);
    for (int unit = 0; unit < g_DeviceCaps.maxTextureImageUnits && unit < 8; ++unit)
        if (3 + unit < g_DeviceCaps.maxVertexAttributes)
            attribute(3 + unit, 3, GL_FLOAT, false, 28 + 12 * static_cast<size_t>(unit));
    SetEnabledVertexAttributes(mask);
    // Both must be set before PrepareDraw, which builds the program key from them. Immediate
    // vertices always carry a colour, so the constant colour is not used.
    SetVertexColorsBound(true);
    SetCurrentPrimitiveType(m_Draw.immediateMode == kImmediateLines ? kTopologyLines : kTopologyTriangles);
    PrepareDraw(true);

    int primitives = -1;
    switch (m_Draw.immediateMode)
    {
    case kImmediateTriangles: g_GLES.DrawArrays(GL_TRIANGLES, 0, count); primitives = count / 3; break;
    case kImmediateTriangleStrip: g_GLES.DrawArrays(GL_TRIANGLE_STRIP, 0, count); primitives = count - 2; break;
    case kImmediateQuads:
        // Two triangles a whole quad; vertices after the last whole quad draw nothing.
        if (count >= 4)
        {
            // The null pointer is an offset of 0 into the bound index buffer. Ten vertices make
            // two whole quads: 12 indices and 4 triangles, with the last two vertices unused.
            g_GLES.DrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
            primitives = count / 4 * 2;
        }
        break;
    case kImmediateLines: g_GLES.DrawArrays(GL_LINES, 0, count); primitives = count / 2; break;
    default: break;
    }
    // Still -1 when the mode is unknown or there is less than one whole quad, and then the
    // statistics stay as they are.
    if (primitives >= 0)
    {
        GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
        stats.calls += 1;
        stats.vertices += static_cast<uint32_t>(count);
        stats.primitives += static_cast<uint32_t>(primitives);
        stats.triangles += static_cast<uint32_t>(primitives);
    }
    // Later draws must not find these buffers bound or read through attribute pointers into
    // temporary memory.
    BindArrayBuffer(0);
    BindElementBuffer(0);
    SetEnabledVertexAttributes(0);
    vertices.clear();
}
