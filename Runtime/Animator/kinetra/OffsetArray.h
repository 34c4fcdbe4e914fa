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
template <class TransferFunction>
constexpr bool kIsBinaryWrite = requires(TransferFunction& t) { t.GetWriter(); };

// Marks a binary read as failed (the visitors that read expose their reader).
template <class TransferFunction>
void FailRead(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetReader().MarkFailed(); })
        transfer.GetReader().MarkFailed();
}

// Adds up the fewest bytes a default record takes in a stream: its fixed fields, every array and
// string as its count alone and every referenced record in place. A stored count of such records
// is checked against this before memory is taken for them.
class StoredSizeCounter
{
public:
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool IsTypeTreeTransfer() const { return false; }
    bool IsCopyThroughMemory() const { return false; }
    bool HasFailed() const { return false; }
    std::uint32_t GetFlags() const { return 0; }
    void SetVersion(int) {}
    void AddMetaFlag(std::uint32_t) {}
    void Align() {}

    template <class T>
    void Transfer(T& data, const char*, std::uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T>
    void TransferBasicData(T&)
    {
        m_Bytes += sizeof(T);
    }
    template <class Container>
    void TransferSTLStyleArray(Container&, std::uint32_t = 0)
    {
        m_Bytes += 4;
    }
    template <class Reference>
    void TransferPPtr(Reference&)
    {
        m_Bytes += 8;
    }

    std::size_t GetBytes() const { return m_Bytes; }

private:
    std::size_t m_Bytes = 0;
};

template <typename T>
std::size_t MinimumStoredBytes()
{
    if constexpr (SerializeTraits<T>::kIsBasicType)
        return sizeof(T);
    else
    {
        static const std::size_t bytes = [] {
            T sample{};
            StoredSizeCounter counter;
            SerializeTraits<T>::Transfer(sample, counter);
            return counter.GetBytes() == 0 ? std::size_t{1} : counter.GetBytes();
        }();
        return bytes;
    }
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

// A stored count that the rest of the stream cannot hold is refused before anything is allocated.
template <class TransferFunction, typename T>
bool CheckStoredCount(TransferFunction& transfer, std::int32_t count, const char* what)
{
    if constexpr (requires { transfer.CheckCount(std::int64_t{}, std::size_t{}, ""); })
        return transfer.CheckCount(count, MinimumStoredBytes<T>(), what);
    else
    {
        if (count >= 0 && !transfer.HasFailed())
            return true;
        FailRead(transfer);
        return false;
    }
}

// Reads a counted array into fresh elements from the transfer allocator: bools at alignment 1,
// four-float elements and records holding them at 16, all others at least 4 (a record holding
// references at the reference's own alignment). Records start with their defaults (a reference
// element null, so the record it names is created as it is read); plain numbers are read over.
template <class TransferFunction, typename T>
void ReadCountedArray(TransferFunction& transfer, std::uint32_t& size, OffsetPtr<T>& data)
{
    std::int32_t count = 0;
    transfer.TransferBasicData(count);
    size = 0;
    data.Set(nullptr);
    if (!CheckStoredCount<TransferFunction, T>(transfer, count, "constant block array") || count == 0)
        return;
    constexpr std::uint32_t kAlignment = std::is_same_v<T, bool> ? 1u : (alignof(T) < 4 ? 4u : alignof(T));
    memory::Allocator* allocator = memory::GetTransferAllocator();
    T* elements = allocator == nullptr
                      ? nullptr
                      : memory::ConstructArray<T>(*allocator, static_cast<std::uint32_t>(count), kAlignment);
    if (elements == nullptr)
    {
        VORTA_ERROR("A constant block array of %d elements of %zu bytes could not be allocated", count, sizeof(T));
        FailRead(transfer);
        return;
    }
    size = static_cast<std::uint32_t>(count);
    data.Set(elements);
    ReadElements(transfer, elements, size);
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

// A fixed table read from a stream that may hold more entries than it has room for: the first N
// are kept and the surplus is read past, so the fields after the table stay in step.
template <class TransferFunction, typename T, std::uint32_t N>
void ReadFixedTable(TransferFunction& transfer, T* items)
{
    std::int32_t count = 0;
    transfer.TransferBasicData(count);
    if (!CheckStoredCount<TransferFunction, T>(transfer, count, "fixed table"))
        return;
    const std::uint32_t stored = static_cast<std::uint32_t>(count);
    const std::uint32_t kept = stored < N ? stored : N;
    ReadElements(transfer, items, kept);
    for (std::uint32_t i = kept; i < stored && !transfer.HasFailed(); ++i)
    {
        T surplus{};
        transfer.Transfer(surplus, "data");
    }
}
} // namespace detail

// A counted array held as two fields of its record (a count and a reference to the first element),
// seen as one container so that it is stored as a "vector" like any other array.
template <typename T>
struct CountedArrayRef
{
    using value_type = T;

    std::uint32_t& m_Size;
    OffsetPtr<T>& m_Data;

    std::uint32_t size() const { return m_Size; }
    T* data() const { return m_Size == 0 ? nullptr : m_Data.Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + m_Size; }
};

// A fixed table of N entries stored as a "staticvector": its capacity as the count, then every entry.
template <typename T, std::uint32_t N>
struct FixedTableRef
{
    using value_type = T;

    T* m_Items;

    static constexpr std::uint32_t size() { return N; }
    T* data() const { return m_Items; }
    T* begin() const { return m_Items; }
    T* end() const { return m_Items + N; }
};

// Visits `count` and `data` as the array field `name`.
template <class TransferFunction, typename T>
void TransferCountedArray(TransferFunction& transfer, std::uint32_t& count, OffsetPtr<T>& data, const char* name)
{
    CountedArrayRef<T> array{count, data};
    transfer.Transfer(array, name);
}

template <class TransferFunction, typename T, std::uint32_t N>
void TransferFixedTable(TransferFunction& transfer, T (&items)[N], const char* name)
{
    FixedTableRef<T, N> table{items};
    transfer.Transfer(table, name);
}
} // namespace kinetra

// Arrays of bools are followed by alignment to 4 bytes, in the stream and in the type tree.
template <typename T>
struct SerializeTraits<kinetra::CountedArrayRef<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(kinetra::CountedArrayRef<T>& data, TransferFunction& transfer)
    {
        if constexpr (kinetra::detail::kIsBinaryRead<TransferFunction>)
            kinetra::detail::ReadCountedArray(transfer, data.m_Size, data.m_Data);
        else
            transfer.TransferSTLStyleArray(data);
        if constexpr (std::is_same_v<T, bool>)
            transfer.Align();
    }
};

