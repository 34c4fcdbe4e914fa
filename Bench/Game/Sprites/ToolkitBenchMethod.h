#pragma once

#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>

#include <cstdio>
#include <cstdlib>

// A static method of the toolkit benchmarks' scripts (class ToolkitBench.<className> of
// ToolkitBenchScripts.dll); the program stops when it is missing.
inline MonoMethod* ToolkitBenchMethod(const char* className, const char* name, int arguments)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("ToolkitBenchScripts.dll"), "ToolkitBench", className);
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
    if (method == nullptr)
    {
        fprintf(stderr, "ToolkitBench.%s.%s is missing\n", className, name);
        std::exit(1);
    }
    return method;
}
