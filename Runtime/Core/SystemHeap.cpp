// VORTA_OWN_UNIT: compiled with the heap's own definition, which no other source needs
#include "Runtime/Core/SystemHeap.h"

#if VORTA_MIMALLOC_HEAP
#include <mimalloc.h>
#else
#include <cstdlib>
#endif

#if VORTA_MIMALLOC_HEAP
// Blocks from this heap must be resized and released through the functions here, not by calling
// the C library directly.
void* SystemMalloc(size_t size)
{
    return mi_malloc(size);
}

void* SystemCalloc(size_t count, size_t size)
{
    return mi_calloc(count, size);
}

// On failure the result is null and the old block stays allocated, so a caller must not overwrite
// its only pointer before checking.
void* SystemRealloc(void* block, size_t size)
{
    return mi_realloc(block, size);
}

void SystemFree(void* block)
{
    mi_free(block);
}

const char* SystemHeapName()
{
    return "mimalloc";
}
#else
void* SystemMalloc(size_t size)
{
    return malloc(size);
}

void* SystemCalloc(size_t count, size_t size)
{
    return calloc(count, size);
}

void* SystemRealloc(void* block, size_t size)
{
    return realloc(block, size);
}

void SystemFree(void* block)
{
    free(block);
}

const char* SystemHeapName()
{
    return "libc";
}
#endif
