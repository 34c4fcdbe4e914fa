/*
 * Forwards memory requests to the stack allocator bound to the calling thread through t_Current.
 * AttachThread sets that binding and also claims a slot in m_Allocators, which is the only way
 * other threads reach the stack, and then only to sum its byte counts. Until a thread attaches,
 * and again after DetachThread, allocation yields null and ownership queries yield false.
 */
#include "Runtime/Core/TLSAllocator.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StackAllocator.h"

namespace
{
std::atomic<int> s_InstanceCount{0};

bool Owns(StackAllocator* stack, const void* block)
{
    return stack != nullptr && (block == stack->GetTop() || stack->Contains(block));
}
}

TLSAllocator::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // The count drops again in the destructor, so a new instance may follow a destroyed one
    // without the error.
    if (s_InstanceCount.fetch_add(1) != 0)
        VORTA_ERROR_AT_LINE(19, "Only one instance of the TLS allocator is allowed because of TLS implementation");
}

TLSAllocator::~TLSAllocator() { s_InstanceCount.fetch_sub(1); }

void* TLSAllocator::Allocate(size_t size, size_t alignment)
{
    StackAllocator* stack = t_Current;
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    StackAllocator* stack = t_Current;
    // A block from elsewhere gives null and stays untouched, so null alone does not tell the
    // caller that memory ran out.
    if (!Owns(stack, block))
        return nullptr;
    return stack->Reallocate(block, size, alignment);
}

void TLSAllocator::Deallocate(void* block)
{
    if (StackAllocator* stack = t_Current)
        stack->Deallocate(block);
}

bool TLSAllocator::TryDeallocate(void* block)
{
    StackAllocator* stack = t_Current;
    if (!Owns(stack, block))
        return false;
    stack->Deallocate(block);
    return true;
}

bool TLSAllocator::Contains(const void* block) { return Owns(t_Current, block); }

bool TLSAllocator::IsAvailable() { return t_Current != nullptr; }

bool TLSAllocator::CheckIntegrity() { return true; }

size_t TLSAllocator::GetUsedBytes() const
{
    size_t sum = 0;
    for (const auto& entry : m_Allocators)
        if (StackAllocator* stack = entry.load(std::memory_order_acquire))
            sum += stack->GetUsedBytes();
    return sum;
}

size_t TLSAllocator::GetUsedBytesWithBookkeeping() const
{
    size_t sum = 0;
    for (const auto& entry : m_Allocators)
        if (StackAllocator* stack = entry.load(std::memory_order_acquire))
            sum += stack->GetUsedBytesWithBookkeeping();
    return sum;
}

size_t TLSAllocator::GetReservedBytes() const
{
    size_t sum = 0;
    for (const auto& entry : m_Allocators)
        if (StackAllocator* stack = entry.load(std::memory_order_acquire))
            sum += stack->GetReservedBytes();
    return sum;
}

// The size is found from the block alone, so this works without an attached stack.
size_t TLSAllocator::GetBlockSize(const void* block) const { return StackAllocator::SizeOf(block); }

void* TLSAllocator::GetBlockHeader(const void*) const { return nullptr; }

void TLSAllocator::AttachThread(BaseAllocator* allocator)
{
    StackAllocator* stack = static_cast<StackAllocator*>(allocator);
    t_Current = stack;
    // Threads attach concurrently, so an entry is claimed, not just written. When every entry is
    // taken the thread still allocates through its own allocator but is missing from the sums.
    for (auto& entry : m_Allocators)
    {
        // Reset for each slot, because a failed exchange overwrites it with the pointer it found
        // there.
        StackAllocator* empty = nullptr;
        if (entry.compare_exchange_strong(empty, stack, std::memory_order_acq_rel))
            return;
    }
}

void TLSAllocator::DetachThread()
{
    StackAllocator* stack = t_Current;
    if (stack == nullptr)
        return;
    // Cleared first, so that code running on this thread during the destruction finds no current
    // allocator. A thread that never got a slot simply matches nothing in the loop below.
    t_Current = nullptr;
    for (auto& entry : m_Allocators)
    {
        StackAllocator* listed = stack;
        if (entry.compare_exchange_strong(listed, nullptr, std::memory_order_acq_rel))
            break;
    }
    // The object was built in memory from the memory manager, so destruction and release are
    // separate steps.
    stack->~StackAllocator();
    FreeWithLabel(stack, kMemManager);
}

void TLSAllocator::FrameMaintenance(bool) {}
