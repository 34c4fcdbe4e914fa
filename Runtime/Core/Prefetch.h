#pragma once

#include <cstddef>

// Starts bringing the cache lines of [address - before, address + after) into the cache, for
// reads soon after. Loops over many objects scattered in the heap ask this some entries ahead,
// so that the memory loads of the next objects overlap with the work on this one. Changes
// nothing and never faults, whatever the address.
inline void PrefetchAround(const void* address, size_t before, size_t after)
{
    constexpr size_t kLine = 64;
    const char* first = static_cast<const char*>(address) - before;
    const char* end = static_cast<const char*>(address) + after;
    for (const char* line = first; line < end; line += kLine)
        __builtin_prefetch(line);
}
