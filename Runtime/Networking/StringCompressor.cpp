#include "Runtime/Networking/StringCompressor.h"

#include <algorithm>

namespace StringCompressor
{
uint32_t EncodeString(const std::string& text, uint32_t maxCharacters, NetBitStream& stream)
{
    const uint32_t limit = std::min(maxCharacters, kLargestCharacterCount);
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(text.size(), limit));
    stream.WriteUInt16(static_cast<uint16_t>(count));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80)
        {
            stream.WriteBit(false);
            stream.WriteBits(byte, 7);
        }
        else
        {
            stream.WriteBit(true);
            stream.WriteBits(byte, 8);
        }
    }
    return count;
}

bool DecodeString(std::string& text, uint32_t maxCharacters, NetBitStream& stream)
{
    const size_t start = stream.GetReadPosition();
    uint16_t count = 0;
    // Every character takes at least 8 bits, so a count the rest of the stream cannot hold is
    // refused before anything is reserved for it.
    if (!stream.ReadUInt16(count) || count > maxCharacters || stream.GetBitsRemaining() / 8 < count)
    {
        stream.SetReadPosition(start);
        return false;
    }
    std::string decoded;
    decoded.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        bool wide = false;
        uint32_t bits = 0;
        if (!stream.ReadBit(wide) || !stream.ReadBits(bits, wide ? 8 : 7))
        {
            stream.SetReadPosition(start);
            return false;
        }
        decoded.push_back(static_cast<char>(bits));
    }
    text.swap(decoded);
    return true;
}
}
