/*
 * Keeps raw bytes in one block with two cursors: stores append at m_WritePosition, and reads
 * advance m_ReadPosition towards it. The typed calls go through ReadBuffer or StoreBuffer, so the
 * bounds check and the growth each live in one place. A stream over a caller's bytes can still be
 * stored to; it then moves to a buffer of its own.
 */
#include "Runtime/Physics/MemoryStream.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstring>
#include <limits>

namespace
{
constexpr uint64_t kGrowthStep = 4096;
constexpr uint64_t kLargestSize = std::numeric_limits<uint32_t>::max();
} // namespace

MemoryStream::MemoryStream(uint8_t* data, uint32_t length) : m_Capacity(length)
{
    if (data != nullptr)
    {
        // Capacity and write position are equal here, so the first accepted store, whatever its
        // length, reallocates in StoreBuffer: the caller's bytes are neither overwritten nor
        // freed.
        m_Buffer = data;
        m_WritePosition = length;
        return;
    }
    m_OwnsBuffer = true;
    if (length != 0)
        m_Buffer = static_cast<uint8_t*>(VORTA_MALLOC(kMemPhysics, length));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        VORTA_FREE(kMemPhysics, m_Buffer);
}

bool MemoryStream::ReadBuffer(void* destination, uint32_t length)
{
    // Added in 64 bits, because a 32-bit sum near 4 GiB would wrap to a small number and pass.
    if (uint64_t(m_ReadPosition) + length > m_WritePosition)
        return false;
    if (length != 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, length);
    m_ReadPosition += length;
    return true;
}

template <class T>
T MemoryStream::ReadValue()
{
    T value{};
    if (!ReadBuffer(&value, sizeof(T)))
        return T{};
    return value;
}

uint8_t MemoryStream::ReadByte()
{
    return ReadValue<uint8_t>();
}

uint16_t MemoryStream::ReadWord()
{
    return ReadValue<uint16_t>();
}

uint32_t MemoryStream::ReadDword()
{
    return ReadValue<uint32_t>();
}

float MemoryStream::ReadFloat()
{
    return ReadValue<float>();
}

double MemoryStream::ReadDouble()
{
    return ReadValue<double>();
}

MemoryStream& MemoryStream::StoreBuffer(const void* source, uint32_t length)
{
    const uint64_t end = uint64_t(m_WritePosition) + length;
    if (end > kLargestSize)
    {
        VORTA_ERROR("A memory stream of %u bytes can't take %u more.", m_WritePosition, length);
        return *this;
    }
    if (end >= m_Capacity)
    {
        // The step is at least length and the write position never exceeds the capacity, so the
        // new room holds the store. An empty stream storing 4 bytes gets 4096; 5000 more bytes
        // then give 4096 + 10000 = 14096.
        uint64_t capacity = uint64_t(m_Capacity) + (length <= kGrowthStep ? kGrowthStep : 2 * uint64_t(length));
        if (capacity > kLargestSize)
            capacity = kLargestSize;
        uint8_t* buffer = static_cast<uint8_t*>(VORTA_MALLOC(kMemPhysics, size_t(capacity)));
        if (m_WritePosition != 0)
            std::memcpy(buffer, m_Buffer, m_WritePosition);
        // Source is read after this, so it must not point into the stream's own buffer.
        if (m_OwnsBuffer && m_Buffer != nullptr)
            VORTA_FREE(kMemPhysics, m_Buffer);
        m_Buffer = buffer;
        m_Capacity = uint32_t(capacity);
        m_OwnsBuffer = true;
    }
    if (length != 0)
        std::memcpy(m_Buffer + m_WritePosition, source, length);
    m_WritePosition = uint32_t(end);
    return *this;
}

MemoryStream& MemoryStream::StoreByte(uint8_t value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreWord(uint16_t value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreDword(uint32_t value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreFloat(float value)
{
    return StoreBuffer(&value, sizeof(value));
}

MemoryStream& MemoryStream::StoreDouble(double value)
{
    return StoreBuffer(&value, sizeof(value));
}
