#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The word in front of every block of the default, NewDelete and pool allocators:
// (requested size << 1) | 1 when padding was inserted before the header. With padding, the word
// before the header holds the number of padding bytes, so the system block starts at
// block - kHeaderBytes - padding.
struct AllocationHeader
{
    static constexpr size_t kHeaderBytes = sizeof(size_t);
    // The padding word must fit in any padding, so alignments below a word are raised to one.
    static constexpr size_t kMinimumAlignment = sizeof(size_t);

    // A power of two, at least kMinimumAlignment.
    static size_t NormalizeAlignment(size_t alignment)
    {
        if (alignment <= kMinimumAlignment)
            return kMinimumAlignment;
        if ((alignment & (alignment - 1)) == 0)
            return alignment;
        return size_t(1) << (64 - __builtin_clzll(alignment));
    }

    // Bytes to ask the layer below for; false when the sum cannot be represented.
    static bool RequestBytes(size_t size, size_t alignment, size_t& request)
    {
        const size_t overhead = alignment + kHeaderBytes - 1;
        if (size > SIZE_MAX / 2 - overhead)
            return false;
        request = size + overhead;
        return true;
    }

    static size_t PaddingFor(const void* system, size_t alignment)
    {
        return (0 - reinterpret_cast<uintptr_t>(system) - kHeaderBytes) & (alignment - 1);
    }

    // Writes the header into a system block of RequestBytes(size, alignment) and returns the
    // aligned block that follows it.
    static void* Place(void* system, size_t size, size_t alignment)
    {
        const size_t padding = PaddingFor(system, alignment);
        char* header = static_cast<char*>(system) + padding;
        Write(header, padding, size);
        return header + kHeaderBytes;
    }

    // Rewrites the header of a block whose padding is known.
    static void Write(char* header, size_t padding, size_t size)
    {
        const size_t word = (size << 1) | (padding != 0 ? 1 : 0);
        memcpy(header, &word, sizeof(word));
        if (padding != 0)
            memcpy(header - sizeof(size_t), &padding, sizeof(padding));
    }

    static size_t Word(const void* block)
    {
        size_t word;
        memcpy(&word, static_cast<const char*>(block) - kHeaderBytes, sizeof(word));
        return word;
    }

    static size_t Size(const void* block) { return Word(block) >> 1; }

    static size_t Padding(const void* block)
    {
        if ((Word(block) & 1) == 0)
            return 0;
        size_t padding;
        memcpy(&padding, static_cast<const char*>(block) - kHeaderBytes - sizeof(size_t),
               sizeof(padding));
        return padding;
    }

    static char* SystemBlock(const void* block)
    {
        return const_cast<char*>(static_cast<const char*>(block)) - kHeaderBytes - Padding(block);
    }

    // Resizes the system block behind `block` through `resizeSystem(system, bytes)`, which acts
    // as realloc does, and moves the data to the padding the new address needs. `alignment` is
    // normalised and `request` comes from RequestBytes. Returns the new block, or null when the
    // resize failed (the old block is then untouched).
    template <typename ResizeSystem>
    static void* Resize(void* block, size_t size, size_t alignment, size_t request,
                        ResizeSystem resizeSystem)
    {
        const size_t oldSize = Size(block);
        const size_t oldPadding = Padding(block);
        // The data still sits behind the old padding after the system resize, so the new
        // system block must reach that far too.
        request = std::max(request, oldPadding + kHeaderBytes + size);
        char* system = static_cast<char*>(resizeSystem(SystemBlock(block), request));
        if (system == nullptr)
            return nullptr;
        const size_t padding = PaddingFor(system, alignment);
        char* header = system + padding;
        if (padding != oldPadding)
            memmove(header + kHeaderBytes, system + oldPadding + kHeaderBytes,
                    std::min(oldSize, size));
        Write(header, padding, size);
        return header + kHeaderBytes;
    }
};
