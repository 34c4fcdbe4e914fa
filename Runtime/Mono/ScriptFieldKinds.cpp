// VORTA_OWN_UNIT: its class-flag constants are defined by another source of this library too.
#include "Runtime/Mono/ScriptFieldKinds.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/PersistentManagerInterface.h"

#include <mono/metadata/reflection.h>

#include <cstring>

namespace
{
constexpr uint32_t kClassSerializable = 0x2000;
constexpr uint32_t kClassAbstract = 0x80;
constexpr uint32_t kClassInterface = 0x20;

constexpr uint32_t kAccessCompilerControlled = 0;
constexpr uint32_t kAccessFamilyAndAssembly = 2;
constexpr uint32_t kAccessPublic = 6;

bool IsEnumWithUnderlying(MonoClass* klass, int& underlyingTypeCode)
{
    if (klass == nullptr || !mono_class_is_enum(klass))
        return false;
    MonoType* underlying = mono_class_enum_basetype(klass);
    underlyingTypeCode = underlying != nullptr ? mono_type_get_type(underlying) : 0;
    return true;
}

void LogUnsupportedEnum(MonoType* fieldType, MonoClass* walkedClass, const char* fieldName)
{
    std::string message;
    FormatUnsupportedEnumTypeMessage(message, fieldType, mono_class_get_type(walkedClass), fieldName);
    VORTA_ERROR("%s", message.c_str());
}

// The value kinds that the table names by class, in the order single fields test them.
ScriptFieldKind ValueKindOfClass(MonoClass* klass, const CommonScriptingClasses& common)
{
    if (klass == nullptr)
        return kScriptFieldSkipped;
    if (klass == common.vector3)
        return kScriptFieldVector3;
    if (klass == common.vector2)
        return kScriptFieldVector2;
    if (klass == common.vector4)
        return kScriptFieldVector4;
    if (klass == common.rect)
        return kScriptFieldRect;
    if (klass == common.quaternion)
        return kScriptFieldQuaternion;
    if (klass == common.matrix4x4)
        return kScriptFieldMatrix4x4;
    if (klass == common.bounds)
        return kScriptFieldBounds;
    if (klass == common.color)
        return kScriptFieldColor;
    if (klass == common.color32)
        return kScriptFieldColor32;
    if (klass == common.layerMask)
        return kScriptFieldLayerMask;
    return kScriptFieldSkipped;
}

ScriptFieldKind WrappedKindOfClass(MonoClass* klass, const CommonScriptingClasses& common)
{
    if (klass == nullptr)
        return kScriptFieldSkipped;
    if (klass == common.animationCurve)
        return kScriptFieldAnimationCurve;
    if (klass == common.gradient)
        return kScriptFieldGradient;
    if (klass == common.rectOffset)
        return kScriptFieldRectOffset;
    if (klass == common.guiStyle)
        return kScriptFieldGUIStyle;
    return kScriptFieldSkipped;
}

bool IsDelegateClass(MonoClass* klass, const CommonScriptingClasses& common)
{
    return common.multicastDelegate != nullptr && klass != common.multicastDelegate &&
           IsScriptingClassSubclassOf(klass, common.multicastDelegate);
}

// The element kind of a list or array, in the order the element table tests them.
ScriptFieldKind ClassifyElement(const ScriptFieldContext& context, MonoClass* elementClass, MonoType* fieldType,
                                const char* fieldName)
{
    const CommonScriptingClasses& common = *context.common;
    MonoType* elementType = mono_class_get_type(elementClass);
    int code = mono_type_get_type(elementType);
    switch (code)
    {
    case MONO_TYPE_U1:
        return kScriptFieldByte;
    case MONO_TYPE_I4:
        return kScriptFieldInt;
    case MONO_TYPE_R4:
        return kScriptFieldFloat;
    case MONO_TYPE_STRING:
        return kScriptFieldString;
    default:
        break;
    }
    if (elementClass == common.vector3)
        return kScriptFieldVector3;
    if (elementClass == common.vector2)
        return kScriptFieldVector2;
    if (elementClass == common.vector4)
        return kScriptFieldVector4;
    if (elementClass == common.quaternion)
        return kScriptFieldQuaternion;
    if (elementClass == common.matrix4x4)
        return kScriptFieldMatrix4x4;
    if (elementClass == common.color)
        return kScriptFieldColor;
    if (elementClass == common.color32)
        return kScriptFieldColor32;
    if (elementClass == common.rect)
        return kScriptFieldRect;
    if (elementClass == common.layerMask)
        return kScriptFieldLayerMask;
    if (code == MONO_TYPE_BOOLEAN)
        return kScriptFieldBool;
    if (elementClass == common.rectOffset)
        return kScriptFieldRectOffset;
    if (elementClass == common.guiStyle)
        return kScriptFieldGUIStyle;
    int underlying = 0;
    if (IsEnumWithUnderlying(elementClass, underlying))
    {
        if (underlying == MONO_TYPE_U1)
            return kScriptFieldByte;
        if (underlying == MONO_TYPE_I4)
            return kScriptFieldInt;
        LogUnsupportedEnum(elementType, context.klass, fieldName);
        return kScriptFieldSkipped;
    }
    if (!IsEngineObjectClass(elementClass))
    {
        if (code != MONO_TYPE_CLASS)
            return kScriptFieldSkipped;
        if (context.depth > kScriptFieldMaxDepth || !IsSerializableScriptClass(elementClass))
            return kScriptFieldSkipped;
        return kScriptFieldNestedObject;
    }
    return kScriptFieldObjectReference;
}

void ClassifyArray(const ScriptFieldContext& context, ScriptFieldInfo& info)
{
    int code = mono_type_get_type(info.type);
    if (code == MONO_TYPE_SZARRAY)
    {
        info.elementClass = mono_class_get_element_class(info.fieldClass);
    }
    else
    {
        info.listItemsField = GetListItemsField(code, info.type);
        info.listSizeField = GetListSizeField(code, info.type);
        if (info.listItemsField == nullptr || info.listSizeField == nullptr)
            return;
        MonoClass* itemsClass = mono_class_from_mono_type(mono_field_get_type(info.listItemsField));
        info.elementClass = itemsClass != nullptr ? mono_class_get_element_class(itemsClass) : nullptr;
        info.isList = true;
    }
    if (info.elementClass == nullptr)
        return;
    info.elementKind = ClassifyElement(context, info.elementClass, info.type, info.name);
    if (info.elementKind != kScriptFieldSkipped)
        info.kind = kScriptFieldArray;
}
}

