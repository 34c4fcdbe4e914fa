#include "Runtime/Core/LowLevelAllocator.h"

#include "Runtime/Core/SystemHeap.h"

#include <cstdint>
#include <cstring>

namespace
{
void* FromSystem(void* system, size_t size)
{
    if (system == nullptr)
        return nullptr;
    memcpy(system, &size, sizeof(size));
    return static_cast<char*>(system) + LowLevelAllocator::kPrefixBytes;
}

void* ToSystem(const void* block)
{
    return const_cast<char*>(static_cast<const char*>(block)) - LowLevelAllocator::kPrefixBytes;
}
}

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > SIZE_MAX - kPrefixBytes)
        return nullptr;
    return FromSystem(SystemMalloc(size + kPrefixBytes), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > (SIZE_MAX - kPrefixBytes) / size)
        return nullptr;
    return FromSystem(SystemCalloc(1, count * size + kPrefixBytes), count * size);
}

void* LowLevelAllocator::Realloc(void* block, size_t size)
{
    if (block == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kPrefixBytes)
        return nullptr;
    return FromSystem(SystemRealloc(ToSystem(block), size + kPrefixBytes), size);
}

void LowLevelAllocator::Free(void* block)
{
    if (block != nullptr)
        SystemFree(ToSystem(block));
}

size_t LowLevelAllocator::GetSize(const void* block)
{
    size_t size;
    memcpy(&size, ToSystem(block), sizeof(size));
    return size;
}
