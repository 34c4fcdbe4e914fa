#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"

// The object when its class is T or derives from it, else null.
template <typename T>
T* DynamicCastByClassID(Object* object)
{
    return ObjectCast<T>(object);
}

// The native object of class T behind a managed engine-object reference held in a local slot:
// null for a null reference; the cached native pointer when there is one (no class check);
// otherwise the object of the instance ID, loaded when needed, if it is a T.
template <typename T>
T* ScriptingObjectToNative(MonoObject* const* slot)
{
    MonoObject* managed = *slot;
    if (managed == nullptr)
        return nullptr;
    if (void* cached = GetManagedObjectCachedPtr(managed))
        return static_cast<T*>(static_cast<Object*>(cached));
    return DynamicCastByClassID<T>(PPtr<Object>(GetManagedObjectInstanceID(managed)).Deref());
}

// As ScriptingObjectToNative; a null result also sets System.NullReferenceException (empty
// message) as the pending exception, so the binding must return at once.
template <typename T>
T* ScriptingObjectToNativeOrRaise(MonoObject* const* slot)
{
    T* native = ScriptingObjectToNative<T>(slot);
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return native;
}
