/*
 * Supplies the parts of the script field walk that need no template: getting and setting managed
 * fields through Mono's embedding API, creating missing objects, and finding the managed array
 * behind an array or list field. For such a field, ResolveScriptArrayField runs first and fills
 * the staging record, the transfer code works on its array and count, and StoreScriptArray then
 * uses the list and field pointers left there to store the result. The field getters and setters
 * accept a null owner, because type trees are also built without an instance.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"

#include "Runtime/Mono/ScriptingAPI.h"

namespace ScriptFieldTransferDetail
{
// The buffer has 128 bytes, twice the 64 of a Matrix4x4f, which is the largest kind stored in
// place. Each thread has its own, so type trees built at the same time do not share it.
void* ScriptFieldScratchStorage()
{
    // Type trees only take addresses here; nothing reads or keeps what is written.
    alignas(16) static thread_local uint8_t scratch[sizeof(Matrix4x4f) * 2];
    return scratch;
}

MonoObject* GetFieldObject(MonoObject* owner, MonoClassField* field)
{
    if (owner == nullptr)
        return nullptr;
    MonoObject* value = nullptr;
    mono_field_get_value(owner, field, &value);
    return value;
}

void SetFieldObject(MonoObject* owner, MonoClassField* field, MonoObject* value)
{
    // mono_field_set_value stores references through the write barrier.
    if (owner != nullptr)
        mono_field_set_value(owner, field, value);
}

MonoObject* NewConstructedObject(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    InvokeDefaultConstructorAndLog(object);
    return object;
}

MonoObject* GetOrCreateFieldObject(MonoClass* klass, MonoClassField* field, MonoObject* owner)
{
    if (owner == nullptr)
        return nullptr;
    MonoObject* value = GetFieldObject(owner, field);
    if (value != nullptr)
        return value;
    value = NewConstructedObject(klass);
    SetFieldObject(owner, field, value);
    return value;
}

// The search climbs from the wrapper's class to its bases, since mono_class_get_fields lists just
// the fields a class declares itself. The field found must be pointer-sized, as its bytes are
// copied into a void*; an instance field put ahead of it in the managed class would be taken for
// the record. The wrapper must not be null.
void* GetWrappedNativeRecord(MonoObject* wrapper)
{
    for (MonoClass* klass = mono_object_get_class(wrapper); klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            if ((mono_field_get_flags(field) & kFieldStatic) != 0)
                continue;
            void* record = nullptr;
            mono_field_get_value(wrapper, field, &record);
            return record;
        }
    }
    return nullptr;
}

std::string ManagedStringToUTF8(MonoObject* text)
{
    return ScriptingStringToUTF8(reinterpret_cast<MonoString*>(text));
}

MonoObject* UTF8ToManagedString(const std::string& text)
{
    return reinterpret_cast<MonoObject*>(NewScriptingStringWithLength(text.data(), text.size()));
}

MonoArray* GetFieldArray(MonoObject* owner, MonoClassField* field)
{
    return reinterpret_cast<MonoArray*>(GetFieldObject(owner, field));
}

int32_t GetListCount(MonoObject* list, MonoClassField* sizeField)
{
    int32_t count = 0;
    if (list != nullptr)
        mono_field_get_value(list, sizeField, &count);
    return count;
}

void SetListCount(MonoObject* list, MonoClassField* sizeField, int32_t count)
{
    // The count is a value, so its address is passed; for a reference, mono_field_set_value takes
    // the object pointer itself, as in SetFieldObject.
    if (list != nullptr)
        mono_field_set_value(list, sizeField, &count);
}

size_t GetArrayElementSize(MonoClass* elementClass)
{
    MonoClass* arrayClass = mono_array_class_get(elementClass, 1);
    return arrayClass != nullptr ? static_cast<size_t>(mono_array_element_size(arrayClass)) : 0;
}

// Nested objects and styles do not count as proof of stored bytes, so a class with nothing but
// nested objects gives false even if those hold data.
bool ClassStoresFields(MonoClass* klass, const CommonScriptingClasses& common)
{
    for (; klass != nullptr && klass != common.monoBehaviour && klass != common.scriptableObject;
         klass = mono_class_get_parent(klass))
    {
        ScriptFieldContext context;
        context.klass = klass;
        context.serializePrivate = ClassSerializesPrivateFields(klass, common);
        context.common = &common;
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            if (!ShouldSerializeScriptField(context, field))
                continue;
            ScriptFieldKind kind = ClassifyScriptField(context, field).kind;
            if (kind != kScriptFieldSkipped && kind != kScriptFieldNestedObject && kind != kScriptFieldGUIStyle)
                return true;
        }
    }
    return false;
}

void ResolveScriptArrayField(const ScriptFieldInfo& info, MonoObject* owner, ScriptArrayStaging& staging)
{
    staging.owner = owner;
    staging.field = info.field;
    staging.elementClass = info.elementClass;
    if (!info.isList)
    {
        staging.array = GetFieldArray(owner, info.field);
        staging.count = staging.array != nullptr ? static_cast<int32_t>(mono_array_length(staging.array)) : 0;
        return;
    }
    staging.listItemsField = info.listItemsField;
    staging.listSizeField = info.listSizeField;
    // Without an owner, list and array stay null and count stays 0.
    if (owner == nullptr)
        return;
    staging.list = GetOrCreateFieldObject(info.fieldClass, info.field, owner);
    staging.array = GetFieldArray(staging.list, info.listItemsField);
    int32_t count = GetListCount(staging.list, info.listSizeField);
    // The count never reaches past the item array, whatever the list object holds.
    size_t capacity = staging.array != nullptr ? mono_array_length(staging.array) : 0;
    // A count of 5 over 4 items gives 4, a count of -1 gives 0, and a null item array gives 0.
    staging.count = count < 0 ? 0 : static_cast<size_t>(count) > capacity ? static_cast<int32_t>(capacity) : count;
}

void StoreScriptArray(ScriptArrayStaging& staging, MonoArray* array, int32_t count)
{
    if (staging.list != nullptr)
    {
        SetFieldObject(staging.list, staging.listItemsField, reinterpret_cast<MonoObject*>(array));
        SetListCount(staging.list, staging.listSizeField, count);
        return;
    }
    SetFieldObject(staging.owner, staging.field, reinterpret_cast<MonoObject*>(array));
}
} // namespace ScriptFieldTransferDetail

ScriptFieldContext MakeRootScriptFieldContext(MonoObject* instance, MonoClass* klass, const CommonScriptingClasses& common)
{
    ScriptFieldContext context;
    context.instance = instance;
    context.klass = klass;
    // The flag covers klass alone; the walk works it out again for each base class.
    context.serializePrivate = ClassSerializesPrivateFields(klass, common);
    context.common = &common;
    context.depth = 0;
    return context;
}
