#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"

#include <string>

// VortaEngine.Object

namespace
{
constexpr int kMonoBehaviourClassID = 114;

// Alive: a cached native pointer, or an instance ID that resolves (loading it when stored)
// to an object other than a script behaviour, which lives only through its cached pointer.
bool IsManagedObjectAlive(MonoObject* object)
{
    if (object == nullptr)
        return false;
    if (GetManagedObjectCachedPtr(object) != nullptr)
        return true;
    Object* native = PPtr<Object>(GetManagedObjectInstanceID(object)).Deref();
    return native != nullptr && !native->IsDerivedFromClass(kMonoBehaviourClassID);
}

MonoBoolean Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
{
    bool lhsDead = !IsManagedObjectAlive(lhs);
    if (rhs == nullptr)
        return BoolToScriptingBool(lhsDead);
    bool rhsDead = !IsManagedObjectAlive(rhs);
    if (lhsDead || rhsDead)
        return BoolToScriptingBool(lhsDead == rhsDead);
    return BoolToScriptingBool(GetManagedObjectInstanceID(lhs) == GetManagedObjectInstanceID(rhs));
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
    std::string text = std::string(native->GetName()) + " (VortaEngine." + native->GetClassName() + ")";
    return NewScriptingStringFromStdString(text);
}

void Object_DestroyImmediate(MonoObject* object, MonoBoolean allowDestroyingAssets)
{
    Object* native = ScriptingObjectToNative<Object>(&object);
    if (native == nullptr)
        return;
    DestroyObjectImmediateChecked(native, false);
}
}

void Register_VortaEngine_Object_CompareBaseObjectsInternal()
{
    mono_add_internal_call("VortaEngine.Object::CompareBaseObjectsInternal",
                           reinterpret_cast<const void*>(&Object_CompareBaseObjectsInternal));
}

void Register_VortaEngine_Object_get_name()
{
    mono_add_internal_call("VortaEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name));
}

void Register_VortaEngine_Object_set_name()
{
    mono_add_internal_call("VortaEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name));
}

void Register_VortaEngine_Object_get_hideFlags()
{
    mono_add_internal_call("VortaEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags));
}

void Register_VortaEngine_Object_set_hideFlags()
{
    mono_add_internal_call("VortaEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags));
}

void Register_VortaEngine_Object_ToString()
{
    mono_add_internal_call("VortaEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString));
}

void Register_VortaEngine_Object_DestroyImmediate()
{
    mono_add_internal_call("VortaEngine.Object::DestroyImmediate", reinterpret_cast<const void*>(&Object_DestroyImmediate));
}
