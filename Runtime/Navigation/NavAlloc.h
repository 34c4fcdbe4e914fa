#pragma once

#include <cstddef>

// Every block of the navigation core comes from the memory manager under the navigation label,
// aligned to 16 bytes. A failed request returns null; the caller turns it into a status.
void* NavAlloc(size_t size);
// Null with the old block untouched when the new size cannot be had.
void* NavRealloc(void* pointer, size_t size);
void NavFree(void* pointer);

// For tests of what happens when memory runs out: after `count` more successful requests every
// request fails, until called again with -1 (the default: never fail). Not for concurrent use.
void NavFailAllocationsAfter(int count);
// As above, but only that one request fails; the ones after it succeed again.
void NavFailOneAllocationAfter(int count);