template <typename T>
struct SerializeTraits<kinetra::OffsetArray<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(kinetra::OffsetArray<T>& data, TransferFunction& transfer)
    {
        kinetra::CountedArrayRef<T> array{data.m_Size, data.m_Data};
        SerializeTraits<kinetra::CountedArrayRef<T>>::Transfer(array, transfer);
    }
};

template <typename T, std::uint32_t N>
struct SerializeTraits<kinetra::FixedTableRef<T, N>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction>
    static void Transfer(kinetra::FixedTableRef<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (kinetra::detail::kIsBinaryRead<TransferFunction>)
            kinetra::detail::ReadFixedTable<TransferFunction, T, N>(transfer, data.m_Items);
        else
            transfer.TransferSTLStyleArray(data);
        if constexpr (std::is_same_v<T, bool>)
            transfer.Align();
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

// A referenced record is stored in place as the child "data". A null reference is read into a new
// default record from the transfer allocator; written, it becomes one too when an allocator is in
// scope (the record stays, so the constant keeps the shape it was stored with), and is otherwise
// written as a default record.
template <typename T>
struct SerializeTraits<kinetra::OffsetPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction>
    static void Transfer(kinetra::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        constexpr bool kReads = kinetra::detail::kIsBinaryRead<TransferFunction>;
        constexpr bool kCreates = kReads || kinetra::detail::kIsBinaryWrite<TransferFunction>;
        if (kCreates && data.IsNull())
        {
            kinetra::memory::Allocator* allocator = kinetra::memory::GetTransferAllocator();
            T* record = allocator == nullptr ? nullptr : kinetra::memory::Construct<T>(*allocator, alignof(T));
            if (record != nullptr)
                data.Set(record);
            else if (kReads)
            {
                VORTA_ERROR("A constant block record of %zu bytes could not be allocated", sizeof(T));
                kinetra::detail::FailRead(transfer);
                return;
            }
        }
        if (data.IsNull())
        {
            T sample{};
            transfer.Transfer(sample, "data");
            return;
        }
        transfer.Transfer(*data.Get(), "data");
    }
};
