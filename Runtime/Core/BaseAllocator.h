#pragma once

#include <atomic>
#include <cstddef>

// The interface every allocator behind the memory manager implements. Byte counters count
// sizes as requested by callers, not as taken from the system.
class BaseAllocator
{
public:
    // The name is kept, not copied: it must outlive the allocator.
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    // Alignment is a power of two. Null when the memory cannot be had.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Null when the block cannot be resized or moved; the block is then still valid.
    virtual void* Reallocate(void* block, size_t size, size_t alignment);
    virtual void Deallocate(void* block) = 0;
    virtual bool Contains(const void* block) = 0;
    // Whether the allocator takes part in the memory manager's owner search.
    virtual bool IsAvailable();
    virtual bool CheckIntegrity();
    virtual bool ValidateIntegrity();

    virtual size_t GetUsedBytes() const;
    virtual size_t GetUsedBytesWithBookkeeping() const;
    virtual size_t GetReservedBytes() const;
    virtual size_t GetPeakUsedBytes() const;

    // counts[k] counts blocks of 2^k bytes and more; the last counter takes every larger block.
    virtual void CountFreeBlocksBySize(size_t* counts, int n);
    virtual void CountUsedBlocksBySize(size_t* counts, int n);

    // The size requested for a live block of this allocator.
    virtual size_t GetBlockSize(const void* block) const;
    virtual void* GetBlockHeader(const void* block) const;
    virtual const char* GetName() const;

    virtual void AttachThread(BaseAllocator* allocator);
    virtual void DetachThread();
    virtual void FrameMaintenance(bool cleanup);

    int GetIdentifier() const { return m_Identifier; }
    size_t GetAllocationCount() const { return m_AllocationCount; }
    size_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }

    // Makes the next `count` requests this allocator sends to the system for block memory fail,
    // as a system out of memory would. The out-of-memory paths cannot be reached otherwise.
    void FailNextSystemRequests(int count);

protected:
    // True (and one fewer pending) when an injected failure is due. Asked on every request, so
    // the common answer, none pending, is one load here.
    bool TakeInjectedFailure()
    {
        return m_InjectedFailures.load(std::memory_order_relaxed) > 0 && TakePendingInjectedFailure();
    }

    // A new block of this allocator, the bytes both sizes share copied over, the old block freed.
    // Null when the new block cannot be had; the old one is then kept.
    void* ReallocateByCopy(void* block, size_t oldSize, size_t size, size_t alignment);

    // On every block handed out and given back, under the allocator's lock.
    void AddBlockToCounters(size_t size, size_t bookkeeping)
    {
        m_UsedBytes += size;
        m_BookkeepingBytes += bookkeeping;
        m_PeakUsedBytes = m_UsedBytes > m_PeakUsedBytes ? m_UsedBytes : m_PeakUsedBytes;
        ++m_AllocationCount;
    }
    void RemoveBlockFromCounters(size_t size, size_t bookkeeping)
    {
        m_UsedBytes -= size;
        m_BookkeepingBytes -= bookkeeping;
        --m_AllocationCount;
    }

    const char* m_Name;
    int m_Identifier;
    size_t m_UsedBytes = 0;
    size_t m_ReservedBytes = 0;
    size_t m_BookkeepingBytes = 0;
    size_t m_PeakUsedBytes = 0;
    size_t m_AllocationCount = 0;

private:
    bool TakePendingInjectedFailure();

    std::atomic<int> m_InjectedFailures{0};
};
