/*
 * Serves allocations by stacking them, each with a header in front that links to the one below, so
 * the list from m_Top down describes all that is still held. Requests are cut from one block until
 * one does not fit. That one and those stacked above it become separate heap blocks on the same
 * list, so in-block allocations lie at the bottom and overflow ones on top. Freeing the top pops
 * it along with already freed ones beneath; freeing anything else only marks its header.
 */
#include "Runtime/Core/StackAllocator.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LowLevelAllocator.h"
#include "Runtime/Core/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The alignment must be a power of two, because the mask clears only the low bits.
uintptr_t AlignUp(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Headers hold pointers, so allocations are at least pointer-aligned; the manager asks for 16.
size_t NormalizeAlignment(size_t alignment)
{
    // Any other alignment is rounded up to a power of two, which the masks elsewhere require. For
    // example 24 has 59 leading zero bits, so the result is 1 << 5 = 32.
    if (alignment <= alignof(StackAllocator::Header))
        return alignof(StackAllocator::Header);
    if ((alignment & (alignment - 1)) == 0)
        return alignment;
    return size_t(1) << (64 - __builtin_clzll(alignment));
}
}

// m_BlockSize reads m_Block, so m_Block has to stay declared before it in the class.
StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0)
{
    // Without a block every request overflows to the heap.
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    // Each call is given the current top and so pops at least one entry, which ends the loop and
    // returns overflow blocks to the heap.
    while (m_Top != nullptr)
        Deallocate(m_Top);
    LowLevelAllocator::Free(m_Block);
}

void* StackAllocator::AllocateOverflow(size_t total, size_t headerSpace, size_t size,
                                       size_t alignment)
{
    char* start = static_cast<char*>(MallocWithLabelAndOptions(total, alignment, kMemTempOverflow, 0,
                                                               __FILE__, __LINE__));
    // Returning before Push leaves the list as it was when the heap has no memory.
    if (start == nullptr)
        return nullptr;
    return Push(start, headerSpace, size);
}

void* StackAllocator::AllocateGeneral(size_t size, size_t alignment)
{
    // HeaderSpace and AlignUp below work only with the normalised value. For alignment 16 the
    // 24-byte header takes 32 bytes, so a request for 100 bytes has a total of 144.
    alignment = NormalizeAlignment(alignment);
    const size_t headerSpace = HeaderSpace(alignment);
    // The size is stored shifted left by one beside the freed flag, so it must stay within half
    // the range of size_t.
    if (size > SIZE_MAX / 2 - headerSpace - alignment)
        return nullptr;
    const size_t total = AlignUp(size + headerSpace, alignment);

    // While an overflow allocation is the top, every request overflows too: the space after it
    // is not the block's.
    if (m_Top != nullptr && !IsInBlock(m_Top))
        return AllocateOverflow(total, headerSpace, size, alignment);

    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t blockEnd = blockStart + m_BlockSize;
    // The free position follows the top's requested size, not its rounded total, so it has to be
    // aligned again.
    const uintptr_t freePosition =
        m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top) : blockStart;
    const uintptr_t start = AlignUp(freePosition, alignment);
    // An exact fit overflows too. Were it accepted, a zero-sized allocation could get the address
    // just past the block, and IsInBlock would take it for an overflow one. With no block both
    // bounds are 0 and the first test sends the request to the heap.
    if (start >= blockEnd || total >= blockEnd - start)
        return AllocateOverflow(total, headerSpace, size, alignment);
    return Push(reinterpret_cast<char*>(start), headerSpace, size);
}

void StackAllocator::DeallocateGeneral(void* block)
{
    if (block == nullptr)
        return;
    if (block != m_Top)
    {
        // The memory stays in place until everything above it is gone. With A, B and C stacked,
        // freeing B only sets its bit; freeing C then pops C and B and stops at the live A.
        HeaderOf(block)->sizeWord |= 1;
        return;
    }
    // Freed allocations under the top are released together with it.
    do
    {
        // An overflow header lies inside the heap block about to be freed, so start and previous
        // are read first.
        Header* header = HeaderOf(m_Top);
        const bool overflow = !IsInBlock(m_Top);
        char* start = header->start;
        m_Top = header->previous;
        if (overflow)
            FreeWithLabel(start, kMemTempOverflow);
    } while (m_Top != nullptr && (HeaderOf(m_Top)->sizeWord & 1) != 0);
}

void* StackAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = NormalizeAlignment(alignment);
    Header* header = HeaderOf(block);
    const size_t oldSize = header->sizeWord >> 1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);

    if (IsInBlock(block))
    {
        // An allocation below the top may only shrink in place, since growing would run into the
        // one above. The top may also grow into the free rest of the block.
        const bool isTop = block == m_Top;
        const bool aligned = (address & (alignment - 1)) == 0;
        if ((size <= oldSize || isTop) && aligned)
        {
            // Under an overflow top nothing after the top lies in the block.
            size_t spare = 0;
            if (m_Top != nullptr && IsInBlock(m_Top))
            {
                const uintptr_t topEnd =
                    AlignUp(reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top), alignment);
                const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
                spare = topEnd < blockEnd ? blockEnd - topEnd : 0;
            }
            // The comparison is strict, like the fit test in AllocateGeneral, so the top never
            // reaches the block's end. With an old size of 100 and 64 spare bytes, up to 163 bytes
            // stay in place.
            if (size < oldSize + spare)
            {
                // The freed bit shares the word with the size and is carried over.
                header->sizeWord = (size << 1) | (header->sizeWord & 1);
                return block;
            }
        }
    }
    else
    {
        const size_t headerSpace = static_cast<size_t>(static_cast<char*>(block) - header->start);
        // Keeping the allocation's offset in its heap block keeps it aligned only when the
        // header space is a multiple of the new alignment.
        if ((headerSpace & (alignment - 1)) == 0 && size <= SIZE_MAX / 2 - headerSpace - alignment)
        {
            const size_t total = AlignUp(size + headerSpace, alignment);
            char* start = static_cast<char*>(ReallocWithLabel(header->start, total, alignment,
                                                              kMemTempOverflow, 0, __FILE__,
                                                              __LINE__));
            if (start == nullptr)
                return nullptr;
            char* moved = start + headerSpace;
            // The header moved with the contents, so previous is still right, but size and start
            // describe the old block.
            Header* movedHeader = HeaderOf(moved);
            movedHeader->sizeWord = (size << 1) | (movedHeader->sizeWord & 1);
            movedHeader->start = start;
            if (block == m_Top)
            {
                m_Top = moved;
                return moved;
            }
            // The allocation above still points at the old address and must be relinked. Only
            // overflow allocations can lie above an overflow one, so the walk may stop at the
            // first in-block entry.
            for (char* above = m_Top; above != nullptr && !IsInBlock(above);
                 above = HeaderOf(above)->previous)
            {
                if (HeaderOf(above)->previous == block)
                {
                    HeaderOf(above)->previous = moved;
                    return moved;
                }
            }
            LogMessage("Allocation no found in temp allocation list", 0, "", 182,
                       kLogModeErrorWithInfo, 0, 0);
            return moved;
        }
    }

    return ReallocateByCopy(block, oldSize, size, alignment);
}

bool StackAllocator::Contains(const void* block)
{
    if (m_Top == nullptr)
        return false;
    if (block == m_Top)
        return true;
    // Any address within the block counts while something is allocated, whereas an overflow
    // allocation is recognised only by its exact pointer.
    if (IsInBlock(block))
        return true;
    for (char* allocation = m_Top; allocation != nullptr && !IsInBlock(allocation);
         allocation = HeaderOf(allocation)->previous)
    {
        if (allocation == block)
            return true;
    }
    return false;
}

size_t StackAllocator::GetUsedBytes() const
{
    // Allocations that are marked freed but still lie under the top are counted, as they still
    // hold their space.
    size_t used = 0;
    for (char* allocation = m_Top; allocation != nullptr; allocation = HeaderOf(allocation)->previous)
        used += SizeOf(allocation);
    return used;
}

size_t StackAllocator::GetUsedBytesWithBookkeeping() const
{
    size_t used = 0;
    // Adds the bare header size per allocation; alignment padding is left out.
    for (char* allocation = m_Top; allocation != nullptr; allocation = HeaderOf(allocation)->previous)
        used += SizeOf(allocation) + sizeof(Header);
    return used;
}

size_t StackAllocator::GetReservedBytes() const { return m_BlockSize; }

size_t StackAllocator::GetBlockSize(const void* block) const { return SizeOf(block); }
