#pragma once

// The static methods of a benchmark's managed scene class, found by name in its loaded assembly.
// A method that is missing, or a call that throws, ends the program with a line naming it: a
// benchmark that cannot set up its scene has nothing to measure.

#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench
{
struct SceneScripts
{
    const char* assembly;   // the assembly's file name, as loaded ("UIBenchScripts.dll")
    const char* nameSpace;
    const char* className;

    MonoMethod* Method(const char* name, int arguments) const
    {
        MonoImage* image = FindLoadedImage(assembly);
        MonoClass* klass = image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
        MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
        if (method == nullptr)
        {
            std::fprintf(stderr, "%s.%s.%s is missing\n", nameSpace, className, name);
            std::exit(1);
        }
        return method;
    }

    MonoObject* Invoke(const char* name, std::vector<void*> arguments) const
    {
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(Method(name, static_cast<int>(arguments.size())), nullptr,
                                                 arguments.data(), &exception);
        if (exception != nullptr)
        {
            std::fprintf(stderr, "%s.%s.%s threw\n", nameSpace, className, name);
            std::exit(1);
        }
        return result;
    }
};
} // namespace bench
