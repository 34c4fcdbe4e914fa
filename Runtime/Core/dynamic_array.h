#pragma once

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The engine's growable array of plain elements. It can wrap memory it does not own (a stack
// buffer, a file image) and works in place on it until it must grow; the first growth copies the
// contents into storage of its own. Every allocation, reallocation and free uses the array's label.
//
// Growth never fails silently: the operations that may allocate return false (or null) after
// logging, and leave the array as it was.
template <typename T>
class dynamic_array
{
    // Storage is moved with realloc and copied with memcpy.
    static_assert(std::is_trivially_copyable_v<T>, "dynamic_array holds trivially copyable types");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    explicit dynamic_array(MemLabelId label = kMemDynamicArray) : m_Label(label) {}
    ~dynamic_array() { clear(); }

    dynamic_array(const dynamic_array&) = delete;
    dynamic_array& operator=(const dynamic_array&) = delete;

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size),
          m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            swap(other);
        }
        return *this;
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    // False while the array wraps memory it was given.
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemLabelId label() const { return m_Label; }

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

    // Makes room for n elements; keeps the contents. Wrapped memory is copied into owned storage.
    bool reserve(size_t n)
    {
        if (n <= capacity())
            return true;
        VORTA_FAIL_COND_V(n > kMaxElements, false,
                          "dynamic_array cannot hold %zu elements of %zu bytes", n, sizeof(T));
        const size_t bytes = n * sizeof(T);
        T* storage;
        if (owns_data() && m_Data != nullptr)
        {
            storage = static_cast<T*>(
                ReallocWithLabel(m_Data, bytes, kAlignment, m_Label, 0, __FILE__, __LINE__));
        }
        else
        {
            storage =
                static_cast<T*>(MallocWithLabel(bytes, m_Label, kAlignment, __FILE__, __LINE__));
            if (storage != nullptr && m_Size != 0)
                memcpy(storage, m_Data, m_Size * sizeof(T));
        }
        VORTA_FAIL_COND_V(storage == nullptr, false,
                          "dynamic_array could not allocate %zu bytes (%zu elements)", bytes, n);
        m_Data = storage;
        m_Capacity = n;
        return true;
    }

    // Grows by one element and returns it for the caller to fill, or null when growth failed.
    T* push_back()
    {
        if (m_Size == capacity() && !reserve(capacity() == 0 ? 1 : capacity() * 2))
            return nullptr;
        return &m_Data[m_Size++];
    }
    bool push_back(const T& value)
    {
        // The value may live in this array's own storage, which growth can move.
        const T copy = value;
        T* element = push_back();
        if (element == nullptr)
            return false;
        *element = copy;
        return true;
    }
    void pop_back() { --m_Size; }

    // New elements are left as they are in memory.
    bool resize_uninitialized(size_t n)
    {
        if (n > capacity() && !reserve(n))
            return false;
        m_Size = n;
        return true;
    }
    bool resize_initialized(size_t n, const T& value = T())
    {
        const T copy = value;
        const size_t oldSize = m_Size;
        if (!resize_uninitialized(n))
            return false;
        for (size_t i = oldSize; i < n; ++i)
            m_Data[i] = copy;
        return true;
    }

    // For a count read from outside input: refuses, with a message, a count whose elements could
    // not come from the bytesAvailable still to be read, before anything is allocated.
    bool resize_for_input(size_t count, size_t bytesAvailable)
    {
        VORTA_FAIL_COND_V(count > bytesAvailable / sizeof(T), false,
                          "element count %zu needs %zu-byte elements but only %zu bytes remain",
                          count, sizeof(T), bytesAvailable);
        return resize_uninitialized(count);
    }

    bool assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        // A range inside this array never needs growth, so it is still in place for the move.
        if (!reserve(count))
            return false;
        if (count != 0)
            memmove(m_Data, first, count * sizeof(T));
        m_Size = count;
        return true;
    }

    // Works in place on [first, last) without copying; the caller keeps ownership of that memory
    // and keeps it alive while the array uses it. Owned storage is freed first.
    void assign_external(T* first, T* last)
    {
        clear();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    // Empties the array and frees its storage (never wrapped memory).
    void clear()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr size_t kMaxElements = (kNotOwnedBit - 1) / sizeof(T);
    static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;

    T* m_Data = nullptr;
    MemLabelId m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0; // top bit: the storage is not owned
};
