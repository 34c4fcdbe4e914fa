#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Mono/ScriptingRuntime.h"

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
    std::string managedFolder = JoinPathComponents(GetDataFolder(), "Managed");
    if (!InitializeScriptingRuntime({managedFolder}, managedFolder))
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
