#pragma once

#include "Runtime/Core/dynamic_array.h"

#include <cstdint>

// Hands out small integer identifiers from 1 upward, reusing freed ones first (last freed first).
// Index 0 is never handed out, so it can mean "none". No lock.
class IndexFreeList
{
public:
    IndexFreeList();

    // The next free index, or 0 (logged) when the list could not grow.
    uint32_t Allocate();
    // The index must have come from Allocate and not have been freed since.
    void Free(uint32_t index);
    // Releases the storage; the next Allocate starts again from 1.
    void Clear();

private:
    // Entry i holds the free index that follows i in the free chain.
    dynamic_array<uint32_t> m_Next;
    uint32_t m_Head;
};
