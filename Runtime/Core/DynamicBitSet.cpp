/*
 * Stores bit i in word i / 32 at position i % 32. Resize alone allocates and frees the words, and
 * both it and Set leave the bits past the count in the last word at zero, so whole words can be
 * compared or scanned directly.
 */
#include "Runtime/Core/DynamicBitSet.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstring>

DynamicBitSet::~DynamicBitSet()
{
    Resize(0);
}

void DynamicBitSet::Resize(size_t bitCount, bool fill)
{
    if (bitCount == 0)
    {
        VORTA_FREE(m_Label, m_Words);
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }
    size_t wordCount = (bitCount + 31) / 32;
    uint32_t* words = m_Words;
    if (wordCount != m_WordCount)
    {
        words = static_cast<uint32_t*>(VORTA_MALLOC(m_Label, wordCount * sizeof(uint32_t)));
        VORTA_FAIL_COND(words == nullptr, "DynamicBitSet: out of memory resizing to %zu bits", bitCount);
        size_t keep = wordCount < m_WordCount ? wordCount : m_WordCount;
        if (keep != 0)
            memcpy(words, m_Words, keep * sizeof(uint32_t));
        // Growing from 40 to 100 bits with fill goes from 2 words to 4: words 2 and 3 are set
        // here, bits 40 to 63 by the loop below, and the mask then keeps only the low 4 bits of
        // the last word.
        memset(words + keep, fill ? 0xff : 0, (wordCount - keep) * sizeof(uint32_t));
        VORTA_FREE(m_Label, m_Words);
    }
    // The tail of the old last word gets the fill value as well.
    for (size_t bit = m_BitCount; bit < bitCount && bit < m_WordCount * 32; ++bit)
    {
        if (fill)
            words[bit >> 5] |= 1u << (bit & 31);
        else
            words[bit >> 5] &= ~(1u << (bit & 31));
    }
    size_t usedInLast = bitCount & 31;
    if (usedInLast != 0)
        words[wordCount - 1] &= (1u << usedInLast) - 1u;
    m_Words = words;
    m_BitCount = bitCount;
    m_WordCount = wordCount;
}

bool DynamicBitSet::Set(size_t index, bool value)
{
    VORTA_FAIL_COND_V(index >= m_BitCount, false, "DynamicBitSet: bit %zu is out of range (%zu bits)",
                      index, m_BitCount);
    if (value)
        m_Words[index >> 5] |= 1u << (index & 31);
    else
        m_Words[index >> 5] &= ~(1u << (index & 31));
    return true;
}
