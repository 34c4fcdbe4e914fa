/*
 * Hands out memory by moving a position forward through the newest chunk of a linked chain.
 * `Allocate` makes the first chunk on demand and appends another when a request may not fit, while
 * `Reserve` appends one ahead of need. Both go through `CreateChunk` and `Append`, so blocks come
 * only from the last chunk; `Reset` walks the chain from its head and frees it.
 */
#include "Runtime/Animator/kinetra/ChainedAllocator.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

#include <algorithm>

namespace kinetra::memory
{
namespace
{
constexpr std::size_t kChunkAlignment = 16;
constexpr std::size_t kChunkHeaderSize = sizeof(ChainedAllocatorChunk);
static_assert(kChunkHeaderSize == 3 * sizeof(void*));

// Needs a power of two, whose `alignment - 1` masks the low bits: 0x1009 with 16 becomes 0x1010,
// and 0x1010 stays.
std::uintptr_t RoundUp(std::uintptr_t value, std::size_t alignment)
{
    return (value + alignment - 1) & ~std::uintptr_t{alignment - 1};
}
} // namespace

ChainedAllocatorChunk* ChainedAllocator::CreateChunk(std::size_t capacity)
{
    // The header and up to 15 bytes of padding before the 16-byte data boundary.
    void* block = MallocWithLabelAndOptions(capacity + kChunkHeaderSize + kChunkAlignment - 1,
                                            kChunkAlignment, kMemAnimation, 0, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    ChainedAllocatorChunk* chunk = ::new (block) ChainedAllocatorChunk;
    chunk->next = nullptr;
    chunk->dataStart = reinterpret_cast<char*>(
        RoundUp(reinterpret_cast<std::uintptr_t>(block) + kChunkHeaderSize, kChunkAlignment));
    chunk->capacity = capacity;
    return chunk;
}

// Whatever was left in the previous chunk stays unused, since `m_Position` moves on for good.
void ChainedAllocator::Append(ChainedAllocatorChunk* chunk)
{
    if (m_FirstChunk == nullptr)
        m_FirstChunk = chunk;
    else
        m_CurrentChunk->next = chunk;
    m_CurrentChunk = chunk;
    m_Position = chunk->dataStart;
}

void* ChainedAllocator::Allocate(std::uint32_t size, std::uint32_t alignment)
{
    VORTA_FAIL_COND_V(!IsPowerOfTwo(alignment), nullptr,
                      "Chained allocation of %u bytes: alignment %u is not a power of two", size,
                      alignment);
    if (m_FirstChunk == nullptr)
    {
        ChainedAllocatorChunk* first = CreateChunk(m_ChunkSize);
        if (first == nullptr)
            return nullptr;
        Append(first);
    }
    const std::uintptr_t position = reinterpret_cast<std::uintptr_t>(m_Position);
    const std::uintptr_t end =
        reinterpret_cast<std::uintptr_t>(m_CurrentChunk->dataStart) + m_CurrentChunk->capacity;
    // `alignment - 1` is the most that rounding can add, so a request that passes ends inside the
    // chunk.
    if (position + size + alignment - 1 > end)
    {
        // Data areas start on 16-byte boundaries: a wider alignment may need its padding inside.
        const std::size_t padding = alignment > kChunkAlignment ? alignment - kChunkAlignment : 0;
        // Size 100 with alignment 64 has padding 48, so the chunk holds at least 148 bytes and
        // needs no second test.
        ChainedAllocatorChunk* chunk =
            CreateChunk(std::max<std::size_t>(m_ChunkSize, std::size_t{size} + padding));
        if (chunk == nullptr)
            return nullptr;
        Append(chunk);
    }
    char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(m_Position), alignment));
    m_Position = aligned + size;
    return aligned;
}

bool ChainedAllocator::Reserve(std::uint32_t size)
{
    if (size == 0)
        return true;
    ChainedAllocatorChunk* chunk = CreateChunk(size);
    if (chunk == nullptr)
        return false;
    Append(chunk);
    return true;
}

void ChainedAllocator::Reset()
{
    for (ChainedAllocatorChunk* chunk = m_FirstChunk; chunk != nullptr;)
    {
        // Read before the free, because the link lives inside the block being freed.
        ChainedAllocatorChunk* next = chunk->next;
        FreeWithLabel(chunk, kMemAnimation);
        chunk = next;
    }
    // With the pointers null, a later `Allocate` starts a new chain and a repeated `Reset` finds
    // nothing to free.
    m_FirstChunk = nullptr;
    m_CurrentChunk = nullptr;
    m_Position = nullptr;
}
} // namespace kinetra::memory
