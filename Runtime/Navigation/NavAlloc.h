#pragma once

#include <cstddef>

// Every block of the navigation core comes from the memory manager under the navigation label,
// aligned to 16 bytes. A failed request returns null; the caller turns it into a status.
void* NavAlloc(size_t size);
// Null with the old block untouched when the new size cannot be had.
void* NavRealloc(void* pointer, size_t size);
void NavFree(void* pointer);
