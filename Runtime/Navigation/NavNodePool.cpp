/*
 * Allocates and resets the storage of a path search, turns a finished chain of nodes into a path,
 * and repositions queued nodes whose total has dropped. Hash buckets and their chains hold 16-bit
 * indices into one node array, while the heap holds bare pointers into it and owns no nodes.
 * Construct must succeed before a search; Clear then readies the same memory for the next one.
 */
#include "Runtime/Navigation/NavNodePool.h"

#include "Runtime/Navigation/NavAlloc.h"

#include <cstring>

bool NavNodePool::Construct(int capacity, int bucketCount)
{
    Release();
    // Lookups mask the hash with bucketCount - 1, which needs a power of two: 8 & 7 is 0 and
    // passes, 12 & 11 is 8 and fails.
    if (capacity < 1 || capacity > kMaxCapacity || bucketCount < 1 || (bucketCount & (bucketCount - 1)) != 0)
        return false;
    m_Nodes = static_cast<NavSearchNode*>(NavAlloc(sizeof(NavSearchNode) * static_cast<size_t>(capacity)));
    m_Buckets = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * static_cast<size_t>(bucketCount)));
    m_Next = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * static_cast<size_t>(capacity)));
    if (m_Nodes == nullptr || m_Buckets == nullptr || m_Next == nullptr)
    {
        Release();
        return false;
    }
    memset(m_Nodes, 0, sizeof(NavSearchNode) * static_cast<size_t>(capacity));
    m_Capacity = capacity;
    m_BucketCount = bucketCount;
    // Bytes of 0xFF make each 16-bit entry 0xFFFF, which is kNullIndex.
    memset(m_Buckets, 0xFF, sizeof(uint16_t) * static_cast<size_t>(bucketCount));
    memset(m_Next, 0xFF, sizeof(uint16_t) * static_cast<size_t>(capacity));
    m_NodeCount = 0;
    return true;
}

void NavNodePool::Release()
{
    NavFree(m_Nodes);
    NavFree(m_Buckets);
    NavFree(m_Next);
    m_Nodes = nullptr;
    m_Buckets = nullptr;
    m_Next = nullptr;
    m_Capacity = 0;
    m_BucketCount = 0;
    m_NodeCount = 0;
}

// m_Next can keep its old links, because Acquire writes a node's link before the node becomes
// reachable.
void NavNodePool::Clear()
{
    if (m_Buckets != nullptr)
        memset(m_Buckets, 0xFF, sizeof(uint16_t) * static_cast<size_t>(m_BucketCount));
    m_NodeCount = 0;
}

// For A <- B <- C with `last` = C, this writes A, B, C and leaves C without a parent, so a second
// call from C would write C alone. When `max` is too small, the references nearest the chain's
// start are the ones kept.
int NavNodePool::ReverseAndWriteChain(NavSearchNode* last, NavPolyRef* out, int max, bool& cut) const
{
    NavSearchNode* previous = nullptr;
    NavSearchNode* node = last;
    while (node != nullptr)
    {
        NavSearchNode* next = GetNodeAtIndex(node->GetParentIndex());
        node->SetParentIndex(GetNodeIndex(previous));
        previous = node;
        node = next;
    }
    cut = false;
    int n = 0;
    for (node = previous; node != nullptr; node = GetNodeAtIndex(node->GetParentIndex()))
    {
        if (n >= max)
        {
            cut = true;
            break;
        }
        out[n++] = node->reference;
    }
    return n;
}

bool NavNodeQueue::Construct(int capacity)
{
    Release();
    if (capacity < 1)
        return false;
    m_Heap = static_cast<NavSearchNode**>(NavAlloc(sizeof(NavSearchNode*) * (static_cast<size_t>(capacity) + 1)));
    if (m_Heap == nullptr)
        return false;
    m_Capacity = capacity;
    m_Size = 0;
    return true;
}

void NavNodeQueue::Release()
{
    NavFree(m_Heap);
    m_Heap = nullptr;
    m_Capacity = 0;
    m_Size = 0;
}

void NavNodeQueue::Modify(NavSearchNode* node)
{
    for (int i = 0; i < m_Size; ++i)
    {
        if (m_Heap[i] == node)
        {
            // Moving up is enough for a lowered total; a raised one could leave the node above
            // smaller children.
            BubbleUp(i, node);
            return;
        }
    }
}
