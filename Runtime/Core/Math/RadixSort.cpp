/*
 * Orders indices while the keys stay where they are: each pass scatters the ranks from one array
 * into the other by one key byte, then swaps the two arrays. One scan beforehand fills the
 * histograms for all four bytes and notices keys that are already in order. Passes run from the
 * lowest byte to the highest, and because each is stable, a higher byte decides and the lower ones
 * break ties.
 */
#include "Runtime/Core/Math/RadixSort.h"

#include <cstring>
#include <new>
#include <utility>

RadixSort::~RadixSort()
{
    delete[] m_Ranks;
    delete[] m_Ranks2;
}

bool RadixSort::Sort(const uint32_t* keys, uint32_t count, uint32_t stride)
{
    // The arrays only grow. Both new ones must exist before the old ones go, so a failed growth
    // leaves the earlier order intact.
    if (m_Capacity < count)
    {
        uint32_t* ranks = new (std::nothrow) uint32_t[count];
        uint32_t* ranks2 = new (std::nothrow) uint32_t[count];
        if (ranks == nullptr || ranks2 == nullptr)
        {
            delete[] ranks;
            delete[] ranks2;
            return false;
        }
        delete[] m_Ranks;
        delete[] m_Ranks2;
        m_Ranks = ranks;
        m_Ranks2 = ranks2;
        m_Capacity = count;
        // The new arrays hold no order yet; count is above zero here, so this forces the reset
        // below.
        m_LastCount = 0;
    }
    // The kept order only refines a sort of the same keys; an order left from a longer sort
    // would point past these keys.
    if (m_LastCount != count)
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_LastCount = count;
    }
    if (count == 0)
        return true;

    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool sorted = true;
    int32_t previous = static_cast<int32_t>(keys[static_cast<size_t>(m_Ranks[0]) * stride]);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[static_cast<size_t>(m_Ranks[i]) * stride];
        const int32_t signedKey = static_cast<int32_t>(key);
        if (signedKey < previous)
            sorted = false;
        previous = signedKey;
        ++m_Histogram[key & 0xFF];
        ++m_Histogram[256 + ((key >> 8) & 0xFF)];
        ++m_Histogram[512 + ((key >> 16) & 0xFF)];
        ++m_Histogram[768 + (key >> 24)];
    }
    if (sorted)
        return true;

    for (int pass = 0; pass < 4; ++pass)
    {
        const uint32_t* histogram = m_Histogram + pass * 256;
        const int shift = pass * 8;
        // If one bucket holds every key, the pass would move nothing. Keys that are all below 256
        // need only pass 0.
        const uint32_t firstBucket = (keys[static_cast<size_t>(m_Ranks[0]) * stride] >> shift) & 0xFF;
        if (histogram[firstBucket] == count)
            continue;

        if (pass < 3)
        {
            m_Offsets[0] = 0;
            for (int b = 1; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + histogram[b - 1];
        }
        else
        {
            // Negative keys (top byte 128 to 255) come first.
            m_Offsets[128] = 0;
            for (int b = 129; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + histogram[b - 1];
            // Bucket 0 follows bucket 255: with three negative keys, the others start at offset 3.
            m_Offsets[0] = m_Offsets[255] + histogram[255];
            for (int b = 1; b < 128; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + histogram[b - 1];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = m_Ranks[i];
            const uint32_t bucket = (keys[static_cast<size_t>(index) * stride] >> shift) & 0xFF;
            // Walking in the current order and advancing the bucket's offset keeps ties in place.
            m_Ranks2[m_Offsets[bucket]++] = index;
        }
        std::swap(m_Ranks, m_Ranks2);
    }
    return true;
}
