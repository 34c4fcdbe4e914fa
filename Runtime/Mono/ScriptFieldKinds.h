#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <string>

struct CommonScriptingClasses;

// How a serialized field of a script object is stored. The walk (ScriptFieldTransfer.h) visits
// the fields of a script class in a fixed order and hands each one, with its kind, to the kind's
// transfer.
enum ScriptFieldKind
{
    kScriptFieldSkipped = 0,
    kScriptFieldBool,
    kScriptFieldByte,
    kScriptFieldInt,
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector2,
    kScriptFieldVector3,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix4x4,
    kScriptFieldBounds,
    kScriptFieldColor,
    kScriptFieldColor32,
    kScriptFieldLayerMask,
    kScriptFieldAnimationCurve,
    kScriptFieldGradient,
    kScriptFieldRectOffset,
    kScriptFieldGUIStyle,
    kScriptFieldObjectReference,
    kScriptFieldNestedObject,
    // A list or array; its elements have their own kind.
    kScriptFieldArray,
};

const char* ScriptFieldKindName(ScriptFieldKind kind);

// Metaflags of script data.
constexpr uint32_t kScriptFieldMetaFlag = 0x800;
constexpr uint32_t kScriptBoolMetaFlag = 0x100;

// Nested objects are followed while the walking context's depth is at most this.
constexpr int kScriptFieldMaxDepth = 7;

// One class being walked: the instance whose fields are visited (null only for the type tree of
// list and array element classes), the class whose declared fields are visited, whether that
// class itself serializes private fields, and the nesting depth (0 for the script class and its
// bases).
struct ScriptFieldContext
{
    MonoObject* instance = nullptr;
    MonoClass* klass = nullptr;
    bool serializePrivate = false;
    const CommonScriptingClasses* common = nullptr;
    int depth = 0;
};

// A classified field. For lists and arrays: the element kind and class, and for a list the
// list class's item-array and count fields.
struct ScriptFieldInfo
{
    MonoClassField* field = nullptr;
    const char* name = nullptr;
    MonoType* type = nullptr;
    MonoClass* fieldClass = nullptr;
    ScriptFieldKind kind = kScriptFieldSkipped;
    // Offset of the field's storage inside the owning object.
    uint32_t offset = 0;
    ScriptFieldKind elementKind = kScriptFieldSkipped;
    MonoClass* elementClass = nullptr;
    MonoClassField* listItemsField = nullptr;
    MonoClassField* listSizeField = nullptr;
    bool isList = false;
};

// Field attribute bits (ECMA-335).
constexpr uint32_t kFieldAccessMask = 0x7;
constexpr uint32_t kFieldStatic = 0x10;
constexpr uint32_t kFieldInitOnly = 0x20;
constexpr uint32_t kFieldNotSerialized = 0x80;

// The class's own custom attributes contain SerializePrivateVariables (bases do not count).
bool ClassSerializesPrivateFields(MonoClass* klass, const CommonScriptingClasses& common);
bool FieldHasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attributeClass);
// Serializable flag, concrete, no interface, not generic, not in the core library, and in one
// of the assemblies the runtime manager loaded.
bool IsSerializableScriptClass(MonoClass* klass);
// The class or one of its bases is a VortaEngine class with a registered engine class name;
// script classes count (as MonoBehaviour).
bool IsEngineObjectClass(MonoClass* klass);

// Whether the walk visits the field at all: not static, read-only or not-serialized; non-public
// access only with SerializeField or a class that serializes private fields.
bool ShouldSerializeScriptField(const ScriptFieldContext& context, MonoClassField* field);

// The field's kind in the class being walked. Unsupported enumerations are logged (as every
// transfer that meets them does) and skipped.
ScriptFieldInfo ClassifyScriptField(const ScriptFieldContext& context, MonoClassField* field);

// "PPtr<$" + the class's name + ">".
std::string MakeScriptPPtrTypeName(MonoClass* klass);

// The managed object a reference field holds for an instance ID: null for 0, for an object
// that cannot be found, and for one whose managed class is not the declared class or derived
// from it (the field stays type-safe). On the loading thread the lookup among loaded objects
// happens under the object-creation lock.
MonoObject* InstanceIDToScriptingObject(int instanceID, bool onLoadingThread, MonoClass* declaredClass);
