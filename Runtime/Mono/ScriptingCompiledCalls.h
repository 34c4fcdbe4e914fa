#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The call through a method's unmanaged thunk for its signature, when the thunk can take every
// argument straight from the slots of an invocation: at most two parameters, each a reference, an
// int, a bool or a float, and a return of nothing or a reference. Null for every other
// signature. argumentCount receives the number of parameters.
ScriptingMethod::CompiledCall FindCompiledCall(MonoMethodSignature* signature, bool isInstance, int& argumentCount);

// Makes the method's thunk, on its first call; false, and no compiled call from then on, when the
// runtime gives none.
bool PrepareCompiledCall(const ScriptingMethod& method);

// The lookup behind ReceiverRunsTheMethodNamed for a class not seen last: remembers the object's
// vtable when the objects of its class run the method itself.
bool RememberReceiverClass(const ScriptingMethod& method, MonoObject* object);

// True when the method's thunk, called on the object, runs the method itself: always for a
// method nothing overrides, and for an overridable one when the object's class does not override
// it. False for a null object, which the runtime's invoke reports.
inline bool ReceiverRunsTheMethodNamed(const ScriptingMethod& method, MonoObject* object)
{
    if (!method.overridable)
        return true;
    if (object == nullptr)
        return false;
    // The vtable field is read in place: the runtime's accessor for the class costs a thread-state
    // transition on every call.
    return object->vtable == method.receiverVTable || RememberReceiverClass(method, object);
}

// Runs the method with argumentCount argument slots: through its direct entry or its compiled
// call when it has one for that many arguments and the object's class does not override it,
// through the runtime's invoke otherwise. The
// exception slot receives a thrown exception; the result is null for a method returning nothing.
inline MonoObject* RunScriptingMethod(const ScriptingMethod& method, MonoObject* object, int argumentCount,
                                      void** arguments, MonoObject** exception)
{
    if (method.directEntry != nullptr && ReceiverRunsTheMethodNamed(method, object))
    {
        // Direct entries exist only for parameterless instance methods returning nothing.
        using DirectEntry = void (*)(MonoObject*, MonoObject**);
        reinterpret_cast<DirectEntry>(method.directEntry)(object, exception);
        return nullptr;
    }
    if (method.compiledCall != nullptr && argumentCount == method.compiledArgumentCount &&
        ReceiverRunsTheMethodNamed(method, object) && (method.compiledEntry != nullptr || PrepareCompiledCall(method)))
        return method.compiledCall(method.compiledEntry, object, arguments, exception);
    return mono_runtime_invoke(method.monoMethod, object, arguments, exception);
}
