/*
 * Allocates from one caller-supplied memory area with two-level segregated free lists. The control
 * structure sits at the start of the area, followed by physically adjacent blocks and a zero-size
 * sentinel. Free blocks hang in lists by size class, and two levels of bitmaps record which lists
 * are non-empty, so a fit is found without walking a list. Allocate takes a block out and gives
 * back the unused tail; Free merges a block with its free neighbours, so no two free blocks ever
 * stay adjacent. Nothing here locks, so calls on one instance must not overlap.
 */
#include "Runtime/Core/Tlsf.h"

#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Zero is handled apart because the count-zeros builtins are undefined for it.
int FindLastSet(size_t value) { return value == 0 ? -1 : 63 - __builtin_clzll(value); }
int FindFirstSet(uint32_t value) { return value == 0 ? -1 : __builtin_ctz(value); }
// Both align functions work only for powers of two.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
size_t AlignDown(size_t value, size_t alignment) { return value & ~(alignment - 1); }
}

size_t Tlsf::ControlBytes() { return AlignUp(sizeof(Tlsf), kAlignSize); }

size_t Tlsf::MinimumPoolBytes() { return ControlBytes() + kPoolOverhead + kBlockSizeMin; }

size_t Tlsf::MaximumPoolBytes() { return ControlBytes() + kPoolOverhead + kBlockSizeMax; }

Tlsf* Tlsf::Create(void* memory, size_t bytes)
{
    if (bytes < MinimumPoolBytes() || bytes > MaximumPoolBytes())
    {
        PrintConsole("tlsf_create: Pool size must be between %zu and %zu bytes.\n",
                     MinimumPoolBytes(), MaximumPoolBytes());
        return nullptr;
    }
    Tlsf* control = new (memory) Tlsf();
    // m_Null ends every free list and links to itself, so lists can be changed through neighbour
    // pointers without null checks.
    control->m_Null.nextFree = &control->m_Null;
    control->m_Null.previousFree = &control->m_Null;
    control->m_FirstLevelBitmap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        control->m_SecondLevelBitmap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            control->m_Blocks[i][j] = &control->m_Null;
    }

    // The first block's previous-physical word overlaps the end of the control structure; it is
    // never read because no block precedes it.
    char* area = control->PoolStart();
    const size_t poolBytes = AlignDown(bytes - ControlBytes() - kPoolOverhead, kAlignSize);
    Block* block = Offset(area, -static_cast<ptrdiff_t>(kBlockOverhead));
    // Clears whatever the supplied memory held before size and flags are set.
    block->size = 0;
    SetSize(block, poolBytes);
    SetFree(block, true);
    SetPreviousFree(block, false);
    control->InsertBlock(block);

    Block* sentinel = LinkNext(block);
    // The sentinel has size zero and counts as used, which stops both the walks and MergeNext at
    // the end of the pool.
    sentinel->size = 0;
    SetFree(sentinel, false);
    SetPreviousFree(sentinel, true);
    return control;
}

char* Tlsf::PoolStart() const { return const_cast<char*>(reinterpret_cast<const char*>(this)) + ControlBytes(); }

Tlsf::Block* Tlsf::FromPointer(const void* pointer)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(pointer)) -
                                    kBlockStartOffset);
}

void* Tlsf::ToPointer(const Block* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
}

Tlsf::Block* Tlsf::Offset(const void* pointer, ptrdiff_t bytes)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(pointer)) + bytes);
}

Tlsf::Block* Tlsf::Next(const Block* block)
{
    // The next block starts kBlockOverhead before this one's payload ends: its previousPhysical
    // word lies inside this payload.
    return Offset(ToPointer(block), static_cast<ptrdiff_t>(SizeOf(block) - kBlockOverhead));
}

Tlsf::Block* Tlsf::LinkNext(Block* block)
{
    Block* next = Next(block);
    // This writes into the end of the block's payload, so it must not be done to a block whose
    // contents are in use.
    next->previousPhysical = block;
    return next;
}

void Tlsf::MarkAsFree(Block* block)
{
    Block* next = LinkNext(block);
    SetPreviousFree(next, true);
    SetFree(block, true);
}

void Tlsf::MarkAsUsed(Block* block)
{
    // Only the flag changes. The back link stays behind as stale data that the user may overwrite.
    SetPreviousFree(Next(block), false);
    SetFree(block, false);
}

size_t Tlsf::AdjustRequestSize(size_t size)
{
    // Testing before rounding keeps AlignUp from wrapping on huge sizes. The result 0 means
    // refused, and LocateFree turns it into null.
    if (size == 0 || size > kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, kAlignSize);
    if (aligned > kBlockSizeMax)
        return 0;
    return std::max(aligned, kBlockSizeMin);
}

void Tlsf::MappingInsert(size_t size, int& firstLevel, int& secondLevel)
{
    if (size < kSmallBlockSize)
    {
        firstLevel = 0;
        secondLevel = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
        return;
    }
    // The top bit picks the first level and the bits after it the second; the XOR removes the top
    // bit. If kSecondLevelLog2 were 5, size 1000 would have last = 9 and 1000 >> 4 = 62, giving
    // second level 30, the class for 992 to 1007.
    const int last = FindLastSet(size);
    secondLevel = static_cast<int>(size >> (last - kSecondLevelLog2)) ^ (1 << kSecondLevelLog2);
    firstLevel = last - (kFirstLevelShift - 1);
}

