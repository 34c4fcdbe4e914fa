#pragma once

#include <cstdint>

namespace kinetra
{
// A self-relative reference to one record or to the first element of an array of records. The
// offset (target minus the address of this field, 0 for null) is all that finds the target, so a
// range of records referring only into itself reads the same wherever its bytes are copied. The
// offset is pointer-sized: records built in chained chunks refer across heap blocks that can lie
// further apart than 32 bits reach. The cached address is written on every assignment and every
// dereference, for a debugger's eyes; nothing reads it to find the target.
//
// Assigning one OffsetPtr to another makes it refer to the same target (from its own address);
// a byte copy of a whole block keeps each reference inside the copy.
template <typename T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr& other) { Set(other.IsNull() ? nullptr : other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.IsNull() ? nullptr : other.Get());
        return *this;
    }

    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : reinterpret_cast<std::intptr_t>(target) - Self();
        m_Cached = target;
    }

    bool IsNull() const { return m_Offset == 0; }

    // On a null reference this is the field's own address, which must not be used.
    T* Get() const
    {
        T* target = reinterpret_cast<T*>(Self() + m_Offset);
        m_Cached = target;
        return target;
    }

    std::intptr_t GetOffset() const { return m_Offset; }

private:
    std::intptr_t Self() const { return reinterpret_cast<std::intptr_t>(this); }

    std::intptr_t m_Offset = 0;
    mutable T* m_Cached = nullptr;
};
} // namespace kinetra
