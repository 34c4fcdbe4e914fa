#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Lays out a relocatable block of structures and arrays joined by self-relative offsets in one
// growing byte buffer, so the block can be copied anywhere as a whole.
class BlobWriter
{
public:
    static constexpr int kInMemoryTarget = -2;
    static constexpr uint32_t kNullLocation = 0xfffff;

    struct OffsetPtrLocation
    {
        size_t pointerOffset;
        size_t targetOffset;
        size_t sizeBeforeTarget;
    };

    using Buffer = std::vector<uint8_t>;

    BlobWriter(Buffer& output, int target);

    // Starts a structure at the buffer end rounded up to the alignment; new bytes are zero.
    void Push(size_t size, const void* source, size_t alignment);
    void Pop();
    // Writes an 8-byte offset pointer at the top structure's position: the first 4 bytes hold
    // the distance to where the next pushed data will start, 0 for none.
    void WriteOffsetPtr(bool hasTarget, OffsetPtrLocation& location, size_t alignment);
    bool IsInMemoryTarget() const { return m_Target == kInMemoryTarget; }
    void ReduceCopy(const OffsetPtrLocation& location, size_t step) {}

    bool PointedNext() const { return m_PointedNext; }
    size_t Depth() const { return m_Contexts.size(); }

private:
    struct Context
    {
        size_t base;
        size_t written;
        const void* source;
        size_t size;
    };

    void ResizeWithFill(size_t size, uint8_t fill);

    uint32_t m_Reserved[2] = {0, 0};
    Buffer& m_Output;
    int m_Target;
    bool m_PointedNext = true;
    bool m_ReduceCopy = false;
    bool m_OffsetPtr64 = false;
    bool m_SwapEndian = false;
    std::vector<Context> m_Contexts;
};
