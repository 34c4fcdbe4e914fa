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

// Runs the method with argumentCount argument slots: through its direct entry or its compiled
// call when it has one for that many arguments, through the runtime's invoke otherwise. The
// exception slot receives a thrown exception; the result is null for a method returning nothing.
inline MonoObject* RunScriptingMethod(const ScriptingMethod& method, MonoObject* object, int argumentCount,
                                      void** arguments, MonoObject** exception)
{
    if (method.directEntry != nullptr)
    {
        // Direct entries exist only for parameterless instance methods returning nothing.
        using DirectEntry = void (*)(MonoObject*, MonoObject**);
        reinterpret_cast<DirectEntry>(method.directEntry)(object, exception);
        return nullptr;
    }
    if (method.compiledCall != nullptr && argumentCount == method.compiledArgumentCount &&
        (method.compiledEntry != nullptr || PrepareCompiledCall(method)))
        return method.compiledCall(method.compiledEntry, object, arguments, exception);
    return mono_runtime_invoke(method.monoMethod, object, arguments, exception);
}
