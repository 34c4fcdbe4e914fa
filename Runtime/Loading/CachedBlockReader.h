#pragma once

#include "Runtime/Loading/CacheReaderBase.h"
#include "Runtime/Loading/ResourceImage.h"

#include <cstdint>
#include <cstring>
#include <string>

// Where the bytes of a field kept in a streamed resource image are; the consumer reads them from
// that file itself.
struct StreamingInfo
{
    size_t offset = 0;
    size_t size = 0;
    std::string path;
};

// The cursor through which a binary transfer reads one object. Every read is confined to the
// object's window [start, end] of the block source: a read that would leave it is reported as
// corruption once, marks the reader failed and delivers zeros, so the caller can compare the
// consumed size with the expected one afterwards. Once failed the reader stays failed: reads
// inside the current block still copy, reads that leave it give zeros, seeks do not move.
class CachedBlockReader
{
public:
    // Made for every object read: nothing of it is out of line.
    CachedBlockReader() : m_Cursor(kNoBytes), m_Begin(kNoBytes), m_End(kNoBytes) {}
    ~CachedBlockReader() { UnlockCurrentBlock(); }
    CachedBlockReader(const CachedBlockReader&) = delete;
    CachedBlockReader& operator=(const CachedBlockReader&) = delete;

    // Reads [position, position + size) of the source, which the caller keeps alive until End.
    // Align4 pads to 4-byte boundaries counted from alignOrigin: the start of the serialized file
    // the object belongs to, which need not lie on such a boundary of its source (a bundle).
    void Open(CacheReaderBase* source, size_t position, size_t size, size_t alignOrigin = 0);
    // The images stay the caller's; null entries are images the file does not have.
    void SetResourceImages(ResourceImage* const images[kResourceImageCount])
    {
        for (int i = 0; i < kResourceImageCount; ++i)
            m_Images[i] = images != nullptr ? images[i] : nullptr;
    }
    void SetActiveResourceImage(ResourceImageKind kind) { m_ActiveImage = m_Images[kind]; }
    void ClearActiveResourceImage() { m_ActiveImage = nullptr; }
    bool HasActiveResourceImage() const { return m_ActiveImage != nullptr; }
    const ResourceImage* GetResourceImage(ResourceImageKind kind) const { return m_Images[kind]; }

    void Read(void* destination, size_t size)
    {
        if (!ReadIfInBlock(destination, size))
            ReadSlow(static_cast<uint8_t*>(destination), size);
    }
    // Every count, reference and 32-bit field: kept inline wherever it is read.
    [[gnu::always_inline]] void Read4(void* destination)
    {
        if (4 <= m_End - m_Cursor)
        {
            memcpy(destination, m_Cursor, 4);
            m_Cursor += 4;
            return;
        }
        ReadSlow(static_cast<uint8_t*>(destination), 4);
    }
    // Read for bytes that lie in the current block; false, having read nothing, for any others.
    bool ReadIfInBlock(void* destination, size_t size)
    {
        if (size > static_cast<size_t>(m_End - m_Cursor))
            return false;
        memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return true;
    }
    void Skip(size_t size);
    [[gnu::always_inline]] void Align4()
    {
        const size_t offset = static_cast<size_t>(m_Cursor - m_Begin);
        const size_t padding = (m_BlockAlignPhase - offset) & 3;
        if (offset + padding <= static_cast<size_t>(m_End - m_Begin))
            m_Cursor += padding;
        else
            Seek(GetPosition() + padding);
    }
    void Seek(size_t position);

    // The absolute position in the source.
    size_t GetPosition() const
    {
        if (m_BlockIndex < 0)
            return m_WindowStart;
        return static_cast<size_t>(m_Cursor - m_Begin) + static_cast<size_t>(m_BlockIndex) * m_BlockSize;
    }
    // Checks the final position against the window, releases the block and returns the position.
    size_t End();

    // A pointer to size bytes at offset in the active resource image; null (logged) without an
    // active image or when the range lies outside it.
    const uint8_t* FetchResourceImageData(size_t offset, size_t size);
    // Fills info for a field kept in the active (streamed) image; false (logged) without one.
    bool GetStreamedImageInfo(size_t offset, size_t size, StreamingInfo& info);

    // Reports and marks the reader failed when [position, position + size) leaves the source or
    // the window. Nothing once failed.
    void CheckBounds(size_t position, size_t size)
    {
        if (m_Failed)
            return;
        const size_t end = size <= SIZE_MAX - position ? position + size : SIZE_MAX;
        if (end > m_SourceLength || end > m_WindowEnd || position < m_WindowStart)
            ReportBoundsViolation(position, end);
    }
    bool HasFailed() const { return m_Failed; }
    // For callers that found the bytes corrupt themselves and have reported it.
    void MarkFailed() { m_Failed = true; }
    const char* GetSourceName() const { return SourceName(); }
    size_t GetWindowStart() const { return m_WindowStart; }
    size_t GetWindowEnd() const { return m_WindowEnd; }

private:
    void ReadSlow(uint8_t* destination, size_t size);
    // The two take positions of a range already checked against the window and the source.
    void ReadAcrossBlock(uint8_t* destination, size_t position, size_t size);
    void MoveTo(size_t position);
    void LockCurrentBlock(size_t blockIndex);
    void UnlockCurrentBlock()
    {
        if (m_Locked)
            m_Source->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        m_Locked = false;
    }
    const char* SourceName() const;
    void ReportOutOfBounds(size_t end, const char* relation, size_t limit);
    // Reports every limit that [position, end) breaks. Kept out of the callers of the bounds
    // test, which would otherwise carry its registers on every call.
    __attribute__((noinline, cold)) void ReportBoundsViolation(size_t position, size_t end);
    // A block that ends before the source's length says it should: reported, the reader failed.
    __attribute__((noinline, cold)) void ReportShortBlock();

    // Stands for the bytes of an empty or unavailable block, so that the cursor is never null and
    // a zero-sized read on the fast path copies from a valid address.
    static constexpr uint8_t kNoBytes[1] = {};

    // Never null (an empty block points at a placeholder).
    const uint8_t* m_Cursor;
    const uint8_t* m_Begin;
    const uint8_t* m_End;
    CacheReaderBase* m_Source = nullptr;
    int64_t m_BlockIndex = -1;
    size_t m_BlockSize = 0;
    size_t m_SourceLength = 0; // taken at Open: a source keeps its length while a window is open
    size_t m_WindowStart = 0;
    size_t m_AlignOrigin = 0;
    // The offset in the locked block (modulo 4) at which the alignment origin's boundaries fall.
    size_t m_BlockAlignPhase = 0;
    size_t m_WindowEnd = 0;
    bool m_Failed = false;
    bool m_Locked = false;
    ResourceImage* m_ActiveImage = nullptr;
    ResourceImage* m_Images[kResourceImageCount] = {};
};
