#pragma once

#include <cstdint>

constexpr int kMaxFixedFunctionStages = 8;
constexpr int kMaxFixedFunctionLights = 4;

// The fixed-function state a generated GLSL program is made for.
struct FixedFunctionProgramKey
{
    int32_t colorCombiners[kMaxFixedFunctionStages];
    int32_t alphaCombiners[kMaxFixedFunctionStages];
    bool cubeTexture[kMaxFixedFunctionStages];
    int32_t texGenMode[kMaxFixedFunctionStages];
    int32_t stageCount;
    // 4 bits per light: 0 spot, 1 directional, other values point.
    uint32_t lightTypes;
    // 2 bits per stage: bit 2i the stage uses its texture matrix, bit 2i+1 the matrix projects.
    uint32_t textureMatrixFlags;
    uint8_t lightCount;
    int8_t fogMode;
    // CompareFunction of an emulated alpha test; 0 and 8 test nothing.
    uint8_t alphaTest;
    bool lighting;
    bool separateSpecular;
    bool allLightsDirectional;
    bool points;
    bool colorFromUniform;
    bool ambientDiffuseFromVertexColor;
    bool emissionFromVertexColor;

    FixedFunctionProgramKey() { Clear(); }
    void Clear();

    int GetLightType(int light) const { return static_cast<int>((lightTypes >> (4 * light)) & 0xF); }
    bool UsesTextureMatrix(int stage) const { return (textureMatrixFlags >> (2 * stage)) & 1; }
    bool IsProjected(int stage) const { return (textureMatrixFlags >> (2 * stage + 1)) & 1; }

    // Strict orderings of the three caches: keys that compare equal share a vertex shader, a
    // fragment shader or a whole program.
    struct VertexLess
    {
        bool operator()(const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b) const;
    };
    struct FragmentLess
    {
        bool operator()(const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b) const;
    };
    struct ProgramLess
    {
        bool operator()(const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b) const;
    };
};

// The GLSL texts for a key; pure functions of it.
#include <string>
std::string GenerateFixedFunctionVertexShader(const FixedFunctionProgramKey& key);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionProgramKey& key);
