/*
 * Resizes a prefixed block from its true start, then rewrites the stored size.
 */
#include "Runtime/Core/LowLevelAllocator.h"

void* LowLevelAllocator::Realloc(void* block, size_t size)
{
    if (block == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kPrefixBytes)
        return nullptr;
    return FromSystem(SystemRealloc(ToSystem(block), size + kPrefixBytes), size);
}
