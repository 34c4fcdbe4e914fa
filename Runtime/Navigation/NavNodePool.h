#pragma once

#include "Runtime/Navigation/NavStatus.h"

#include <cstdint>

// One polygon reached by a search of the path query. The position also carries an edge index in
// the nearest-wall search.
struct NavSearchNode
{
    static constexpr uint32_t kParentMask = 0x3FFFFFFFu;
    static constexpr uint32_t kOpen = 0x40000000u;
    static constexpr uint32_t kClosed = 0x80000000u;

    float position[3];
    float cost;
    // cost + heuristic
    float total;
    // Low 30 bits: the parent's node index (0 = none); top two bits: open, closed, or neither.
    uint32_t parentAndState;
    // 0 is a valid key (the nearest-wall search uses it).
    NavPolyRef reference;

    uint32_t GetParentIndex() const { return parentAndState & kParentMask; }
    void SetParentIndex(uint32_t index) { parentAndState = (parentAndState & ~kParentMask) | (index & kParentMask); }
    bool IsOpen() const { return (parentAndState & kOpen) != 0; }
    bool IsClosed() const { return (parentAndState & kClosed) != 0; }
};

// A fixed pool of search nodes found again by reference through a small hash table. It never
// grows after construction; node indices are 16-bit with 0xFFFF reserved, so at most 65535 nodes.
class NavNodePool
{
public:
    static constexpr uint16_t kNullIndex = 0xFFFF;
    static constexpr int kMaxCapacity = 65535;

    // Allocates the three arrays; false (with nothing held) when the capacity is not 1 to 65535,
    // the bucket count is not a power of two, or an array cannot be had.
    bool Construct(int capacity, int bucketCount);
    void Release();

    // Every bucket empty, no node in use; the nodes themselves are not wiped.
    void Clear();
    NavSearchNode* Find(NavPolyRef reference) const;
    // The node of the reference, created when absent; null when absent and the pool is full.
    NavSearchNode* Acquire(NavPolyRef reference);

    // (node - first node) + 1; 0 for null.
    uint32_t GetNodeIndex(const NavSearchNode* node) const;
    // Null for 0 or an index past the pool.
    NavSearchNode* GetNodeAtIndex(uint32_t index) const;

    // Turns the parent chain ending at `last` around, so that each node's parent becomes the node
    // after it, and writes the references from the chain's first node on: at most `max`, with
    // `cut` set when more were left.
    int ReverseAndWriteChain(NavSearchNode* last, NavPolyRef* out, int max, bool& cut) const;

    int GetCapacity() const { return m_Capacity; }
    int GetBucketCount() const { return m_BucketCount; }
    int GetNodeCount() const { return m_NodeCount; }

    static uint32_t HashReference(NavPolyRef reference);

private:
    NavSearchNode* FindInBucket(uint32_t bucket, NavPolyRef reference) const;

    NavSearchNode* m_Nodes = nullptr;
    uint16_t* m_Buckets = nullptr;
    uint16_t* m_Next = nullptr;
    int m_Capacity = 0;
    int m_BucketCount = 0;
    int m_NodeCount = 0;
};

// The open list: a min-heap of node pointers ordered by total cost. A node does not pass a parent
// of equal total, and the left child wins equal totals, so ties keep the older entry above.
class NavNodeQueue
{
public:
    bool Construct(int capacity);
    void Release();

    void Clear() { m_Size = 0; }
    bool IsEmpty() const { return m_Size == 0; }
    NavSearchNode* Top() const { return m_Heap[0]; }
    // The caller keeps the size within the capacity (a query's queue is as large as its pool).
    void Push(NavSearchNode* node);
    // Null when empty.
    NavSearchNode* Pop();
    // Only decreases of the node's total are supported.
    void Modify(NavSearchNode* node);

    int GetCapacity() const { return m_Capacity; }
    int GetSize() const { return m_Size; }

private:
    void BubbleUp(int index, NavSearchNode* node);
    void TrickleDown(int index, NavSearchNode* node);

    NavSearchNode** m_Heap = nullptr;
    int m_Capacity = 0;
    int m_Size = 0;
};

// The lookups and heap steps run several times per expanded neighbour, so they are inline.

inline uint32_t NavNodePool::HashReference(NavPolyRef reference)
{
    uint32_t a = reference;
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

inline NavSearchNode* NavNodePool::FindInBucket(uint32_t bucket, NavPolyRef reference) const
{
    for (uint16_t i = m_Buckets[bucket]; i != kNullIndex; i = m_Next[i])
        if (m_Nodes[i].reference == reference)
            return &m_Nodes[i];
    return nullptr;
}

inline NavSearchNode* NavNodePool::Find(NavPolyRef reference) const
{
    if (m_Buckets == nullptr)
        return nullptr;
    return FindInBucket(HashReference(reference) & static_cast<uint32_t>(m_BucketCount - 1), reference);
}

inline NavSearchNode* NavNodePool::Acquire(NavPolyRef reference)
{
    if (m_Buckets == nullptr)
        return nullptr;
    const uint32_t bucket = HashReference(reference) & static_cast<uint32_t>(m_BucketCount - 1);
    if (NavSearchNode* node = FindInBucket(bucket, reference))
        return node;
    if (m_NodeCount >= m_Capacity)
        return nullptr;
    const uint16_t index = static_cast<uint16_t>(m_NodeCount++);
    NavSearchNode& node = m_Nodes[index];
    // The position is left as it was: the searches set it before they read it.
    node.cost = 0.0f;
    node.total = 0.0f;
    node.parentAndState = 0;
    node.reference = reference;
    m_Next[index] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    return &node;
}

inline uint32_t NavNodePool::GetNodeIndex(const NavSearchNode* node) const
{
    if (node == nullptr)
        return 0;
    return static_cast<uint32_t>(node - m_Nodes) + 1;
}

inline NavSearchNode* NavNodePool::GetNodeAtIndex(uint32_t index) const
{
    if (index == 0 || index > static_cast<uint32_t>(m_Capacity))
        return nullptr;
    return &m_Nodes[index - 1];
}

inline void NavNodeQueue::Push(NavSearchNode* node)
{
    ++m_Size;
    BubbleUp(m_Size - 1, node);
}

inline NavSearchNode* NavNodeQueue::Pop()
{
    if (m_Size == 0)
        return nullptr;
    NavSearchNode* result = m_Heap[0];
    --m_Size;
    TrickleDown(0, m_Heap[m_Size]);
    return result;
}

inline void NavNodeQueue::BubbleUp(int index, NavSearchNode* node)
{
    int parent = (index - 1) / 2;
    while (index > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[index] = m_Heap[parent];
        index = parent;
        parent = (parent - 1) / 2;
    }
    m_Heap[index] = node;
}

inline void NavNodeQueue::TrickleDown(int index, NavSearchNode* node)
{
    int child = index * 2 + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child]->total > m_Heap[child + 1]->total)
            ++child;
        m_Heap[index] = m_Heap[child];
        index = child;
        child = index * 2 + 1;
    }
    BubbleUp(index, node);
}
