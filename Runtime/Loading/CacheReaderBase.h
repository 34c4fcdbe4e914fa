#pragma once

#include <cstddef>
#include <cstdint>

// A block source: hands out the bytes of a file or of memory in fixed-size blocks. Used by one
// thread at a time (under the owner's lock); a source never frees memory it was given.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies [position, position + size) straight from the source, bypassing cached blocks. A
    // range the source cannot deliver completely is zero-filled and gives false (logged).
    virtual bool CopyBytes(void* destination, size_t position, size_t size) = 0;
    // Makes block n available until the matching UnlockBlock: end is the block's last byte plus
    // one (shorter for the last block, empty for a block at or past the end). False (logged, the
    // range empty, nothing to unlock) when the block's bytes could not be produced.
    virtual bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t blockIndex) = 0;
    virtual size_t GetBlockSize() const = 0;
    // Names the source in messages.
    virtual const char* GetSourceName() const = 0;
    virtual size_t GetLength() const = 0;
    // Contiguous memory holding the whole source, or null (logged) when the source has none.
    virtual const void* GetAddressOfMemory() const;
};

// Copies any range by locking each block it touches in turn. False when a block could not be
// locked or the range runs past the source; the bytes not delivered are zeroed.
bool CopyFromCacher(CacheReaderBase& source, void* destination, size_t position, size_t size);
