#include "Runtime/Core/MemoryManager.h"

#include <cstdlib>
#include <cstring>

// Placeholder forwarding to the C library until the labelled allocators exist.
void* MallocWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line)
{
    return MallocWithLabelAndOptions(size, alignment, label, 0, file, line);
}

void* MallocWithLabelAndOptions(size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    alignment = ((alignment - 1) | 15) + 1;
    void* result = nullptr;
    if (posix_memalign(&result, alignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    return result;
}

void* ReallocWithLabel(void* pointer, size_t size, size_t, MemLabelId, int, const char*, int)
{
    return realloc(pointer, size);
}

void FreeWithLabel(void* pointer, MemLabelId) { free(pointer); }

void MemoryManager::SetupThreadTempAllocator(size_t) {}
void MemoryManager::ReleaseThreadTempAllocator() {}
void MemoryManager::RunFrameMaintenance(bool) {}

MemoryManager& GetMemoryManager()
{
    static MemoryManager s_Manager;
    return s_Manager;
}
