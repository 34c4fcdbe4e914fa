#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

// The runtime's containers inside constant blocks, and how they are stored: a growable array is
// a count and a self-relative reference to elements in the block's allocator; a fixed array is
// the whole capacity in place, stored with a count of its own. Both are read into memory taken
// from the allocator the reader names with TransferAllocatorScope.
namespace kinetra
{
namespace memory
{
// The allocator that arrays and referenced records read on this thread come from; null outside
// a scope.
Allocator* GetTransferAllocator();

class TransferAllocatorScope
{
public:
    explicit TransferAllocatorScope(Allocator& allocator);
    ~TransferAllocatorScope();
    TransferAllocatorScope(const TransferAllocatorScope&) = delete;
    TransferAllocatorScope& operator=(const TransferAllocatorScope&) = delete;

private:
    Allocator* m_Previous;
};
} // namespace memory

template <typename T>
struct OffsetArray
{
    using value_type = T;

    std::uint32_t m_Size = 0;
    OffsetPtr<T> m_Data;

    std::uint32_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T* data() const { return m_Size == 0 ? nullptr : m_Data.Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + m_Size; }
    T& operator[](std::uint32_t index) const { return data()[index]; }
    void clear()
    {
        m_Size = 0;
        m_Data.Set(nullptr);
    }
};

template <typename T, std::uint32_t N>
struct StaticArray
{
    using value_type = T;
    static constexpr std::uint32_t kCapacity = N;

    T m_Items[N] = {};

    static constexpr std::uint32_t size() { return N; }
    T* data() { return m_Items; }
    T* begin() { return m_Items; }
    T* end() { return m_Items + N; }
    T& operator[](std::uint32_t index) { return m_Items[index]; }
    const T& operator[](std::uint32_t index) const { return m_Items[index]; }
};

namespace detail
{
// Which visitor runs, known at compile time: the binary reader exposes its block reader, the
// type-tree builder its array nodes.
template <class TransferFunction>
constexpr bool kIsBinaryRead = requires(TransferFunction& t) { t.GetReader().MarkFailed(); };
template <class TransferFunction>
constexpr bool kIsTypeTree =
    requires(TransferFunction& t) { t.BeginArrayTransfer("", "", nullptr, std::uint32_t{}); };

// Marks a binary read as failed (the visitors that read expose their reader).
template <class TransferFunction>
void FailRead(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetReader().MarkFailed(); })
        transfer.GetReader().MarkFailed();
}

template <class TransferFunction, typename T>
void ReadElements(TransferFunction& transfer, T* elements, std::uint32_t count)
{
    if constexpr (SerializeTraits<T>::kIsBasicType && !std::is_same_v<T, bool> &&
                  requires { transfer.ReadDirect(elements, std::size_t{}); })
    {
        if (count != 0)
            transfer.ReadDirect(elements, std::size_t{count} * sizeof(T));
    }
    else
    {
        for (std::uint32_t i = 0; i < count && !transfer.HasFailed(); ++i)
            transfer.Transfer(elements[i], "data");
    }
}

// Elements are plain records of 4-byte fields: their stored size is their size in memory.
template <class TransferFunction, typename T>
void ReadOffsetArray(TransferFunction& transfer, OffsetArray<T>& array)
{
    std::int32_t count = 0;
    transfer.TransferBasicData(count);
    if constexpr (requires { transfer.CheckCount(std::int64_t{}, std::size_t{}, ""); })
    {
        if (!transfer.CheckCount(count, sizeof(T), "muscle clip array"))
        {
            array.clear();
            return;
        }
    }
    else if (count < 0 || transfer.HasFailed())
    {
        array.clear();
        FailRead(transfer);
        return;
    }
    if (count == 0)
    {
        array.clear();
        return;
    }
    memory::Allocator* allocator = memory::GetTransferAllocator();
    T* elements = allocator == nullptr
                      ? nullptr
                      : memory::ConstructArray<T>(*allocator, static_cast<std::uint32_t>(count), alignof(T));
    if (elements == nullptr)
    {
        VORTA_ERROR("A muscle clip array of %d elements could not be allocated", count);
        array.clear();
        FailRead(transfer);
        return;
    }
    array.m_Size = static_cast<std::uint32_t>(count);
    array.m_Data.Set(elements);
    ReadElements(transfer, elements, array.m_Size);
}

template <class TransferFunction, typename T, std::uint32_t N>
void ReadStaticArray(TransferFunction& transfer, StaticArray<T, N>& array)
{
    std::int32_t count = 0;
    transfer.TransferBasicData(count);
    if (transfer.HasFailed())
        return;
    if (count < 0 || static_cast<std::uint32_t>(count) > N)
    {
        VORTA_ERROR("A fixed muscle clip array holds %d entries, more than its %u", count, N);
        FailRead(transfer);
        return;
    }
    ReadElements(transfer, array.m_Items, static_cast<std::uint32_t>(count));
}
} // namespace detail
} // namespace kinetra

template <typename T>
struct SerializeTraits<kinetra::OffsetArray<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(kinetra::OffsetArray<T>& data, TransferFunction& transfer)
    {
        if constexpr (kinetra::detail::kIsTypeTree<TransferFunction>)
        {
            std::vector<T> sample;
            transfer.TransferSTLStyleArray(sample);
        }
        else if constexpr (kinetra::detail::kIsBinaryRead<TransferFunction>)
            kinetra::detail::ReadOffsetArray(transfer, data);
        else
            transfer.TransferSTLStyleArray(data);
    }
};

template <typename T, std::uint32_t N>
struct SerializeTraits<kinetra::StaticArray<T, N>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction>
    static void Transfer(kinetra::StaticArray<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (kinetra::detail::kIsTypeTree<TransferFunction>)
        {
            std::vector<T> sample;
            transfer.TransferSTLStyleArray(sample);
        }
        else if constexpr (kinetra::detail::kIsBinaryRead<TransferFunction>)
            kinetra::detail::ReadStaticArray(transfer, data);
        else
            transfer.TransferSTLStyleArray(data);
    }
};

// A referenced record is stored in place as the child "data"; a null reference is written as a
// default record and read into a new one from the transfer allocator.
template <typename T>
struct SerializeTraits<kinetra::OffsetPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction>
    static void Transfer(kinetra::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if (kinetra::detail::kIsBinaryRead<TransferFunction> && data.IsNull())
        {
            kinetra::memory::Allocator* allocator = kinetra::memory::GetTransferAllocator();
            T* record = allocator == nullptr ? nullptr : kinetra::memory::Construct<T>(*allocator, alignof(T));
            if (record == nullptr)
            {
                VORTA_ERROR("A muscle clip record of %zu bytes could not be allocated", sizeof(T));
                kinetra::detail::FailRead(transfer);
                return;
            }
            data.Set(record);
        }
        if (data.IsNull())
        {
            T sample;
            transfer.Transfer(sample, "data");
            return;
        }
        transfer.Transfer(*data.Get(), "data");
    }
};
