/*
 * Copies an arbitrary byte range out of a source that hands out its data block by block, holding
 * one lock at a time.
 */
#include "Runtime/Loading/CacheReaderBase.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cstring>

const void* CacheReaderBase::GetAddressOfMemory() const
{
    VORTA_ERROR("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

bool CopyFromCacher(CacheReaderBase& source, void* destination, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t length = source.GetLength();
    // Testing the position first keeps length - position from wrapping below zero. A size of 0
    // within the source succeeds without locking a block.
    if (position > length || size > length - position)
    {
        VORTA_ERROR("Cannot read %zu bytes at %zu from '%s': the source holds %zu bytes", size,
                    position, source.GetSourceName(), length);
        memset(out, 0, size);
        return false;
    }
    const size_t blockSize = source.GetBlockSize();
    while (size != 0)
    {
        const size_t blockIndex = position / blockSize;
        // With 256-byte blocks, 300 bytes at position 300 take 212 from offset 44 of block 1, then
        // 88 from the start of block 2.
        const size_t offset = position - blockIndex * blockSize;
        const uint8_t* begin;
        const uint8_t* end;
        if (!source.LockBlock(blockIndex, begin, end))
        {
            // The pointer and size have advanced with each piece, so only the undelivered rest is
            // zeroed.
            memset(out, 0, size);
            return false;
        }
        const size_t available = static_cast<size_t>(end - begin);
        const size_t piece = offset < available ? std::min(size, available - offset) : 0;
        if (piece != 0)
            memcpy(out, begin + offset, piece);
        // Unlocked before the empty piece is handled, so the error return leaves no block locked.
        source.UnlockBlock(blockIndex);
        if (piece == 0)
        {
            // The source claimed a length its blocks do not cover.
            VORTA_ERROR("Block %zu of '%s' ends before the source's length of %zu bytes",
                        blockIndex, source.GetSourceName(), length);
            memset(out, 0, size);
            return false;
        }
        out += piece;
        position += piece;
        size -= piece;
    }
    return true;
}
