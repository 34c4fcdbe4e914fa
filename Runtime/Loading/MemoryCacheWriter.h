#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CacheWriterBase.h"

// A block sink that writes into a caller's byte array in blocks of 256 bytes, growing it as blocks
// are locked. The caller owns the array; a block's pointers hold only until the next LockBlock.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}

    // Sets the array's size to the length and gives back spare capacity of owned storage.
    bool FinishWriting(size_t length) override;
    bool LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Bytes.size(); }
    void* GetAddressOfMemory() override { return m_Bytes.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<uint8_t>& m_Bytes;
    int m_LockCount = 0;
};
