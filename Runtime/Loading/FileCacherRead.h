#pragma once

#include "Runtime/Core/File.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CacheReaderBase.h"

#include <string>

// Consecutive blocks of a file brought in by one read.
struct FileReadRun
{
    uint8_t* data = nullptr; // capacity bytes, File label
    size_t capacity = 0;
    size_t firstBlock = 0;
    size_t validBytes = 0;   // bytes the read delivered, from the first block's start
    int users = 0;           // cached blocks whose bytes lie in this run
};

// One cached block of a file. Its bytes lie in a run of the cacher's and stay as they were read
// for as long as the block is cached.
struct FileCacheBlock
{
    const uint8_t* data;
    size_t blockIndex;
    int lockCount;
    uint64_t lastUse;    // the cacher's use counter when the block was last locked
    FileReadRun* run;
};

// A block source over a file on disk that keeps a few recently used blocks in memory. At most the
// maximum block count stays cached unless every cached block is locked; blocks beyond it are
// evicted oldest first as soon as they are unlocked.
//
// Blocks are read from the file. A file read front to back is read ahead: each read that follows
// on from the previous one brings in twice as many blocks as it did, up to a bound, so that a
// large file costs a few dozen reads instead of one per block. The blocks read ahead are kept
// only until a read for a block outside them needs their memory; they are not cached blocks and
// count against no block rule. A file read at scattered places is read one block at a time.
class FileCacherRead : public CacheReaderBase
{
public:
    // The most blocks one read brings in.
    static constexpr size_t kMaximumReadAheadBytes = 256 * 1024;

    // A relative path is taken against the file layer's base folder. A file that cannot be opened
    // is reported; the cacher stays usable and every later read of it fails.
    FileCacherRead(std::string_view path, size_t blockSize, size_t maximumBlockCount);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool CopyBytes(void* destination, size_t position, size_t size) override;
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(size_t blockIndex) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return m_Path.c_str(); }
    size_t GetLength() const override { return m_FileLength; }

    bool IsOpen() const { return m_File.IsOpen(); }
    size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(size_t blockIndex) const { return FindBlock(blockIndex) != nullptr; }
    // How many reads of the file were made so far, for the read-ahead's tests.
    size_t GetFileReadCount() const { return m_FileReadCount; }

private:
    FileCacheBlock* FindBlock(size_t blockIndex) const;
    // Brings a block that is not cached into the cache, unlocked; null (reported) when its bytes
    // could not be had. Kept out of LockBlock, whose every other call finds its block cached and
    // would otherwise carry this path's registers.
    __attribute__((noinline)) FileCacheBlock* CacheBlock(size_t blockIndex);
    void EvictOldestUnlocked();
    void RemoveBlock(size_t slot);
    size_t BytesInBlock(size_t blockIndex) const;
    // The start of the block's bytes when the run holds all of them, else null.
    const uint8_t* BlockInRun(const FileReadRun* run, size_t blockIndex) const;
    // Reads the block, and the blocks after it when the file is being read front to back, into
    // a run that becomes the current one. Null (reported) when the block's bytes did not all
    // arrive.
    FileReadRun* ReadRunFor(size_t blockIndex);
    // A run with room for bytes that no cached block uses: the current run, the spare one or a
    // new one. Null (reported) when no memory can be had.
    FileReadRun* TakeFreeRun(size_t bytes);
    // Hands back a run that no cached block uses any more and that is not the current one.
    void ReleaseRun(FileReadRun* run);
    void FreeRun(FileReadRun* run);

    dynamic_array<FileCacheBlock> m_Blocks;
    size_t m_BlockSize;
    size_t m_MaximumBlockCount;
    size_t m_FileLength = 0;
    size_t m_LastBlockIndex = 0; // m_FileLength / m_BlockSize, the last block that may hold bytes
    uint64_t m_UseCounter = 0;
    std::string m_Path;
    File m_File;

    // The run of the latest read; blocks of it not cached yet are served from it.
    FileReadRun* m_Current = nullptr;
    // A run kept for the next read once nothing used it any more.
    FileReadRun* m_Spare = nullptr;
    size_t m_ReadAheadBlocks = 0;   // blocks the latest read asked for
    size_t m_NextReadBlock = 0;     // the block a read that follows on from the latest one starts at
    size_t m_MaximumReadAheadBlocks = 1;
    size_t m_FileReadCount = 0;
};
