#pragma once

#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Tests/Support/BuildPaths.h"

#include <string>

// Starts the managed runtime once per test process, as the builder's command line does, on the
// test bundle: its Managed folder holds the engine assembly, the game's scripts and the builder
// tests' own scripts, and the script manager reads "Managed/<assembly>" against it.
inline bool StartBuilderScriptRuntime()
{
    static const bool s_Started = [] {
        const std::string bundle = TestDataFolder();
        SetBaseFolder(bundle);
        const std::string managed = JoinPathComponents(bundle, "Managed");
        return InitializeScriptingRuntime({managed}, managed);
    }();
    return s_Started;
}
