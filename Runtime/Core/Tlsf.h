#pragma once

#include <cstddef>
#include <cstdint>

// Two-level segregated-fit management of one pool of memory: constant-time allocate and free
// through two levels of bitmaps over free lists. The control structure (this object) sits at the
// start of the pool memory and the managed area follows it. Not thread-safe.
class Tlsf
{
public:
    static constexpr int kAlignLog2 = 3;
    static constexpr size_t kAlignSize = size_t(1) << kAlignLog2;
    static constexpr int kSecondLevelLog2 = 5;
    static constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
    static constexpr int kFirstLevelMax = 30;
    static constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;
    static constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;
    // Blocks below this size share the first first-level class.
    static constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;

    // (block handed out, its usable size, whether it is in use, user value)
    using Walker = void (*)(void* block, size_t size, bool used, void* user);

    static size_t ControlBytes();
    static size_t MinimumPoolBytes();
    static size_t MaximumPoolBytes();

    // Places the control structure at the start of `memory`; null (with a console message) when
    // the byte count is outside the limits. `memory` must be aligned to kAlignSize.
    static Tlsf* Create(void* memory, size_t bytes);

    void* Allocate(size_t size);
    // Grows or shrinks in place when it can, otherwise moves within the pool. Null when the pool
    // cannot serve the size; the block is then still valid.
    void* Reallocate(void* block, size_t size);
    void Free(void* block);

    // Checks every free list, the bitmaps and the physical chain of the pool.
    bool Check() const;
    void Walk(Walker walker, void* user) const;
    // Prints one line per block: "\t%p %s size: %zx (%p)\n".
    static void PrintBlock(void* block, size_t size, bool used, void* user);

    static size_t GetUsableSize(const void* block);

private:
    struct Block
    {
        // Valid only while the previous physical block is free; it lies in that block's tail.
        Block* previousPhysical;
        // Size of the block's usable area; bit 0 this block free, bit 1 previous block free.
        size_t size;
        Block* nextFree;
        Block* previousFree;
    };

    Tlsf() = default;

    static constexpr size_t kFreeBit = 1;
    static constexpr size_t kPreviousFreeBit = 2;
    static constexpr size_t kBlockOverhead = sizeof(size_t);
    static constexpr size_t kBlockStartOffset = offsetof(Block, size) + sizeof(size_t);
    static constexpr size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
    static constexpr size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;
    static constexpr size_t kPoolOverhead = 2 * kBlockOverhead;

    static size_t SizeOf(const Block* block) { return block->size & ~(kFreeBit | kPreviousFreeBit); }
    static void SetSize(Block* block, size_t size)
    {
        block->size = size | (block->size & (kFreeBit | kPreviousFreeBit));
    }
    static bool IsLast(const Block* block) { return SizeOf(block) == 0; }
    static bool IsFree(const Block* block) { return (block->size & kFreeBit) != 0; }
    static bool IsPreviousFree(const Block* block) { return (block->size & kPreviousFreeBit) != 0; }
    static void SetFree(Block* block, bool free)
    {
        block->size = free ? block->size | kFreeBit : block->size & ~kFreeBit;
    }
    static void SetPreviousFree(Block* block, bool free)
    {
        block->size = free ? block->size | kPreviousFreeBit : block->size & ~kPreviousFreeBit;
    }
    static Block* FromPointer(const void* pointer);
    static void* ToPointer(const Block* block);
    static Block* Offset(const void* pointer, ptrdiff_t bytes);
    static Block* Next(const Block* block);
    static Block* LinkNext(Block* block);
    static void MarkAsFree(Block* block);
    static void MarkAsUsed(Block* block);
    static size_t AdjustRequestSize(size_t size);
    static void MappingInsert(size_t size, int& firstLevel, int& secondLevel);
    static void MappingSearch(size_t size, int& firstLevel, int& secondLevel);

    char* PoolStart() const;
    Block* SearchSuitableBlock(int& firstLevel, int& secondLevel);
    void RemoveFreeBlock(Block* block, int firstLevel, int secondLevel);
    void InsertFreeBlock(Block* block, int firstLevel, int secondLevel);
    void RemoveBlock(Block* block);
    void InsertBlock(Block* block);
    static bool CanSplit(const Block* block, size_t size);
    static Block* Split(Block* block, size_t size);
    static Block* Absorb(Block* previous, Block* block);
    Block* MergePrevious(Block* block);
    Block* MergeNext(Block* block);
    void TrimFree(Block* block, size_t size);
    void TrimUsed(Block* block, size_t size);
    Block* LocateFree(size_t size);
    void* PrepareUsed(Block* block, size_t size);

    Block m_Null;
    uint32_t m_FirstLevelBitmap;
    uint32_t m_SecondLevelBitmap[kFirstLevelCount];
    Block* m_Blocks[kFirstLevelCount][kSecondLevelCount];
};
