/*
 * Serves reads from one byte array, either copied out or as pointers straight into it.
 */
#include "Runtime/Loading/MemoryCacheReader.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cstring>

bool MemoryCacheReader::CopyBytes(void* destination, size_t position, size_t size)
{
    const size_t length = m_Bytes.size();
    // Comparing against length - position avoids the overflow that position + size could run into.
    if (position > length || size > length - position)
    {
        VORTA_ERROR("Cannot read %zu bytes at %zu from a memory stream of %zu bytes", size,
                    position, length);
        memset(destination, 0, size);
        return false;
    }
    if (size != 0)
        memcpy(destination, m_Bytes.data() + position, size);
    return true;
}

bool MemoryCacheReader::LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end)
{
    ++m_LockCount;
    begin = end = nullptr;
    const size_t length = m_Bytes.size();
    // The count rounds up: 600 bytes make 3 blocks, the last holding 88. An index past them gives
    // an empty range but still counts as a lock.
    if (blockIndex >= (length + kBlockSize - 1) / kBlockSize)
        return true;
    begin = m_Bytes.data() + blockIndex * kBlockSize;
    end = begin + std::min(kBlockSize, length - blockIndex * kBlockSize);
    return true;
}
