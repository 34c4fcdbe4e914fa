/*
 * Serves blocks from two circular pool lists, chosen by rounded request size, and keeps a linked
 * list of records for blocks taken directly from the system. Allocation tries the head pool, then
 * the large path for big sizes, then the other pools, then a new pool, with the large path again
 * as last resort. Freeing and resizing find the owner by address before reading the header. The
 * mutex is recursive because list changes lock it again inside operations that may already hold
 * it.
 */
#include "Runtime/Core/DynamicHeapAllocator.h"

#include "Runtime/Core/AllocationHeader.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/LowLevelAllocator.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Tlsf.h"
#include "Runtime/Core/VortaDefaultAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kBookkeepingBytesPerBlock = VortaDefaultAllocator::kBookkeepingBytesPerBlock;

// The value must not be zero, since __builtin_clzll is undefined there. For 1000 the count of
// leading zeros is 54, which gives 9.
int FloorLog2(size_t value) { return 63 - __builtin_clzll(value); }

struct HistogramWalk
{
    size_t* counts;
    int n;
    bool used;
};

// Adds a block to its power-of-two bucket if its used state is the wanted one. The last bucket
// also takes everything larger: with n = 8, a size of 100 goes to bucket 6 and a size of 1000,
// whose logarithm is 9, to bucket 7.
void CountBlock(void*, size_t size, bool used, void* user)
{
    HistogramWalk* walk = static_cast<HistogramWalk*>(user);
    if (used != walk->used)
        return;
    const int bucket = size == 0 ? 0 : std::min(FloorLog2(size), walk->n - 1);
    ++walk->counts[bucket];
}

void CountUsed(void*, size_t, bool used, void* user)
{
    if (used)
        ++*static_cast<size_t*>(user);
}
}

// The choice is made once and kept in m_Mutex, so the destructor unlocks exactly when this
// constructor locked. A null pointer means no lock was taken.
DynamicHeapAllocator::ConditionalLock::ConditionalLock(DynamicHeapAllocator& allocator, bool always)
    : m_Mutex(always || allocator.m_UseLocking ? &allocator.m_Mutex : nullptr)
{
    if (m_Mutex != nullptr)
        m_Mutex->lock();
}

DynamicHeapAllocator::ConditionalLock::~ConditionalLock()
{
    if (m_Mutex != nullptr)
        m_Mutex->unlock();
}

DynamicHeapAllocator::DynamicHeapAllocator(size_t poolSize, size_t sizeThreshold, bool useLocking,
                                           const char* name)
    : BaseAllocator(name), m_UseLocking(useLocking), m_PoolSize(poolSize),
      m_SizeThreshold(sizeThreshold)
{
}

DynamicHeapAllocator::~DynamicHeapAllocator()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (PoolElement** list : {&m_FirstPools, &m_SecondPools})
    {
        // Unlinking the head moves the list on to the next pool and nulls it after the last, which
        // ends the loop. Blocks still in use go away with their pool.
        while (*list != nullptr)
        {
            PoolElement* pool = *list;
            Unlink(list, pool);
            LowLevelAllocator::Free(pool->memory);
            LowLevelAllocator::Free(pool);
        }
    }
}

bool DynamicHeapAllocator::RoundRequest(size_t size, size_t alignment, size_t& request)
{
    if (!AllocationHeader::RequestBytes(size, alignment, request))
        return false;
    // 32 steps per power of two keep the pools' size classes few.
    if (request > 32)
    {
        // The step is 1/32 of the power of two at or below the request: 1000 has step 16 and
        // becomes 1008, while 33 to 63 have step 1 and stay as they are.
        const size_t step = size_t(1) << (FloorLog2(request) - 5);
        request = (request + step - 1) & ~(step - 1);
    }
    return true;
}

DynamicHeapAllocator::PoolElement** DynamicHeapAllocator::ListFor(size_t request)
{
    return request < m_SizeThreshold ? &m_FirstPools : &m_SecondPools;
}

void* DynamicHeapAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = AllocationHeader::NormalizeAlignment(alignment);
    size_t request;
    if (!RoundRequest(size, alignment, request))
        return nullptr;

    ConditionalLock lock(*this, false);
    PoolElement** list = ListFor(request);
    // The head pool is tried whatever the size, so a request of a quarter pool or more still comes
    // from it when it fits.
    if (*list != nullptr)
    {
        if (void* system = (*list)->control->Allocate(request))
            return FinishPoolBlock(*list, system, size, alignment);
    }

    // Compares the caller's size, not the rounded request. With a 1 MiB pool, 256 KiB and up stop
    // here instead of searching other pools or creating one.
    if (size >= m_PoolSize / 4)
        return AllocateLarge(size, alignment, request);

    if (*list != nullptr)
    {
        for (PoolElement* pool = (*list)->next; pool != *list; pool = pool->next)
        {
            if (void* system = pool->control->Allocate(request))
            {
                MoveToHead(list, pool);
                return FinishPoolBlock(pool, system, size, alignment);
            }
        }
    }

    PoolElement* pool = CreatePool(list, request);
    if (pool == nullptr)
        return AllocateLarge(size, alignment, request);
    void* system = pool->control->Allocate(request);
    if (system == nullptr)
        return AllocateLarge(size, alignment, request);
    return FinishPoolBlock(pool, system, size, alignment);
}

// Counts the block in its pool and in the base counters and places the header. requestedBytes sums
// the callers' sizes without rounding, so Deallocate and Reallocate subtract the size read from
// the header.
void* DynamicHeapAllocator::FinishPoolBlock(PoolElement* pool, void* system, size_t size,
                                            size_t alignment)
{
    ++pool->blockCount;
    pool->requestedBytes += size;
    void* block = AllocationHeader::Place(system, size, alignment);
    AddBlockToCounters(size, kBookkeepingBytesPerBlock);
    return block;
}

DynamicHeapAllocator::PoolElement* DynamicHeapAllocator::CreatePool(PoolElement** list,
                                                                    size_t request)
{
    // Halve the pool while the system refuses it, as long as it still holds the request twice.
    char* memory = nullptr;
    size_t candidate = m_PoolSize;
    // For a 1 MiB pool and a 100 KiB request the sizes tried are 1 MiB, 512 KiB and 256 KiB, if
    // the TLSF minimum allows; at 128 KiB the request no longer fits in half and the loop ends.
    while (request < candidate / 2 && candidate >= Tlsf::MinimumPoolBytes())
    {
        if (!TakeInjectedFailure())
            memory = static_cast<char*>(LowLevelAllocator::Malloc(candidate));
        if (memory != nullptr)
            break;
        candidate /= 2;
    }
    if (memory == nullptr)
        return nullptr;

    PoolElement* pool =
        static_cast<PoolElement*>(LowLevelAllocator::Calloc(1, sizeof(PoolElement)));
    if (pool == nullptr)
    {
        LowLevelAllocator::Free(memory);
        return nullptr;
    }
    pool->control = Tlsf::Create(memory, candidate);
    pool->memory = memory;
    pool->size = candidate;

    // Forced even when m_UseLocking is off, because Contains may walk the lists from another
    // thread.
    ConditionalLock listLock(*this, true);
    m_ReservedBytes += candidate;
    if (*list == nullptr)
    {
        pool->previous = pool;
        pool->next = pool;
    }
    else
    {
        // The new pool goes between the tail and the head and then becomes the head, so the next
        // request on this list tries it first.
        pool->next = *list;
        pool->previous = (*list)->previous;
        pool->previous->next = pool;
        (*list)->previous = pool;
    }
    *list = pool;
    return pool;
}

