#pragma once

// The start of the network fuzz targets that run scripts: the scripting runtime as the engine test
// host starts it, with the engine assembly and the fuzz scripts' assembly (the sources in
// Fuzz/Runtime/Networking/Scripts), and a network manager in its slot over the feed kit.

#include "Fuzz/Runtime/Networking/FeedNetworkKit.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace FeedNetwork
{
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Every input logs what it refused; a session would spend its time printing.
inline int DropConsoleOutput(int, const char*, va_list)
{
    return 0;
}

// Starts the runtime and makes the manager, which belongs to the object model; the scripts'
// image is returned.
inline MonoImage& StartScriptedNetwork(FeedKit& kit, NetworkManager*& manager, FeedPeer*& peer)
{
    RecordMainThread();
    // The list's second place is the engine's own, which the runtime leaves unloaded.
    StartScriptingTestRuntime({"VortaEngine.dll", "", "NetworkRPCFuzzScripts.dll"});
    MonoImage* image = FindLoadedImage("NetworkRPCFuzzScripts.dll");
    if (image == nullptr)
        Fail("NetworkRPCFuzzScripts.dll did not load");
    MakeManager(kit, manager, peer);
    return *image;
}

// Runs a static method of a fuzz script with its arguments and gives what it returned (null for
// nothing); null too when the method is missing or throws.
inline MonoObject* CallScript(MonoImage& image, const char* className, const char* methodName,
                              std::initializer_list<void*> arguments, bool& ran)
{
    MonoClass* klass = mono_class_from_name(&image, "VortaEngineFuzz", className);
    MonoMethod* method = klass != nullptr
                             ? mono_class_get_method_from_name(klass, methodName, static_cast<int>(arguments.size()))
                             : nullptr;
    ran = false;
    if (method == nullptr)
        return nullptr;
    std::vector<void*> passed(arguments);
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, passed.data(), &exception);
    ran = exception == nullptr;
    return ran ? result : nullptr;
}
} // namespace FeedNetwork