void Tlsf::MappingSearch(size_t size, int& firstLevel, int& secondLevel)
{
    // Round up to the next class so that any block found there is large enough.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - kSecondLevelLog2)) - 1;
    // Continuing that example, a search for 1000 becomes 1015 and lands in class 31, whose blocks
    // have at least 1008 bytes. Searching class 30 could return a block of 992.
    MappingInsert(size, firstLevel, secondLevel);
}

Tlsf::Block* Tlsf::SearchSuitableBlock(int& firstLevel, int& secondLevel)
{
    // Masks out classes smaller than the request.
    uint32_t secondMap = m_SecondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (secondMap == 0)
    {
        // A shift by 32 would be undefined, hence the test. Blocks in any higher first level are
        // large enough, so the lowest set bits give the closest class.
        const uint32_t firstMap =
            firstLevel + 1 >= 32 ? 0 : m_FirstLevelBitmap & (~0u << (firstLevel + 1));
        if (firstMap == 0)
            return nullptr;
        firstLevel = FindFirstSet(firstMap);
        secondMap = m_SecondLevelBitmap[firstLevel];
    }
    secondLevel = FindFirstSet(secondMap);
    // Both levels now name the class actually used, which the caller needs to unlink the block.
    return m_Blocks[firstLevel][secondLevel];
}

void Tlsf::RemoveFreeBlock(Block* block, int firstLevel, int secondLevel)
{
    Block* previous = block->previousFree;
    Block* next = block->nextFree;
    next->previousFree = previous;
    previous->nextFree = next;
    if (m_Blocks[firstLevel][secondLevel] == block)
    {
        m_Blocks[firstLevel][secondLevel] = next;
        // The list has just become empty, so its bit goes, and the first-level bit follows once no
        // list of that level is left.
        if (next == &m_Null)
        {
            m_SecondLevelBitmap[firstLevel] &= ~(1u << secondLevel);
            if (m_SecondLevelBitmap[firstLevel] == 0)
                m_FirstLevelBitmap &= ~(1u << firstLevel);
        }
    }
}

void Tlsf::InsertFreeBlock(Block* block, int firstLevel, int secondLevel)
{
    Block* current = m_Blocks[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &m_Null;
    current->previousFree = block;
    m_Blocks[firstLevel][secondLevel] = block;
    m_FirstLevelBitmap |= 1u << firstLevel;
    m_SecondLevelBitmap[firstLevel] |= 1u << secondLevel;
}

void Tlsf::RemoveBlock(Block* block)
{
    int firstLevel, secondLevel;
    // The class is worked out from the current size, so a block must be removed before its size
    // changes.
    MappingInsert(SizeOf(block), firstLevel, secondLevel);
    RemoveFreeBlock(block, firstLevel, secondLevel);
}

void Tlsf::InsertBlock(Block* block)
{
    int firstLevel, secondLevel;
    MappingInsert(SizeOf(block), firstLevel, secondLevel);
    InsertFreeBlock(block, firstLevel, secondLevel);
}

// The tail must have room for a whole Block, since a free block carries its list links.
bool Tlsf::CanSplit(const Block* block, size_t size) { return SizeOf(block) >= sizeof(Block) + size; }

Tlsf::Block* Tlsf::Split(Block* block, size_t size)
{
    Block* remaining = Offset(ToPointer(block), static_cast<ptrdiff_t>(size - kBlockOverhead));
    // Cutting a 256-byte block to 64 leaves 192 less kBlockOverhead for the tail. It has to be
    // computed before the block's own size is reduced.
    const size_t remainingSize = SizeOf(block) - (size + kBlockOverhead);
    remaining->size = 0;
    SetSize(remaining, remainingSize);
    SetSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

Tlsf::Block* Tlsf::Absorb(Block* previous, Block* block)
{
    // The absorbed block's header becomes payload too, so its overhead is added back.
    SetSize(previous, SizeOf(previous) + SizeOf(block) + kBlockOverhead);
    LinkNext(previous);
    return previous;
}

Tlsf::Block* Tlsf::MergePrevious(Block* block)
{
    // previousPhysical may be read only under this flag; otherwise the word holds the previous
    // block's user data.
    if (IsPreviousFree(block))
    {
        Block* previous = block->previousPhysical;
        RemoveBlock(previous);
        block = Absorb(previous, block);
    }
    return block;
}

Tlsf::Block* Tlsf::MergeNext(Block* block)
{
    Block* next = Next(block);
    if (IsFree(next))
    {
        RemoveBlock(next);
        block = Absorb(block, next);
    }
    return block;
}

void Tlsf::TrimFree(Block* block, size_t size)
{
    // A tail too small to stand alone stays with the block, so the usable size can exceed the
    // request.
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    LinkNext(block);
    SetPreviousFree(remaining, true);
    // No merge is needed: the block was free, so the one after it is in use.
    InsertBlock(remaining);
}

void Tlsf::TrimUsed(Block* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    // The shortened block stays in use, so no back link is written into its payload. The tail may
    // border a free block here, hence the merge.
    SetPreviousFree(remaining, false);
    remaining = MergeNext(remaining);
    InsertBlock(remaining);
}

Tlsf::Block* Tlsf::LocateFree(size_t size)
{
    if (size == 0)
        return nullptr;
    int firstLevel, secondLevel;
    MappingSearch(size, firstLevel, secondLevel);
    // Rounding up can carry a very large request past the last first level.
    if (firstLevel >= kFirstLevelCount)
        return nullptr;
    Block* block = SearchSuitableBlock(firstLevel, secondLevel);
    if (block == nullptr || block == &m_Null)
        return nullptr;
    RemoveFreeBlock(block, firstLevel, secondLevel);
    return block;
}

void* Tlsf::PrepareUsed(Block* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(block, size);
    MarkAsUsed(block);
    return ToPointer(block);
}

void* Tlsf::Allocate(size_t size)
{
    const size_t adjusted = AdjustRequestSize(size);
    return PrepareUsed(LocateFree(adjusted), adjusted);
}

void Tlsf::Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    Block* block = FromPointer(pointer);
    MarkAsFree(block);
    block = MergePrevious(block);
    block = MergeNext(block);
    // Inserted last, because the list depends on the size after both merges.
    InsertBlock(block);
}

void* Tlsf::Reallocate(void* pointer, size_t size)
{
    if (pointer == nullptr)
        return Allocate(size);
    const size_t adjusted = AdjustRequestSize(size);
    // A size of zero or above the maximum returns null and leaves the block allocated and
    // unchanged.
    if (adjusted == 0)
        return nullptr;

    Block* block = FromPointer(pointer);
    Block* next = Next(block);
    const size_t current = SizeOf(block);
    const size_t combined = current + SizeOf(next) + kBlockOverhead;
    // The block moves only when it must grow and the next block is used or too small. If the new
    // allocation fails, the old block remains valid.
    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* moved = Allocate(size);
        if (moved != nullptr)
        {
            memcpy(moved, pointer, std::min(current, size));
            Free(pointer);
        }
        return moved;
    }
    if (adjusted > current)
    {
        MergeNext(block);
        // The block after the absorbed one still says that its predecessor is free; this corrects
        // it.
        MarkAsUsed(block);
    }
    // Serves shrinking as well as growth in place: the excess goes back to the free lists.
    TrimUsed(block, adjusted);
    return pointer;
}

