#include "Runtime/Navigation/NavAlloc.h"

#include "Runtime/Core/MemoryManager.h"

namespace
{
constexpr size_t kNavAlignment = 16;
}

void* NavAlloc(size_t size)
{
    return MallocWithLabelAndOptions(size, kNavAlignment, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
}

void* NavRealloc(void* pointer, size_t size)
{
    return ReallocWithLabel(pointer, size, kNavAlignment, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory,
                            __FILE__, __LINE__);
}

void NavFree(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemNavigation);
}
