/*
 * Grows a list of equal-sized blocks on demand, whether a block is locked or the final length is
 * set, and gives back the surplus at the end.
 */
#include "Runtime/Loading/BlockMemoryCacheWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label) : m_Blocks(label), m_Label(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    while (!m_Blocks.empty())
    {
        VORTA_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
}

bool BlockMemoryCacheWriter::EnsureBlockCount(size_t count)
{
    while (m_Blocks.size() < count)
    {
        uint8_t* block = static_cast<uint8_t*>(MallocWithLabelAndOptions(
            kBlockSize, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        // A block that could not be listed is freed here, since the destructor releases only
        // listed blocks.
        if (block == nullptr || !m_Blocks.push_back(block))
        {
            VORTA_ERROR("Could not allocate block %zu of a memory stream", m_Blocks.size());
            if (block != nullptr)
                VORTA_FREE(m_Label, block);
            return false;
        }
    }
    return true;
}

bool BlockMemoryCacheWriter::FinishWriting(size_t length)
{
    // Length 600 keeps 3 blocks; 512 also keeps 3, the last one empty, and 0 keeps 1.
    const size_t keep = length / kBlockSize + 1;
    if (!EnsureBlockCount(keep))
        return false;
    while (m_Blocks.size() > keep)
    {
        VORTA_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    m_Length = length;
    return true;
}

bool BlockMemoryCacheWriter::LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end)
{
    begin = end = nullptr;
    if (!EnsureBlockCount(blockIndex + 1))
        return false;
    // Counted only on success, so a failed lock must not be followed by UnlockBlock.
    ++m_LockCount;
    begin = m_Blocks[blockIndex];
    end = begin + kBlockSize;
    return true;
}
