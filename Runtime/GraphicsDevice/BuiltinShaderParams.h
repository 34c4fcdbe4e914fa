#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

// Built-in vectors the device itself writes, by index into the built-in vector table.
enum BuiltinShaderVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecFFColor = 101,
    kShaderVecFFTextureEnvColor0 = 102,
    kShaderVecFFMatAmbient = 110,
    kShaderVecFFMatEmission = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117,
    kShaderVecCount = 118
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatCount = 15
};

// The per-draw matrices a program may declare, in upload order of their numbers.
enum BuiltinInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    kShaderInstanceMatTexture0 = 6,
    kShaderInstanceMatNormalMatrix = 14,
    kShaderInstanceMatCount = 15
};

struct BuiltinVector4
{
    float x, y, z, w;
};

// The texture a built-in texture name ("white", "bump", ...) stands for; ID 0 when none.
struct BuiltinTextureEntry
{
    int32_t textureID = 0; // a TextureID
    int dimension = 0;
};
constexpr int kShaderTexCount = 14;

// The current values of the built-in shader parameters.
struct BuiltinShaderParamValues
{
    BuiltinShaderParamValues();

    BuiltinVector4 vectors[kShaderVecCount];
    Matrix4x4f matrices[kShaderMatCount];
    // By the index of the built-in texture names.
    BuiltinTextureEntry textures[kShaderTexCount];
    // "vorta_Scale": w is the inverse uniform scale of the current object.
    BuiltinVector4 instanceScale;
};

// Where the program in use takes each per-draw value; -1 where it declares none.
struct BuiltinShaderParamIndices
{
    struct MatrixParam
    {
        int32_t gpuIndex = -1;
        uint16_t rows = 0;
        uint16_t columns = 0;
    };
    struct VectorParam
    {
        int32_t gpuIndex = -1;
        uint16_t dimension = 0;
    };

    MatrixParam matrices[kShaderInstanceMatCount];
    VectorParam scale;
};
