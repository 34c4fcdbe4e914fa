#pragma once

// What the fuzz targets over the game scripts share: a console hook that drops the scripts'
// messages (a session would spend its time printing them), and checks that stop the session at
// an escaped exception or a broken rule, or the program when the scripts lack what the target
// calls.

#include "Runtime/Mono/ScriptingExceptionInfo.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace fuzz
{
inline int DropConsoleOutput(int, const char*, va_list)
{
    return 0;
}

// A managed exception that escaped the call named by what ends the session as a finding.
inline void Check(MonoObject* exception, const char* what)
{
    if (exception == nullptr)
        return;
    ExceptionInfo info;
    ExtractManagedExceptionInfo(exception, info);
    std::fprintf(stderr, "%s threw: %s\n%s\n", what, info.message.c_str(), info.processedStackTrace.c_str());
    __builtin_trap();
}

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

// The method of the class, or the end of the program with a line naming what is missing.
inline MonoMethod* Method(MonoClass* klass, const char* name, int arguments)
{
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "%s.%s.%s is missing\n", klass != nullptr ? mono_class_get_namespace(klass) : "",
                     klass != nullptr ? mono_class_get_name(klass) : "(no class)", name);
        std::exit(1);
    }
    return method;
}
} // namespace fuzz
