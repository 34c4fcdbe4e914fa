#pragma once

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A growable array of plain elements whose first kInlineCount elements live inside the array
// itself: a list that mostly stays that short costs no allocation. Longer lists move to storage
// taken under the label. The array points into itself, so it is neither copied nor moved.
//
// Growth never fails silently: the operations that may allocate return false after logging and
// leave the array as it was.
template <typename T, size_t kInlineCount, MemLabelId Label>
class InlineArray
{
    // Storage is moved with memcpy.
    static_assert(std::is_trivially_copyable_v<T>, "InlineArray holds trivially copyable types");
    static_assert(kInlineCount > 0, "an InlineArray without inline room is a dynamic_array");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    InlineArray() = default;
    ~InlineArray() { FreeStorage(); }

    InlineArray(const InlineArray&) = delete;
    InlineArray& operator=(const InlineArray&) = delete;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity; }
    // True while the elements live inside the array.
    bool is_inline() const { return m_Data == InlineData(); }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    // Makes room for n elements; keeps the contents.
    bool reserve(size_t n)
    {
        if (n <= m_Capacity)
            return true;
        VORTA_FAIL_COND_V(n > kMaxElements, false, "InlineArray cannot hold %zu elements of %zu bytes", n,
                          sizeof(T));
        const size_t bytes = n * sizeof(T);
        auto* storage = static_cast<T*>(MallocWithLabel(bytes, Label, kAlignment, __FILE__, __LINE__));
        VORTA_FAIL_COND_V(storage == nullptr, false, "InlineArray could not allocate %zu bytes (%zu elements)", bytes,
                          n);
        if (m_Size != 0)
            memcpy(static_cast<void*>(storage), m_Data, m_Size * sizeof(T));
        FreeStorage();
        m_Data = storage;
        m_Capacity = static_cast<uint32_t>(n);
        return true;
    }

    bool push_back(const T& value)
    {
        // The value may live in this array's own storage, which growth can move.
        const T copy = value;
        if (m_Size == m_Capacity && !reserve(size_t(m_Capacity) * 2))
            return false;
        m_Data[m_Size++] = copy;
        return true;
    }
    void pop_back() { --m_Size; }

    // Removes the element at position; the ones after it move up. Returns the position, which
    // now holds the element that followed.
    iterator erase(iterator position)
    {
        const size_t index = static_cast<size_t>(position - m_Data);
        if (index + 1 < m_Size)
            memmove(static_cast<void*>(m_Data + index), m_Data + index + 1, (m_Size - index - 1) * sizeof(T));
        --m_Size;
        return m_Data + index;
    }

    // New elements are copies of value.
    bool resize_initialized(size_t n, const T& value = T())
    {
        const T copy = value;
        if (n > m_Capacity && !reserve(n))
            return false;
        for (size_t i = m_Size; i < n; ++i)
            m_Data[i] = copy;
        m_Size = static_cast<uint32_t>(n);
        return true;
    }

    // Empties the array and gives back storage taken for a longer list.
    void clear()
    {
        FreeStorage();
        m_Data = InlineData();
        m_Capacity = kInlineCount;
        m_Size = 0;
    }

private:
    static constexpr size_t kMaxElements = UINT32_MAX;
    static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;

    T* InlineData() { return reinterpret_cast<T*>(m_Inline); }
    const T* InlineData() const { return reinterpret_cast<const T*>(m_Inline); }
    void FreeStorage()
    {
        if (!is_inline())
            FreeWithLabel(m_Data, Label);
    }

    T* m_Data = InlineData();
    uint32_t m_Size = 0;
    uint32_t m_Capacity = kInlineCount;
    alignas(T) unsigned char m_Inline[kInlineCount * sizeof(T)];
};
