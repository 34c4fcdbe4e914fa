#pragma once

// A map of the code the script runtime compiles, for profiles: callgrind knows compiled script
// methods by address only. When the environment variable given names a file, every method the
// runtime compiles from then on is written there as "start size name" (hexadecimal), and
// scripts/play-frame-split.py --jit-map (or any reader of that form) can name the code.

#include <mono/jit/jit.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/profiler.h>

#include <cstdio>
#include <cstdlib>

namespace bench
{
inline FILE*& JitMapFile()
{
    static FILE* file = nullptr;
    return file;
}

inline void NoteCompiledMethod(MonoProfiler*, MonoMethod* method, MonoJitInfo* info)
{
    char* name = mono_method_full_name(method, 1);
    std::fprintf(JitMapFile(), "%lx %x %s\n", reinterpret_cast<unsigned long>(mono_jit_info_get_code_start(info)),
                 unsigned(mono_jit_info_get_code_size(info)), name);
    mono_free(name);
}

// Starts the map when `variable` names a file that can be written; nothing otherwise.
inline void StartJitMap(const char* variable)
{
    const char* path = std::getenv(variable);
    if (path == nullptr || (JitMapFile() = std::fopen(path, "w")) == nullptr)
        return;
    mono_profiler_set_jit_done_callback(mono_profiler_create(nullptr), NoteCompiledMethod);
}

inline void EndJitMap()
{
    if (JitMapFile() != nullptr)
        std::fclose(JitMapFile());
    JitMapFile() = nullptr;
}
} // namespace bench
