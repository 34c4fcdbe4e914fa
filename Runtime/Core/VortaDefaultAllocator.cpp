/*
 * Gives each request its own system block with a header that remembers the size, and records the
 * block's address in a table. The table and the counters change together under the mutex, while
 * the system calls run outside it.
 */
#include "Runtime/Core/VortaDefaultAllocator.h"

#include "Runtime/Core/AllocationHeader.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/LowLevelAllocator.h"


VortaDefaultAllocator::VortaDefaultAllocator(const char* name) : BaseAllocator(name) {}

// Every block handed out passes here. Inlined, it shares the registers its caller saves already
// instead of saving its own around the lock.
__attribute__((always_inline)) inline bool VortaDefaultAllocator::RegisterBlock(void* block, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    // Insert may enlarge the table, so its size is taken before and after. If it grows by 64
    // bytes, this block is charged 23 + 64 = 87 bytes of bookkeeping.
    const size_t tableBytes = m_Table.GetBookkeepingBytes();
    if (!m_Table.Insert(block))
        return false;
    AddBlockToCounters(size, kBookkeepingBytesPerBlock + m_Table.GetBookkeepingBytes() - tableBytes);
    m_ReservedBytes += size + kBookkeepingBytesPerBlock;
    return true;
}

void* VortaDefaultAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = AllocationHeader::NormalizeAlignment(alignment);
    size_t request;
    if (!AllocationHeader::RequestBytes(size, alignment, request) || TakeInjectedFailure())
        return nullptr;
    void* system = LowLevelAllocator::Malloc(request);
    if (system == nullptr)
        return nullptr;
    void* block = AllocationHeader::Place(system, size, alignment);
    // On failure nothing has been counted, so releasing the memory is enough. The system pointer
    // is freed, not the block, which lies behind the header.
    if (!RegisterBlock(block, size))
    {
        LowLevelAllocator::Free(system);
        return nullptr;
    }
    return block;
}

void* VortaDefaultAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = AllocationHeader::NormalizeAlignment(alignment);
    size_t request;
    if (!AllocationHeader::RequestBytes(size, alignment, request) || TakeInjectedFailure())
        return nullptr;

    // Read now, because the old header may be gone once Resize has moved the block.
    const size_t oldSize = AllocationHeader::Size(block);
    void* moved = AllocationHeader::Resize(block, size, alignment, request, LowLevelAllocator::Realloc);
    // The old block is still registered and counted, and stays the caller's.
    if (moved == nullptr)
        return nullptr;
    UnregisterBlock(block, oldSize);
    if (!RegisterBlock(moved, size))
        VORTA_ERROR("%s: no memory to record a reallocated block; it will not be freed", m_Name);
    return moved;
}

void VortaDefaultAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Runs before the free: afterwards the system could hand the same address to another thread,
    // whose entry would then be erased.
    UnregisterBlock(block, AllocationHeader::Size(block));
    LowLevelAllocator::Free(AllocationHeader::SystemBlock(block));
}

bool VortaDefaultAllocator::Contains(const void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Table.Contains(block);
}

size_t VortaDefaultAllocator::GetBlockSize(const void* block) const
{
    return AllocationHeader::Size(block);
}

void* VortaDefaultAllocator::GetBlockHeader(const void* block) const
{
    return const_cast<void*>(block);
}

void VortaDefaultAllocator::UnregisterBlock(void* block, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t tableBytes = m_Table.GetBookkeepingBytes();
    m_Table.Erase(block);
    // The table can only shrink here, so the difference is taken the other way round, before minus
    // after.
    RemoveBlockFromCounters(size, kBookkeepingBytesPerBlock + tableBytes - m_Table.GetBookkeepingBytes());
    m_ReservedBytes -= size + kBookkeepingBytesPerBlock;
}
