#include "Runtime/Loading/FileCacherRead.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PathNameUtility.h"

#include <algorithm>
#include <cstring>

FileCacherRead::FileCacherRead(std::string_view path, size_t blockSize, size_t maximumBlockCount)
    : m_Blocks(kMemFile), m_BlockSize(blockSize), m_MaximumBlockCount(maximumBlockCount),
      m_Path(PathToAbsolutePath(path))
{
    if (!m_File.Open(m_Path, kFileReadMode, kFileOpenSilent | kFileOpenUnbuffered))
    {
        VORTA_ERROR("Could not open file %s for read", m_Path.c_str());
        return;
    }
    const int64_t length = FileSizeAtPath(m_Path);
    m_FileLength = length > 0 ? static_cast<size_t>(length) : 0;
    m_LastBlockIndex = m_BlockSize != 0 ? m_FileLength / m_BlockSize : 0;
    m_Mapping.Map(m_Path.c_str(), m_FileLength);
}

FileCacherRead::~FileCacherRead()
{
    while (!m_Blocks.empty())
        FreeBlock(m_Blocks.size() - 1);
    m_Blocks.clear();
    m_Mapping.Unmap();
    m_File.Close();
}

size_t FileCacherRead::ReadFromFile(size_t position, void* destination, size_t size)
{
    // A copy out of the mapping fails only when the file has shrunk since it was opened; the
    // positioned read then says how much of the range is left.
    if (m_Mapping.CopyOut(destination, position, size))
        return size;
    return m_File.ReadAt(static_cast<int64_t>(position), destination, size);
}

size_t FileCacherRead::BytesInBlock(size_t blockIndex) const
{
    if (blockIndex > m_LastBlockIndex)
        return 0;
    const size_t start = blockIndex * m_BlockSize;
    return start >= m_FileLength ? 0 : std::min(m_BlockSize, m_FileLength - start);
}

bool FileCacherRead::CopyBytes(void* destination, size_t position, size_t size)
{
    if (position > m_FileLength || m_FileLength - position < size)
    {
        LogFormatted(kLogModeAssert, __LINE__, 0, "m_FileSize - position < size");
        memset(destination, 0, size);
        return false;
    }
    if (size == 0)
        return true;
    const size_t read = ReadFromFile(position, destination, size);
    if (read != size)
    {
        VORTA_ERROR("Could only read %zu of %zu bytes at %zu from %s", read, size, position,
                    m_Path.c_str());
        memset(static_cast<uint8_t*>(destination) + read, 0, size - read);
        return false;
    }
    return true;
}

FileCacheBlock* FileCacherRead::FindBlock(size_t blockIndex) const
{
    for (const FileCacheBlock& block : m_Blocks)
    {
        if (block.blockIndex == blockIndex)
            return const_cast<FileCacheBlock*>(&block);
    }
    return nullptr;
}

void FileCacherRead::FreeBlock(size_t slot)
{
    if (!m_Blocks[slot].inPlace)
        VORTA_FREE(kMemFile, m_Blocks[slot].data);
    m_Blocks[slot] = m_Blocks.back();
    m_Blocks.pop_back();
}

size_t FileCacherRead::FindOldestUnlocked() const
{
    size_t oldest = m_Blocks.size();
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i].lockCount == 0 &&
            (oldest == m_Blocks.size() || m_Blocks[i].lastUse < m_Blocks[oldest].lastUse))
            oldest = i;
    }
    return oldest;
}

void FileCacherRead::EvictOldestUnlocked()
{
    const size_t oldest = FindOldestUnlocked();
    if (oldest != m_Blocks.size())
        FreeBlock(oldest);
}

uint8_t* FileCacherRead::TakeOldestUnlocked()
{
    const size_t oldest = FindOldestUnlocked();
    if (oldest == m_Blocks.size())
        return nullptr;
    uint8_t* data = m_Blocks[oldest].inPlace ? nullptr : m_Blocks[oldest].data;
    m_Blocks[oldest] = m_Blocks.back();
    m_Blocks.pop_back();
    return data;
}

FileCacheBlock* FileCacherRead::CreateBlock(size_t blockIndex, uint8_t* data, bool inPlace)
{
    if (data == nullptr)
        data = static_cast<uint8_t*>(MallocWithLabelAndOptions(
            m_BlockSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (data == nullptr)
    {
        VORTA_ERROR("Could not allocate a block of %zu bytes to read %s", m_BlockSize,
                    m_Path.c_str());
        return nullptr;
    }
    FileCacheBlock* block = m_Blocks.push_back();
    if (block == nullptr)
    {
        if (!inPlace)
            VORTA_FREE(kMemFile, data);
        return nullptr;
    }
    *block = FileCacheBlock{data, blockIndex, 0, 0, inPlace};
    return block;
}

bool FileCacherRead::FillBlock(FileCacheBlock& block)
{
    const size_t size = BytesInBlock(block.blockIndex);
    if (size == 0)
        return true;
    if (!m_File.IsOpen())
    {
        VORTA_ERROR("Cannot read block %zu of %s: the file is not open", block.blockIndex,
                    m_Path.c_str());
        return false;
    }
    const size_t read = ReadFromFile(block.blockIndex * m_BlockSize, block.data, size);
    if (read != size)
    {
        VORTA_ERROR("Could only read %zu of %zu bytes of block %zu of %s", read, size,
                    block.blockIndex, m_Path.c_str());
        return false;
    }
    return true;
}

bool FileCacherRead::LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end)
{
    begin = end = nullptr;
    const size_t size = BytesInBlock(blockIndex);
    // A block at or past the end has no bytes to hold and is not cached.
    if (size == 0)
        return true;

    FileCacheBlock* block = FindBlock(blockIndex);
    if (block != nullptr && block->inPlace && m_Mapping.GetLossCount() != 0)
    {
        // Its pages may have turned to zeros: read the block anew from the file, once no reader
        // holds it any more.
        if (block->lockCount != 0)
        {
            VORTA_ERROR("Block %zu of %s lost bytes while it was in use: the file shrank while it was open",
                        blockIndex, m_Path.c_str());
            return false;
        }
        FreeBlock(static_cast<size_t>(block - m_Blocks.data()));
        block = nullptr;
    }
    if (block == nullptr)
    {
        // The evicted block's memory holds the new block: reading a file front to back then
        // allocates nothing once the cache is full.
        uint8_t* reused = m_Blocks.size() >= m_MaximumBlockCount ? TakeOldestUnlocked() : nullptr;
        if (m_Mapping.HoldsRange(blockIndex * m_BlockSize, size))
        {
            if (reused != nullptr)
                VORTA_FREE(kMemFile, reused);
            block = CreateBlock(blockIndex, const_cast<uint8_t*>(m_Mapping.GetData()) + blockIndex * m_BlockSize,
                                true);
            if (block == nullptr)
                return false;
        }
        else
        {
            block = CreateBlock(blockIndex, reused);
            if (block == nullptr)
                return false;
            if (!FillBlock(*block))
            {
                // A block whose bytes did not all arrive is never handed out or kept.
                FreeBlock(static_cast<size_t>(block - m_Blocks.data()));
                return false;
            }
        }
    }
    block->lastUse = ++m_UseCounter;
    ++block->lockCount;
    begin = block->data;
    end = block->data + size;
    return true;
}

void FileCacherRead::UnlockBlock(size_t blockIndex)
{
    FileCacheBlock* block = FindBlock(blockIndex);
    if (block == nullptr)
        return;
    if (--block->lockCount == 0 && m_Blocks.size() > m_MaximumBlockCount)
        EvictOldestUnlocked();
}
