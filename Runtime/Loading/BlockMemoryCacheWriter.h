#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CacheWriterBase.h"

// An in-memory sink made of separately allocated 256-byte blocks, so that growing never moves
// what was written. Read the bytes back with a MemoryCacherReadBlocks over GetBlocks() and
// GetLength(). The writer owns its blocks and frees them when destroyed.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the length and keeps exactly length / 256 + 1 blocks.
    bool FinishWriting(size_t length) override;
    bool LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Length; }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    bool EnsureBlockCount(size_t count);

    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Length = 0;
    int m_LockCount = 0;
    MemLabelId m_Label;
};
