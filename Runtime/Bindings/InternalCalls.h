#pragma once

#include <mono/metadata/loader.h>

// How the binding sources register their internal calls. Each takes Add into its file-local
// namespace (`using InternalCalls::Add;`), so that sources compiled in one unit share it.
namespace InternalCalls
{
// Makes `function` the native body of the engine assembly's internal call `name`
// ("VortaEngine.Class::method").
inline void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace InternalCalls
