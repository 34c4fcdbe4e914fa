#pragma once

#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Loading/TypeTree.h"

#include <cstdint>
#include <string>
#include <string_view>

// Builds the TypeTree of an object from its Transfer function: one node per visited field with
// its type and field names, byte size, metaflags, index and offset inside the object.
class TypeTreeTransfer
{
public:
    // The root stays the caller's; the object range gives the fields their byte offsets.
    TypeTreeTransfer(uint32_t flags, TypeTree& root, const void* objectAddress, size_t objectSize);

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool IsTypeTreeTransfer() const { return true; }
    bool IsCopyThroughMemory() const { return (m_Flags & kCopyThroughMemory) != 0; }
    bool HasFailed() const { return false; }

    // Opens a node under the current one (or fills the root) and makes it current.
    void BeginTransfer(const char* name, std::string_view typeName, const void* data, uint32_t metaFlags);
    // Closes the current node, adding its size to its parent.
    void EndTransfer();
    // Opens an array node and its "size" child; the element follows as "data".
    void BeginArrayTransfer(const char* name, const char* typeName, const void* size, uint32_t metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version);
    void AddMetaFlag(uint32_t metaFlags);
    // Marks the current node's last child as followed by alignment and the node as having one.
    void Align();

    TypeTree* GetCurrentNode() const { return m_Current; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T));
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = kNoMetaFlags)
    {
        using Element = typename Container::value_type;
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", &size, metaFlags);
        Element element{};
        Transfer(element, "data", metaFlags);
        EndArrayTransfer();
    }

    template <class Reference>
    void TransferPPtr(Reference&)
    {
        int32_t fileID = 0;
        int32_t pathID = 0;
        Transfer(fileID, "m_FileID");
        Transfer(pathID, "m_PathID");
    }

    // A raw byte blob: an array node "TypelessData" of "UInt8" data, then alignment.
    void TransferTypeless(uint32_t& size, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        TransferTypelessData(name, metaFlags);
    }
    void TransferTypelessData(const char* name, uint32_t metaFlags);
    void TransferTypelessData(uint32_t, const void*) { EndTypelessData(); }
    void EndTypelessData() {}

private:
    uint32_t m_Flags;
    TypeTree& m_Root;
    TypeTree* m_Current = nullptr;
    const uint8_t* m_ObjectAddress;
    size_t m_ObjectSize;
    int32_t m_NextIndex = 0;
    bool m_TypelessData = false;
};