const char* ScriptFieldKindName(ScriptFieldKind kind)
{
    static const char* const kNames[] = {
        "skipped",   "bool",      "byte",   "int",     "float",           "double",       "string",
        "Vector2",   "Vector3",   "Vector4", "Rect",   "Quaternion",      "Matrix4x4",    "Bounds",
        "Color",     "Color32",   "LayerMask", "AnimationCurve", "Gradient", "RectOffset", "GUIStyle",
        "reference", "nested object", "array",
    };
    return static_cast<size_t>(kind) < sizeof(kNames) / sizeof(kNames[0]) ? kNames[kind] : "?";
}

bool ClassSerializesPrivateFields(MonoClass* klass, const CommonScriptingClasses& common)
{
    if (klass == nullptr || common.serializePrivateVariables == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    if (attributes == nullptr)
        return false;
    bool found = mono_custom_attrs_has_attr(attributes, common.serializePrivateVariables);
    mono_custom_attrs_free(attributes);
    return found;
}

bool FieldHasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field);
    if (attributes == nullptr)
        return false;
    bool found = mono_custom_attrs_has_attr(attributes, attributeClass);
    mono_custom_attrs_free(attributes);
    return found;
}

bool IsSerializableScriptClass(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    uint32_t flags = mono_class_get_flags(klass);
    if ((flags & kClassSerializable) == 0 || (flags & kClassAbstract) != 0 || (flags & kClassInterface) != 0)
        return false;
    if (IsScriptingClassGeneric(klass) || mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_VAR)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetImageIndex(image) != -1;
}

