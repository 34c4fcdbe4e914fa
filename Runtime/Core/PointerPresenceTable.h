#pragma once

#include <cstddef>
#include <cstdint>

// Records which addresses are live blocks of one allocator, one bit per 16-byte granule, in a
// radix tree over the full 64-bit address. Nodes are made on demand and freed, bottom up, as soon
// as nothing below them is recorded. Not thread-safe: the owner locks around every call.
class PointerPresenceTable
{
public:
    PointerPresenceTable() = default;
    // Nodes still in use stay with the system: the owner's blocks may outlive it.
    ~PointerPresenceTable() = default;

    PointerPresenceTable(const PointerPresenceTable&) = delete;
    PointerPresenceTable& operator=(const PointerPresenceTable&) = delete;

    // False when a node could not be had; nothing is recorded then. A block in the leaf the
    // last one was recorded in or forgotten from is set here, without a call; the others take
    // the walk, whose frame and saved registers that case would otherwise pay for too.
    bool Insert(const void* address)
    {
        const uintptr_t key = reinterpret_cast<uintptr_t>(address);
        if (m_LastLeaf != nullptr && LeafPrefix(key) == m_LastLeafPrefix)
        {
            RecordInLeaf(*m_LastLeaf, key);
            return true;
        }
        return InsertOutsideLastLeaf(key);
    }
    void Erase(const void* address);
    bool Contains(const void* address) const;

    // The table's own storage.
    size_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }

    // Interior levels from the root, each indexed by kLevelBits[i] address bits starting at
    // kLevelShift[i]; below them a leaf bitmap indexed by bits 4 to 12.
    static constexpr int kLevelCount = 5;
    static constexpr int kLevelShift[kLevelCount] = {53, 43, 33, 23, 13};
    static constexpr int kLevelBits[kLevelCount] = {11, 10, 10, 10, 10};
    static constexpr int kGranuleShift = 4;
    static constexpr int kLeafBits = 9;
    static constexpr int kLeafWords = (1 << kLeafBits) / 64;

private:
    // Every node starts with a count that is zero exactly when nothing below it is recorded: a
    // leaf counts its set bits, an interior node its non-null children, which follow the count.
    // So recording a block touches the counts only where a node appears or goes.
    struct Leaf
    {
        size_t count;
        uint64_t bits[kLeafWords];
    };

    static size_t IndexAt(uintptr_t address, int level)
    {
        return (address >> kLevelShift[level]) & ((uintptr_t(1) << kLevelBits[level]) - 1);
    }
    static void** ChildSlot(void* node, uintptr_t address, int level)
    {
        return reinterpret_cast<void**>(static_cast<char*>(node) + sizeof(size_t)) +
               IndexAt(address, level);
    }
    static size_t InteriorBytes(int level)
    {
        return sizeof(size_t) + (size_t(1) << kLevelBits[level]) * sizeof(void*);
    }

    // The leaf a block was last recorded in or forgotten from: consecutive blocks of an
    // allocator mostly lie in one leaf's span, and then the walk from the root is skipped.
    static uintptr_t LeafPrefix(uintptr_t address) { return address >> kLevelShift[kLevelCount - 1]; }
    // Likewise the lowest interior node a leaf was last made or found under: a block in a new
    // leaf nearby then needs one level instead of the walk.
    static uintptr_t BottomPrefix(uintptr_t address) { return address >> kLevelShift[kLevelCount - 2]; }
    bool InsertOutsideLastLeaf(uintptr_t address);
    bool InsertFromRoot(uintptr_t address);
    struct LeafPosition
    {
        size_t word;
        uint64_t mask;
    };
    static LeafPosition PositionInLeaf(uintptr_t address)
    {
        const size_t bit = (address >> kGranuleShift) & ((size_t(1) << kLeafBits) - 1);
        return {bit / 64, uint64_t(1) << (bit % 64)};
    }
    // Sets the block's bit and counts it, unless it is set already.
    static void RecordInLeaf(Leaf& leaf, uintptr_t address)
    {
        const LeafPosition position = PositionInLeaf(address);
        if ((leaf.bits[position.word] & position.mask) != 0)
            return;
        leaf.bits[position.word] |= position.mask;
        ++leaf.count;
    }
    void* m_Root = nullptr;
    size_t m_BookkeepingBytes = 0;
    Leaf* m_LastLeaf = nullptr;
    uintptr_t m_LastLeafPrefix = 0;
    void* m_LastBottom = nullptr;
    uintptr_t m_LastBottomPrefix = 0;
};
