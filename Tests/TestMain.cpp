#include "Platform/Host/EngineHostServices.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Tests/Support/TestHome.h"

#include <gtest/gtest.h>

// Every test program runs its tests on the thread the engine takes for its main thread, with
// the host's services, the modules' registrations and the memory manager brought up as the
// player's start-up does.
int main(int argc, char** argv)
{
    UseTestHome(argc > 0 ? argv[0] : nullptr);
    InstallEngineHostServices();
    RegisterModules();
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
