#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstring>

// The call through a method's unmanaged thunk for its signature, when the thunk can take every
// argument straight from the slots of an invocation: at most two parameters, each a reference, an
// int, a bool or a float, and a return of nothing, a reference or a boolean. Null for every other
// signature. argumentCount receives the number of parameters, returnsBoolean whether the call is
// one for a boolean return (its result is null for false, non-null for true).
ScriptingMethod::CompiledCall FindCompiledCall(MonoMethodSignature* signature, bool isInstance, int& argumentCount,
                                               bool& returnsBoolean);

// The compiled calls of the two commonest message signatures, an instance method returning nothing
// that takes one reference or one float. RunScriptingMethod makes these calls itself, without the
// call between.
MonoObject* CompiledInstanceCallWithReference(void* entry, MonoObject* object, void* const* arguments,
                                              MonoObject** exception);
MonoObject* CompiledInstanceCallWithFloat(void* entry, MonoObject* object, void* const* arguments,
                                          MonoObject** exception);
// Likewise the boolean call of an instance method without parameters (a coroutine's MoveNext).
MonoObject* CompiledInstanceBooleanCall(void* entry, MonoObject* object, void* const* arguments,
                                        MonoObject** exception);

// Makes the method's thunk, on its first call; false, and no compiled call of either kind from
// then on, when the runtime gives none.
bool PrepareCompiledCall(const ScriptingMethod& method);

// The runtime's invoke of the method, out of line and marked rarely taken, so that the calls
// through thunks above it run straight through.
__attribute__((cold)) MonoObject* InvokeThroughRuntime(const ScriptingMethod& method, MonoObject* object,
                                                       void** arguments, MonoObject** exception);

// The lookup behind ReceiverRunsTheMethodNamed for a class not seen last: remembers the object's
// vtable when the objects of its class run the method itself.
bool RememberReceiverClass(const ScriptingMethod& method, MonoObject* object);

// True when the method's thunk, called on the object, runs the method itself: always for a
// method nothing overrides, and for an overridable one when the object's class does not override
// it. False for a null object, which the runtime's invoke reports.
inline bool ReceiverRunsTheMethodNamed(const ScriptingMethod& method, MonoObject* object)
{
    if (!method.overridable) [[likely]]
        return true;
    if (object == nullptr)
        return false;
    // The vtable field is read in place: the runtime's accessor for the class costs a thread-state
    // transition on every call.
    return object->vtable == method.receiverVTable || RememberReceiverClass(method, object);
}

// Calls the method's direct entry when it has one and the object's class does not override it;
// false otherwise.
inline bool RunDirectEntry(const ScriptingMethod& method, MonoObject* object, MonoObject** exception)
{
    if (method.directEntry == nullptr || !ReceiverRunsTheMethodNamed(method, object))
        return false;
    // Direct entries exist only for parameterless instance methods returning nothing.
    using DirectEntry = void (*)(MonoObject*, MonoObject**);
    reinterpret_cast<DirectEntry>(method.directEntry)(object, exception);
    return true;
}

// Runs the method with argumentCount argument slots: through its direct entry or its compiled
// call when it has one for that many arguments and the object's class does not override it,
// through the runtime's invoke otherwise. The exception slot receives a thrown exception; the
// result is null for a method returning nothing. A method has at most one of the direct entry and
// the compiled call, so the order of the two tests changes only the code's layout: a caller that
// never passes arguments (WithoutArguments) tests the direct entry first, the others the compiled
// call. The likely marks make the thunk calls the straight path through the code: a call without
// arguments or with one reference takes no branch on its way to the thunk, one with a float one.
template <bool WithoutArguments = false>
inline MonoObject* RunScriptingMethod(const ScriptingMethod& method, MonoObject* object, int argumentCount,
                                      void** arguments, MonoObject** exception)
{
    if constexpr (WithoutArguments)
    {
        if (RunDirectEntry(method, object, exception)) [[likely]]
            return nullptr;
    }
    if (method.compiledCall != nullptr && argumentCount == method.compiledArgumentCount &&
        ReceiverRunsTheMethodNamed(method, object) && (method.compiledEntry != nullptr || PrepareCompiledCall(method)))
        [[likely]]
    {
        // The two commonest message signatures are called here, without the compiled call between.
        if (method.compiledCall == &CompiledInstanceCallWithReference) [[likely]]
        {
            using Thunk = void (*)(MonoObject*, void*, MonoObject**);
            reinterpret_cast<Thunk>(method.compiledEntry)(object, arguments[0], exception);
            return nullptr;
        }
        if (method.compiledCall == &CompiledInstanceCallWithFloat) [[likely]]
        {
            float value;
            std::memcpy(&value, arguments[0], sizeof(value));
            using Thunk = void (*)(MonoObject*, float, MonoObject**);
            reinterpret_cast<Thunk>(method.compiledEntry)(object, value, exception);
            return nullptr;
        }
        return method.compiledCall(method.compiledEntry, object, arguments, exception);
    }
    if (!WithoutArguments && RunDirectEntry(method, object, exception))
        return nullptr;
    return InvokeThroughRuntime(method, object, arguments, exception);
}

// For a method with a compiled boolean call: runs it when it serves these arguments and the
// object, as RunScriptingMethod runs a compiled call, and gives true with the value; false when
// the caller must take the runtime's invoke instead.
inline bool RunCompiledBooleanCall(const ScriptingMethod& method, MonoObject* object, int argumentCount,
                                   void** arguments, MonoObject** exception, bool& value)
{
    if (method.compiledBooleanCall == nullptr || argumentCount != method.compiledArgumentCount ||
        !ReceiverRunsTheMethodNamed(method, object) || (method.compiledEntry == nullptr && !PrepareCompiledCall(method)))
        [[unlikely]]
        return false;
    if (method.compiledBooleanCall == &CompiledInstanceBooleanCall) [[likely]]
    {
        using Thunk = MonoBoolean (*)(MonoObject*, MonoObject**);
        value = reinterpret_cast<Thunk>(method.compiledEntry)(object, exception) != 0;
        return true;
    }
    value = method.compiledBooleanCall(method.compiledEntry, object, arguments, exception) != nullptr;
    return true;
}
