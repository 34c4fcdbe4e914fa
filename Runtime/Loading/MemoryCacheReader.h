#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CacheReaderBase.h"

// A block source over one byte array, in blocks of 256 bytes. The caller owns the array and keeps
// it alive and unchanged while the reader exists.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheReader(const dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool CopyBytes(void* destination, size_t position, size_t size) override;
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(size_t) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Bytes.size(); }
    const void* GetAddressOfMemory() const override { return m_Bytes.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<uint8_t>& m_Bytes;
    int m_LockCount = 0;
};
