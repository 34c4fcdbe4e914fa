/*
 * Each block is a system allocation with a header in front, and its address is kept in a table
 * guarded by m_Mutex. The header answers size queries and leads back to the system pointer, while
 * the table answers Contains. The lock covers only table access, not the system calls, so the
 * order of Record and Forget around those calls matters.
 */
#include "Runtime/Core/IphoneNewLabelAllocator.h"

#include "Runtime/Core/AllocationHeader.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/SystemHeap.h"


IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = AllocationHeader::NormalizeAlignment(alignment);
    size_t request;
    if (!AllocationHeader::RequestBytes(size, alignment, request) || TakeInjectedFailure())
        return nullptr;
    void* system = SystemMalloc(request);
    if (system == nullptr)
        return nullptr;
    void* block = AllocationHeader::Place(system, size, alignment);
    if (!Record(block))
    {
        // A block without a record is not handed out; the system pointer is freed, not the address
        // behind the header.
        SystemFree(system);
        return nullptr;
    }
    return block;
}

void* IphoneNewLabelAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = AllocationHeader::NormalizeAlignment(alignment);
    size_t request;
    if (!AllocationHeader::RequestBytes(size, alignment, request) || TakeInjectedFailure())
        return nullptr;

    void* moved = AllocationHeader::Resize(block, size, alignment, request,
                                           [](void* system, size_t bytes) { return SystemRealloc(system, bytes); });
    if (moved == nullptr)
        return nullptr;
    // The block may come back at the same address, so forgetting it after recording would drop the
    // new record.
    Forget(block);
    if (!Record(moved))
        VORTA_ERROR("%s: no memory to record a reallocated block; it will not be freed", m_Name);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The record goes first: once freed, the address may be given to another thread, whose new
    // record a later Forget would remove.
    Forget(block);
    SystemFree(AllocationHeader::SystemBlock(block));
}

bool IphoneNewLabelAllocator::Contains(const void* block)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Table.Contains(block);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* block) const
{
    // Reads the header without consulting the table, so the block must come from this allocator.
    return AllocationHeader::Size(block);
}

bool IphoneNewLabelAllocator::Record(const void* block)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Table.Insert(block);
}

void IphoneNewLabelAllocator::Forget(const void* block)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Table.Erase(block);
}
