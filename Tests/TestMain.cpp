#include "Runtime/Core/MainThread.h"

#include <gtest/gtest.h>

// Every test program runs its tests on the thread the engine takes for its main thread.
int main(int argc, char** argv)
{
    RecordMainThread();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
