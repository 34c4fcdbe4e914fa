#pragma once

#include <cstddef>

// Where the engine's heaps take their system blocks from. Every block taken here goes back here:
// the C library's free must never see one, nor these functions a block of the C library's.
//
// The player takes them from mimalloc, whose per-thread free lists serve the many same-sized
// blocks a level load makes (an object's name, its components) without walking bins that the
// previous level's frees left behind; the process's own malloc (Mono, the GL driver, the
// physics libraries) stays the C library's. Sanitizer builds use the C library's, so that the
// checker sees every engine block.
void* SystemMalloc(size_t size);
void* SystemCalloc(size_t count, size_t size);
void* SystemRealloc(void* block, size_t size);
void SystemFree(void* block);
// The name of the allocator behind the functions above, for logs and tests.
const char* SystemHeapName();
