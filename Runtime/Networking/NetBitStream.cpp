#include "Runtime/Networking/NetBitStream.h"

#include <cstring>

NetBitStream::NetBitStream(const uint8_t* data, size_t size, size_t bitCount)
    : m_Data(data, data + size), m_BitCount(bitCount < size * 8 ? bitCount : size * 8)
{
}

void NetBitStream::WriteBit(bool value)
{
    if ((m_BitCount & 7) == 0)
        m_Data.push_back(0);
    if (value)
        m_Data[m_BitCount >> 3] |= static_cast<uint8_t>(0x80u >> (m_BitCount & 7));
    ++m_BitCount;
}

void NetBitStream::WriteBits(uint32_t value, int count)
{
    for (int bit = count - 1; bit >= 0; --bit)
        WriteBit(((value >> bit) & 1u) != 0);
}

void NetBitStream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteUInt32(bits);
}

void NetBitStream::WriteBytes(const void* bytes, size_t count)
{
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if ((m_BitCount & 7) == 0)
    {
        m_Data.insert(m_Data.end(), source, source + count);
        m_BitCount += count * 8;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        WriteUInt8(source[i]);
}

bool NetBitStream::ReadBit(bool& value)
{
    if (m_ReadPosition >= m_BitCount)
        return false;
    value = (m_Data[m_ReadPosition >> 3] & (0x80u >> (m_ReadPosition & 7))) != 0;
    ++m_ReadPosition;
    return true;
}

bool NetBitStream::ReadBits(uint32_t& value, int count)
{
    if (count < 0 || count > 32 || GetBitsRemaining() < static_cast<size_t>(count))
        return false;
    uint32_t result = 0;
    for (int i = 0; i < count; ++i)
    {
        bool bit = false;
        ReadBit(bit);
        result = (result << 1) | (bit ? 1u : 0u);
    }
    value = result;
    return true;
}

bool NetBitStream::ReadUInt8(uint8_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 8))
        return false;
    value = static_cast<uint8_t>(bits);
    return true;
}

bool NetBitStream::ReadUInt16(uint16_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 16))
        return false;
    value = static_cast<uint16_t>(bits);
    return true;
}

bool NetBitStream::ReadUInt32(uint32_t& value)
{
    return ReadBits(value, 32);
}

bool NetBitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadUInt32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool NetBitStream::ReadBytes(void* bytes, size_t count)
{
    if (count > GetBitsRemaining() / 8)
        return false;
    uint8_t* target = static_cast<uint8_t*>(bytes);
    if ((m_ReadPosition & 7) == 0)
    {
        if (count != 0)
            std::memcpy(target, m_Data.data() + (m_ReadPosition >> 3), count);
        m_ReadPosition += count * 8;
        return true;
    }
    for (size_t i = 0; i < count; ++i)
        ReadUInt8(target[i]);
    return true;
}

bool NetBitStream::SkipBits(size_t count)
{
    if (count > GetBitsRemaining())
        return false;
    m_ReadPosition += count;
    return true;
}

void NetBitStream::Clear()
{
    m_Data.clear();
    m_BitCount = 0;
    m_ReadPosition = 0;
}
