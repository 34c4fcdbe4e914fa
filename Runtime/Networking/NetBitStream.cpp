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
    if (count <= 0)
        return;
    // The bits placed in one number at the write position's offset, then OR-ed into the bytes
    // they cover (at most five), the stream grown once.
    const size_t first = m_BitCount >> 3;
    const int offset = static_cast<int>(m_BitCount & 7);
    const int byteCount = (offset + count + 7) >> 3;
    if (m_Data.size() < first + static_cast<size_t>(byteCount))
        m_Data.resize(first + static_cast<size_t>(byteCount), 0);
    const uint64_t bits = static_cast<uint64_t>(value) & (~uint64_t(0) >> (64 - count));
    const uint64_t window = bits << (64 - offset - count);
    for (int i = 0; i < byteCount; ++i)
        m_Data[first + static_cast<size_t>(i)] |= static_cast<uint8_t>(window >> (56 - 8 * i));
    m_BitCount += static_cast<size_t>(count);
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
    // The bytes the bits lie in, at most five, gathered into one number and cut out of it.
    const size_t first = m_ReadPosition >> 3;
    const int offset = static_cast<int>(m_ReadPosition & 7);
    const int byteCount = (offset + count + 7) >> 3;
    uint64_t window = 0;
    for (int i = 0; i < byteCount; ++i)
        window = (window << 8) | m_Data[first + static_cast<size_t>(i)];
    const uint64_t mask = count == 0 ? 0 : (~uint64_t(0) >> (64 - count));
    const uint64_t result = (window >> (byteCount * 8 - offset - count)) & mask;
    m_ReadPosition += static_cast<size_t>(count);
    value = static_cast<uint32_t>(result);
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

void NetBitStream::Assign(const uint8_t* data, size_t size)
{
    m_Data.assign(data, data + size);
    m_BitCount = size * 8;
    m_ReadPosition = 0;
}

void NetBitStream::Adopt(std::vector<uint8_t>& data)
{
    m_Data.swap(data);
    m_BitCount = m_Data.size() * 8;
    m_ReadPosition = 0;
}
