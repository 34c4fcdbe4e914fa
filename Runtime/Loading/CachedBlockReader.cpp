#include "Runtime/Loading/CachedBlockReader.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cstdint>

// Every object's read locks its first block here: inline in Open, which runs once per object.
[[gnu::always_inline]] inline void CachedBlockReader::LockCurrentBlock(size_t blockIndex)
{
    m_BlockIndex = static_cast<int64_t>(blockIndex);
    const uint8_t* begin;
    const uint8_t* end;
    if (!m_Source->LockBlock(blockIndex, begin, end))
    {
        m_Failed = true;
        m_Locked = false;
        m_Cursor = m_Begin = m_End = kNoBytes;
        return;
    }
    m_Locked = true;
    if (begin == nullptr)
        begin = end = kNoBytes;
    m_Begin = begin;
    m_End = end;
    // Every block is cut at the window's end, so that no read on the fast path can leave the
    // object's bytes without passing through the bounds check.
    const size_t blockStart = blockIndex * m_BlockSize;
    m_BlockAlignPhase = (m_AlignOrigin - blockStart) & 3;
    const size_t available = static_cast<size_t>(m_End - m_Begin);
    if (m_WindowEnd < blockStart)
        m_End = m_Begin;
    else if (m_WindowEnd - blockStart < available)
        m_End = m_Begin + (m_WindowEnd - blockStart);
}

void CachedBlockReader::Open(CacheReaderBase* source, size_t position, size_t size, size_t alignOrigin)
{
    UnlockCurrentBlock();
    m_Source = source;
    m_BlockSize = source->GetBlockSize();
    m_SourceLength = source->GetLength();
    m_Failed = false;
    m_ActiveImage = nullptr;
    m_WindowStart = position;
    m_AlignOrigin = alignOrigin;
    m_WindowEnd = size <= SIZE_MAX - position ? position + size : SIZE_MAX;

    // A window that does not lie inside the source is refused before any block is touched.
    CheckBounds(position, size);
    if (m_Failed)
    {
        m_Cursor = m_Begin = m_End = kNoBytes;
        m_BlockIndex = -1;
        return;
    }
    // The window start lies inside the source, so the cursor goes straight to it.
    const size_t blockIndex = position / m_BlockSize;
    LockCurrentBlock(blockIndex);
    if (!m_Failed)
        m_Cursor = m_Begin + (position - blockIndex * m_BlockSize);
}

const char* CachedBlockReader::SourceName() const
{
    return m_Source != nullptr ? m_Source->GetSourceName() : "";
}

void CachedBlockReader::ReportOutOfBounds(size_t end, const char* relation, size_t limit)
{
    VORTA_ERROR("The file '%s' is corrupted! Remove it and launch vorta again!\n"
                "[Position out of bounds! %zu %s %zu]",
                m_Source->GetSourceName(), end, relation, limit);
    m_Failed = true;
}

void CachedBlockReader::ReportShortBlock()
{
    VORTA_ERROR("Block %lld of '%s' is shorter than the source's length", static_cast<long long>(m_BlockIndex),
                m_Source->GetSourceName());
    m_Failed = true;
}

void CachedBlockReader::ReportBoundsViolation(size_t position, size_t end)
{
    if (end > m_SourceLength)
        ReportOutOfBounds(end, ">", m_SourceLength);
    if (end > m_WindowEnd)
        ReportOutOfBounds(end, ">", m_WindowEnd);
    if (position < m_WindowStart)
        ReportOutOfBounds(end, "<", m_WindowStart);
}

void CachedBlockReader::Seek(size_t position)
{
    CheckBounds(position, 0);
    MoveTo(position);
}

void CachedBlockReader::MoveTo(size_t position)
{
    if (m_Failed)
        return;
    const size_t blockIndex = position / m_BlockSize;
    if (!m_Locked || static_cast<int64_t>(blockIndex) != m_BlockIndex)
    {
        UnlockCurrentBlock();
        LockCurrentBlock(blockIndex);
        if (m_Failed)
            return;
    }
    m_Cursor = m_Begin + (position - blockIndex * m_BlockSize);
}

void CachedBlockReader::Skip(size_t size)
{
    if (size <= static_cast<size_t>(m_End - m_Cursor))
    {
        m_Cursor += size;
        return;
    }
    const size_t position = GetPosition();
    Seek(size <= SIZE_MAX - position ? position + size : SIZE_MAX);
}

