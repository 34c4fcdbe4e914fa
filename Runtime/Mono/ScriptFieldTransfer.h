/*
 * Walks a managed object's fields and moves each between managed memory and a transfer.
 * TransferScriptFields first calls itself for the base class, then classifies each field and
 * dispatches on its kind: plain values are transferred at their address in the object, while
 * strings, references and wrappers go through the managed field helpers. Arrays and lists pass
 * through a ScriptArrayStaging record that is resolved, transferred and stored back. Nested
 * objects re-enter the walk with a child context one level deeper. Type tree, writing and reading
 * must make the same choices about which fields to visit, or the data no longer matches its
 * description.
 */
#pragma once

// The script field walk: the serialized fields of a script object's managed instance, visited in
// a fixed order (the most basic script class first, declaration order within a class) and
// transferred kind by kind. One walk serves the four transfers; it differs between them only
// where a kind's storage or the managed objects have to be handled differently.
//
// Managed memory: raw pointers to managed objects and into them live only on this thread's
// stack during a walk, where the collector sees (and pins) them; every reference stored into
// managed memory goes through mono_field_set_value or mono_array_setref, which apply the write
// barrier.

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptFieldKinds.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// The root context of a script instance: its class, that class's own serialize-private flag,
// depth 0.
ScriptFieldContext MakeRootScriptFieldContext(MonoObject* instance, MonoClass* klass,
                                              const CommonScriptingClasses& common);

// Visits the fields of context.klass (bases first) on context.instance with the transfer.
template <class TransferFunction>
void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer);

