#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A stream of bits in the order they were written: each byte fills from its most significant bit,
// and multi-byte numbers travel big-endian. A stream either grows as it is written or reads a
// block of bytes it was given (copied, so the caller's buffer may go). Reads past the end fail
// and consume nothing.
//
// While written, the buffer runs ahead of the bits: it grows in steps, not per call, and every
// byte past the last bit written is zero. `GetData` gives exactly the bytes the bits cover.
class NetBitStream
{
public:
    NetBitStream() = default;
    // A stream to read `bitCount` bits (at most size * 8) of the given bytes.
    NetBitStream(const uint8_t* data, size_t size, size_t bitCount);
    NetBitStream(const uint8_t* data, size_t size) : NetBitStream(data, size, size * 8) {}

    void WriteBit(bool value)
    {
        Reserve(m_BitCount + 1);
        if (value)
            m_Data[m_BitCount >> 3] |= static_cast<uint8_t>(0x80u >> (m_BitCount & 7));
        ++m_BitCount;
    }
    // The low `count` bits of `value` (count 0-32), the highest of them first.
    void WriteBits(uint32_t value, int count)
    {
        if (count <= 0)
            return;
        // The bits placed in one big-endian word at the write position's offset and OR-ed into
        // the eight bytes from the first they touch; the buffer runs at least that far, zero.
        const size_t first = m_BitCount >> 3;
        if (first + 8 > m_Data.size())
            Grow(first + 8);
        const int offset = static_cast<int>(m_BitCount & 7);
        const uint64_t bits = static_cast<uint64_t>(value) & (~uint64_t(0) >> (64 - count));
        uint8_t* bytes = m_Data.data() + first;
        uint64_t word;
        std::memcpy(&word, bytes, sizeof(word));
        word = __builtin_bswap64(__builtin_bswap64(word) | bits << (64 - offset - count));
        std::memcpy(bytes, &word, sizeof(word));
        m_BitCount += static_cast<size_t>(count);
    }
    void WriteUInt8(uint8_t value) { WriteBits(value, 8); }
    void WriteUInt16(uint16_t value) { WriteBits(value, 16); }
    void WriteUInt32(uint32_t value) { WriteBits(value, 32); }
    void WriteFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        WriteUInt32(bits);
    }
    void WriteBytes(const void* bytes, size_t count);

    bool ReadBit(bool& value)
    {
        if (m_ReadPosition >= m_BitCount)
            return false;
        value = (m_Data[m_ReadPosition >> 3] & (0x80u >> (m_ReadPosition & 7))) != 0;
        ++m_ReadPosition;
        return true;
    }
    bool ReadBits(uint32_t& value, int count)
    {
        if (count < 0 || count > 32 || GetBitsRemaining() < static_cast<size_t>(count))
            return false;
        if (count == 0)
        {
            value = 0;
            return true;
        }
        // The bytes the bits lie in, at most five, gathered into one big-endian word and cut
        // out of it; eight at once where the buffer holds them.
        const size_t first = m_ReadPosition >> 3;
        const int offset = static_cast<int>(m_ReadPosition & 7);
        const uint8_t* bytes = m_Data.data() + first;
        uint64_t word = 0;
        if (first + 8 <= m_Data.size())
        {
            std::memcpy(&word, bytes, sizeof(word));
            word = __builtin_bswap64(word);
        }
        else
        {
            const int byteCount = (offset + count + 7) >> 3;
            for (int i = 0; i < byteCount; ++i)
                word |= static_cast<uint64_t>(bytes[i]) << (56 - 8 * i);
        }
        m_ReadPosition += static_cast<size_t>(count);
        value = static_cast<uint32_t>((word << offset) >> (64 - count));
        return true;
    }
    // A flag bit and, when it is set, the 32 bits after it: what ReadBit and then ReadBits(32)
    // would give, read from one window of the buffer where it holds both. False when the flag is
    // not there (nothing consumed, `flag` false) or when it is set and fewer than 32 bits follow
    // (the flag alone consumed). `value` is set only with the flag.
    bool ReadFlaggedUInt32(bool& flag, uint32_t& value)
    {
        const size_t first = m_ReadPosition >> 3;
        if (first + 8 <= m_Data.size() && GetBitsRemaining() >= 33)
        {
            // The flag and the 32 bits lie within the first 40 bits from the byte the flag is in.
            uint64_t word;
            std::memcpy(&word, m_Data.data() + first, sizeof(word));
            word = __builtin_bswap64(word) << (m_ReadPosition & 7);
            flag = (word >> 63) != 0;
            if (flag)
                value = static_cast<uint32_t>(word >> 31);
            m_ReadPosition += flag ? 33 : 1;
            return true;
        }
        if (!ReadBit(flag))
        {
            flag = false;
            return false;
        }
        return !flag || ReadBits(value, 32);
    }
    bool ReadUInt8(uint8_t& value)
    {
        // A whole byte at a byte boundary is that byte.
        if ((m_ReadPosition & 7) == 0 && GetBitsRemaining() >= 8)
        {
            value = m_Data[m_ReadPosition >> 3];
            m_ReadPosition += 8;
            return true;
        }
        uint32_t bits;
        if (!ReadBits(bits, 8))
            return false;
        value = static_cast<uint8_t>(bits);
        return true;
    }
    bool ReadUInt16(uint16_t& value)
    {
        uint32_t bits;
        if (!ReadBits(bits, 16))
            return false;
        value = static_cast<uint16_t>(bits);
        return true;
    }
    bool ReadUInt32(uint32_t& value) { return ReadBits(value, 32); }
    bool ReadFloat(float& value)
    {
        uint32_t bits;
        if (!ReadUInt32(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }
    bool ReadBytes(void* bytes, size_t count);
    // Moves the read cursor on by `count` bits; false (and no move) when fewer remain.
    bool SkipBits(size_t count);
    // Puts the read cursor back at a position read earlier (held to the stream's end).
    void SetReadPosition(size_t position) { m_ReadPosition = position < m_BitCount ? position : m_BitCount; }

    size_t GetBitCount() const { return m_BitCount; }
    size_t GetReadPosition() const { return m_ReadPosition; }
    size_t GetBitsRemaining() const { return m_BitCount - m_ReadPosition; }
    // The bytes the bits cover, no more.
    const std::vector<uint8_t>& GetData() const
    {
        const size_t used = (m_BitCount + 7) >> 3;
        if (m_Data.size() != used)
            m_Data.resize(used);
        return m_Data;
    }
    void Clear();
    // Makes this a stream to read the given bytes, keeping its buffer.
    void Assign(const uint8_t* data, size_t size);
    // Makes this a stream to read the bytes of `data`, which takes this stream's old buffer.
    void Adopt(std::vector<uint8_t>& data);

private:
    // Room for `bitCount` bits in the buffer, the new bytes zero.
    void Reserve(size_t bitCount)
    {
        if (((bitCount + 7) >> 3) > m_Data.size())
            Grow((bitCount + 7) >> 3);
    }
    void Grow(size_t bytes);

    // Longer than the bits while written (see above); trimmed by GetData.
    mutable std::vector<uint8_t> m_Data;
    size_t m_BitCount = 0;
    size_t m_ReadPosition = 0;
};
