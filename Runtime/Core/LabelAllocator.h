/*
 * Lets standard containers draw storage from MallocWithLabel and FreeWithLabel, with the label
 * fixed in the type instead of held as state.
 */
#pragma once

#include "Runtime/Core/MemoryManager.h"

#include <cstddef>
#include <new>

// Standard-library allocator that takes its storage from one memory label, 16-byte aligned.
template <typename T, MemLabelId Label>
struct LabelAllocator
{
    using value_type = T;
    // Spelled out because the default rebind only handles allocators whose other template
    // parameters are types, and Label is a value.
    template <typename U>
    struct rebind
    {
        using other = LabelAllocator<U, Label>;
    };

    LabelAllocator() noexcept = default;
    template <typename U>
    LabelAllocator(const LabelAllocator<U, Label>&) noexcept {}

    T* allocate(size_t count)
    {
        // Keeps the product from wrapping: with 8-byte elements and a 64-bit size_t, a count of
        // 2^61 would ask for 0 bytes.
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = MallocWithLabel(count * sizeof(T), Label, alignof(T) > 16 ? alignof(T) : 16,
                                      __FILE__, __LINE__);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t) noexcept { FreeWithLabel(pointer, Label); }

    template <typename U>
    bool operator==(const LabelAllocator<U, Label>&) const noexcept
    {
        // Equality lets containers hand buffers over on move or swap.
        return true;
    }
};