namespace ScriptFieldTransferDetail
{
// These flags compare exact types, so a class derived from one of the transfers would match none
// of them. Used with if constexpr, they let a branch make calls that the other transfers need not
// offer.
template <class T>
constexpr bool kIsTypeTree = std::is_same_v<T, TypeTreeTransfer>;
template <class T>
constexpr bool kIsRead = std::is_same_v<T, BinaryReadTransfer>;
template <class T>
constexpr bool kIsWrite = std::is_same_v<T, BinaryWriteTransfer>;
template <class T>
constexpr bool kIsRemap = std::is_same_v<T, PPtrRemapTransfer>;

// The value a reference field transfers.
struct ScriptPPtr
{
    int instanceID = 0;
    int GetInstanceID() const { return instanceID; }
    void SetInstanceID(int id) { instanceID = id; }
};

// Value records of the managed value types that the core math records do not cover. Their
// layouts are the managed types'.
struct ScriptVector2
{
    // The walk casts a field's address to this type, so member order and size must stay those of
    // the managed value. The order of the Transfer calls is also the order of the data.
    float x = 0.0F;
    float y = 0.0F;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct ScriptVector4
{
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 0.0F;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct ScriptRect
{
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

struct ScriptBitField
{
    uint32_t bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", 0x400001);
    }
};

// In-place fields are cast to these records and value arrays are copied with memcpy, so a changed
// size would shift or overrun managed memory. Just the sizes are checked here, not the order of
// the members.
static_assert(sizeof(ScriptVector2) == 8 && sizeof(ScriptVector4) == 16 && sizeof(ScriptRect) == 16 &&
                  sizeof(ScriptBitField) == 4 && sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16 &&
                  sizeof(Matrix4x4f) == 64 && sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4 &&
                  sizeof(AABB) == 24,
              "value records share the managed value types' layouts");

// Storage for the type tree of element classes, whose fields have no instance.
void* ScriptFieldScratchStorage();

// Managed helpers shared by the instances.
MonoObject* GetFieldObject(MonoObject* owner, MonoClassField* field);
void SetFieldObject(MonoObject* owner, MonoClassField* field, MonoObject* value);
// A new object of the class with its parameterless constructor run.
MonoObject* NewConstructedObject(MonoClass* klass);
// The field's object, created (constructed) and stored when it is null; null without owner.
MonoObject* GetOrCreateFieldObject(MonoClass* klass, MonoClassField* field, MonoObject* owner);
// The native record a wrapper object keeps in its first instance field.
void* GetWrappedNativeRecord(MonoObject* wrapper);
std::string ManagedStringToUTF8(MonoObject* text);
MonoObject* UTF8ToManagedString(const std::string& text);
// Elements of an array or list below count.
MonoArray* GetFieldArray(MonoObject* owner, MonoClassField* field);
int32_t GetListCount(MonoObject* list, MonoClassField* sizeField);
void SetListCount(MonoObject* list, MonoClassField* sizeField, int32_t count);
// The managed array's element size, or 0.
size_t GetArrayElementSize(MonoClass* elementClass);
// A nested element class that stores no bytes cannot be bounded by the bytes left.
bool ClassStoresFields(MonoClass* klass, const CommonScriptingClasses& common);
// 1 << 20 is 1,048,576. TransferNestedArray accepts counts below this for elements that store no
// bytes; from here on they are checked as if each took one byte.
constexpr int32_t kMaxEmptyElementCount = 1 << 20;

template <class TransferFunction>
bool IsOnLoadingThread(TransferFunction& transfer)
{
    return (transfer.GetFlags() & kReadOnLoadingThread) != 0;
}

// The flag is pushed for remapping alone; the other transfers get it as an argument of the calls
// that take one. Each push needs its pop, so a function that pushes must not return in between.
template <class TransferFunction>
void PushScriptMetaFlag(TransferFunction& transfer)
{
    if constexpr (kIsRemap<TransferFunction>)
        transfer.PushMetaFlag(kScriptFieldMetaFlag);
}

template <class TransferFunction>
void PopScriptMetaFlag(TransferFunction& transfer)
{
    if constexpr (kIsRemap<TransferFunction>)
        transfer.PopMetaFlag();
}

// A record under a node of a given type name (type tree) or its fields alone (binary).
template <class Record, class TransferFunction>
void TransferRecordAs(TransferFunction& transfer, Record& record, const char* name, const char* typeName,
                      uint32_t metaFlags)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(name, typeName, &record, metaFlags);
        record.Transfer(transfer);
        transfer.EndTransfer();
    }
    else if constexpr (!kIsRemap<TransferFunction>)
    {
        // Binary transfers get the bare fields one after another; name, typeName and metaFlags go
        // unused here.
        record.Transfer(transfer);
    }
}

template <class Record, class TransferFunction>
void TransferValueStorage(TransferFunction& transfer, void* storage, const char* name)
{
    // These records hold no object references, so remapping has nothing to visit in them.
    if constexpr (!kIsRemap<TransferFunction>)
        transfer.Transfer(*static_cast<Record*>(storage), name, kScriptFieldMetaFlag);
}

// The single-field kinds stored in place.
template <class TransferFunction>
bool TransferInPlaceKind(TransferFunction& transfer, ScriptFieldKind kind, void* storage, const char* name)
{
    // Remapping touches no storage and just reports whether the switch below handles the kind. The
    // range test depends on the order of the enum: whatever lies from kScriptFieldBool to
    // kScriptFieldLayerMask, except kScriptFieldString, must be stored in place, so a new kind put
    // between them also needs a case below.
    if constexpr (kIsRemap<TransferFunction>)
        return kind >= kScriptFieldBool && kind <= kScriptFieldLayerMask && kind != kScriptFieldString;
    else
    {
        switch (kind)
        {
        case kScriptFieldBool:
            // A managed bool is one byte. It goes through uint8_t because loading a C++ bool from
            // a byte other than 0 or 1 is undefined behaviour. Align follows because a single byte
            // would leave the next field at an odd position.
            transfer.Transfer(*static_cast<uint8_t*>(storage), name, kScriptFieldMetaFlag | kScriptBoolMetaFlag);
            transfer.Align();
            return true;
        case kScriptFieldByte:
            transfer.Transfer(*static_cast<uint8_t*>(storage), name, kScriptFieldMetaFlag);
            transfer.Align();
            return true;
        case kScriptFieldInt:
            transfer.Transfer(*static_cast<int32_t*>(storage), name, kScriptFieldMetaFlag);
            return true;
        case kScriptFieldFloat:
            transfer.Transfer(*static_cast<float*>(storage), name, kScriptFieldMetaFlag);
            return true;
        case kScriptFieldDouble:
            transfer.Transfer(*static_cast<double*>(storage), name, kScriptFieldMetaFlag);
            return true;
        case kScriptFieldVector2:
            TransferValueStorage<ScriptVector2>(transfer, storage, name);
            return true;
        case kScriptFieldVector3:
            TransferValueStorage<Vector3f>(transfer, storage, name);
            return true;
        case kScriptFieldVector4:
            TransferValueStorage<ScriptVector4>(transfer, storage, name);
            return true;
        case kScriptFieldRect:
            TransferValueStorage<ScriptRect>(transfer, storage, name);
            return true;
        case kScriptFieldQuaternion:
            TransferValueStorage<Quaternionf>(transfer, storage, name);
            return true;
        case kScriptFieldMatrix4x4:
            TransferValueStorage<Matrix4x4f>(transfer, storage, name);
            return true;
        case kScriptFieldBounds:
            TransferValueStorage<AABB>(transfer, storage, name);
            return true;
        case kScriptFieldColor:
            TransferValueStorage<ColorRGBAf>(transfer, storage, name);
            return true;
        case kScriptFieldColor32:
            TransferValueStorage<ColorRGBA32>(transfer, storage, name);
            return true;
        case kScriptFieldLayerMask:
            TransferValueStorage<ScriptBitField>(transfer, storage, name);
            return true;
        // The remaining kinds keep managed pointers in their storage, which must not be
        // transferred as raw bytes.
        default:
            return false;
        }
    }
}

// Reading collects the text in a native string and stores a managed string once the transfer has
// not failed, so a failed read leaves the old value in the field. A type tree passes the untouched
// local, since it needs just the node, and owner may then be null.
template <class TransferFunction>
void TransferStringField(TransferFunction& transfer, MonoObject* owner, const ScriptFieldInfo& info)
{
    if constexpr (!kIsRemap<TransferFunction>)
    {
        std::string text;
        if constexpr (kIsWrite<TransferFunction>)
            text = ManagedStringToUTF8(GetFieldObject(owner, info.field));
        transfer.Transfer(text, info.name, kScriptFieldMetaFlag);
        if constexpr (kIsRead<TransferFunction>)
            if (!transfer.HasFailed())
                SetFieldObject(owner, info.field, UTF8ToManagedString(text));
    }
}

// The reference travels as an instance ID. Writing takes the ID from the managed object, reading
// turns an ID into an object, and remapping does both, with TransferPPtr able to replace the ID in
// between. If 12 is remapped to 40, the field ends up with the object of ID 40, or null if that
// object cannot be used.
template <class TransferFunction>
void TransferReferenceField(TransferFunction& transfer, MonoObject* owner, const ScriptFieldInfo& info)
{
    ScriptPPtr reference;
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(info.name, MakeScriptPPtrTypeName(info.fieldClass), nullptr, kScriptFieldMetaFlag);
        transfer.TransferPPtr(reference);
        transfer.EndTransfer();
    }
    else
    {
        if constexpr (!kIsRead<TransferFunction>)
            reference.instanceID = GetManagedObjectInstanceID(GetFieldObject(owner, info.field));
        PushScriptMetaFlag(transfer);
        transfer.TransferPPtr(reference);
        PopScriptMetaFlag(transfer);
        if constexpr (kIsRead<TransferFunction> || kIsRemap<TransferFunction>)
        {
            if constexpr (kIsRead<TransferFunction>)
                if (transfer.HasFailed())
                    return;
            // Remapping stores the result even if the ID did not change, so a reference whose
            // object is no longer found becomes null.
            SetFieldObject(owner, info.field,
                           InstanceIDToScriptingObject(reference.instanceID, IsOnLoadingThread(transfer), info.fieldClass));
        }
    }
}

