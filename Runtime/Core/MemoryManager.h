#pragma once

#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>

// Options bit 0: the request may fail; a failure returns null without a report.
constexpr int kAllocateOptionReturnNullIfOutOfMemory = 1;

// Blocks come back aligned to at least 16 bytes. Whoever allocates frees, under any label:
// a block freed under another label still reaches the allocator that owns it.
void* MallocWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line);
void* MallocWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options,
                                const char* file, int line);
void* ReallocWithLabel(void* pointer, size_t size, size_t alignment, MemLabelId label, int options,
                       const char* file, int line);
void FreeWithLabel(void* pointer, MemLabelId label);

// Placeholder surface of the process-wide memory manager; the labelled allocators replace it.
class MemoryManager
{
public:
    // Gives the calling thread its temporary stack allocator (0 picks the default size).
    void SetupThreadTempAllocator(size_t size);
    void SetupThreadTempAllocatorDefault() { SetupThreadTempAllocator(0); }
    void ReleaseThreadTempAllocator();
    void ReleaseThreadTempAllocatorCurrent() { ReleaseThreadTempAllocator(); }
    void RunFrameMaintenance(bool cleanup);
};

MemoryManager& GetMemoryManager();

#define VORTA_MALLOC(label, size) MallocWithLabel(size, label, 16, __FILE__, __LINE__)
#define VORTA_MALLOC_ALIGNED(label, size, alignment) \
    MallocWithLabel(size, label, alignment, __FILE__, __LINE__)
#define VORTA_REALLOC(label, pointer, size) \
    ReallocWithLabel(pointer, size, 16, label, 0, __FILE__, __LINE__)
#define VORTA_FREE(label, pointer) FreeWithLabel(pointer, label)
