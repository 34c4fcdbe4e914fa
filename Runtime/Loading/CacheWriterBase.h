#pragma once

#include <cstddef>
#include <cstdint>

// A block sink: hands out writable blocks of a growing store. Used by one thread at a time.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Fixes the store's final length; false when the store cannot take it.
    virtual bool FinishWriting(size_t length) = 0;
    // No caller asks this of the writers here; they all answer false.
    virtual bool IsFileWriter() const { return false; }
    // Makes block n writable until the matching UnlockBlock: [begin, end) is the whole block.
    // False (logged, the range empty, nothing to unlock) when the block cannot be provided.
    virtual bool LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t blockIndex) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual const char* GetSourceName() const = 0;
    virtual size_t GetLength() const = 0;
    // Contiguous memory holding the whole store, or null (logged) when the sink has none.
    virtual void* GetAddressOfMemory();
};
