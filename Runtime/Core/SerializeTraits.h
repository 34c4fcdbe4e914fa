#pragma once

// How serialized classes describe their fields. Every serializable class has exactly one member
// template
//
//     template <class TransferFunction> void Transfer(TransferFunction& transfer);
//
// that visits its fields in stored order with transfer.Transfer(field, "name", metaFlags) after
// calling its base class's Transfer. The same function runs with each of the four visitors of
// Runtime/Loading (BinaryWriteTransfer, BinaryReadTransfer, PPtrRemapTransfer,
// TypeTreeTransfer); this header only names the generic operations they all offer, so that the
// core classes can define their Transfer here without depending on the loading code:
//
//     transfer.Transfer(field, name, metaFlags = 0)   visit a field (dispatched on its type below)
//     transfer.Align()                                 4-byte alignment after the last field
//     transfer.IsReading() / IsWriting() / IsRemapPPtrTransfer() / IsTypeTreeTransfer()
//     transfer.GetFlags(), transfer.IsCopyThroughMemory() (transfer flag 0x4000)
//     transfer.HasFailed()                             a read ran out of its object's bytes
//     transfer.SetVersion(version), transfer.AddMetaFlag(flags)   type-tree-only, ignored elsewhere
//     transfer.TransferBasicData(value), TransferSTLStyleArray(container, metaFlags),
//     TransferPPtr(reference), TransferTypeless(size, name, metaFlags), TransferTypelessData(size, data)
//                                                      the primitives the traits below call
//
// The classes' Transfer templates are instantiated where the visitors are complete: the loading
// library registers the core classes' instances in the object model's per-class table
// (Object::RegisterTransferFunctions), and classes of later modules do the same for theirs.

#include "Runtime/Core/InlineArray.h"
#include "Runtime/Core/InternedString.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// Transfer flags: the options word of one transfer run.
enum TransferFlags : uint32_t
{
    kNoTransferFlags = 0,
    // References are stored as (file ID, path ID) and converted through the persistent manager.
    kReadWriteFromSerializedFile = 1,
    // Type trees: fields flagged kIgnoreInIndexMetaFlag take no index.
    kSkipFlaggedFieldsInIndex = 0x20,
    // Copy through memory: references stay instance IDs; a component skips its owner, a game
    // object its component list and a transform its hierarchy links.
    kCopyThroughMemory = 0x4000,
    kReadOnLoadingThread = 0x800000,
    kReadBuiltinResourceFile = 0x1000000,
};

// Metaflags: one word carried by every visited field. Values not named here pass through.
enum TransferMetaFlags : uint32_t
{
    kNoMetaFlags = 0,
    // A reference the strong-reference collector follows.
    kStrongPPtrMetaFlag = 0x40,
    // A byte field that holds a bool (animation binds it as one).
    kTreatIntegerValueAsBooleanMetaFlag = 0x100,
    kIgnoreInIndexMetaFlag = 0x1000,
    // The field is followed by alignment to 4 bytes.
    kAlignBytesMetaFlag = 0x4000,
    // Some child of the node is followed by alignment.
    kAnyChildUsesAlignBytesMetaFlag = 0x8000,
    // Value records such as vectors and quaternions.
    kValueRecordMetaFlag = 0x200000,
    // Animation clips do not bind the field itself (its children still can be).
    kDontAnimateMetaFlag = 0x800000,
};

// The default: a record with its own Transfer member and a static GetTypeString().
template <class T, class Enable = void>
struct SerializeTraits
{
    // Stored as its raw bytes, so arrays of it move as one block.
    static constexpr bool kIsBasicType = false;
    // False lets the reference visitor skip the field entirely.
    static constexpr bool kMightContainPPtr = true;
    static auto GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <class T>
struct BasicSerializeTraits
{
    static constexpr bool kIsBasicType = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define VORTA_BASIC_SERIALIZE_TRAITS(TYPE, NAME)                   \
    template <>                                                    \
    struct SerializeTraits<TYPE> : BasicSerializeTraits<TYPE>      \
    {                                                              \
        static const char* GetTypeString() { return NAME; }        \
    };

VORTA_BASIC_SERIALIZE_TRAITS(float, "float")
VORTA_BASIC_SERIALIZE_TRAITS(double, "double")
VORTA_BASIC_SERIALIZE_TRAITS(int32_t, "int")
VORTA_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
VORTA_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
VORTA_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
VORTA_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
VORTA_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
VORTA_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
VORTA_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
VORTA_BASIC_SERIALIZE_TRAITS(char, "char")
VORTA_BASIC_SERIALIZE_TRAITS(bool, "bool")

#undef VORTA_BASIC_SERIALIZE_TRAITS

// Strings: "string" over an "Array" of "char"; a 32-bit length, the bytes, then padding to 4.
template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static const char* GetTypeString() { return "string"; }
    template <class TransferFunction>
    static void Transfer(std::basic_string<char, Traits, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, 1);
        transfer.Align();
    }
};

// Growable arrays: "vector" over an "Array" of the elements; a 32-bit count, then the elements.
template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    static_assert(!std::is_same_v<T, bool>, "vector<bool> has no element storage to transfer");
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T>
struct SerializeTraits<dynamic_array<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(dynamic_array<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T, size_t kInlineCount, MemLabelId Label>
struct SerializeTraits<InlineArray<T, kInlineCount, Label>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(InlineArray<T, kInlineCount, Label>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr =
        SerializeTraits<First>::kMightContainPPtr || SerializeTraits<Second>::kMightContainPPtr;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// "PPtr<ClassName>" with the ClassName of T's registered name.
std::string MakePPtrTypeString(int classID);

// References: two 32-bit integers "m_FileID" and "m_PathID" (see the visitors for their meaning).
template <class T>
struct SerializeTraits<PPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = true;
    static std::string GetTypeString() { return MakePPtrTypeString(T::kClassID); }
    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};

// Stored like PPtr; reading leaves the word unresolved (instance ID with bit 0 set).
template <class T>
struct SerializeTraits<LazyPPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = true;
    static std::string GetTypeString() { return MakePPtrTypeString(T::kClassID); }
    template <class TransferFunction>
    static void Transfer(LazyPPtr<T>& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};

// Value records that hold no references.
template <class T>
struct ValueRecordSerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static auto GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// An interned name stored as a string; reading assigns it under the owner's memory label, and
// only when the read succeeded.
template <class TransferFunction>
void TransferInternedName(TransferFunction& transfer, InternedString& name, const char* fieldName,
                          uint32_t metaFlags, MemLabelId label)
{
    if (transfer.IsRemapPPtrTransfer())
        return;
    // A transfer that can read the text straight into the name's own storage does so.
    if constexpr (requires { transfer.TransferInternedName(name, metaFlags, label); })
    {
        transfer.TransferInternedName(name, metaFlags, label);
        return;
    }
    LabeledString text;
    if (!transfer.IsReading())
        text = name.c_str();
    transfer.Transfer(text, fieldName, metaFlags);
    if (transfer.IsReading() && !transfer.HasFailed())
        name.Assign(text.c_str(), label);
}
