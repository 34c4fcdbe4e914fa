#include "Runtime/Loading/FileCacherRead.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Room for a run's record in front of its bytes, keeping them 16-byte aligned.
constexpr size_t kRunHeaderBytes = (sizeof(FileReadRun) + 15) & ~size_t(15);
}

FileCacherRead::FileCacherRead(std::string_view path, size_t blockSize, size_t maximumBlockCount)
    : m_Blocks(kMemFile), m_BlockSize(blockSize), m_MaximumBlockCount(maximumBlockCount),
      m_Path(PathToAbsolutePath(path))
{
    m_MaximumReadAheadBlocks = m_BlockSize != 0 ? std::max<size_t>(1, kMaximumReadAheadBytes / m_BlockSize) : 1;
    if (!m_File.Open(m_Path, kFileReadMode, kFileOpenSilent | kFileOpenUnbuffered))
    {
        VORTA_ERROR("Could not open file %s for read", m_Path.c_str());
        return;
    }
    const int64_t length = FileSizeAtPath(m_Path);
    m_FileLength = length > 0 ? static_cast<size_t>(length) : 0;
    m_LastBlockIndex = m_BlockSize != 0 ? m_FileLength / m_BlockSize : 0;
}

FileCacherRead::~FileCacherRead()
{
    while (!m_Blocks.empty())
        RemoveBlock(m_Blocks.size() - 1);
    m_Blocks.clear();
    FreeRun(m_Current);
    if (m_Spare != m_Current)
        FreeRun(m_Spare);
    m_Current = m_Spare = nullptr;
    m_File.Close();
}

size_t FileCacherRead::BytesInBlock(size_t blockIndex) const
{
    if (blockIndex > m_LastBlockIndex)
        return 0;
    const size_t start = blockIndex * m_BlockSize;
    return start >= m_FileLength ? 0 : std::min(m_BlockSize, m_FileLength - start);
}

const uint8_t* FileCacherRead::BlockInRun(const FileReadRun* run, size_t blockIndex) const
{
    if (run == nullptr || blockIndex < run->firstBlock)
        return nullptr;
    const size_t blocksIn = blockIndex - run->firstBlock;
    if (blocksIn >= run->validBytes / m_BlockSize + 1)
        return nullptr;
    const size_t offset = blocksIn * m_BlockSize;
    if (offset >= run->validBytes || run->validBytes - offset < BytesInBlock(blockIndex))
        return nullptr;
    return run->data + offset;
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
    // Bytes the latest read brought in are copied from its memory; anything else comes straight
    // from the file, into the destination.
    if (m_Current != nullptr)
    {
        const size_t runStart = m_Current->firstBlock * m_BlockSize;
        if (position >= runStart && position - runStart <= m_Current->validBytes &&
            m_Current->validBytes - (position - runStart) >= size)
        {
            memcpy(destination, m_Current->data + (position - runStart), size);
            return true;
        }
    }
    const size_t read = m_File.ReadAt(static_cast<int64_t>(position), destination, size);
    ++m_FileReadCount;
    // A copy over the block the next read would start at leaves the reader after it: the read
    // there still follows on.
    const size_t firstBlock = position / m_BlockSize;
    const size_t endBlock = (position + size) / m_BlockSize;
    if (firstBlock <= m_NextReadBlock && m_NextReadBlock <= endBlock)
        m_NextReadBlock = endBlock;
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

void FileCacherRead::RemoveBlock(size_t slot)
{
    FileReadRun* run = m_Blocks[slot].run;
    m_Blocks[slot] = m_Blocks.back();
    m_Blocks.pop_back();
    if (--run->users == 0 && run != m_Current)
        ReleaseRun(run);
}

void FileCacherRead::EvictOldestUnlocked()
{
    size_t oldest = m_Blocks.size();
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i].lockCount == 0 &&
            (oldest == m_Blocks.size() || m_Blocks[i].lastUse < m_Blocks[oldest].lastUse))
            oldest = i;
    }
    if (oldest != m_Blocks.size())
        RemoveBlock(oldest);
}

void FileCacherRead::FreeRun(FileReadRun* run)
{
    if (run == nullptr)
        return;
    run->~FileReadRun();
    VORTA_FREE(kMemFile, run);
}

void FileCacherRead::ReleaseRun(FileReadRun* run)
{
    // One unused run is kept for the next read, the larger one when there are two.
    if (m_Spare == nullptr)
    {
        m_Spare = run;
        return;
    }
    if (run->capacity > m_Spare->capacity)
        std::swap(run, m_Spare);
    FreeRun(run);
}

