/*
 * Moves whole bytes in and out of the stream and manages its buffer. WriteBytes and ReadBytes copy
 * in one block at a byte boundary and go byte by byte elsewhere. Writing only ORs bits in, so Grow
 * and Clear must leave zeros past the last bit written. Assign and Adopt instead load a finished
 * block and rewind the cursor.
 */
#include "Runtime/Networking/NetBitStream.h"

#include <cstring>

NetBitStream::NetBitStream(const uint8_t* data, size_t size, size_t bitCount)
    : m_Data(data, data + size), m_BitCount(bitCount < size * 8 ? bitCount : size * 8)
{
}

void NetBitStream::Grow(size_t bytes)
{
    // A message's buffer grows a few times at most, and a cleared stream reuses its buffer.
    constexpr size_t kSmallestBuffer = 64;
    size_t size = m_Data.capacity();
    // Spare capacity is used first; otherwise it doubles: 65 bytes asked of a capacity of 64 give
    // 128, while 200 give exactly 200.
    if (size < bytes)
    {
        size = size * 2 < kSmallestBuffer ? kSmallestBuffer : size * 2;
        if (size < bytes)
            size = bytes;
    }
    m_Data.resize(size, 0);
}

void NetBitStream::WriteBytes(const void* bytes, size_t count)
{
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if ((m_BitCount & 7) == 0)
    {
        if (count == 0)
            return;
        Reserve(m_BitCount + count * 8);
        std::memcpy(m_Data.data() + (m_BitCount >> 3), source, count);
        m_BitCount += count * 8;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        WriteUInt8(source[i]);
}

bool NetBitStream::ReadBytes(void* bytes, size_t count)
{
    // Checked up front, so a failed read consumes nothing; dividing the remainder avoids overflow
    // in count * 8.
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
    // The buffer is kept, all zero, for the next message; one that once held a large message is
    // let go rather than cleared again each time.
    constexpr size_t kLargestKeptBuffer = 4096;
    if (m_Data.capacity() > kLargestKeptBuffer)
        std::vector<uint8_t>().swap(m_Data);
    else
    {
        if (!m_Data.empty())
            std::memset(m_Data.data(), 0, m_Data.size());
        // Zeros also the capacity beyond the old size, so the next message starts on clear bytes.
        m_Data.resize(m_Data.capacity(), 0);
    }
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
    // The caller's vector leaves with this stream's former bytes, not empty.
    m_Data.swap(data);
    m_BitCount = m_Data.size() * 8;
    m_ReadPosition = 0;
}