bool IsEngineObjectClass(MonoClass* klass)
{
    return ManagedTypeToClassID(klass) != -1;
}

bool ShouldSerializeScriptField(const ScriptFieldContext& context, MonoClassField* field)
{
    uint32_t flags = mono_field_get_flags(field);
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    uint32_t access = flags & kFieldAccessMask;
    if (access == kAccessPublic || access == kAccessFamilyAndAssembly || access == kAccessCompilerControlled)
        return true;
    return context.serializePrivate || FieldHasAttribute(context.klass, field, context.common->serializeField);
}

ScriptFieldInfo ClassifyScriptField(const ScriptFieldContext& context, MonoClassField* field)
{
    const CommonScriptingClasses& common = *context.common;
    ScriptFieldInfo info;
    info.field = field;
    info.name = mono_field_get_name(field);
    info.type = mono_field_get_type(field);
    info.fieldClass = mono_class_from_mono_type(info.type);
    info.offset = mono_field_get_offset(field);
    switch (mono_type_get_type(info.type))
    {
    case MONO_TYPE_BOOLEAN:
        info.kind = kScriptFieldBool;
        break;
    case MONO_TYPE_U1:
        info.kind = kScriptFieldByte;
        break;
    case MONO_TYPE_I4:
        info.kind = kScriptFieldInt;
        break;
    case MONO_TYPE_R4:
        info.kind = kScriptFieldFloat;
        break;
    case MONO_TYPE_R8:
        info.kind = kScriptFieldDouble;
        break;
    case MONO_TYPE_STRING:
        info.kind = kScriptFieldString;
        break;
    case MONO_TYPE_VALUETYPE:
    {
        info.kind = ValueKindOfClass(info.fieldClass, common);
        int underlying = 0;
        if (info.kind == kScriptFieldSkipped && IsEnumWithUnderlying(info.fieldClass, underlying))
        {
            if (underlying == MONO_TYPE_U1)
                info.kind = kScriptFieldByte;
            else if (underlying == MONO_TYPE_I4)
                info.kind = kScriptFieldInt;
            else
                LogUnsupportedEnum(info.type, context.klass, info.name);
        }
        break;
    }
    case MONO_TYPE_CLASS:
        if (IsDelegateClass(info.fieldClass, common))
            break;
        if (IsEngineObjectClass(info.fieldClass))
            info.kind = kScriptFieldObjectReference;
        else if ((info.kind = WrappedKindOfClass(info.fieldClass, common)) != kScriptFieldSkipped)
            break;
        else if (info.fieldClass != context.klass)
            info.kind = kScriptFieldNestedObject;
        break;
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY:
        ClassifyArray(context, info);
        break;
    default:
        break;
    }
    return info;
}

std::string MakeScriptPPtrTypeName(MonoClass* klass)
{
    return std::string("PPtr<$") + (klass != nullptr ? mono_class_get_name(klass) : "") + ">";
}

MonoObject* InstanceIDToScriptingObject(int instanceID, bool onLoadingThread, MonoClass* declaredClass)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = nullptr;
    if (onLoadingThread)
    {
        LockObjectCreation();
        object = Object::FindLoaded(instanceID);
        UnlockObjectCreation();
        PersistentManagerInterface* persistent = GetPersistentManagerPtr();
        if (object == nullptr && persistent != nullptr)
            object = persistent->ReadObjectThreaded(instanceID);
    }
    else
    {
        object = PPtr<Object>(instanceID).Deref();
    }
    MonoObject* managed = GetManagedWrapperForObject(object);
    if (managed != nullptr && declaredClass != nullptr &&
        !IsScriptingClassSubclassOf(mono_object_get_class(managed), declaredClass))
        return nullptr;
    return managed;
}
