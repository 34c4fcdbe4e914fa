#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GLES20/UniformCacheGLES20.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"

#include <string>

// A GLSL ES program made from one "!!GLES" text (prefix removed) that holds the vertex and the
// fragment shader, split by "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks. The main program
// (fog mode 0) is linked at construction; a fog variant per fog mode is linked on first use.
class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    GlslGpuProgramGLES20(const char* text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES20() override;

    // Links the variant for the fog mode when needed and fills its parameters; returns the fog
    // mode or 0 (no fog wanted, the variant failed, or the program has no fragment text). A
    // variant that cannot be made is not tried again; the parameters then describe the fog-free
    // program, which draws in its place.
    int GetGLProgram(int fogMode, GpuProgramParameters& parameters, VertexChannelMap& channels);
    // Makes the variant of the device's fog mode current and uploads the values buffer (`size`
    // bytes, laid out for `parameters`). A fog mode whose variant failed draws with the fog-free
    // program. Returns the fog mode whose program was used; the caller uploads the per-draw
    // matrices through that variant's parameters and cache.
    int ApplyParameters(GpuProgramParameters& parameters, const uint8_t* values, size_t size);

    UniformCacheGLES20& GetUniformCache(int fogMode) { return m_UniformCaches[fogMode]; }
    bool HasFogFailed(int fogMode) const { return m_FogFailed[fogMode]; }
    const std::string& GetVertexSource() const { return m_VertexSource; }
    const std::string& GetFragmentSource() const { return m_FragmentSource; }

    // Adds the program's active uniforms to the parameters.
    static void FillParams(GLuint program, GpuProgramParameters& parameters, PassPropertySet* passProperties);

private:
    bool CompileProgram(int fogMode, const std::string& vertexText, const std::string& fragmentText,
                        VertexChannelMap& channels);
    void BindStandardAttributes(GLuint program, const std::string& vertexText, VertexChannelMap& channels);
    void CopyAttributeBindings(GLuint program);
    void DeleteVariant(int fogMode);
    int FallBackToFogFree(GpuProgramParameters& parameters);

    UniformCacheGLES20 m_UniformCaches[4];
    std::string m_VertexSource;
    GLuint m_VertexShaders[4] = {0, 0, 0, 0};
    GLuint m_FragmentShaders[4] = {0, 0, 0, 0};
    int m_FogColorLocations[4] = {-1, -1, -1, -1};
    int m_FogParamsLocations[4] = {-1, -1, -1, -1};
    int m_FogDepthLocations[4] = {-1, -1, -1, -1};
    bool m_FogFailed[4] = {false, false, false, false};
    // The context each variant was made on (GetGLESContextGeneration).
    uint32_t m_ContextGenerations[4] = {0, 0, 0, 0};
};

// The fog parameters the generated and patched shaders read: (density / sqrt(ln 2) scaled,
// density / ln 2, and for linear fog the ramp's slope and offset).
void ComputeFogParams(int fogMode, float density, float start, float end, float out[4]);

// The weights of a clip position's z and w whose sum is the view-space depth (distance in front
// of the camera) under the given projection (column-major): (0, 1) for a perspective projection,
// ((far - near) / 2, (far + near) / 2) for an orthographic one. A projection that does not keep
// the depth recoverable gives (1, 0), the clip z itself.
void ComputeFogDepthWeights(const float projection[16], float out[2]);
