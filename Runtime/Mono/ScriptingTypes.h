#pragma once

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

// The engine's record of one managed method. Owned by the script method registry, which frees
// every record it handed out when it is cleared.
struct ScriptingMethod
{
    MonoMethod* monoMethod;
    // An unmanaged thunk (object, exception slot) for parameterless instance methods that
    // return nothing; null for every other method.
    void* directEntry;
    bool isInstance;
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
