#pragma once

#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Loading/CachedBlockReader.h"

#include <cstdint>
#include <type_traits>

// The fewest bytes one stored value of T can take, for bounding element counts.
template <class T>
struct MinimumStoredSize
{
    static constexpr size_t kValue = SerializeTraits<T>::kIsBasicType ? sizeof(T) : 1;
};
template <class Traits, class Allocator>
struct MinimumStoredSize<std::basic_string<char, Traits, Allocator>>
{
    static constexpr size_t kValue = 4;
};
template <class T, class Allocator>
struct MinimumStoredSize<std::vector<T, Allocator>>
{
    static constexpr size_t kValue = 4;
};
template <class T>
struct MinimumStoredSize<dynamic_array<T>>
{
    static constexpr size_t kValue = 4;
};
template <class T>
struct MinimumStoredSize<PPtr<T>>
{
    static constexpr size_t kValue = 8;
};
template <class T>
struct MinimumStoredSize<LazyPPtr<T>>
{
    static constexpr size_t kValue = 8;
};

// Math value records whose stored form is their memory: their floats in declaration order, 4
// bytes each, nothing between them.
template <class T>
inline constexpr bool kStoredAsItsFloats = false;
template <>
inline constexpr bool kStoredAsItsFloats<Vector2f> = sizeof(Vector2f) == 2 * sizeof(float);
template <>
inline constexpr bool kStoredAsItsFloats<Vector3f> = sizeof(Vector3f) == 3 * sizeof(float);
template <>
inline constexpr bool kStoredAsItsFloats<Vector4f> = sizeof(Vector4f) == 4 * sizeof(float);
template <>
inline constexpr bool kStoredAsItsFloats<Quaternionf> = sizeof(Quaternionf) == 4 * sizeof(float);

// Registers the core classes' transfer functions (game objects, components, transforms,
// behaviours, named objects, game managers, the tag manager). Idempotent and thread-safe; every
// visitor's constructor runs it.
void EnsureCoreClassTransfersRegistered();

// Reads an object's fields back in the forms BinaryWriteTransfer writes, through its embedded
// reader, which the caller opens over the object's window (GetReader().Open(source, start, size))
// and ends afterwards. Every count and length read is checked against the bytes left in the
// window before anything is allocated: a count that cannot fit is reported, fails the reader and
// leaves the container empty. Once the reader has failed, HasFailed() is true and the object's
// fields must not be trusted.
class BinaryReadTransfer
{
public:
    // Made for every object read: inline, like its reader's construction.
    explicit BinaryReadTransfer(uint32_t flags = kNoTransferFlags) : m_Flags(flags)
    {
        EnsureCoreClassTransfersRegistered();
    }

    CachedBlockReader& GetReader() { return m_Reader; }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool IsTypeTreeTransfer() const { return false; }
    bool IsCopyThroughMemory() const { return (m_Flags & kCopyThroughMemory) != 0; }
    bool IsReadingFileForm() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    bool HasFailed() const { return m_Reader.HasFailed(); }
    // The path of the file's streamed companion ("resS"), or null when it has none.
    const std::string* GetStreamedResourcePath() const
    {
        const ResourceImage* image = m_Reader.GetResourceImage(kResourceImageResS);
        return image != nullptr && !image->GetPath().empty() ? &image->GetPath() : nullptr;
    }
    // Bytes between the cursor and the end of the object's window.
    size_t GetBytesLeft() const
    {
        const size_t position = m_Reader.GetPosition();
        const size_t end = m_Reader.GetWindowEnd();
        return position < end ? end - position : 0;
    }

