#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"

#include <gtest/gtest.h>

// Every test program runs its tests on the thread the engine takes for its main thread, with
// the memory manager brought up as engine start-up does.
int main(int argc, char** argv)
{
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
