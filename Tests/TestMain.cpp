#include "Platform/Host/EngineHostServices.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    const int result = RUN_ALL_TESTS();
#if !defined(VORTA_SANITIZE) && !defined(VORTA_SANITIZE_THREAD)
    // The script runtime is never shut down in a test program, so its finalizer thread may still
    // be freeing engine memory while the statics are torn down, which has crashed programs after
    // their last test passed. Once the results are written there is nothing left worth tearing
    // down; the sanitizer builds keep the normal exit for their leak check.
    std::fflush(nullptr);
    LeaveTestHome();
    std::_Exit(result);
#else
    return result;
#endif
}
