#pragma once

#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

// Plain accessors shared by the binding sources: the receiver is checked (a null or destroyed
// one raises), the getter reads and the setter writes through the native member. A source takes
// them into its file-local namespace with `using`.
//
// The last template argument of each says how the receiver is found: TrustCachedPointer unless
// given, or CheckCachedPointerClass for a source whose receivers' cached pointers must be of the
// class as well.
namespace InternalCalls
{
struct TrustCachedPointer
{
    template <class T>
    static T* Find(MonoObject* self)
    {
        return ScriptingObjectToNativeOrRaise<T>(&self);
    }
};

// A cached pointer whose object is not a T raises as a null receiver does.
struct CheckCachedPointerClass
{
    template <class T>
    static T* Find(MonoObject* self)
    {
        T* native = ObjectCast<T>(ScriptingObjectToNative<Object>(&self));
        if (native == nullptr)
            RaiseNullReferenceExceptionNoMessage();
        return native;
    }
};

template <class T>
T* Self(MonoObject* self)
{
    return TrustCachedPointer::Find<T>(self);
}

// A stored value, returned by value (a getter's reference is copied).
template <class T, class Value, auto Get, class Lookup = TrustCachedPointer>
Value GetValue(MonoObject* self)
{
    T* native = Lookup::template Find<T>(self);
    return native != nullptr ? Value((native->*Get)()) : Value();
}

template <class T, class Value, auto Set, class Lookup = TrustCachedPointer>
void SetValue(MonoObject* self, Value value)
{
    if (T* native = Lookup::template Find<T>(self))
        (native->*Set)(value);
}

template <class T, auto Get, class Lookup = TrustCachedPointer>
MonoBoolean GetFlag(MonoObject* self)
{
    T* native = Lookup::template Find<T>(self);
    return native != nullptr && (native->*Get)() ? 1 : 0;
}

template <class T, auto Set, class Lookup = TrustCachedPointer>
void SetFlag(MonoObject* self, MonoBoolean value)
{
    if (T* native = Lookup::template Find<T>(self))
        (native->*Set)(value != 0);
}

// A record (a vector, a rotation, bounds) through the caller's memory; the memory is left as it
// was when the receiver raises.
template <class T, class Value, auto Get, class Lookup = TrustCachedPointer>
void GetStruct(MonoObject* self, Value* out)
{
    if (T* native = Lookup::template Find<T>(self))
        *out = (native->*Get)();
}

template <class T, class Value, auto Set, class Lookup = TrustCachedPointer>
void SetStruct(MonoObject* self, const Value* value)
{
    if (T* native = Lookup::template Find<T>(self))
        (native->*Set)(*value);
}
} // namespace InternalCalls
