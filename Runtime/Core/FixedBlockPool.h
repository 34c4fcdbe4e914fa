#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstddef>

// Hands out blocks of one size from chunks taken from the memory manager. Chunks are kept until
// the pool is destroyed or FreeAllChunks runs; freed blocks are reused first, last freed first.
// No lock: one thread at a time, or under the owner's lock.
class FixedBlockPool
{
public:
    // Blocks are never smaller than a pointer: a free block holds the link to the next one.
    static constexpr size_t kMinimumBlockSize = sizeof(void*);

    // Takes no chunk yet. The name only describes the pool to a reader of the call site.
    FixedBlockPool(size_t blockSize, size_t chunkSize, MemLabelId label, const char* name = "");
    ~FixedBlockPool();

    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // A block of the pool's block size, or null (logged) when size exceeds it or no memory is left.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    // Null does nothing.
    void Deallocate(void* block);
    // Frees every chunk at once; every block handed out becomes invalid.
    void FreeAllChunks();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    void AddChunk();

    size_t m_BlockSize;
    size_t m_ChunkSize;
    size_t m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList = nullptr;
    MemLabelId m_Label;
};

// Adds a pool to the process-wide list that engine shut-down destroys. The pool must have been
// made by placement new in a block from MallocWithLabel(kMemPoolAlloc); on success the list owns
// it. Fails (logged, the caller keeps the pool) while the list does not exist, that is before the
// start-up callbacks ran or after shut-down.
bool RegisterFixedBlockPool(FixedBlockPool* pool);

// The start-up and shut-down callbacks of the registered list (order 0). Only the callback table
// calls them; they are declared here so that the engine's start-up can be checked.
void CreateRegisteredFixedBlockPools();
void DestroyRegisteredFixedBlockPools();
