#pragma once

#include <cstddef>
#include <cstdint>

// For a function or lambda that only asks for cache lines. The compiler sees such a function as
// having no effect (a prefetch changes no memory) and drops every call to it that it has not
// inlined by then, so that the lines are never asked for; forced inline, its prefetches land in
// the caller's loop and stay.
#define VORTA_PREFETCH_INLINE [[gnu::always_inline]] inline

// Starts bringing the cache lines of [address - before, address + after) into the cache, for
// reads soon after. Loops over many objects scattered in the heap ask this some entries ahead,
// so that the memory loads of the next objects overlap with the work on this one. Changes
// nothing and never faults, whatever the address.
template <int kForWrite = 0>
VORTA_PREFETCH_INLINE void PrefetchAround(const void* address, size_t before, size_t after)
{
    constexpr size_t kLine = 64;
    // Stepping from the start of the line the range begins in, so that a range that does not
    // begin on a line also gets the line it ends in.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(address) - before) & ~uintptr_t{kLine - 1};
    const uintptr_t end = reinterpret_cast<uintptr_t>(address) + after;
    for (uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), kForWrite);
}

// PrefetchAround for memory about to be written (a block about to be handed out): the lines come
// in ready to take stores.
VORTA_PREFETCH_INLINE void PrefetchAroundForWrite(const void* address, size_t before, size_t after)
{
    PrefetchAround<1>(address, before, after);
}

// PrefetchAround for a range whose size is known when compiling: the line count is fixed at the
// range's worst case over every alignment, so that the loop unrolls (for loops that ask it of
// every entry).
template <size_t kBefore, size_t kAfter>
VORTA_PREFETCH_INLINE void PrefetchAroundFixed(const void* address)
{
    constexpr uintptr_t kLine = 64;
    constexpr uintptr_t kLines = (kBefore + kAfter + kLine - 1) / kLine + 1;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(address) - kBefore) & ~(kLine - 1);
    for (uintptr_t k = 0; k < kLines; ++k)
        __builtin_prefetch(reinterpret_cast<const void*>(first + k * kLine));
}
