#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
bool StartScriptingRuntime()
{
    std::string managedFolder = JoinPathComponents(GetDataFolder(), "Managed");
    return InitializeScriptingRuntime({managedFolder}, managedFolder);
}
}

#if defined(VORTA_SANITIZE)
// The managed runtime keeps some of its start-up allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0.so\nleak:libmono-2.0.so\n";
}
#endif

// The player brings the runtime foundation up and takes it down again in the reverse order.
int main(int argc, char** argv)
{
    RecordMainThread();
    MemoryManager& memoryManager = GetMemoryManager();
    memoryManager.SetupThreadTempAllocatorDefault();
    SetupCommandLine(argc, argv);
    RunStartupCallbacks();
    CreateJobScheduler();

    // The managed runtime starts before any engine object exists, from the bundle's
    // Data/Managed folder, with every internal call registered.
    if (!StartScriptingRuntime())
    {
        PrintConsole("mono intialization failed\n");
        return 1;
    }

    PrintConsole("Vorta player: memory manager and start-up callbacks ready\n");
    PrintConsole("Vorta player: %d job worker threads\n", GetJobScheduler().GetWorkerCount());
    PrintConsole("Vorta player: shutting down\n");

    CleanupScriptingRuntime();
    DestroyJobScheduler();
    RunShutdownCallbacks();
    CleanupLogListeners();
    memoryManager.RunFrameMaintenance(true);
    memoryManager.ReleaseThreadTempAllocatorCurrent();
    return 0;
}
