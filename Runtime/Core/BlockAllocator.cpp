/*
 * Hands out memory by advancing m_Used through the last block. A request that does not fit there
 * starts a new block, and the rest of the old one stays unused. Reset keeps the first block for
 * reuse, while the destructor frees them all.
 */
#include "Runtime/Core/BlockAllocator.h"

#include "Runtime/Core/MemoryManager.h"

#include <cstdint>

BlockAllocator::~BlockAllocator()
{
    for (char* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

void* BlockAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || size > m_BlockSize || alignment > m_BlockSize)
        return nullptr;
    if (!m_Blocks.empty())
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_Blocks.back());
        // Rounds the address, not the offset: base 4096, m_Used 10 and alignment 8 give 4112, and
        // a size of 4 then leaves m_Used at 20.
        const uintptr_t start = (base + m_Used + alignment - 1) & ~(uintptr_t(alignment) - 1);
        if (start + size <= base + m_BlockSize)
        {
            m_Used = start + size - base;
            return reinterpret_cast<void*>(start);
        }
    }
    // Blocks are 16-byte aligned, so any alignment up to 16 starts a new block at its first byte.
    const size_t blockAlignment = alignment > 16 ? alignment : 16;
    char* block = static_cast<char*>(MallocWithLabel(m_BlockSize, m_Label, blockAlignment, __FILE__, __LINE__));
    if (block == nullptr)
        return nullptr;
    m_Blocks.push_back(block);
    m_Used = size;
    return block;
}

void BlockAllocator::Reset()
{
    for (size_t i = 1; i < m_Blocks.size(); ++i)
        FreeWithLabel(m_Blocks[i], m_Label);
    if (m_Blocks.size() > 1)
        m_Blocks.resize(1);
    m_Used = 0;
}