// AnimationCurve, Gradient, RectOffset and GUIStyle: the wrapper is made present under every
// transfer and its native record transferred; remapping visits only a style's references.
template <class TransferFunction>
void TransferWrappedField(TransferFunction& transfer, MonoObject* owner, const ScriptFieldInfo& info)
{
    MonoObject* wrapper = GetOrCreateFieldObject(info.fieldClass, info.field, owner);
    void* record = wrapper != nullptr ? GetWrappedNativeRecord(wrapper) : nullptr;
    if constexpr (kIsRemap<TransferFunction>)
    {
        if (info.kind == kScriptFieldGUIStyle && record != nullptr)
        {
            PushScriptMetaFlag(transfer);
            static_cast<GUIStyle*>(record)->Transfer(transfer);
            PopScriptMetaFlag(transfer);
        }
    }
    else
    {
        // A type tree goes on without a record, because the scratch objects below supply the shape
        // it describes.
        if (record == nullptr)
        {
            if constexpr (!kIsTypeTree<TransferFunction>)
                return;
        }
        switch (info.kind)
        {
        case kScriptFieldAnimationCurve:
        {
            AnimationCurve scratch;
            // Reading fills the record the wrapper already has, so the managed wrapper stays the
            // same object and other references to it see the new values.
            AnimationCurve& curve = record != nullptr ? *static_cast<AnimationCurve*>(record) : scratch;
            TransferRecordAs(transfer, curve, info.name, "AnimationCurve", kScriptFieldMetaFlag);
            break;
        }
        case kScriptFieldGradient:
        {
            Gradient scratch;
            Gradient& gradient = record != nullptr ? *static_cast<Gradient*>(record) : scratch;
            TransferRecordAs(transfer, gradient, info.name, "GradientNEW", kScriptFieldMetaFlag);
            break;
        }
        case kScriptFieldRectOffset:
        {
            RectOffset scratch;
            RectOffset& offset = record != nullptr ? *static_cast<RectOffset*>(record) : scratch;
            TransferRecordAs(transfer, offset, info.name, "RectOffset", kScriptFieldMetaFlag);
            // The offset may be a style's margin or padding.
            NoteGUIStyleChanged();
            break;
        }
        case kScriptFieldGUIStyle:
        {
            GUIStyle scratch;
            GUIStyle& style = record != nullptr ? *static_cast<GUIStyle*>(record) : scratch;
            TransferRecordAs(transfer, style, info.name, "GUIStyle", kScriptFieldMetaFlag);
            NoteGUIStyleChanged();
            break;
        }
        default:
            break;
        }
    }
}

