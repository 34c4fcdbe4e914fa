#include "Runtime/Core/PointerPresenceTable.h"

#include "Runtime/Core/LowLevelAllocator.h"

bool PointerPresenceTable::InsertOutsideLastLeaf(uintptr_t address)
{
    if (m_LastBottom == nullptr || BottomPrefix(address) != m_LastBottomPrefix)
        return InsertFromRoot(address);
    void** slot = ChildSlot(m_LastBottom, address, kLevelCount - 1);
    if (*slot == nullptr)
    {
        void* node = LowLevelAllocator::Calloc(1, sizeof(Leaf));
        if (node == nullptr)
            return false;
        *slot = node;
        m_BookkeepingBytes += LowLevelAllocator::GetSize(node);
        ++*static_cast<size_t*>(m_LastBottom);
    }
    m_LastLeaf = static_cast<Leaf*>(*slot);
    m_LastLeafPrefix = LeafPrefix(address);
    RecordInLeaf(*m_LastLeaf, address);
    return true;
}

// Out of line, so that the common cases above do not save the registers the walk needs.
__attribute__((noinline)) bool PointerPresenceTable::InsertFromRoot(uintptr_t key)
{
    // Make the missing nodes first, so that a refusal leaves the table as it was.
    void** slots[kLevelCount + 1];
    int firstCreated = kLevelCount + 1;
    void** slot = &m_Root;
    for (int level = 0; level <= kLevelCount; ++level)
    {
        slots[level] = slot;
        if (*slot == nullptr)
        {
            const size_t bytes = level < kLevelCount ? InteriorBytes(level) : sizeof(Leaf);
            void* node = LowLevelAllocator::Calloc(1, bytes);
            if (node == nullptr)
            {
                for (int i = level - 1; i >= firstCreated; --i)
                {
                    LowLevelAllocator::Free(*slots[i]);
                    *slots[i] = nullptr;
                }
                return false;
            }
            *slot = node;
            if (firstCreated > level)
                firstCreated = level;
        }
        if (level < kLevelCount)
            slot = ChildSlot(*slot, key, level);
    }
    Leaf* leaf = static_cast<Leaf*>(*slots[kLevelCount]);
    m_LastLeaf = leaf;
    m_LastLeafPrefix = LeafPrefix(key);
    m_LastBottom = *slots[kLevelCount - 1];
    m_LastBottomPrefix = BottomPrefix(key);
    RecordInLeaf(*leaf, key);

    // Nodes below the first new one (none when the block was recorded already) are new too:
    // each is one more child of its parent.
    for (int level = firstCreated; level <= kLevelCount; ++level)
    {
        m_BookkeepingBytes += LowLevelAllocator::GetSize(*slots[level]);
        if (level > 0)
            ++*static_cast<size_t*>(*slots[level - 1]);
    }
    return true;
}

void PointerPresenceTable::Erase(const void* address)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    // A leaf that keeps other entries frees no node: only its bit and count change.
    if (m_LastLeaf != nullptr && LeafPrefix(key) == m_LastLeafPrefix && m_LastLeaf->count > 1)
    {
        const LeafPosition position = PositionInLeaf(key);
        if ((m_LastLeaf->bits[position.word] & position.mask) != 0)
        {
            m_LastLeaf->bits[position.word] &= ~position.mask;
            --m_LastLeaf->count;
        }
        return;
    }
    void** path[kLevelCount + 1];
    void** slot = &m_Root;
    for (int level = 0; level <= kLevelCount; ++level)
    {
        if (*slot == nullptr)
            return;
        path[level] = slot;
        if (level < kLevelCount)
            slot = ChildSlot(*slot, key, level);
    }

    Leaf* leaf = static_cast<Leaf*>(*path[kLevelCount]);
    const LeafPosition position = PositionInLeaf(key);
    if ((leaf->bits[position.word] & position.mask) == 0)
        return;
    leaf->bits[position.word] &= ~position.mask;
    m_LastLeaf = leaf->count > 1 ? leaf : nullptr;
    m_LastLeafPrefix = LeafPrefix(key);

    // Each node's count is the first word whatever its level; a node that loses its last entry
    // is one child fewer for its parent.
    for (int level = kLevelCount; level >= 0; --level)
    {
        size_t* count = static_cast<size_t*>(*path[level]);
        if (--*count != 0)
            break;
        m_BookkeepingBytes -= LowLevelAllocator::GetSize(*path[level]);
        if (*path[level] == m_LastBottom)
            m_LastBottom = nullptr;
        LowLevelAllocator::Free(*path[level]);
        *path[level] = nullptr;
    }
}

bool PointerPresenceTable::Contains(const void* address) const
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (m_LastLeaf != nullptr && LeafPrefix(key) == m_LastLeafPrefix)
    {
        const LeafPosition position = PositionInLeaf(key);
        return (m_LastLeaf->bits[position.word] & position.mask) != 0;
    }
    void* node = m_Root;
    for (int level = 0; level < kLevelCount; ++level)
    {
        if (node == nullptr)
            return false;
        node = *ChildSlot(node, key, level);
    }
    if (node == nullptr)
        return false;
    const Leaf* leaf = static_cast<const Leaf*>(node);
    const LeafPosition position = PositionInLeaf(key);
    return (leaf->bits[position.word] & position.mask) != 0;
}
