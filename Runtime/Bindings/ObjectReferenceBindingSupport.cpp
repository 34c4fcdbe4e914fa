#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

MonoObject* ManagedObjectOfClass(int32_t instanceID, int classID)
{
    Object* object = instanceID != 0 ? PPtr<Object>(instanceID).Deref() : nullptr;
    return object != nullptr && object->IsDerivedFromClass(classID) ? GetManagedWrapperForObject(object) : nullptr;
}

Vorta::Component* ComponentOfClassOrRaise(MonoObject* const* self, int classID)
{
    Vorta::Component* component = ScriptingObjectToNative<Vorta::Component>(self);
    if (component == nullptr || !component->IsDerivedFromClass(classID))
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    return component;
}

Object* ObjectOfClassOrRaise(MonoObject* const* self, int classID)
{
    Object* object = ScriptingObjectToNative<Object>(self);
    if (object == nullptr || !object->IsDerivedFromClass(classID))
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    return object;
}
