#pragma once

#include <cstddef>

// System blocks with a 16-byte prefix whose first word holds the block's size. Every failure of
// the system call, and every size that cannot be represented, gives null.
class LowLevelAllocator
{
public:
    static constexpr size_t kPrefixBytes = 16;

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    // Null when the block cannot be resized; the block is then still valid.
    static void* Realloc(void* block, size_t size);
    static void Free(void* block);
    static size_t GetSize(const void* block);
};
