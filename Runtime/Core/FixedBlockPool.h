#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/Prefetch.h"
#include "Runtime/Core/dynamic_array.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Under AddressSanitizer a block on the free list is poisoned, so that a use after free of a
// pooled object is reported even though its memory never goes back to the C library.
#if defined(__SANITIZE_ADDRESS__)
#define VORTA_POISON_FREE_POOL_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTA_POISON_FREE_POOL_BLOCKS 1
#endif
#endif
#if VORTA_POISON_FREE_POOL_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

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
    // A block of the pool's size: a free one is taken here, without a call.
    void* Allocate() { return m_FreeList != nullptr ? TakeFreeBlock() : Allocate(m_BlockSize); }
    // Null does nothing.
    void Deallocate(void* block);
    // Frees every chunk at once; every block handed out becomes invalid.
    void FreeAllChunks();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    // The most of a free block asked for ahead of its allocation: a game object's or a transform's.
    static constexpr size_t kPrefetchedBlockBytes = 256;

    // Blocks need not be pointer-aligned (a 12-byte block size is common), so links are copied.
    static void* ReadLink(const void* block)
    {
        void* next;
        memcpy(&next, block, sizeof(next));
        return next;
    }
    static void WriteLink(void* block, void* next) { memcpy(block, &next, sizeof(next)); }

    // A free block, link included, is unreadable in sanitizer builds from the moment it is on the
    // free list until it is handed out again; elsewhere these do nothing.
    void PoisonFreeBlock(void* block) const
    {
#if VORTA_POISON_FREE_POOL_BLOCKS
        ASAN_POISON_MEMORY_REGION(block, m_BlockSize);
#else
        (void)block;
#endif
    }
    void UnpoisonBlock(void* block, size_t size) const
    {
#if VORTA_POISON_FREE_POOL_BLOCKS
        ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
        (void)block;
        (void)size;
#endif
    }

    // The head of the free list, which is not empty.
    void* TakeFreeBlock()
    {
        void* block = m_FreeList;
        UnpoisonBlock(block, m_BlockSize);
        m_FreeList = ReadLink(block);
        // The next block was freed long ago and is out of the cache by now: reading its link at
        // the next allocation would wait on memory, and so would the stores of whatever is made
        // in it (an object's constructor writes all of its lines), so its lines are asked for
        // while this block is used. Only the first few: a large block is mostly written later,
        // piece by piece.
        if (m_FreeList != nullptr)
            PrefetchAroundForWrite(m_FreeList, 0, std::min(m_BlockSize, kPrefetchedBlockBytes));
        return block;
    }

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
