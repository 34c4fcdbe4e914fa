/*
 * Chains free indices through an array; the chain ends at the array's size, where Allocate grows
 * it.
 */
#include "Runtime/Core/IndexFreeList.h"

#include "Runtime/Core/LogAssert.h"

IndexFreeList::IndexFreeList() : m_Next(kMemDynamicArray), m_Head(1) { m_Next.push_back(2); }

uint32_t IndexFreeList::Allocate()
{
    // Clear also drops entry 0, the placeholder.
    if (m_Next.empty() && !m_Next.push_back(2))
        return 0;
    if (m_Head == m_Next.size() && !m_Next.push_back(m_Head + 1))
        return 0;
    const uint32_t index = m_Head;
    m_Head = m_Next[index];
    return index;
}

void IndexFreeList::Free(uint32_t index)
{
    VORTA_FAIL_COND(index == 0 || index >= m_Next.size(),
                    "index %u was never handed out by this free list", index);
    // With 1 to 3 allocated, Free(2) stores 4 here; Allocate then returns 2, then 4.
    m_Next[index] = m_Head;
    m_Head = index;
}

void IndexFreeList::Clear()
{
    m_Next.clear();
    m_Head = 1;
}