template <class TransferFunction>
void TransferNestedField(TransferFunction& transfer, const ScriptFieldContext& context, const ScriptFieldInfo& info)
{
    // The test does not depend on the transfer and comes before any output, so type tree and data
    // leave out the same fields.
    if (!IsSerializableScriptClass(info.fieldClass))
        return;
    // A nested object is transferred field by field with no mark for null. A null field therefore
    // gets a constructed object, even when writing.
    MonoObject* nested = nullptr;
    if (context.instance != nullptr)
        nested = GetOrCreateFieldObject(info.fieldClass, info.field, context.instance);
    ScriptFieldContext child;
    child.instance = nested;
    child.klass = info.fieldClass;
    child.serializePrivate = ClassSerializesPrivateFields(info.fieldClass, *context.common);
    child.common = context.common;
    // The depth bounds a class that contains itself. If a class has a field of its own type, the
    // contexts at depths 0 to 7 each create a child, the last one at depth 8, where 8 > 7 stops
    // the walk.
    child.depth = context.depth + 1;
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(info.name, mono_class_get_name(info.fieldClass), nullptr, kScriptFieldMetaFlag);
        TransferScriptFields(child, transfer);
        transfer.EndTransfer();
    }
    else
    {
        if (nested == nullptr)
            return;
        PushScriptMetaFlag(transfer);
        TransferScriptFields(child, transfer);
        PopScriptMetaFlag(transfer);
    }
}

// A list or array being transferred: the managed array it holds, its owner and how the array is
// stored back (into the owner's field, or as a list's item array with its count).
struct ScriptArrayStaging
{
    // The list member stays null for plain arrays and without an owner, and StoreScriptArray
    // decides by it where the array goes. Once resolved, count stays within the length of array
    // and is 0 when array is null; the element loops depend on this.
    MonoObject* owner = nullptr;
    MonoClassField* field = nullptr;
    MonoObject* list = nullptr;
    MonoClassField* listItemsField = nullptr;
    MonoClassField* listSizeField = nullptr;
    MonoArray* array = nullptr;
    MonoClass* elementClass = nullptr;
    int32_t count = 0;
};

// The current array and count; a missing list is created (constructed) and stored into the
// owner's field, so that it is present after any transfer.
void ResolveScriptArrayField(const ScriptFieldInfo& info, MonoObject* owner, ScriptArrayStaging& staging);
// Stores the array into the owner's field, or as the list's item array with its count.
void StoreScriptArray(ScriptArrayStaging& staging, MonoArray* array, int32_t count);

// A type tree wraps the elements in a node named after the field, with Align called before
// EndTransfer so that it falls inside that node. Binary transfers need just the elements and the
// padding after them.
template <class Element, class TransferFunction>
void TransferStagedVector(TransferFunction& transfer, std::vector<Element>& values, const ScriptFieldInfo& info,
                          bool align)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // Bool and byte elements are both staged as uint8_t, so the extra flag has to come from
        // the element kind.
        uint32_t flags = kScriptFieldMetaFlag | (info.elementKind == kScriptFieldBool ? kScriptBoolMetaFlag : 0);
        transfer.BeginTransfer(info.name, "vector", &values, flags);
        transfer.TransferSTLStyleArray(values);
        if (align)
            transfer.Align();
        transfer.EndTransfer();
    }
    else
    {
        transfer.TransferSTLStyleArray(values);
        if (align)
            transfer.Align();
    }
}

