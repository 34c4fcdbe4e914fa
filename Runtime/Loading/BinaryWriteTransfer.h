#pragma once

#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Loading/CachedBlockWriter.h"

#include <cstdint>

class GenerateIDFunctor;

// Writes an object's fields in visiting order through its embedded writer: 1-, 2-, 4- and 8-byte
// values in the machine's byte order, arrays and strings as a 32-bit count then the elements,
// references as two 32-bit integers. Open the writer (GetWriter().Open(sink)) before the first
// field and Finish it afterwards.
class BinaryWriteTransfer
{
public:
    static constexpr int kNoTargetPlatform = -2;

    explicit BinaryWriteTransfer(uint32_t flags = kNoTransferFlags);

    CachedBlockWriter& GetWriter() { return m_Writer; }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool IsTypeTreeTransfer() const { return false; }
    bool IsCopyThroughMemory() const { return (m_Flags & kCopyThroughMemory) != 0; }
    // References in file form (file ID, path ID) rather than instance IDs.
    bool IsWritingFileForm() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool HasFailed() const { return m_Writer.HasFailed(); }

    void SetVersion(int) {}
    void AddMetaFlag(uint32_t) {}

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
        if ((metaFlags & kAlignBytesMetaFlag) != 0)
            Align();
    }

    // Pads with zero bytes to the next multiple of 4 of the sink's position.
    void Align() { m_Writer.Align4(); }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (sizeof(T) == 4)
            m_Writer.Write4(&data);
        else if constexpr (sizeof(T) == 1)
            m_Writer.Write1(*reinterpret_cast<const uint8_t*>(&data));
        else
            m_Writer.Write(&data, sizeof(T));
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = kNoMetaFlags)
    {
        using Element = typename Container::value_type;
        int32_t count = static_cast<int32_t>(data.size());
        m_Writer.Write4(&count);
        if constexpr (SerializeTraits<Element>::kIsBasicType && requires { data.data(); })
        {
            if (count != 0)
                m_Writer.Write(data.data(), static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data", metaFlags);
        }
    }

    // Instance ID -> (file ID, path ID) through the persistent manager in file form; otherwise
    // (instance ID, 0).
    template <class Reference>
    void TransferPPtr(Reference& reference)
    {
        WriteReference(reference.GetInstanceID());
    }

    // A raw byte blob: its 32-bit size, then (TransferTypelessData) the bytes and padding to 4.
    void TransferTypeless(uint32_t& size, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        TransferTypelessSize(size);
    }
    void TransferTypelessSize(uint32_t size) { m_Writer.Write4(&size); }
    void TransferTypelessData(uint32_t size, const void* source);

    // Sees the instance ID of every reference written, before it is put in file form; null: none.
    // The functor stays the caller's and must outlive the transfer.
    void SetReferenceObserver(GenerateIDFunctor* observer) { m_ReferenceObserver = observer; }

private:
    void WriteReference(int instanceID);

    uint32_t m_Flags;
    CachedBlockWriter m_Writer;
    int m_TargetPlatform = kNoTargetPlatform;
    int m_Reserved = 0;
    GenerateIDFunctor* m_ReferenceObserver = nullptr;
};
