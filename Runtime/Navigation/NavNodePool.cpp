#include "Runtime/Navigation/NavNodePool.h"

#include "Runtime/Navigation/NavAlloc.h"

#include <cstring>

uint32_t NavNodePool::HashReference(NavPolyRef reference)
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

bool NavNodePool::Construct(int capacity, int bucketCount)
{
    Release();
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

void NavNodePool::Clear()
{
    if (m_Buckets != nullptr)
        memset(m_Buckets, 0xFF, sizeof(uint16_t) * static_cast<size_t>(m_BucketCount));
    m_NodeCount = 0;
}

NavSearchNode* NavNodePool::Find(NavPolyRef reference) const
{
    if (m_Buckets == nullptr)
        return nullptr;
    const uint32_t bucket = HashReference(reference) & static_cast<uint32_t>(m_BucketCount - 1);
    for (uint16_t i = m_Buckets[bucket]; i != kNullIndex; i = m_Next[i])
        if (m_Nodes[i].reference == reference)
            return &m_Nodes[i];
    return nullptr;
}

NavSearchNode* NavNodePool::Acquire(NavPolyRef reference)
{
    if (m_Buckets == nullptr)
        return nullptr;
    const uint32_t bucket = HashReference(reference) & static_cast<uint32_t>(m_BucketCount - 1);
    for (uint16_t i = m_Buckets[bucket]; i != kNullIndex; i = m_Next[i])
        if (m_Nodes[i].reference == reference)
            return &m_Nodes[i];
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

uint32_t NavNodePool::GetNodeIndex(const NavSearchNode* node) const
{
    if (node == nullptr)
        return 0;
    return static_cast<uint32_t>(node - m_Nodes) + 1;
}

NavSearchNode* NavNodePool::GetNodeAtIndex(uint32_t index) const
{
    if (index == 0 || index > static_cast<uint32_t>(m_Capacity))
        return nullptr;
    return &m_Nodes[index - 1];
}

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

void NavNodeQueue::Push(NavSearchNode* node)
{
    ++m_Size;
    BubbleUp(m_Size - 1, node);
}

NavSearchNode* NavNodeQueue::Pop()
{
    if (m_Size == 0)
        return nullptr;
    NavSearchNode* result = m_Heap[0];
    --m_Size;
    TrickleDown(0, m_Heap[m_Size]);
    return result;
}

void NavNodeQueue::Modify(NavSearchNode* node)
{
    for (int i = 0; i < m_Size; ++i)
    {
        if (m_Heap[i] == node)
        {
            BubbleUp(i, node);
            return;
        }
    }
}

void NavNodeQueue::BubbleUp(int index, NavSearchNode* node)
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

void NavNodeQueue::TrickleDown(int index, NavSearchNode* node)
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