// Value elements copied between the managed array and a native vector of the same layout.
template <class Element, class TransferFunction>
void TransferValueArray(TransferFunction& transfer, const ScriptFieldInfo& info, ScriptArrayStaging& staging, bool align)
{
    if constexpr (kIsRemap<TransferFunction>)
        return;
    else
    {
        // The check comes before any output and gives the same answer for type tree, writing and
        // reading, so a mismatch drops the field from all of them. Without it, memcpy would use a
        // wrong stride, for instance with 8-byte managed elements and a 4-byte Element.
        size_t elementSize = GetArrayElementSize(staging.elementClass);
        if (elementSize != sizeof(Element))
            return;
        std::vector<Element> values;
        if constexpr (kIsWrite<TransferFunction>)
        {
            values.resize(static_cast<size_t>(staging.count));
            // With a count of 0 the array may be null, and then no element address may be taken.
            if (staging.count > 0)
                memcpy(values.data(), mono_array_addr_with_size(staging.array, static_cast<int>(elementSize), 0),
                       values.size() * sizeof(Element));
        }
        TransferStagedVector(transfer, values, info, align);
        if constexpr (kIsRead<TransferFunction>)
        {
            // Nothing has been stored yet, so after a failure the owner keeps its previous array.
            if (transfer.HasFailed())
                return;
            values.shrink_to_fit();
            // Reading stores a new array rather than filling the old one, so script code still
            // holding the old array does not see its contents change. A plain memcpy is enough
            // because these elements contain no references and need no write barrier. Three
            // Vector3f elements, for example, copy 36 bytes.
            MonoArray* array = mono_array_new(mono_domain_get(), staging.elementClass, values.size());
            if (!values.empty())
                memcpy(mono_array_addr_with_size(array, static_cast<int>(elementSize), 0), values.data(),
                       values.size() * sizeof(Element));
            StoreScriptArray(staging, array, static_cast<int32_t>(values.size()));
        }
    }
}

template <class TransferFunction>
void TransferStringArray(TransferFunction& transfer, const ScriptFieldInfo& info, ScriptArrayStaging& staging)
{
    if constexpr (kIsRemap<TransferFunction>)
        return;
    else
    {
        std::vector<std::string> values;
        if constexpr (kIsWrite<TransferFunction>)
        {
            // The count rather than the array's length sets the size: a list with room for 8 items
            // and a count of 3 writes 3 strings.
            values.reserve(static_cast<size_t>(staging.count));
            for (int32_t i = 0; i < staging.count; ++i)
                values.push_back(ManagedStringToUTF8(mono_array_get(staging.array, MonoObject*, i)));
        }
        TransferStagedVector(transfer, values, info, false);
        if constexpr (kIsRead<TransferFunction>)
        {
            if (transfer.HasFailed())
                return;
            MonoArray* array = mono_array_new(mono_domain_get(), staging.elementClass, values.size());
            // Strings are references, so each one is stored with mono_array_setref; a block copy
            // would bypass the write barrier.
            for (size_t i = 0; i < values.size(); ++i)
                mono_array_setref(array, i, UTF8ToManagedString(values[i]));
            StoreScriptArray(staging, array, static_cast<int32_t>(values.size()));
        }
    }
}