    void SetVersion(int) {}
    void AddMetaFlag(uint32_t) {}

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        // A record of floats that lies in the current block is one copy instead of a bounds
        // test per float; elsewhere it is read float by float, each as any other field.
        if constexpr (kStoredAsItsFloats<T>)
        {
            if (!m_Reader.ReadIfInBlock(&data, sizeof(T)))
                SerializeTraits<T>::Transfer(data, *this);
        }
        else
            SerializeTraits<T>::Transfer(data, *this);
        if ((metaFlags & kAlignBytesMetaFlag) != 0)
            Align();
    }

    // Skips to the next multiple of 4 of the source position.
    [[gnu::always_inline]] void Align() { m_Reader.Align4(); }
    void ReadDirect(void* destination, size_t size) { m_Reader.Read(destination, size); }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any non-zero byte is true; a bool object must never hold another bit pattern.
            uint8_t byte = 0;
            m_Reader.Read(&byte, 1);
            data = byte != 0;
        }
        else if constexpr (sizeof(T) == 4)
            m_Reader.Read4(&data);
        else
            m_Reader.Read(&data, sizeof(T));
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = kNoMetaFlags)
    {
        using Element = typename Container::value_type;
        constexpr bool kBlock = SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool> &&
                                requires { data.data(); };
        if constexpr (kBlock)
        {
            if (m_Reader.HasActiveResourceImage())
            {
                ReadArrayFromResourceImage(data);
                return;
            }
        }
        int32_t count = 0;
        m_Reader.Read4(&count);
        if (!CheckCount(count, MinimumStoredSize<Element>::kValue))
        {
            data.clear();
            return;
        }
        if (!ResizeContainer(data, static_cast<size_t>(count)))
        {
            FailAllocation(count);
            data.clear();
            return;
        }
        if constexpr (kBlock)
        {
            if (count != 0)
                m_Reader.Read(data.data(), static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
            {
                Transfer(element, "data", metaFlags);
                if (m_Reader.HasFailed())
                    break;
            }
        }
    }

    // A string field read into the name's own storage, in the layout of any other string. The
    // name changes only when the read succeeds.
    void TransferInternedName(InternedString& name, uint32_t metaFlags, MemLabelId label);

    // Two 32-bit integers; in file form (file ID, path ID) converted to an instance ID through
    // the persistent manager, otherwise the first is the instance ID. The reference is set to
    // that ID (unresolved for LazyPPtr).
    template <class Reference>
    void TransferPPtr(Reference& reference)
    {
        reference.SetInstanceID(ReadReference());
    }

    void TransferTypeless(uint32_t& size, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        TransferTypelessSize(size);
    }
    // The 32-bit byte count of a blob, refused (0, reader failed) when it exceeds the bytes left.
    void TransferTypelessSize(uint32_t& size);
    // Nothing for size 0; otherwise the bytes into the destination (skipped without one), then
    // alignment to 4.
    void TransferTypelessData(uint32_t size, void* destination);

    // Reports "what" with the count and the bytes left, and fails the reader, when count elements
    // of at least minimumElementSize bytes cannot come from the rest of the window. Asked of every
    // array and string: a count that fits is answered here, with the element size the caller's
    // constant.
    [[gnu::always_inline]] bool CheckCount(int64_t count, size_t minimumElementSize, const char* what = "array")
    {
        if (!m_Reader.HasFailed() && count >= 0 &&
            static_cast<uint64_t>(count) <= GetBytesLeft() / minimumElementSize)
            return true;
        return RefuseCount(count, minimumElementSize, what);
    }

private:
    // CheckCount's answer for a count that does not fit or a reader that has already failed.
    __attribute__((noinline, cold)) bool RefuseCount(int64_t count, size_t minimumElementSize, const char* what);
    int ReadReference();
    // Strings and arrays of plain values in resource-image mode: (size, offset) into the active
    // image, which is cleared afterwards.
    const uint8_t* FetchFromResourceImage(size_t elementSize, uint32_t& count);

    template <class Container>
    void ReadArrayFromResourceImage(Container& data)
    {
        using Element = typename Container::value_type;
        uint32_t count = 0;
        const uint8_t* bytes = FetchFromResourceImage(sizeof(Element), count);
        if (bytes == nullptr)
        {
            data.clear();
            return;
        }
        if (!ResizeContainer(data, count))
        {
            FailAllocation(count);
            data.clear();
            return;
        }
        if (count != 0)
            memcpy(data.data(), bytes, static_cast<size_t>(count) * sizeof(Element));
    }

    template <class Container>
    static bool ResizeContainer(Container& data, size_t count)
    {
        if constexpr (requires { data.resize_initialized(count); })
            return data.resize_initialized(count);
        else
        {
            data.resize(count);
            return true;
        }
    }
    void FailAllocation(int64_t count);

    uint32_t m_Flags;
    CachedBlockReader m_Reader;
};
