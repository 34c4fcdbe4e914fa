#include "Runtime/Core/BaseAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
std::atomic<int> s_NextAllocatorIdentifier{16};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

void* BaseAllocator::Reallocate(void*, size_t, size_t) { return nullptr; }

bool BaseAllocator::IsAvailable() { return true; }

bool BaseAllocator::CheckIntegrity() { return true; }

bool BaseAllocator::ValidateIntegrity() { return true; }

size_t BaseAllocator::GetUsedBytes() const { return m_UsedBytes; }

size_t BaseAllocator::GetUsedBytesWithBookkeeping() const
{
    return m_UsedBytes + m_BookkeepingBytes;
}

size_t BaseAllocator::GetReservedBytes() const { return m_ReservedBytes; }

size_t BaseAllocator::GetPeakUsedBytes() const { return m_PeakUsedBytes; }

void BaseAllocator::CountFreeBlocksBySize(size_t*, int) {}

void BaseAllocator::CountUsedBlocksBySize(size_t*, int) {}

size_t BaseAllocator::GetBlockSize(const void*) const { return 0; }

void* BaseAllocator::GetBlockHeader(const void*) const { return nullptr; }

const char* BaseAllocator::GetName() const { return m_Name; }

void BaseAllocator::AttachThread(BaseAllocator*) {}

void BaseAllocator::DetachThread() {}

void BaseAllocator::FrameMaintenance(bool) {}

void BaseAllocator::FailNextSystemRequests(int count)
{
    m_InjectedFailures.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

bool BaseAllocator::TakePendingInjectedFailure()
{
    int pending = m_InjectedFailures.load(std::memory_order_relaxed);
    while (pending > 0)
    {
        if (m_InjectedFailures.compare_exchange_weak(pending, pending - 1,
                                                     std::memory_order_relaxed))
            return true;
    }
    return false;
}

void* BaseAllocator::ReallocateByCopy(void* block, size_t oldSize, size_t size, size_t alignment)
{
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, std::min(oldSize, size));
    Deallocate(block);
    return moved;
}