template <class TransferFunction>
void TransferReferenceArray(TransferFunction& transfer, const ScriptFieldInfo& info, ScriptArrayStaging& staging)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // The nodes are built by hand because the element's type name comes from the managed class
        // and cannot be had from ScriptPPtr. One element is enough, as the tree describes the
        // shape of the data and not its length.
        int32_t size = 0;
        ScriptPPtr element;
        transfer.BeginTransfer(info.name, "vector", nullptr, kScriptFieldMetaFlag);
        transfer.BeginArrayTransfer("Array", "Array", &size, kNoMetaFlags);
        transfer.BeginTransfer("data", MakeScriptPPtrTypeName(staging.elementClass), nullptr, kNoMetaFlags);
        transfer.TransferPPtr(element);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsWrite<TransferFunction>)
    {
        int32_t count = staging.count;
        transfer.Transfer(count, "size");
        for (int32_t i = 0; i < count; ++i)
        {
            ScriptPPtr element;
            element.instanceID = GetManagedObjectInstanceID(mono_array_get(staging.array, MonoObject*, i));
            transfer.TransferPPtr(element);
        }
    }
    else if constexpr (kIsRead<TransferFunction>)
    {
        int32_t count = 0;
        transfer.Transfer(count, "size");
        // Each reference takes 8 bytes.
        if (!transfer.CheckCount(count, 8, "reference array"))
            return;
        // The count check must stay ahead of this line: the cast would turn a negative count into
        // a huge size, and a large count would allocate memory before any element is read.
        std::vector<int> ids(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            ScriptPPtr element;
            transfer.TransferPPtr(element);
            ids[static_cast<size_t>(i)] = element.instanceID;
        }
        // Objects are looked up after the whole array has been read, so a failed read allocates
        // nothing managed and leaves the old array in place.
        if (transfer.HasFailed())
            return;
        bool loading = IsOnLoadingThread(transfer);
        MonoArray* array = mono_array_new(mono_domain_get(), staging.elementClass, ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            mono_array_setref(array, i, InstanceIDToScriptingObject(ids[i], loading, staging.elementClass));
        StoreScriptArray(staging, array, count);
    }
    else
    {
        // The IDs are taken out first, then remapped, and the objects are stored in a last pass.
        // An existing array is reused, so other references to it stay valid and a list's spare
        // slots past count are not touched.
        std::vector<int> ids(static_cast<size_t>(staging.count));
        for (int32_t i = 0; i < staging.count; ++i)
            ids[static_cast<size_t>(i)] = GetManagedObjectInstanceID(mono_array_get(staging.array, MonoObject*, i));
        for (int& id : ids)
        {
            ScriptPPtr element;
            element.instanceID = id;
            transfer.TransferPPtr(element);
            id = element.instanceID;
        }
        // A null array is replaced by an empty one, so the field or item array is no longer null
        // after remapping. The count is 0 in that case and the loop below does not run.
        MonoArray* array = staging.array;
        if (array == nullptr)
            array = mono_array_new(mono_domain_get(), staging.elementClass, 0);
        bool loading = IsOnLoadingThread(transfer);
        for (size_t i = 0; i < ids.size(); ++i)
            mono_array_setref(array, i, InstanceIDToScriptingObject(ids[i], loading, staging.elementClass));
        StoreScriptArray(staging, array, staging.count);
    }
}

// RectOffset and GUIStyle elements: staged as native records (defaults for null elements) and
// transferred as one vector; reading gives every slot a new wrapper holding the read record.
template <class Record, class TransferFunction>
void TransferWrappedArray(TransferFunction& transfer, const ScriptFieldInfo& info, ScriptArrayStaging& staging)
{
    std::vector<Record> records;
    if constexpr (kIsWrite<TransferFunction> || kIsRemap<TransferFunction>)
    {
        records.resize(static_cast<size_t>(staging.count));
        for (int32_t i = 0; i < staging.count; ++i)
            if (MonoObject* element = mono_array_get(staging.array, MonoObject*, i))
                if (void* record = GetWrappedNativeRecord(element))
                    records[static_cast<size_t>(i)] = *static_cast<Record*>(record);
    }
    if constexpr (kIsRemap<TransferFunction>)
    {
        transfer.TransferSTLStyleArray(records);
        MonoArray* array = staging.array;
        if (array == nullptr)
            array = mono_array_new(mono_domain_get(), staging.elementClass, 0);
        for (int32_t i = 0; i < staging.count; ++i)
        {
            // An existing element keeps its wrapper and has just its record overwritten. A null
            // element gets a new wrapper, which then receives the remapped default record staged
            // for its slot.
            MonoObject* element = mono_array_get(array, MonoObject*, i);
            if (element == nullptr)
            {
                element = NewConstructedObject(staging.elementClass);
                mono_array_setref(array, i, element);
            }
            if (void* record = GetWrappedNativeRecord(element))
                *static_cast<Record*>(record) = records[static_cast<size_t>(i)];
        }
        StoreScriptArray(staging, array, staging.count);
    }
    else
    {
        TransferStagedVector(transfer, records, info, false);
        if constexpr (kIsRead<TransferFunction>)
        {
            if (transfer.HasFailed())
                return;
            records.shrink_to_fit();
            MonoArray* array = mono_array_new(mono_domain_get(), staging.elementClass, records.size());
            for (size_t i = 0; i < records.size(); ++i)
            {
                MonoObject* element = NewConstructedObject(staging.elementClass);
                mono_array_setref(array, i, element);
                // Records are copied by assignment into the one the new wrapper already has; the
                // vector's own records are destroyed on return, so no wrapper may point at them.
                if (void* record = GetWrappedNativeRecord(element))
                    *static_cast<Record*>(record) = records[i];
            }
            StoreScriptArray(staging, array, static_cast<int32_t>(records.size()));
        }
    }
}

