/*
 * Presents separate memory blocks as one continuous source, with copies going through the shared
 * CopyFromCacher.
 */
#include "Runtime/Loading/MemoryCacherReadBlocks.h"

#include <algorithm>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length,
                                               size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

bool MemoryCacherReadBlocks::CopyBytes(void* destination, size_t position, size_t size)
{
    return CopyFromCacher(*this, destination, position, size);
}

bool MemoryCacherReadBlocks::LockBlock(size_t blockIndex, const uint8_t*& begin,
                                       const uint8_t*& end)
{
    begin = end = nullptr;
    // With 256-byte blocks and a length of 600, index 2 yields 88 bytes and index 3 an empty
    // range.
    if (blockIndex >= (m_Length + m_BlockSize - 1) / m_BlockSize)
        return true;
    begin = m_Blocks[blockIndex];
    end = begin + std::min(m_BlockSize, m_Length - blockIndex * m_BlockSize);
    return true;
}

const void* MemoryCacherReadBlocks::GetAddressOfMemory() const
{
    // This address covers the first block only, as the blocks need not adjoin.
    return m_Length != 0 ? m_Blocks[0] : nullptr;
}
