/*
 * Answers layout questions about mesh vertex channels from one constant table and records which
 * channel feeds which shader input. Bind and Unbind edit a map and keep its default flag in step,
 * using the same table to decide what counts as a default pairing. The table is read-only, so the
 * free functions share no changing state.
 */
#include "Runtime/GraphicsDevice/VertexChannels.h"

#include <cstring>

namespace
{
struct ChannelDescription
{
    const char* name;
    int size;
    int dimension;
    int format;
    int defaultInput;
};

// Indexed by GfxVertexChannel, so the rows must stay in the enum's order. A colour is one packed
// 4-byte value, hence dimension 1.
const ChannelDescription kChannels[kGfxChannelCount] = {
    {"VERTEX", 12, 3, kChannelFormatFloat, kShaderInputVertex},
    {"NORMAL", 12, 3, kChannelFormatFloat, kShaderInputNormal},
    {"COLOR", 4, 1, kChannelFormatColor, kShaderInputColor},
    {"TEXCOORD", 8, 2, kChannelFormatFloat, kShaderInputTexCoord0},
    {"TEXCOORD1", 8, 2, kChannelFormatFloat, kShaderInputTexCoord1},
    {"TANGENT", 16, 4, kChannelFormatFloat, kShaderInputTexCoord2},
};

// The range check keeps a channel of -1 from indexing the table.
bool IsDefaultPair(int channel, int input)
{
    return channel >= 0 && channel < kGfxChannelCount && kChannels[channel].defaultInput == input;
}
} // namespace

int GetVertexChannelSize(int channel)
{
    return kChannels[channel].size;
}

int GetVertexChannelDimension(int channel)
{
    return kChannels[channel].dimension;
}

int GetVertexChannelFormat(int channel)
{
    return kChannels[channel].format;
}

int GetVertexChannelDefaultInput(int channel)
{
    return kChannels[channel].defaultInput;
}

int GetVertexChannelIndexFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    // Names of 16 or more characters are refused before the copy; shorter ones fit with their
    // terminator, which the loop copies too.
    char upper[16];
    const size_t length = strlen(name);
    if (length >= sizeof(upper))
        return -1;
    for (size_t i = 0; i <= length; ++i)
        upper[i] = (name[i] >= 'a' && name[i] <= 'z') ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        if (strcmp(upper, kChannels[channel].name) == 0)
            return channel;
    return -1;
}

int GetVertexStrideForChannels(uint32_t channelMask)
{
    // Position, colour and first texture coordinate (mask 13) give 12 + 4 + 8 = 24 bytes.
    int stride = 0;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        if (channelMask & GfxChannelBit(channel))
            stride += kChannels[channel].size;
    return stride;
}

VertexChannelMap::VertexChannelMap()
{
    memset(m_Channels, -1, sizeof(m_Channels));
}

void VertexChannelMap::Bind(int channel, int input)
{
    m_Channels[input] = static_cast<int8_t>(channel);
    m_TargetMap |= 1u << input;
    m_SourceMap |= 1u << channel;
    // One more binding can only break the default state, so a full recount is left to Unbind.
    if (m_IsDefault)
        m_IsDefault = IsDefaultPair(channel, input);
}

void VertexChannelMap::Unbind(int input)
{
    m_TargetMap &= ~(1u << input);
    m_Channels[input] = -1;
    RecalculateIsDefault();
}

void VertexChannelMap::RecalculateIsDefault()
{
    m_IsDefault = true;
    for (int input = 0; input < kShaderInputCount && m_IsDefault; ++input)
        if (m_Channels[input] != -1 && !IsDefaultPair(m_Channels[input], input))
            m_IsDefault = false;
}

bool VertexChannelMap::operator==(const VertexChannelMap& other) const
{
    return m_TargetMap == other.m_TargetMap && m_SourceMap == other.m_SourceMap &&
           memcmp(m_Channels, other.m_Channels, sizeof(m_Channels)) == 0;
}
