#pragma once

#include "Runtime/Loading/CacheReaderBase.h"

// A block source over an array of equally sized memory blocks (the last one may be partly used),
// such as a BlockMemoryCacheWriter's. The caller owns the array and the blocks and keeps them
// alive and unchanged while the source exists.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize);

    bool CopyBytes(void* destination, size_t position, size_t size) override;
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return "none"; }
    size_t GetLength() const override { return m_Length; }
    const void* GetAddressOfMemory() const override;

private:
    uint8_t* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
