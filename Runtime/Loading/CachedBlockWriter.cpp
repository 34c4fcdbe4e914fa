/*
 * Turns a stream of writes into copies into whichever sink block is locked, holding at most one
 * lock at a time. Open locks block 0, a write or seek that reaches another block swaps the lock,
 * and Finish releases it before handing the sink the length.
 */
#include "Runtime/Loading/CachedBlockWriter.h"

#include <algorithm>

CachedBlockWriter::~CachedBlockWriter()
{
    if (m_Locked)
        m_Sink->UnlockBlock(static_cast<size_t>(m_BlockIndex));
}

void CachedBlockWriter::Open(CacheWriterBase* sink)
{
    m_Sink = sink;
    m_BlockSize = sink->GetBlockSize();
    m_Failed = false;
    LockCurrentBlock(0);
    m_Cursor = m_Begin;
}

void CachedBlockWriter::LockCurrentBlock(size_t blockIndex)
{
    m_BlockIndex = static_cast<int64_t>(blockIndex);
    m_Locked = m_Sink->LockBlock(blockIndex, m_Begin, m_End);
    if (!m_Locked)
    {
        m_Failed = true;
        // With all three pointers null the room left is 0, so the inline writes fall through to
        // WriteSlow, which drops the bytes once failed.
        m_Cursor = m_Begin = m_End = nullptr;
    }
}

size_t CachedBlockWriter::GetPosition() const
{
    return static_cast<size_t>(m_Cursor - m_Begin) + static_cast<size_t>(m_BlockIndex) * m_BlockSize;
}

void CachedBlockWriter::Seek(size_t position)
{
    if (m_Failed)
        return;
    const size_t blockIndex = position / m_BlockSize;
    if (static_cast<int64_t>(blockIndex) != m_BlockIndex)
    {
        if (m_Locked)
            m_Sink->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        LockCurrentBlock(blockIndex);
        if (m_Failed)
            return;
    }
    m_Cursor = m_Begin + (position - blockIndex * m_BlockSize);
}

void CachedBlockWriter::WriteAcrossBlock(const uint8_t* source, size_t size)
{
    const size_t position = GetPosition();
    const size_t first = std::min(size, static_cast<size_t>(m_End - m_Cursor));
    memcpy(m_Cursor, source, first);
    m_Cursor += first;
    // A piece that exactly fills the block seeks too: with 16-byte blocks, 4 bytes written at
    // position 12 lock block 1 and leave the cursor at its start, not at the end of block 0.
    Seek(position + size);
    if (m_Failed || first == size)
        return;
    // The rest lies at the start of the block the seek locked.
    memcpy(m_Begin, source + first, size - first);
}

void CachedBlockWriter::WriteSlow(const uint8_t* source, size_t size)
{
    while (size != 0 && !m_Failed)
    {
        // Capped at one block, so a piece touches two blocks at most.
        const size_t piece = std::min(size, m_BlockSize);
        WriteAcrossBlock(source, piece);
        source += piece;
        size -= piece;
    }
}

void CachedBlockWriter::Align4()
{
    static const uint8_t kZeros[4] = {};
    // Offset 6 gives 4 - 2 = 2 bytes; offset 8 gives 4, which the outer modulo turns into 0.
    const size_t padding = (4 - static_cast<size_t>(m_Cursor - m_Begin) % 4) % 4;
    Write(kZeros, padding);
}

bool CachedBlockWriter::Finish()
{
    if (m_Sink == nullptr)
        return false;
    const size_t length = GetPosition();
    if (m_Locked)
        m_Sink->UnlockBlock(static_cast<size_t>(m_BlockIndex));
    m_Locked = false;
    if (m_Failed)
        return false;
    return m_Sink->FinishWriting(length);
}
