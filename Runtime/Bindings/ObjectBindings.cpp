#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Loading/CloneObject.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.Object

namespace
{
MonoBoolean Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
{
    return BoolToScriptingBool(CompareBaseObjects(lhs, rhs));
}

MonoString* Object_get_name(MonoObject* self)
{
    Object* native = ScriptingObjectToNativeOrRaise<Object>(&self);
    if (native == nullptr)
        return nullptr;
    return NewScriptingString(native->GetName());
}

void Object_set_name(MonoObject* self, MonoString* value)
{
    Object* native = ScriptingObjectToNativeOrRaise<Object>(&self);
    if (native == nullptr)
        return;
    native->SetName(ScriptingStringToUTF8(value).c_str());
}

int Object_get_hideFlags(MonoObject* self)
{
    Object* native = ScriptingObjectToNativeOrRaise<Object>(&self);
    if (native == nullptr)
        return 0;
    return native->GetHideFlags();
}

void Object_set_hideFlags(MonoObject* self, int value)
{
    Object* native = ScriptingObjectToNativeOrRaise<Object>(&self);
    if (native == nullptr)
        return;
    native->SetHideFlags(value);
}

MonoString* Object_ToString(MonoObject* self)
{
    Object* native = ScriptingObjectToNative<Object>(&self);
    if (native == nullptr)
        return NewScriptingString("null");
    std::string className = std::string("VortaEngine.") + native->GetClassName();
    ScriptingHost* host = GetScriptingHost();
    if (host != nullptr && native->IsDerivedFromClass(kMonoBehaviourClassID))
    {
        std::string scriptClass = host->GetFullClassName(static_cast<Vorta::Component*>(native));
        if (!scriptClass.empty())
            className = scriptClass;
    }
    std::string text = std::string(native->GetName()) + " (" + className + ")";
    return NewScriptingStringFromStdString(text);
}

void Object_DestroyImmediate(MonoObject* object, MonoBoolean allowDestroyingAssets)
{
    Object* native = ScriptingObjectToNative<Object>(&object);
    if (native == nullptr)
        return;
    DestroyObjectImmediateFromScript(native);
}

MonoObject* Object_Internal_CloneSingle(MonoObject* data)
{
    Object* source = ScriptingObjectToNativeOrRaise<Object>(&data);
    if (source == nullptr)
        return nullptr;
    // A procedural material's copy needs textures of its own, which the generic copy never gives it.
    if (Material* material = Material::CloneProceduralForScript(*source))
        return GetManagedWrapperForObject(material);
    return GetManagedWrapperForObject(CloneObject(*source));
}

MonoObject* Object_Internal_InstantiateSingle(MonoObject* data, const Vector3f* position, const Quaternionf* rotation)
{
    Object* source = ScriptingObjectToNativeOrRaise<Object>(&data);
    if (source == nullptr)
        return nullptr;
    if (Material* material = Material::CloneProceduralForScript(*source))
        return GetManagedWrapperForObject(material);
    return GetManagedWrapperForObject(CloneObjectAt(*source, *position, *rotation));
}

// No conversion: a null or dead object has an ID that resolves to nothing, and nothing happens.
void Object_Destroy(MonoObject* object, float delay)
{
    DestroyObjectAfterDelay(GetManagedObjectInstanceID(object), delay);
}

MonoArray* Object_FindObjectsOfType(MonoObject* type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

MonoArray* Object_FindObjectsOfTypeIncludingAssets(MonoObject* type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

void Object_DontDestroyOnLoad(MonoObject* target)
{
    if (Object* native = ScriptingObjectToNative<Object>(&target))
        DontDestroyOnLoad(native);
}

using InternalCalls::Add;
}

void RegisterObjectBindings()
{
    Add("VortaEngine.Object::CompareBaseObjectsInternal", reinterpret_cast<const void*>(&Object_CompareBaseObjectsInternal));
    Add("VortaEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&Object_Internal_CloneSingle));
    Add("VortaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
        reinterpret_cast<const void*>(&Object_Internal_InstantiateSingle));
    Add("VortaEngine.Object::Destroy", reinterpret_cast<const void*>(&Object_Destroy));
    Add("VortaEngine.Object::DestroyImmediate", reinterpret_cast<const void*>(&Object_DestroyImmediate));
    Add("VortaEngine.Object::FindObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType));
    Add("VortaEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name));
    Add("VortaEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name));
    Add("VortaEngine.Object::DontDestroyOnLoad", reinterpret_cast<const void*>(&Object_DontDestroyOnLoad));
    Add("VortaEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags));
    Add("VortaEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags));
    Add("VortaEngine.Object::DestroyObject", reinterpret_cast<const void*>(&Object_Destroy));
    Add("VortaEngine.Object::FindSceneObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType));
    Add("VortaEngine.Object::FindObjectsOfTypeIncludingAssets",
        reinterpret_cast<const void*>(&Object_FindObjectsOfTypeIncludingAssets));
    Add("VortaEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString));
}
