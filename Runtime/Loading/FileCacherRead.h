#pragma once

#include "Runtime/Core/File.h"
#include "Runtime/Core/FileMapping.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CacheReaderBase.h"

#include <string>

// One cached block of a file.
struct FileCacheBlock
{
    uint8_t* data;       // block size bytes, File label
    size_t blockIndex;
    int lockCount;
    uint64_t lastUse;    // the cacher's use counter when the block was last locked
    bool inPlace;        // data lies in the file's mapping: nothing of the cacher's to free
};

// A block source over a file on disk that keeps a few recently used blocks in memory. At most the
// maximum block count stays cached unless every cached block is locked; blocks beyond it are
// evicted oldest first as soon as they are unlocked.
class FileCacherRead : public CacheReaderBase
{
public:
    // A relative path is taken against the file layer's base folder. A file that cannot be opened
    // is reported; the cacher stays usable and every later read of it fails.
    FileCacherRead(std::string_view path, size_t blockSize, size_t maximumBlockCount);
    ~FileCacherRead() override;

    bool CopyBytes(void* destination, size_t position, size_t size) override;
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(size_t blockIndex) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return m_Path.c_str(); }
    size_t GetLength() const override { return m_FileLength; }
    uint32_t GetLossCount() const override { return m_Mapping.GetLossCount(); }

    bool IsOpen() const { return m_File.IsOpen(); }
    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(size_t blockIndex) const { return FindBlock(blockIndex) != nullptr; }

private:
    FileCacheBlock* FindBlock(size_t blockIndex) const;
    // m_Blocks.size() when every block is locked.
    size_t FindOldestUnlocked() const;
    void EvictOldestUnlocked();
    // Takes the oldest unlocked block out of the cache and hands over its memory; null when
    // every block is locked.
    uint8_t* TakeOldestUnlocked();
    // Uses data (a block's memory, taken over) when given, else allocates; an in-place block's
    // data is the mapping's.
    FileCacheBlock* CreateBlock(size_t blockIndex, uint8_t* data = nullptr, bool inPlace = false);
    bool FillBlock(FileCacheBlock& block);
    // Bytes from the mapping when it has them, else from a positioned read of the file.
    size_t ReadFromFile(size_t position, void* destination, size_t size);
    void FreeBlock(size_t slot);
    size_t BytesInBlock(size_t blockIndex) const;

    dynamic_array<FileCacheBlock> m_Blocks;
    size_t m_BlockSize;
    size_t m_MaximumBlockCount;
    size_t m_FileLength = 0;
    size_t m_LastBlockIndex = 0; // m_FileLength / m_BlockSize, the last block that may hold bytes
    uint64_t m_UseCounter = 0;
    std::string m_Path;
    File m_File;
    // Where a mapping of the file can be had, blocks are read in place, straight from it: no
    // system call and no copy per block. Blocks are copied from the file (into memory of the
    // cacher's) when there is no mapping or once it has lost bytes to a file that shrank.
    FileMapping m_Mapping;
};
