#pragma once

// What the managed physics benchmarks share: the engine with the player's physics kit, the
// scripting runtime over the benchmarks' bundle, a physics manager, and their scripts' methods.

#include "Classes/HostPhysicsKit.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>

#include <cstdio>
#include <cstdlib>

namespace PhysicsBench
{
inline PhysicsManager* StartManagedPhysics()
{
    RecordMainThread();
    InstallHostPhysicsKit();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "PhysicsBenchScripts.dll"});
    auto* manager = CreateObjectFromCode<PhysicsManager>();
    ManagerTable::SetManager(kPhysicsManagerSlot, manager);
    manager->Reset();
    manager->AwakeAfterLoad(kAwakeDefault);
    return manager;
}

// A static method of a class of the benchmarks' scripts (namespace PhysicsBench); the program
// stops when it is missing.
inline MonoMethod* ScriptMethodOf(const char* className, const char* name, int arguments)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("PhysicsBenchScripts.dll"), "PhysicsBench", className);
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "PhysicsBench.%s.%s is missing\n", className, name);
        std::exit(1);
    }
    return method;
}
} // namespace PhysicsBench
