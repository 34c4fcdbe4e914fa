#pragma once

#include "Runtime/Core/SystemHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// System blocks with a 16-byte prefix whose first word holds the block's size. Every failure of
// the system call, and every size that cannot be represented, gives null. The calls are inline:
// each allocator block and presence-table node passes here, and the layer only adds a word.
class LowLevelAllocator
{
public:
    static constexpr size_t kPrefixBytes = 16;

    static void* Malloc(size_t size)
    {
        if (size > SIZE_MAX - kPrefixBytes)
            return nullptr;
        return FromSystem(SystemMalloc(size + kPrefixBytes), size);
    }
    static void* Calloc(size_t count, size_t size)
    {
        if (size != 0 && count > (SIZE_MAX - kPrefixBytes) / size)
            return nullptr;
        return FromSystem(SystemCalloc(1, count * size + kPrefixBytes), count * size);
    }
    // Null when the block cannot be resized; the block is then still valid.
    static void* Realloc(void* block, size_t size);
    static void Free(void* block)
    {
        if (block != nullptr)
            SystemFree(ToSystem(block));
    }
    static size_t GetSize(const void* block)
    {
        size_t size;
        memcpy(&size, ToSystem(block), sizeof(size));
        return size;
    }

private:
    static void* FromSystem(void* system, size_t size)
    {
        if (system == nullptr)
            return nullptr;
        memcpy(system, &size, sizeof(size));
        return static_cast<char*>(system) + kPrefixBytes;
    }
    static void* ToSystem(const void* block)
    {
        return const_cast<char*>(static_cast<const char*>(block)) - kPrefixBytes;
    }
};
