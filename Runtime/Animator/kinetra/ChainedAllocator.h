#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"

#include <cstddef>

namespace kinetra::memory
{
// The header at the start of each chunk's heap block: three native words. The data area begins at
// the first 16-byte boundary past the header.
struct ChainedAllocatorChunk
{
    ChainedAllocatorChunk* next;
    char* dataStart;
    std::size_t capacity;
};

// Bump allocation in a chain of chunks taken under the "Animation" label. Blocks are never given
// back one by one: every chunk goes at `Reset`, or when the allocator itself goes.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(std::uint32_t chunkSize) : m_ChunkSize(chunkSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // A request never straddles two chunks: one that does not fit in the current chunk's rest
    // gets a new chunk (of its own size when larger than the chunk size). Null when the heap has
    // no chunk; the memory manager has reported it and nothing changes.
    void* Allocate(std::uint32_t size, std::uint32_t alignment) override;
    void Deallocate(void* address) override {}

    // Starts a new chunk of exactly `size` bytes for a block whose size is known ahead. Size 0
    // does nothing. False when the heap has no chunk; nothing changes then.
    bool Reserve(std::uint32_t size);

    // Frees every chunk; every record built from this allocator goes with them.
    void Reset();

    const ChainedAllocatorChunk* GetFirstChunk() const { return m_FirstChunk; }
    const ChainedAllocatorChunk* GetCurrentChunk() const { return m_CurrentChunk; }
    const char* GetPosition() const { return m_Position; }
    std::uint32_t GetChunkSize() const { return m_ChunkSize; }

private:
    static ChainedAllocatorChunk* CreateChunk(std::size_t capacity);
    void Append(ChainedAllocatorChunk* chunk);

    ChainedAllocatorChunk* m_FirstChunk = nullptr;
    ChainedAllocatorChunk* m_CurrentChunk = nullptr;
    char* m_Position = nullptr;
    std::uint32_t m_ChunkSize;
};
} // namespace kinetra::memory
