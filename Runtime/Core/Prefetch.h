#pragma once

#include <cstddef>
#include <cstdint>

// Starts bringing the cache lines of [address - before, address + after) into the cache, for
// reads soon after. Loops over many objects scattered in the heap ask this some entries ahead,
// so that the memory loads of the next objects overlap with the work on this one. Changes
// nothing and never faults, whatever the address.
inline void PrefetchAround(const void* address, size_t before, size_t after)
{
    constexpr size_t kLine = 64;
    // Stepping from the start of the line the range begins in, so that a range that does not
    // begin on a line also gets the line it ends in.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(address) - before) & ~uintptr_t{kLine - 1};
    const uintptr_t end = reinterpret_cast<uintptr_t>(address) + after;
    for (uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
