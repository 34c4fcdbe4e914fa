#pragma once

#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <vector>

// Memory handed out from a list of blocks of one size, freed only all at once: for many small
// objects made together and destroyed together. Allocations never move; the owner runs their
// destructors before Reset or destruction. Not thread-safe.
class BlockAllocator
{
public:
    BlockAllocator(size_t blockSize, MemLabelId label) : m_BlockSize(blockSize), m_Label(label) {}
    ~BlockAllocator();
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    // From the last block, or a new one when it has no room; null when the request does not fit
    // in one block (alignment a power of two) or memory runs out.
    void* Allocate(size_t size, size_t alignment);
    // Frees every block but the first and empties it.
    void Reset();

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    std::vector<char*> m_Blocks;
    // Bytes used in the last block.
    size_t m_Used = 0;
    size_t m_BlockSize;
    MemLabelId m_Label;
};
