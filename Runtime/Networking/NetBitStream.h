#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A stream of bits in the order they were written: each byte fills from its most significant bit,
// and multi-byte numbers travel big-endian. A stream either grows as it is written or reads a
// block of bytes it was given (copied, so the caller's buffer may go). Reads past the end fail
// and consume nothing.
class NetBitStream
{
public:
    NetBitStream() = default;
    // A stream to read `bitCount` bits (at most size * 8) of the given bytes.
    NetBitStream(const uint8_t* data, size_t size, size_t bitCount);
    NetBitStream(const uint8_t* data, size_t size) : NetBitStream(data, size, size * 8) {}

    void WriteBit(bool value);
    // The low `count` bits of `value` (count 0-32), the highest of them first.
    void WriteBits(uint32_t value, int count);
    void WriteUInt8(uint8_t value) { WriteBits(value, 8); }
    void WriteUInt16(uint16_t value) { WriteBits(value, 16); }
    void WriteUInt32(uint32_t value) { WriteBits(value, 32); }
    void WriteFloat(float value);
    void WriteBytes(const void* bytes, size_t count);

    bool ReadBit(bool& value);
    bool ReadBits(uint32_t& value, int count);
    bool ReadUInt8(uint8_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadFloat(float& value);
    bool ReadBytes(void* bytes, size_t count);
    // Moves the read cursor on by `count` bits; false (and no move) when fewer remain.
    bool SkipBits(size_t count);
    // Puts the read cursor back at a position read earlier (held to the stream's end).
    void SetReadPosition(size_t position) { m_ReadPosition = position < m_BitCount ? position : m_BitCount; }

    size_t GetBitCount() const { return m_BitCount; }
    size_t GetReadPosition() const { return m_ReadPosition; }
    size_t GetBitsRemaining() const { return m_BitCount - m_ReadPosition; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    void Clear();
    // Makes this a stream to read the given bytes, keeping its buffer.
    void Assign(const uint8_t* data, size_t size);
    // Makes this a stream to read the bytes of `data`, which takes this stream's old buffer.
    void Adopt(std::vector<uint8_t>& data);

private:
    std::vector<uint8_t> m_Data;
    size_t m_BitCount = 0;
    size_t m_ReadPosition = 0;
};