void* DynamicHeapAllocator::AllocateLarge(size_t size, size_t alignment, size_t request)
{
    LargeAllocation* record =
        static_cast<LargeAllocation*>(LowLevelAllocator::Malloc(sizeof(LargeAllocation)));
    void* system = nullptr;
    if (record != nullptr && !TakeInjectedFailure())
        system = LowLevelAllocator::Malloc(request);
    if (system == nullptr)
    {
        LowLevelAllocator::Free(record);
        PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
        return nullptr;
    }
    void* block = AllocationHeader::Place(system, size, alignment);
    record->systemBlock = system;
    record->block = block;
    // Deallocate takes this same rounded figure off m_ReservedBytes, while the base counters use
    // the caller's size.
    record->size = request;

    ConditionalLock listLock(*this, true);
    record->next = m_LargeAllocations;
    m_LargeAllocations = record;
    m_ReservedBytes += request;
    AddBlockToCounters(size, kBookkeepingBytesPerBlock);
    return block;
}

void DynamicHeapAllocator::MoveToHead(PoolElement** list, PoolElement* pool)
{
    // The lists are circular, so the head moves without relinking.
    ConditionalLock listLock(*this, true);
    *list = pool;
}

// Takes the pool off its list without freeing it; callers hold the mutex. When the head goes, the
// next pool replaces it.
void DynamicHeapAllocator::Unlink(PoolElement** list, PoolElement* pool)
{
    if (pool->next == pool)
    {
        *list = nullptr;
        return;
    }
    pool->previous->next = pool->next;
    pool->next->previous = pool->previous;
    if (*list == pool)
        *list = pool->next;
}

DynamicHeapAllocator::PoolElement* DynamicHeapAllocator::FindPool(const void* block,
                                                                  PoolElement*** owningList)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    for (PoolElement** list : {&m_FirstPools, &m_SecondPools})
    {
        if (*list == nullptr)
            continue;
        PoolElement* pool = *list;
        do
        {
            const uintptr_t start = reinterpret_cast<uintptr_t>(pool->memory);
            // Subtracting only after the start check keeps the difference from wrapping. An
            // address anywhere inside the pool matches, not just the start of a block.
            if (address >= start && address - start < pool->size)
            {
                if (owningList != nullptr)
                    *owningList = list;
                return pool;
            }
            pool = pool->next;
        } while (pool != *list);
    }
    return nullptr;
}

// Matches only the exact pointer handed out. The record before it goes to previous, null for the
// head, so Deallocate can unlink from the singly linked list.
DynamicHeapAllocator::LargeAllocation* DynamicHeapAllocator::FindLarge(
    const void* block, LargeAllocation** previous) const
{
    LargeAllocation* before = nullptr;
    for (LargeAllocation* record = m_LargeAllocations; record != nullptr; record = record->next)
    {
        if (record->block == block)
        {
            if (previous != nullptr)
                *previous = before;
            return record;
        }
        before = record;
    }
    return nullptr;
}

void DynamicHeapAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    ConditionalLock lock(*this, false);

    // The owner is found from the block's address before its header is read, so that a block
    // this allocator never handed out is reported instead of misread.
    PoolElement** list = nullptr;
    if (PoolElement* pool = FindPool(block, &list))
    {
        // The size must be read before the block is freed, because the header lies in the memory
        // given back.
        const size_t size = AllocationHeader::Size(block);
        RemoveBlockFromCounters(size, kBookkeepingBytesPerBlock);
        --pool->blockCount;
        pool->requestedBytes -= size;
        pool->control->Free(AllocationHeader::SystemBlock(block));
        if (pool->blockCount == 0)
        {
            ConditionalLock listLock(*this, true);
            Unlink(list, pool);
            m_ReservedBytes -= pool->size;
            LowLevelAllocator::Free(pool->memory);
            LowLevelAllocator::Free(pool);
        }
        return;
    }

    LargeAllocation* previous = nullptr;
    LargeAllocation* record = FindLarge(block, &previous);
    if (record == nullptr)
    {
        VORTA_ERROR_AT_LINE(307, "Could not find reallocpointer in LargeAllocationlist");
        return;
    }
    RemoveBlockFromCounters(AllocationHeader::Size(block), kBookkeepingBytesPerBlock);
    {
        ConditionalLock listLock(*this, true);
        if (previous == nullptr)
            m_LargeAllocations = record->next;
        else
            previous->next = record->next;
        m_ReservedBytes -= record->size;
    }
    LowLevelAllocator::Free(record->systemBlock);
    LowLevelAllocator::Free(record);
}

void* DynamicHeapAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = AllocationHeader::NormalizeAlignment(alignment);
    size_t request;
    if (!RoundRequest(size, alignment, request))
        return nullptr;

    // Read under the lock and kept for the copy, which runs after this scope has released it.
    size_t oldSize;
    {
        ConditionalLock lock(*this, false);
        PoolElement* pool = FindPool(block);
        if (pool == nullptr && FindLarge(block, nullptr) == nullptr)
        {
            VORTA_ERROR_AT_LINE(307, "Could not find reallocpointer in LargeAllocationlist");
            return nullptr;
        }
        oldSize = AllocationHeader::Size(block);
        if (pool != nullptr)
        {
            // The block is resized within its own pool even if the new request would belong to the
            // other list. Large blocks skip this and go straight to the copy.
            void* moved = AllocationHeader::Resize(
                block, size, alignment, request,
                [pool](void* system, size_t bytes) { return pool->control->Reallocate(system, bytes); });
            if (moved != nullptr)
            {
                // Only a successful resize swaps the old size for the new; blockCount stays, since
                // it is still one block.
                RemoveBlockFromCounters(oldSize, kBookkeepingBytesPerBlock);
                pool->requestedBytes -= oldSize;
                pool->requestedBytes += size;
                AddBlockToCounters(size, kBookkeepingBytesPerBlock);
                return moved;
            }
        }
    }

    return ReallocateByCopy(block, oldSize, size, alignment);
}

bool DynamicHeapAllocator::Contains(const void* block)
{
    // Off the main thread the mutex is taken even without m_UseLocking, matching the forced lock
    // around list changes.
    ConditionalLock lock(*this, !CurrentThreadIsMainThread());
    return FindPool(block) != nullptr || FindLarge(block, nullptr) != nullptr;
}

// Stops at the first pool whose TLSF check fails or whose number of used blocks differs from
// blockCount. Large allocations are not examined.
bool DynamicHeapAllocator::CheckIntegrity()
{
    ConditionalLock lock(*this, false);
    for (PoolElement* list : {m_FirstPools, m_SecondPools})
    {
        if (list == nullptr)
            continue;
        PoolElement* pool = list;
        do
        {
            if (!pool->control->Check())
                return false;
            size_t used = 0;
            pool->control->Walk(CountUsed, &used);
            if (used != pool->blockCount)
                return false;
            pool = pool->next;
        } while (pool != list);
    }
    return true;
}

void DynamicHeapAllocator::WalkAllPools(void (*walker)(void*, size_t, bool, void*), void* user)
{
    ConditionalLock lock(*this, false);
    for (PoolElement* list : {m_FirstPools, m_SecondPools})
    {
        if (list == nullptr)
            continue;
        PoolElement* pool = list;
        do
        {
            pool->control->Walk(walker, user);
            pool = pool->next;
        } while (pool != list);
    }
}

void DynamicHeapAllocator::CountFreeBlocksBySize(size_t* counts, int n)
{
    if (counts == nullptr || n <= 0)
        return;
    std::fill(counts, counts + n, 0);
    HistogramWalk walk = {counts, n, false};
    WalkAllPools(CountBlock, &walk);
}

void DynamicHeapAllocator::CountUsedBlocksBySize(size_t* counts, int n)
{
    if (counts == nullptr || n <= 0)
        return;
    HistogramWalk walk = {counts, n, true};
    WalkAllPools(CountBlock, &walk);
}

// Reads the header directly, with no lock and no owner lookup, so the block must be a live one
// that this allocator handed out.
size_t DynamicHeapAllocator::GetBlockSize(const void* block) const
{
    return AllocationHeader::Size(block);
}

void* DynamicHeapAllocator::GetBlockHeader(const void* block) const
{
    return const_cast<void*>(block);
}