template <class TransferFunction>
void TransferNestedArray(TransferFunction& transfer, const ScriptFieldContext& context, const ScriptFieldInfo& info,
                         ScriptArrayStaging& staging)
{
    // One context serves all the items: class, flag and depth are set once, and the loop below
    // changes just the instance. For a type tree the instance stays null, which sends the walk to
    // the scratch storage.
    ScriptFieldContext element;
    element.klass = staging.elementClass;
    element.serializePrivate = ClassSerializesPrivateFields(staging.elementClass, *context.common);
    element.common = context.common;
    element.depth = context.depth + 1;
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        int32_t size = 0;
        transfer.BeginTransfer(info.name, mono_class_get_name(staging.elementClass), nullptr, kScriptFieldMetaFlag);
        transfer.BeginArrayTransfer("Array", "Array", &size, kNoMetaFlags);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, kNoMetaFlags);
        TransferScriptFields(element, transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        return;
    }
    int32_t count = staging.count;
    MonoArray* array = staging.array;
    if constexpr (kIsRead<TransferFunction>)
    {
        transfer.Transfer(count, "size");
        // Elements of a class that stores nothing take no bytes; a fixed cap bounds those.
        bool storesBytes = ClassStoresFields(staging.elementClass, *context.common);
        // For elements that store no bytes, a count of 500 is checked as 0, while 2,000,000 is
        // above the cap and is checked as 2,000,000 elements of one byte. A negative count is
        // passed on unchanged.
        int64_t checked = !storesBytes && count >= 0 && count < kMaxEmptyElementCount ? 0 : count;
        if (!transfer.CheckCount(checked, 1, "array of nested objects"))
            return;
        size_t length = array != nullptr ? mono_array_length(array) : 0;
        // A list keeps its item array if that is long enough and the list holds no more than count
        // items now. With 8 slots and 3 items, a count of 5 reuses the array; a count of 2 does
        // not, since the third item would stay referenced past the end. A plain array cannot
        // change its length, so it is reused just on an exact match.
        bool replace = staging.list != nullptr
                           ? array == nullptr || length < static_cast<size_t>(count) ||
                                 GetListCount(staging.list, staging.listSizeField) > count
                           : array == nullptr || length != static_cast<size_t>(count);
        if (replace)
            array = mono_array_new(mono_domain_get(), staging.elementClass, static_cast<uintptr_t>(count));
        // The array is stored before its items are read, unlike the other array kinds, because
        // items in a reused array are filled in place. After a failure midway the field holds what
        // was read up to then.
        StoreScriptArray(staging, array, count);
    }
    else if constexpr (kIsWrite<TransferFunction>)
    {
        transfer.Transfer(count, "size");
    }
    for (int32_t i = 0; i < count && array != nullptr; ++i)
    {
        MonoObject* item = mono_array_get(array, MonoObject*, i);
        // When writing, the count has already gone out, so a null item cannot be left out. It is
        // replaced by a constructed object, which also stays in the managed array.
        if (item == nullptr)
        {
            item = NewConstructedObject(staging.elementClass);
            mono_array_setref(array, i, item);
        }
        element.instance = item;
        TransferScriptFields(element, transfer);
        if constexpr (kIsRead<TransferFunction>)
            if (transfer.HasFailed())
                break;
    }
    if constexpr (kIsRemap<TransferFunction>)
        StoreScriptArray(staging, array, count);
}

