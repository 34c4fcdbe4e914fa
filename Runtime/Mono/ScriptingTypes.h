#pragma once

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>

// The engine's record of one managed method. Owned by the script method registry, which frees
// every record it handed out when it is cleared.
struct ScriptingMethod
{
    // Passes an invocation's argument slots (as the runtime's invoke reads them) to the method's
    // unmanaged thunk in its native signature, and gives the returned reference or null.
    using CompiledCall = MonoObject* (*)(void* entry, MonoObject* object, void* const* arguments,
                                         MonoObject** exception);

    MonoMethod* monoMethod;
    // An unmanaged thunk (object, exception slot) for parameterless instance methods that
    // return nothing; null for every other method.
    void* directEntry;
    bool isInstance;
    // Methods without a direct entry, that nothing overrides, with at most two parameters the
    // thunk takes straight from the argument slots (references, int, bool, float) and that
    // return nothing or a reference: the call for their signature, with the thunk made on the
    // first call. Null for every other method, and from the first call on for a method the
    // runtime gives no thunk.
    mutable CompiledCall compiledCall = nullptr;
    // The same for a method returning a boolean, which the runtime's invoke would box: the call
    // gives the value itself as a null or non-null result, so only a caller that reads a boolean
    // (ScriptingInvocation::InvokeAndGetBool) takes it. Set only where compiledCall is null.
    mutable CompiledCall compiledBooleanCall = nullptr;
    mutable void* compiledEntry = nullptr;
    uint8_t compiledArgumentCount = 0;
    // A virtual method that a subclass may override. Its thunk, direct or compiled, dispatches on
    // the object's class, while the runtime's invoke calls this method: the thunk serves only
    // objects whose class does not override it, the latest such class's vtable being remembered
    // here.
    bool overridable = false;
    mutable MonoVTable* receiverVTable = nullptr;
};

// Search flags of method lookups; bits may be combined.
enum ScriptingMethodSearchFlags
{
    kScriptingMethodAny = 0,
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodDontSearchBaseClasses = 8,
};
