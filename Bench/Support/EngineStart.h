#pragma once

// The engine as a program that times engine code without a level starts it: the host's
// services, the start-up callbacks, every module, this thread as the main thread, the engine's
// one-time initialisation and this thread's temporary allocator. No graphics device: a program
// that draws makes its display and device after this.

#include "Platform/Host/EngineHostServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Modules/RegisterModules.h"

#include <cstdio>

namespace bench
{
enum class EngineConsole
{
    kShown,
    // Start-up's console lines and every later one go to /dev/null, out of the benchmark's output.
    kDiscarded,
};

inline void StartEngine(EngineConsole console = EngineConsole::kShown)
{
    InstallEngineHostServices();
    RunStartupCallbacks();
    RegisterModules();
    RecordMainThread();
    if (console == EngineConsole::kDiscarded)
        SetConsoleFile(std::fopen("/dev/null", "w"));
    InitializeEngine();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
}
} // namespace bench
