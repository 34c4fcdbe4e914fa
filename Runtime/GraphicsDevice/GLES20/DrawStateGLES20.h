#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"

#include <cstdint>
#include <memory>
#include <vector>

class DynamicGLES2VBO;
class GlslGpuProgramGLES20;
class GpuProgramParameters;

// One immediate-mode vertex as collected and as handed to GL (stride 124).
struct ImmediateVertexGLES20
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[8][3];
};
static_assert(sizeof(ImmediateVertexGLES20) == 124, "immediate vertices are 124 bytes");

// What the ES 2.0 device records of the fixed-function state, the active GLSL program and
// immediate mode, read by draw preparation.
struct DrawStateGLES20
{
    DrawStateGLES20() { Reset(); }
    // Every value back to unknown; the GL index buffer of immediate mode is forgotten.
    void Reset();

    bool lighting;
    bool separateSpecular;
    int colorMaterialMode;
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialSpecular[4];
    float materialEmission[4];
    float lightModelAmbient[4];
    float specularExponent;
    float constantColor[4];
    int lightCount;
    int lightTypes[4];
    int primitiveType;

    GlslGpuProgramGLES20* activeProgram;
    GpuProgramParameters* activeParameters;
    std::vector<uint8_t> activeValues;

    std::vector<ImmediateVertexGLES20> immediateVertices;
    ImmediateVertexGLES20 immediateCurrent;
    int immediateMode;
    std::vector<uint16_t> immediateQuadIndices;
    GLuint immediateIndexBuffer;
};
