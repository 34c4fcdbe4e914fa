#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of a cooked collision mesh on their way to and from the physics kit. A stream either
// reads a caller's buffer (which it does not own; every byte of it counts as written) or grows a
// buffer of its own as bytes are stored. Reads never pass the bytes written: a read that would is
// refused whole, reads nothing and leaves the position where it was (typed reads then answer 0).
// Typed values are in the machine's byte order. One thread at a time.
class MemoryStream
{
public:
    // With data: reads those length bytes. Without: an empty stream owning length bytes of room.
    MemoryStream(uint8_t* data, uint32_t length);
    virtual ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    float ReadFloat();
    double ReadDouble();
    // False, reading nothing, when fewer than length bytes are left.
    bool ReadBuffer(void* destination, uint32_t length);

    // A store that would take the stream past 4 GiB is refused with a message.
    MemoryStream& StoreByte(uint8_t value);
    MemoryStream& StoreWord(uint16_t value);
    MemoryStream& StoreDword(uint32_t value);
    MemoryStream& StoreFloat(float value);
    MemoryStream& StoreDouble(double value);
    MemoryStream& StoreBuffer(const void* source, uint32_t length);

    const uint8_t* GetBuffer() const { return m_Buffer; }
    // The bytes written so far: the stream's size.
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetCapacity() const { return m_Capacity; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    template <class T>
    T ReadValue();

    bool m_OwnsBuffer = false;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WritePosition = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};
