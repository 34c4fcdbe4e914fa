#pragma once

#include <cstdint>

// The vertex channels a mesh can hold, in their interleaving order.
enum GfxVertexChannel
{
    kGfxChannelVertex = 0,
    kGfxChannelNormal = 1,
    kGfxChannelColor = 2,
    kGfxChannelTexCoord0 = 3,
    kGfxChannelTexCoord1 = 4,
    kGfxChannelTangent = 5,
    kGfxChannelCount = 6
};

// Channel formats.
enum GfxChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
};

// The inputs a shader reads; on OpenGL ES each with an attribute location (see
// GetShaderInputAttributeLocation).
enum ShaderChannel
{
    kShaderInputVertex = 1,
    kShaderInputColor = 2,
    kShaderInputNormal = 3,
    kShaderInputTexCoord = 4,
    kShaderInputTexCoord0 = 5,
    kShaderInputTexCoord1 = 6,
    kShaderInputTexCoord2 = 7,
    kShaderInputTexCoord7 = 12,
    kShaderInputCount = 29
};

constexpr uint32_t GfxChannelBit(int channel)
{
    return 1u << channel;
}

int GetVertexChannelSize(int channel);
int GetVertexChannelDimension(int channel);
int GetVertexChannelFormat(int channel);
// The channel's default shader input.
int GetVertexChannelDefaultInput(int channel);
// Index of the channel named (letter case ignored) "VERTEX", "NORMAL", "COLOR", "TEXCOORD",
// "TEXCOORD1" or "TANGENT"; -1 for any other name.
int GetVertexChannelIndexFromName(const char* name);
// Bytes of one interleaved vertex holding the channels of the mask.
int GetVertexStrideForChannels(uint32_t channelMask);

// Which vertex channel feeds each shader input.
struct VertexChannelMap
{
    uint32_t m_TargetMap = 0;
    uint32_t m_SourceMap = 0;
    int8_t m_Channels[kShaderInputCount];
    bool m_IsDefault = true;

    VertexChannelMap();
    void Bind(int channel, int input);
    void Unbind(int input);
    void RecalculateIsDefault();
    int GetSourceForInput(int input) const { return m_Channels[input]; }
    bool operator==(const VertexChannelMap& other) const;
    bool operator!=(const VertexChannelMap& other) const { return !(*this == other); }
};
