#pragma once

#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>

#include <cstdio>
#include <cstdlib>

// A static method of the rendering benchmarks' script assembly (namespace RenderingBench); the
// program ends when it is missing.
inline MonoMethod* BenchScriptMethod(const char* className, const char* name)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("RenderingBenchScripts.dll"), "RenderingBench", className);
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "RenderingBench.%s.%s is missing\n", className, name);
        std::exit(1);
    }
    return method;
}
