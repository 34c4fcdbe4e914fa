#pragma once

#include "Runtime/Loading/CacheWriterBase.h"

#include <cstring>

// The cursor through which a binary transfer writes, block by block, into a sink. A block the
// sink cannot provide marks the writer failed (the sink reports it); the rest of the writing is
// dropped and Finish returns false.
class CachedBlockWriter
{
public:
    CachedBlockWriter() = default;
    ~CachedBlockWriter();
    CachedBlockWriter(const CachedBlockWriter&) = delete;
    CachedBlockWriter& operator=(const CachedBlockWriter&) = delete;

    // The sink stays the caller's and must outlive Finish.
    void Open(CacheWriterBase* sink);

    void Write(const void* source, size_t size)
    {
        if (size < static_cast<size_t>(m_End - m_Cursor))
        {
            memcpy(m_Cursor, source, size);
            m_Cursor += size;
            return;
        }
        WriteSlow(static_cast<const uint8_t*>(source), size);
    }
    void Write4(const void* source)
    {
        if (4 < m_End - m_Cursor)
        {
            memcpy(m_Cursor, source, 4);
            m_Cursor += 4;
            return;
        }
        WriteSlow(static_cast<const uint8_t*>(source), 4);
    }
    void Write1(uint8_t value)
    {
        if (1 < m_End - m_Cursor)
        {
            *m_Cursor++ = value;
            return;
        }
        WriteSlow(&value, 1);
    }
    // Pads with zero bytes to the next multiple of 4.
    void Align4();
    void Seek(size_t position);

    size_t GetPosition() const;
    // Releases the block and tells the sink the final length (the current position).
    bool Finish();
    bool HasFailed() const { return m_Failed; }

private:
    void WriteSlow(const uint8_t* source, size_t size);
    void WriteAcrossBlock(const uint8_t* source, size_t size);
    void LockCurrentBlock(size_t blockIndex);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_Begin = nullptr;
    uint8_t* m_End = nullptr;
    int64_t m_BlockIndex = -1;
    CacheWriterBase* m_Sink = nullptr;
    size_t m_BlockSize = 0;
    bool m_Locked = false;
    bool m_Failed = false;
};