void CachedBlockReader::ReadAcrossBlock(uint8_t* destination, size_t position, size_t size)
{
    MoveTo(position);
    if (m_Failed)
    {
        memset(destination, 0, size);
        return;
    }
    const size_t first = std::min(size, static_cast<size_t>(m_End - m_Cursor));
    memcpy(destination, m_Cursor, first);
    m_Cursor += first;
    if (first == size)
        return;
    MoveTo(position + first);
    const size_t rest = size - first;
    if (!m_Failed && rest > static_cast<size_t>(m_End - m_Cursor))
        ReportShortBlock();
    if (m_Failed)
    {
        memset(destination + first, 0, rest);
        return;
    }
    memcpy(destination + first, m_Cursor, rest);
    m_Cursor += rest;
}

void CachedBlockReader::ReadSlow(uint8_t* destination, size_t size)
{
    if (m_Source == nullptr)
    {
        memset(destination, 0, size);
        return;
    }
    size_t position = GetPosition();
    CheckBounds(position, size);
    if (m_Failed)
    {
        memset(destination, 0, size);
        return;
    }
    // The whole range lies inside the window and the source, so its pieces go unchecked.

    // Most reads that leave the locked block (the cursor always lies in it) end in the next one:
    // the bytes up to the block's end come from the cursor and the rest from the start of the next
    // block, without finding either block from the position. A block cut short, a range that would
    // take a whole block from the source and a reader without a block go the general way below.
    const size_t first = static_cast<size_t>(m_End - m_Cursor);
    if (m_Locked && static_cast<size_t>(m_End - m_Begin) == m_BlockSize && size - first < m_BlockSize)
    {
        memcpy(destination, m_Cursor, first);
        const size_t rest = size - first;
        UnlockCurrentBlock();
        LockCurrentBlock(static_cast<size_t>(m_BlockIndex) + 1);
        if (m_Failed)
        {
            memset(destination + first, 0, rest);
            return;
        }
        const size_t available = std::min(rest, static_cast<size_t>(m_End - m_Begin));
        memcpy(destination + first, m_Begin, available);
        m_Cursor = m_Begin + available;
        if (available != rest)
        {
            ReportShortBlock();
            memset(destination + first + available, 0, rest - available);
        }
        return;
    }

    const size_t offset = position % m_BlockSize;
    if (offset != 0)
    {
        const size_t piece = std::min(size, m_BlockSize - offset);
        ReadAcrossBlock(destination, position, piece);
        destination += piece;
        position += piece;
        size -= piece;
    }

    // Whole blocks in the middle go straight from the source, so a large object does not evict
    // the cached blocks.
    const size_t whole = size / m_BlockSize * m_BlockSize;
    if (whole != 0 && !m_Failed)
    {
        if (!m_Source->CopyBytes(destination, position, whole))
            m_Failed = true;
        destination += whole;
        position += whole;
        size -= whole;
        if (size == 0)
            MoveTo(position);
    }

    while (size != 0)
    {
        if (m_Failed)
        {
            memset(destination, 0, size);
            return;
        }
        const size_t piece = std::min(size, m_BlockSize);
        ReadAcrossBlock(destination, position, piece);
        destination += piece;
        position += piece;
        size -= piece;
    }
}

size_t CachedBlockReader::End()
{
    if (m_Source == nullptr)
        return 0;
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    UnlockCurrentBlock();
    m_BlockIndex = -1;
    m_Cursor = m_Begin = m_End = kNoBytes;
    return position;
}

const uint8_t* CachedBlockReader::FetchResourceImageData(size_t offset, size_t size)
{
    if (m_ActiveImage == nullptr)
    {
        VORTA_ERROR("Resource image for '%s' couldn't be loaded!", SourceName());
        return nullptr;
    }
    const size_t imageSize = m_ActiveImage->GetSize();
    if (offset > imageSize || size > imageSize - offset)
    {
        VORTA_ERROR("The file '%s' is corrupted! Remove it and launch vorta again!\n"
                    "[Resource image data at %zu (%zu bytes) lies outside the image of %zu bytes]",
                    SourceName(), offset, size, imageSize);
        return nullptr;
    }
    return m_ActiveImage->GetData() + offset;
}

bool CachedBlockReader::GetStreamedImageInfo(size_t offset, size_t size, StreamingInfo& info)
{
    if (m_ActiveImage == nullptr)
    {
        VORTA_ERROR("Resource image for '%s' couldn't be loaded!", SourceName());
        return false;
    }
    info.offset = offset;
    info.size = size;
    info.path = m_ActiveImage->GetPath();
    return true;
}
