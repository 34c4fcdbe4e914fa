#pragma once

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstddef>
#include <new>

// Standard-library allocator for node containers (maps, sets, lists): single nodes come from
// the pool, anything else (or a node larger than the pool's blocks) from the memory manager
// under the pool's fallback label. The pool has no lock of its own: the container's owner
// guards both.
template <typename T>
class FixedBlockPoolAllocator
{
public:
    using value_type = T;
    template <typename U>
    struct rebind
    {
        using other = FixedBlockPoolAllocator<U>;
    };

    FixedBlockPoolAllocator(FixedBlockPool& pool, MemLabelId fallbackLabel) noexcept
        : m_Pool(&pool), m_FallbackLabel(fallbackLabel)
    {
    }
    template <typename U>
    FixedBlockPoolAllocator(const FixedBlockPoolAllocator<U>& other) noexcept
        : m_Pool(other.m_Pool), m_FallbackLabel(other.m_FallbackLabel)
    {
    }

    T* allocate(size_t count)
    {
        void* block = FromPool(count) ? m_Pool->Allocate(sizeof(T))
                                      : (count > static_cast<size_t>(-1) / sizeof(T)
                                             ? nullptr
                                             : MallocWithLabel(count * sizeof(T), m_FallbackLabel,
                                                               alignof(T) > 16 ? alignof(T) : 16, __FILE__, __LINE__));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (FromPool(count))
            m_Pool->Deallocate(pointer);
        else
            FreeWithLabel(pointer, m_FallbackLabel);
    }

    template <typename U>
    bool operator==(const FixedBlockPoolAllocator<U>& other) const noexcept
    {
        return m_Pool == other.m_Pool;
    }

private:
    template <typename>
    friend class FixedBlockPoolAllocator;

    bool FromPool(size_t count) const
    {
        return count == 1 && sizeof(T) <= m_Pool->GetBlockSize() && alignof(T) <= 16;
    }

    FixedBlockPool* m_Pool;
    MemLabelId m_FallbackLabel;
};