FileReadRun* FileCacherRead::TakeFreeRun(size_t bytes)
{
    FileReadRun* run = nullptr;
    if (m_Current != nullptr && m_Current->users == 0)
    {
        // Nothing cached uses the latest read's bytes: its memory takes the new read.
        run = m_Current;
        m_Current = nullptr;
        if (run->capacity < bytes)
        {
            FreeRun(run);
            run = nullptr;
        }
    }
    if (run == nullptr && m_Spare != nullptr && m_Spare->capacity >= bytes)
    {
        run = m_Spare;
        m_Spare = nullptr;
    }
    if (run != nullptr)
        return run;

    // The run's record sits in front of its bytes: one allocation.
    void* memory = MallocWithLabelAndOptions(kRunHeaderBytes + bytes, 16, kMemFile,
                                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        VORTA_ERROR("Could not allocate %zu bytes to read %s", bytes, m_Path.c_str());
        return nullptr;
    }
    run = new (memory) FileReadRun();
    run->data = static_cast<uint8_t*>(memory) + kRunHeaderBytes;
    run->capacity = bytes;
    return run;
}

FileReadRun* FileCacherRead::ReadRunFor(size_t blockIndex)
{
    if (!m_File.IsOpen())
    {
        VORTA_ERROR("Cannot read block %zu of %s: the file is not open", blockIndex, m_Path.c_str());
        return nullptr;
    }
    // A read that starts where the latest one ended doubles the read-ahead, any other reads the
    // one block it needs.
    const bool followsOn = m_ReadAheadBlocks != 0 && blockIndex == m_NextReadBlock;
    const size_t wanted = followsOn ? std::min(2 * m_ReadAheadBlocks, m_MaximumReadAheadBlocks) : 1;
    const size_t count = std::min(wanted, m_LastBlockIndex - blockIndex + 1);
    const size_t start = blockIndex * m_BlockSize;
    const size_t bytes = std::min(count * m_BlockSize, m_FileLength - start);
    // Reading ahead soon asks for the most a read brings in; its memory is sized for that at once
    // so that it serves every later read.
    const size_t capacity =
        wanted > 1 ? std::min(m_MaximumReadAheadBlocks * m_BlockSize, m_FileLength) : bytes;

    FileReadRun* run = TakeFreeRun(std::max(bytes, capacity));
    if (run == nullptr)
        return nullptr;
    if (m_Current != nullptr)
    {
        // Still used by cached blocks: it goes once the last of them is evicted.
        FileReadRun* previous = m_Current;
        m_Current = nullptr;
        if (previous->users == 0)
            ReleaseRun(previous);
    }
    const size_t read = m_File.ReadAt(static_cast<int64_t>(start), run->data, bytes);
    ++m_FileReadCount;
    run->firstBlock = blockIndex;
    run->validBytes = read;
    run->users = 0;
    m_Current = run;
    m_ReadAheadBlocks = count;
    m_NextReadBlock = blockIndex + count;

    if (BlockInRun(run, blockIndex) == nullptr)
    {
        const size_t size = BytesInBlock(blockIndex);
        VORTA_ERROR("Could only read %zu of %zu bytes of block %zu of %s", std::min(read, size), size,
                    blockIndex, m_Path.c_str());
        // A block whose bytes did not all arrive is never handed out, nor are the ones after it.
        run->validBytes = 0;
        m_ReadAheadBlocks = 0;
        return nullptr;
    }
    return run;
}

FileCacheBlock* FileCacherRead::CacheBlock(size_t blockIndex)
{
    if (m_Blocks.size() >= m_MaximumBlockCount)
        EvictOldestUnlocked();
    FileReadRun* run = m_Current;
    const uint8_t* data = BlockInRun(run, blockIndex);
    if (data == nullptr)
    {
        run = ReadRunFor(blockIndex);
        if (run == nullptr)
            return nullptr;
        data = run->data;
    }
    FileCacheBlock* block = m_Blocks.push_back();
    if (block == nullptr)
        return nullptr;
    *block = FileCacheBlock{data, blockIndex, 0, 0, run};
    ++run->users;
    return block;
}

bool FileCacherRead::LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end)
{
    begin = end = nullptr;
    const size_t size = BytesInBlock(blockIndex);
    // A block at or past the end has no bytes to hold and is not cached.
    if (size == 0)
        return true;

    FileCacheBlock* block = FindBlock(blockIndex);
    if (block == nullptr)
    {
        block = CacheBlock(blockIndex);
        if (block == nullptr)
            return false;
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
