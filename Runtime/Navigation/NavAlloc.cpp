/*
 * Routes the navigation core's memory requests to the memory manager, after a shared countdown
 * that can make them fail on purpose. Allocations and reallocations use up the same count; frees
 * do not.
 */
#include "Runtime/Navigation/NavAlloc.h"

#include "Runtime/Core/MemoryManager.h"

namespace
{
constexpr size_t kNavAlignment = 16;
int s_AllocationsBeforeFailure = -1;
bool s_FailOnce = false;

bool ShouldFail()
{
    if (s_AllocationsBeforeFailure < 0)
        return false;
    // With a count of 2, two requests bring it down to 0 and the third fails.
    if (s_AllocationsBeforeFailure == 0)
    {
        // Going back to -1 switches the countdown off, so the next request succeeds.
        if (s_FailOnce)
            s_AllocationsBeforeFailure = -1;
        return true;
    }
    --s_AllocationsBeforeFailure;
    return false;
}
} // namespace

void NavFailAllocationsAfter(int count)
{
    s_AllocationsBeforeFailure = count;
    s_FailOnce = false;
}

void NavFailOneAllocationAfter(int count)
{
    s_AllocationsBeforeFailure = count;
    s_FailOnce = true;
}

void* NavAlloc(size_t size)
{
    if (ShouldFail())
        return nullptr;
    return MallocWithLabelAndOptions(size, kNavAlignment, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
}

void* NavRealloc(void* pointer, size_t size)
{
    // Refused before the block is touched, so the caller still owns the old one.
    if (ShouldFail())
        return nullptr;
    return ReallocWithLabel(pointer, size, kNavAlignment, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory,
                            __FILE__, __LINE__);
}

void NavFree(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemNavigation);
}
