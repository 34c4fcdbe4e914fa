/*
 * Carves large chunks into equal blocks and threads the unused ones into a linked list stored
 * inside the blocks themselves, so allocating and freeing only move the list's head. A new chunk
 * is taken when the list is empty, and chunks go back to the memory manager together. The second
 * half keeps a process-wide list of pools, created and destroyed by the start-up and shut-down
 * callbacks, which destroys the pools it owns before itself.
 */
#include "Runtime/Core/FixedBlockPool.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Prefetch.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include <algorithm>
#include <cstring>
#include <new>

// The block size is raised first and the block count is computed from the raised value, which
// relies on the members' declaration order. With 8-byte pointers, blocks of 4 bytes in a 1024-byte
// chunk become 8 bytes, giving 128 per chunk.
FixedBlockPool::FixedBlockPool(size_t blockSize, size_t chunkSize, MemLabelId label, const char*)
    : m_BlockSize(blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize),
      m_ChunkSize(chunkSize), m_BlocksPerChunk(m_ChunkSize / m_BlockSize), m_Chunks(label),
      m_Label(label)
{
}

FixedBlockPool::~FixedBlockPool() { FreeAllChunks(); }

void* FixedBlockPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        VORTA_ERROR_AT_LINE(146,
                            "requested larger amount than block size! requested: %zu, blocksize: %zu",
                            size, m_BlockSize);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddChunk();
    // AddChunk returns nothing, so a list that is still empty is how its failure shows.
    if (m_FreeList == nullptr)
        return nullptr;
    return TakeFreeBlock();
}

void FixedBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link has to be written before the block is poisoned, since a sanitizer build would
    // report the write afterwards.
    WriteLink(block, m_FreeList);
    PoisonFreeBlock(block);
    m_FreeList = block;
}

void FixedBlockPool::AddChunk()
{
    // A chunk that holds no block would be taken again on every request.
    VORTA_FAIL_COND(m_BlocksPerChunk == 0, "chunk size %zu is smaller than block size %zu",
                    m_ChunkSize, m_BlockSize);

    char* chunk = static_cast<char*>(
        MallocWithLabelAndOptions(m_ChunkSize, 16, m_Label, 0, __FILE__, __LINE__));
    if (chunk == nullptr || !m_Chunks.push_back(chunk))
    {
        // A chunk missing from m_Chunks would never be freed, so it is given back at once.
        if (chunk != nullptr)
            FreeWithLabel(chunk, m_Label);
        VORTA_ERROR_AT_LINE(127, "out of memory!");
        return;
    }

    // Links each block to its neighbour, and the last one to the old list. A 1024-byte chunk with
    // 100-byte blocks holds 10 of them, and the final 24 bytes stay unused.
    for (size_t i = 0; i + 1 < m_BlocksPerChunk; ++i)
        WriteLink(chunk + i * m_BlockSize, chunk + (i + 1) * m_BlockSize);
    WriteLink(chunk + (m_BlocksPerChunk - 1) * m_BlockSize, m_FreeList);
    for (size_t i = 0; i < m_BlocksPerChunk; ++i)
        PoisonFreeBlock(chunk + i * m_BlockSize);
    m_FreeList = chunk;
}

void FixedBlockPool::FreeAllChunks()
{
    for (void* chunk : m_Chunks)
    {
        // The chunk may be reused for something else, so no part of it may remain poisoned.
        UnpoisonBlock(chunk, m_ChunkSize);
        FreeWithLabel(chunk, m_Label);
    }
    m_Chunks.clear();
    // The old head pointed into a freed chunk. With null here, the pool can be used again and
    // takes a new chunk on the next request.
    m_FreeList = nullptr;
}

namespace
{
dynamic_array<FixedBlockPool*>* s_RegisteredPools = nullptr;

StartupShutdownRegistration s_RegisteredPoolsRegistration(CreateRegisteredFixedBlockPools,
                                                          DestroyRegisteredFixedBlockPools, 0);
}

void CreateRegisteredFixedBlockPools()
{
    VORTA_FAIL_COND(s_RegisteredPools != nullptr, "the registered pool list already exists");
    void* memory = MallocWithLabel(sizeof(dynamic_array<FixedBlockPool*>), kMemPoolAlloc,
                                   alignof(dynamic_array<FixedBlockPool*>), __FILE__, __LINE__);
    VORTA_FAIL_COND(memory == nullptr, "could not allocate the registered pool list");
    s_RegisteredPools = new (memory) dynamic_array<FixedBlockPool*>(kMemPoolAlloc);
}

void DestroyRegisteredFixedBlockPools()
{
    if (s_RegisteredPools == nullptr)
        return;
    for (FixedBlockPool* pool : *s_RegisteredPools)
    {
        // The pool was built by placement new, so its destructor is called by hand, which frees
        // its chunks, before its own memory is released.
        pool->~FixedBlockPool();
        FreeWithLabel(pool, kMemPoolAlloc);
    }
    s_RegisteredPools->~dynamic_array();
    FreeWithLabel(s_RegisteredPools, kMemPoolAlloc);
    // Null makes later registrations fail and lets the list be created again.
    s_RegisteredPools = nullptr;
}

bool RegisterFixedBlockPool(FixedBlockPool* pool)
{
    VORTA_FAIL_COND_V(pool == nullptr, false, "cannot register a null pool");
    VORTA_FAIL_COND_V(s_RegisteredPools == nullptr, false,
                      "pool registered while the registered pool list does not exist");
    return s_RegisteredPools->push_back(pool);
}
