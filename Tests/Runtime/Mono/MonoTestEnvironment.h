/*
 * Starts the scripting runtime on first use and looks up classes, methods and static fields of the
 * test scripts by name.
 */
#pragma once

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <gtest/gtest.h>

// The runtime starts once per test process, with the engine assembly and the test scripts.
inline MonoManager& TestManager()
{
    return StartScriptingTestRuntime({"VortaEngine.dll", "", "MonoTestScripts.dll"});
}

// Starting the runtime first makes sure the image is loaded; an unknown name gives null.
inline MonoClass* ScriptClass(const char* name)
{
    TestManager();
    return mono_class_from_name(FindLoadedImage("MonoTestScripts.dll"), "MonoTests", name);
}

// With -1 Mono matches the name whatever the parameter count.
inline MonoMethod* ScriptMethod(const char* klass, const char* method, int parameters = -1)
{
    return mono_class_get_method_from_name(ScriptClass(klass), method, parameters);
}

// The field must be a 32-bit integer.
inline int ReadStaticInt(const char* klass, const char* field)
{
    MonoClass* scriptClass = ScriptClass(klass);
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), scriptClass);
    int value = 0;
    mono_field_static_get_value(vtable, mono_class_get_field_from_name(scriptClass, field), &value);
    return value;
}
