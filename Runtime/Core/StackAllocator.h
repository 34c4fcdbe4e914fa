#pragma once

#include "Runtime/Core/BaseAllocator.h"

#include <cstdint>

// Short-lived memory of one thread: allocation moves a top pointer through one block, and
// freeing in reverse order costs nothing. What does not fit goes to the heap under label
// TempOverflow. Used only by its own thread; takes no lock.
class StackAllocator final : public BaseAllocator
{
public:
    // Precedes every allocation, at the end of its header space.
    struct Header
    {
        // Requested size << 1, | 1 once freed while still under a live allocation.
        size_t sizeWord;
        // The top before this allocation was made, or null.
        char* previous;
        // Where the allocation's space begins: in the block, or the heap block of an overflow.
        char* start;
    };

    // Takes the block at once. The name is kept, not copied.
    StackAllocator(size_t blockSize, const char* name);
    // Frees whatever is still live, then the block.
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;

    size_t GetUsedBytes() const override;
    size_t GetUsedBytesWithBookkeeping() const override;
    size_t GetReservedBytes() const override;
    size_t GetBlockSize(const void* block) const override;

    // The most recent live allocation, or null.
    void* GetTop() const { return m_Top; }
    bool IsInBlock(const void* address) const
    {
        return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(m_Block) <
               m_BlockSize;
    }

    // The smallest multiple of the alignment that holds a header.
    static size_t HeaderSpace(size_t alignment)
    {
        return (alignment + sizeof(Header) - 1) & ~(alignment - 1);
    }
    static Header* HeaderOf(const void* allocation)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(allocation)) -
                                         sizeof(Header));
    }
    static size_t SizeOf(const void* allocation) { return HeaderOf(allocation)->sizeWord >> 1; }

private:
    // The fast paths below cover the common case; everything else goes through these.
    void* AllocateGeneral(size_t size, size_t alignment);
    void DeallocateGeneral(void* block);
    void* AllocateOverflow(size_t total, size_t headerSpace, size_t size, size_t alignment);
    void* Push(char* start, size_t headerSpace, size_t size)
    {
        char* allocation = start + headerSpace;
        Header* header = HeaderOf(allocation);
        header->sizeWord = size << 1;
        header->previous = m_Top;
        header->start = start;
        m_Top = allocation;
        return allocation;
    }

    static constexpr size_t kLargestFastAlignment = 4096;
    static constexpr size_t kLargestFastSize = SIZE_MAX / 4;

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
};

// Defined here so that the memory manager's temporary-memory path inlines them: a power-of-two
// alignment with the top in the block is a pointer bump, freeing that top a pointer move.
inline void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if ((alignment & (alignment - 1)) == 0 && alignment >= alignof(Header) &&
        alignment <= kLargestFastAlignment && size <= kLargestFastSize &&
        (m_Top == nullptr || IsInBlock(m_Top)))
    {
        const size_t headerSpace = HeaderSpace(alignment);
        const uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
        const uintptr_t freePosition =
            m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top) : blockStart;
        const uintptr_t start = (freePosition + alignment - 1) & ~(alignment - 1);
        const size_t total = (size + headerSpace + alignment - 1) & ~(alignment - 1);
        const size_t offset = start - blockStart;
        if (offset < m_BlockSize && total < m_BlockSize - offset)
            return Push(reinterpret_cast<char*>(start), headerSpace, size);
    }
    return AllocateGeneral(size, alignment);
}

inline void StackAllocator::Deallocate(void* block)
{
    if (block != nullptr && block == m_Top && IsInBlock(block))
    {
        char* previous = HeaderOf(block)->previous;
        if (previous == nullptr || (HeaderOf(previous)->sizeWord & 1) == 0)
        {
            m_Top = previous;
            return;
        }
    }
    DeallocateGeneral(block);
}