template <class TransferFunction>
void TransferScriptArrayField(TransferFunction& transfer, const ScriptFieldContext& context, const ScriptFieldInfo& info)
{
    ScriptArrayStaging staging;
    ResolveScriptArrayField(info, context.instance, staging);
    // This leaves out one field and the walk goes on with the next, whereas a single nested object
    // at the same depth ends the visit of its class. The return stands before the push, so push
    // and pop stay paired. A missing list has already been created by then.
    if (info.elementKind == kScriptFieldNestedObject && context.depth > kScriptFieldMaxDepth)
        return;
    PushScriptMetaFlag(transfer);
    switch (info.elementKind)
    {
    // Bytes and bools ask for alignment because their arrays can end at any byte; the other value
    // elements have sizes that are multiples of four.
    case kScriptFieldByte:
        TransferValueArray<uint8_t>(transfer, info, staging, true);
        break;
    // The element type is uint8_t because std::vector<bool> packs its values into bits and offers
    // no contiguous bytes for memcpy.
    case kScriptFieldBool:
        TransferValueArray<uint8_t>(transfer, info, staging, true);
        break;
    case kScriptFieldInt:
        TransferValueArray<int32_t>(transfer, info, staging, false);
        break;
    case kScriptFieldFloat:
        TransferValueArray<float>(transfer, info, staging, false);
        break;
    case kScriptFieldString:
        TransferStringArray(transfer, info, staging);
        break;
    case kScriptFieldVector2:
        TransferValueArray<ScriptVector2>(transfer, info, staging, false);
        break;
    case kScriptFieldVector3:
        TransferValueArray<Vector3f>(transfer, info, staging, false);
        break;
    case kScriptFieldVector4:
        TransferValueArray<ScriptVector4>(transfer, info, staging, false);
        break;
    case kScriptFieldQuaternion:
        TransferValueArray<Quaternionf>(transfer, info, staging, false);
        break;
    case kScriptFieldMatrix4x4:
        TransferValueArray<Matrix4x4f>(transfer, info, staging, false);
        break;
    case kScriptFieldColor:
        TransferValueArray<ColorRGBAf>(transfer, info, staging, false);
        break;
    case kScriptFieldColor32:
        TransferValueArray<ColorRGBA32>(transfer, info, staging, false);
        break;
    case kScriptFieldRect:
        TransferValueArray<ScriptRect>(transfer, info, staging, false);
        break;
    case kScriptFieldLayerMask:
        TransferValueArray<ScriptBitField>(transfer, info, staging, false);
        break;
    case kScriptFieldRectOffset:
        TransferWrappedArray<RectOffset>(transfer, info, staging);
        break;
    case kScriptFieldGUIStyle:
        TransferWrappedArray<GUIStyle>(transfer, info, staging);
        break;
    case kScriptFieldObjectReference:
        TransferReferenceArray(transfer, info, staging);
        break;
    case kScriptFieldNestedObject:
        TransferNestedArray(transfer, context, info, staging);
        break;
    // Element kinds without a case, such as kScriptFieldDouble or kScriptFieldBounds, transfer
    // nothing under all four transfers, so type tree and data still agree.
    default:
        break;
    }
    PopScriptMetaFlag(transfer);
}
} // namespace ScriptFieldTransferDetail

template <class TransferFunction>
void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer)
{
    using namespace ScriptFieldTransferDetail;
    const CommonScriptingClasses& common = *context.common;
    MonoClass* parent = mono_class_get_parent(context.klass);
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject)
    {
        // The copy keeps instance and depth, because a base class is part of the same object and
        // not a deeper level. The recursion must stay ahead of the loop below: it puts the base
        // fields first, and another order would no longer fit data already written. It ends below
        // MonoBehaviour and ScriptableObject, whose own fields are not visited.
        ScriptFieldContext base = context;
        base.klass = parent;
        base.serializePrivate = ClassSerializesPrivateFields(parent, common);
        TransferScriptFields(base, transfer);
    }
    char* instanceBytes = reinterpret_cast<char*>(context.instance);
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(context.klass, &iterator))
    {
        if (!ShouldSerializeScriptField(context, field))
            continue;
        ScriptFieldInfo info = ClassifyScriptField(context, field);
        // The address matters to the in-place kinds alone; the others reach their value through
        // the instance and the field.
        void* storage = instanceBytes != nullptr ? instanceBytes + info.offset : ScriptFieldScratchStorage();
        switch (info.kind)
        {
        case kScriptFieldSkipped:
            break;
        case kScriptFieldString:
            // A type tree needs the node even without an instance, while the other transfers would
            // have no object to take the value from or store it in.
            if (context.instance != nullptr || kIsTypeTree<TransferFunction>)
                TransferStringField(transfer, context.instance, info);
            break;
        case kScriptFieldObjectReference:
            if (context.instance != nullptr || kIsTypeTree<TransferFunction>)
                TransferReferenceField(transfer, context.instance, info);
            break;
        case kScriptFieldAnimationCurve:
        case kScriptFieldGradient:
        case kScriptFieldRectOffset:
        case kScriptFieldGUIStyle:
            TransferWrappedField(transfer, context.instance, info);
            break;
        // The return ends just the current call: fields declared after this one are left out, but
        // if this class was visited as a base, the fields of the derived class still follow.
        case kScriptFieldNestedObject:
            // Beyond the nesting limit the rest of the class is not visited, under every transfer.
            if (context.depth > kScriptFieldMaxDepth)
                return;
            TransferNestedField(transfer, context, info);
            break;
        case kScriptFieldArray:
            TransferScriptArrayField(transfer, context, info);
            break;
        default:
            TransferInPlaceKind(transfer, info.kind, storage, info.name);
            break;
        }
        // After a failed read the position in the data means nothing, so the loop stops and the
        // fields after this one keep their values.
        if constexpr (kIsRead<TransferFunction>)
            if (transfer.HasFailed())
                return;
    }
}
