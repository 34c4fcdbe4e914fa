#pragma once

#include <cstdint>

class ShaderErrors;

namespace Glyphon
{
// Shader inputs: 1 vertex, 2 colour, 3 normal, 4-12 texture coordinates, 13-28 generic attributes.
constexpr int kShaderInputCount = 29;
// Sources: the vertex channels in this order.
enum VertexSource
{
    kSourceVertex = 0,
    kSourceNormal = 1,
    kSourceColor = 2,
    kSourceTexCoord0 = 3,
    kSourceTexCoord1 = 4,
    kSourceTangent = 5,
    kSourceCount = 6,
};

// Which vertex channel feeds each shader input, as the device reads it (255 = unbound).
struct VertexChannelMap
{
    uint8_t sourceForInput[kShaderInputCount];
    uint32_t inputMask = 0;
    uint32_t sourceMask = 0;
    bool isDefault = true;

    VertexChannelMap() { Reset(); }
    void Reset();
    void Bind(int source, int input);
    void Unbind(int input);
    bool IsBound(int input) const { return (inputMask >> input) & 1; }
    bool HasBindings() const { return inputMask != 0; }
    // The input texture stage i reads, by the generation mode of its texture.
    void BindTextureStage(int stage, int texGenMode);
    void RecalculateIsDefault();
};

// -1 when the upper-cased name is none of VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1, TANGENT.
int VertexSourceFromName(const char* name);

bool IsValidChannelBinding(int source, int input, ShaderErrors* errors);

struct ChannelBindings
{
    int32_t sourceForInput[kShaderInputCount];
    uint32_t inputMask = 0;
    uint32_t sourceMask = 0;

    ChannelBindings() { Reset(); }
    void Reset();
    // With validate set, an invalid pair is reported into errors and changes nothing.
    void Bind(int source, int input, bool validate, ShaderErrors* errors);
    // Inputs bound in other override this record's binding of the same input.
    void Merge(const ChannelBindings& other);
    void ToVertexChannelMap(VertexChannelMap& map) const;
};
} // namespace Glyphon
