/*
 * Grows the caller's array in whole blocks as they are locked, until FinishWriting cuts it to the
 * real length.
 */
#include "Runtime/Loading/MemoryCacheWriter.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>

bool MemoryCacheWriter::FinishWriting(size_t length)
{
    if (!m_Bytes.resize_uninitialized(length))
        return false;
    if (m_Bytes.owns_data() && m_Bytes.capacity() > length)
    {
        // If this copy fails, the array keeps its data and spare capacity, and the call still
        // succeeds.
        dynamic_array<uint8_t> shrunk(m_Bytes.label());
        if (shrunk.assign(m_Bytes.begin(), m_Bytes.end()))
            m_Bytes.swap(shrunk);
    }
    return true;
}

bool MemoryCacheWriter::LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end)
{
    begin = end = nullptr;
    const size_t needed = blockIndex * kBlockSize + kBlockSize;
    if (needed > m_Bytes.size())
    {
        // Block 2 needs 768 bytes; at least doubling the capacity keeps repeated growth from
        // copying each time.
        if (needed > m_Bytes.capacity() &&
            !m_Bytes.reserve(std::max(needed, m_Bytes.capacity() * 2)))
            return false;
        m_Bytes.resize_uninitialized(needed);
    }
    ++m_LockCount;
    begin = m_Bytes.data() + blockIndex * kBlockSize;
    end = begin + kBlockSize;
    return true;
}
