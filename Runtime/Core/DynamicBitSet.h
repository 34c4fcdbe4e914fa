#pragma once

#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// A growable array of bits stored in 32-bit words. Out-of-range reads answer false and
// out-of-range writes are refused, so a bad index can never touch memory past the words.
class DynamicBitSet
{
public:
    class Reference
    {
    public:
        Reference(DynamicBitSet& set, size_t index) : m_Set(set), m_Index(index) {}
        Reference& operator=(bool value)
        {
            m_Set.Set(m_Index, value);
            return *this;
        }
        operator bool() const { return m_Set.Test(m_Index); }

    private:
        DynamicBitSet& m_Set;
        size_t m_Index;
    };

    explicit DynamicBitSet(MemLabelId label = kMemDefault) : m_Label(label) {}
    ~DynamicBitSet();
    DynamicBitSet(const DynamicBitSet&) = delete;
    DynamicBitSet& operator=(const DynamicBitSet&) = delete;

    // Keeps the old bits, gives new bits the fill value and clears the unused bits of the last
    // word; resizing to 0 frees the words.
    void Resize(size_t bitCount, bool fill = false);

    bool Test(size_t index) const
    {
        return index < m_BitCount && (m_Words[index >> 5] >> (index & 31)) & 1u;
    }
    bool Set(size_t index, bool value);
    Reference operator[](size_t index) { return Reference(*this, index); }
    bool operator[](size_t index) const { return Test(index); }

    size_t Size() const { return m_BitCount; }
    size_t WordCount() const { return m_WordCount; }
    const uint32_t* Words() const { return m_Words; }

private:
    uint32_t* m_Words = nullptr;
    size_t m_BitCount = 0;
    size_t m_WordCount = 0;
    MemLabelId m_Label;
};
