#pragma once

#include "Runtime/Mono/ScriptingObjectToNative.h"

// Plain accessors shared by the binding sources: the receiver is checked (a null or destroyed
// one raises), the getter reads and the setter writes through the native member. A source takes
// them into its file-local namespace with `using`.
namespace InternalCalls
{
template <class T>
T* Self(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<T>(&self);
}

template <class T, class Value, Value (T::*Get)() const>
Value GetValue(MonoObject* self)
{
    T* native = Self<T>(self);
    return native != nullptr ? (native->*Get)() : Value();
}

template <class T, class Value, void (T::*Set)(Value)>
void SetValue(MonoObject* self, Value value)
{
    if (T* native = Self<T>(self))
        (native->*Set)(value);
}

template <class T, bool (T::*Get)() const>
MonoBoolean GetFlag(MonoObject* self)
{
    T* native = Self<T>(self);
    return native != nullptr && (native->*Get)() ? 1 : 0;
}

template <class T, void (T::*Set)(bool)>
void SetFlag(MonoObject* self, MonoBoolean value)
{
    if (T* native = Self<T>(self))
        (native->*Set)(value != 0);
}
} // namespace InternalCalls
