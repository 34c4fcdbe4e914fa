#pragma once

#include <mono/metadata/loader.h>

// How the binding sources register their internal calls. Each takes Add into its file-local
// namespace (`using InternalCalls::Add;`), so that sources compiled in one unit share it.
namespace InternalCalls
{
// Makes `function` the native body of the engine assembly's internal call `name`
// ("VortaEngine.Class::method").
//
// Registered raw: the runtime's wrapper around an ordinary embedder call switches the thread's
// collector state on the way in and out (a thread-local look-up and two calls into the runtime,
// several times an object a frame). The engine runs the runtime with suspension by signal
// (ScriptingRuntime.cpp), which stops a thread wherever it is, so that state is never read and
// the switch does nothing; a pending exception is raised at the call's return either way.
inline void Add(const char* name, const void* function)
{
    mono_dangerous_add_raw_internal_call(name, function);
}
} // namespace InternalCalls
