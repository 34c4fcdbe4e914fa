#pragma once

#include <cstddef>
#include <cstdint>

// Stable least-significant-byte radix sort of 32-bit keys read as signed integers. The sorter
// keeps its order between sorts of the same number of keys, so a later sort decides and an
// earlier one breaks ties. Memory comes from the global allocation operators.
class RadixSort
{
public:
    RadixSort() = default;
    ~RadixSort();
    RadixSort(const RadixSort&) = delete;
    RadixSort& operator=(const RadixSort&) = delete;

    // Sorts count keys, the i-th at keys[i * stride]. False when the index arrays cannot be had.
    bool Sort(const uint32_t* keys, uint32_t count, uint32_t stride = 1);

    // The key indices in sorted order (count of the last sort).
    const uint32_t* GetRanks() const { return m_Ranks; }

private:
    uint32_t m_Histogram[4 * 256] = {};
    uint32_t m_Offsets[256] = {};
    uint32_t* m_Ranks = nullptr;
    uint32_t* m_Ranks2 = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_LastCount = 0;
};