size_t Tlsf::GetUsableSize(const void* pointer) { return SizeOf(FromPointer(pointer)); }

bool Tlsf::Check() const
{
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            const bool firstBit = (m_FirstLevelBitmap & (1u << i)) != 0;
            const bool secondBit = (m_SecondLevelBitmap[i] & (1u << j)) != 0;
            const Block* block = m_Blocks[i][j];
            if (!firstBit && secondBit)
                return false;
            if ((m_SecondLevelBitmap[i] != 0) != firstBit)
                return false;
            if ((block != &m_Null) != secondBit)
                return false;
            for (; block != &m_Null; block = block->nextFree)
            {
                // A listed block must be free with a used block on either side, as anything else
                // means a merge was missed.
                if (!IsFree(block) || IsPreviousFree(block))
                    return false;
                const Block* after = Next(block);
                if (IsFree(after) || !IsPreviousFree(after))
                    return false;
                if (SizeOf(block) < kBlockSizeMin)
                    return false;
                int firstLevel, secondLevel;
                MappingInsert(SizeOf(block), firstLevel, secondLevel);
                if (firstLevel != i || secondLevel != j)
                    return false;
            }
        }
    }

    // The physical chain must end exactly at the sentinel with consistent neighbour flags.
    const Block* block = Offset(PoolStart(), -static_cast<ptrdiff_t>(kBlockOverhead));
    // Nothing precedes the first block, so its flag must be clear.
    bool previousFree = false;
    while (!IsLast(block))
    {
        if (IsPreviousFree(block) != previousFree)
            return false;
        if (previousFree && IsFree(block))
            return false;
        previousFree = IsFree(block);
        block = Next(block);
    }
    // The sentinel's flag has to match the state of the last real block.
    return IsPreviousFree(block) == previousFree;
}

void Tlsf::Walk(Walker walker, void* user) const
{
    if (walker == nullptr)
        walker = PrintBlock;
    const Block* block = Offset(PoolStart(), -static_cast<ptrdiff_t>(kBlockOverhead));
    while (block != nullptr && !IsLast(block))
    {
        walker(ToPointer(block), SizeOf(block), !IsFree(block), user);
        // The block's size is read again after the callback, so a walker must not free or resize
        // blocks.
        block = Next(block);
    }
}

void Tlsf::PrintBlock(void* pointer, size_t size, bool used, void*)
{
    // The address in parentheses is the block header's, the first one the payload's.
    PrintConsole("\t%p %s size: %zx (%p)\n", pointer, used ? "used" : "free", size,
                 static_cast<void*>(FromPointer(pointer)));
}
