#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bit streams of fixed-width values, least significant bit first, with no padding between
// values. All three forms are stored under the type name "PackedBitVector".

// Floats quantised over [m_Start, m_Start + m_Range].
class QuantizedFloatVector
{
public:
    // chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart (one channel of an
    // interleaved stream). With adjust, ceil(log2(range)) is added to the bit size.
    void Pack(const float* source, int itemsPerChunk, size_t chunkStride, size_t chunkCount, int bitSize,
              bool adjust);
    // chunkCount -1: every item. Items past the stored ones are not written.
    void Unpack(float* destination, int itemsPerChunk, size_t chunkStride, size_t firstItem,
                ptrdiff_t chunkCount = -1) const;

    uint32_t GetItemCount() const { return m_NumItems; }
    int GetBitSize() const { return m_BitSize; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear() { *this = QuantizedFloatVector(); }
    // The stored bytes and bit size can hold the item count.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data", kAlignBytesMetaFlag);
        transfer.Transfer(m_BitSize, "m_BitSize", kAlignBytesMetaFlag);
    }

private:
    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

class QuantizedIntVector
{
public:
    void Pack(const uint32_t* values, size_t count);
    void Pack(const uint16_t* values, size_t count);
    void Unpack(uint32_t* destination) const;
    void Unpack(uint16_t* destination) const;

    uint32_t GetItemCount() const { return m_NumItems; }
    int GetBitSize() const { return m_BitSize; }
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear() { *this = QuantizedIntVector(); }
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data", kAlignBytesMetaFlag);
        transfer.Transfer(m_BitSize, "m_BitSize", kAlignBytesMetaFlag);
    }

private:
    template <class T>
    void PackValues(const T* values, size_t count);
    template <class T>
    void UnpackValues(T* destination) const;

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

// Unit quaternions at 32 bits each: the largest component is dropped and rebuilt.
class QuantizedRotationVector
{
public:
    void Pack(const Quaternionf* rotations, size_t count);
    void Unpack(Quaternionf* destination) const;

    uint32_t GetItemCount() const { return m_NumItems; }
    bool IsConsistent() const { return m_Data.size() == size_t(m_NumItems) * 4; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data", kAlignBytesMetaFlag);
    }

private:
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};
