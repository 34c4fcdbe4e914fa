#pragma once

#include "Runtime/Core/BaseAllocator.h"

#include <mutex>

class Tlsf;

// Serves blocks from pools of system memory, each managed by TLSF, and takes requests of a
// quarter pool or more straight from the system. Pools go back to the system as soon as their
// last block is freed.
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // Requests (after rounding) below the threshold use the first pool list, the others the
    // second. With useLocking every operation takes the allocator's mutex.
    DynamicHeapAllocator(size_t poolSize, size_t sizeThreshold, bool useLocking, const char* name);
    // Frees every pool; large allocations are left to the system.
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    bool CheckIntegrity() override;

    void CountFreeBlocksBySize(size_t* counts, int n) override;
    void CountUsedBlocksBySize(size_t* counts, int n) override;

    size_t GetBlockSize(const void* block) const override;
    void* GetBlockHeader(const void* block) const override;

    // Walks every block of every pool; a null walker prints each block to the console.
    void WalkAllPools(void (*walker)(void* block, size_t size, bool used, void* user), void* user);

private:
    struct PoolElement
    {
        PoolElement* previous;
        PoolElement* next;
        Tlsf* control;
        char* memory;
        size_t size;
        size_t blockCount;
        size_t requestedBytes;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* systemBlock;
        void* block;
        // Bytes taken from the system for the allocation.
        size_t size;
    };

    // Locks when the allocator locks everything, or when `always` is set (list changes).
    class ConditionalLock
    {
    public:
        ConditionalLock(DynamicHeapAllocator& allocator, bool always);
        ~ConditionalLock();

    private:
        std::recursive_mutex* m_Mutex;
    };

    static bool RoundRequest(size_t size, size_t alignment, size_t& request);
    PoolElement** ListFor(size_t request);
    // The pool whose memory holds the address, and the list it is on.
    PoolElement* FindPool(const void* block, PoolElement*** list = nullptr);
    LargeAllocation* FindLarge(const void* block, LargeAllocation** previous) const;
    void* AllocateLarge(size_t size, size_t alignment, size_t request);
    PoolElement* CreatePool(PoolElement** list, size_t request);
    void MoveToHead(PoolElement** list, PoolElement* pool);
    void Unlink(PoolElement** list, PoolElement* pool);
    void* FinishPoolBlock(PoolElement* pool, void* system, size_t size, size_t alignment);

    PoolElement* m_FirstPools = nullptr;
    PoolElement* m_SecondPools = nullptr;
    std::recursive_mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    size_t m_SizeThreshold;
    LargeAllocation* m_LargeAllocations = nullptr;
};
