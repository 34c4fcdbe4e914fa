/*
 * Builds the block front to back in one buffer, with a stack of open structures. Push adds a
 * zeroed structure at the aligned end, WriteOffsetPtr fills the top structure's next 8 bytes, and
 * Pop returns to the enclosing one. The pointer comes before its target: the next Push must use
 * the same alignment, with no growth between, or the stored distance misses.
 */
#include "Runtime/Core/BlobWriter.h"

#include "Runtime/Core/LogAssert.h"

#include <cstring>

namespace
{
size_t AlignUp(size_t value, size_t alignment)
{
    if (alignment <= 1)
        return value;
    // Rounds up for alignments that are not powers of two as well: 13 with 8 gives 20 / 8 * 8 =
    // 16.
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

BlobWriter::BlobWriter(Buffer& output, int target) : m_Output(output), m_Target(target) {}

void BlobWriter::ResizeWithFill(size_t size, uint8_t fill)
{
    if (size <= m_Output.size())
        return;
    if (m_Output.capacity() < size)
        m_Output.reserve(size);
    m_Output.resize(size, fill);
}

void BlobWriter::Push(size_t size, const void* source, size_t alignment)
{
    size_t base = AlignUp(m_Output.size(), alignment);
    m_Contexts.push_back({base, 0, source, size});
    ResizeWithFill(base + size, 0);
    m_PointedNext = false;
}

void BlobWriter::Pop()
{
    VORTA_FAIL_COND(m_Contexts.empty(), "BlobWriter: no structure to pop");
    m_Contexts.pop_back();
}

void BlobWriter::WriteOffsetPtr(bool hasTarget, OffsetPtrLocation& location, size_t alignment)
{
    VORTA_FAIL_COND(m_Contexts.empty(), "BlobWriter: offset pointer written outside a structure");
    Context& top = m_Contexts.back();
    size_t pointerOffset = top.base + top.written;
    VORTA_FAIL_COND(pointerOffset + 8 > m_Output.size(), "BlobWriter: offset pointer at %zu lies past the buffer (%zu bytes)",
                    pointerOffset, m_Output.size());
    int32_t distance = 0;
    if (hasTarget)
    {
        size_t target = AlignUp(m_Output.size(), alignment);
        // Measured from the pointer's own position: pointer at 8, buffer size 24 and alignment 16
        // give target 32 and distance 24.
        distance = static_cast<int32_t>(static_cast<int64_t>(target) - static_cast<int64_t>(pointerOffset));
        location = {pointerOffset, target, m_Output.size()};
    }
    else
    {
        location = {kNullLocation, kNullLocation, kNullLocation};
    }
    memcpy(m_Output.data() + pointerOffset, &distance, sizeof(distance));
    memset(m_Output.data() + pointerOffset + 4, 0, 4);
    top.written += 8;
    m_PointedNext = hasTarget;
}
