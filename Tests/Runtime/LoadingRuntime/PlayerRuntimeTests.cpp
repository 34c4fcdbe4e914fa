#include "Runtime/Loading/Player.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/PersistentManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
int s_Starts = 0;
int s_Shutdowns = 0;
void CountStart()
{
    ++s_Starts;
}
void CountShutdown()
{
    ++s_Shutdowns;
}
const StartupShutdownRegistration s_Counter(CountStart, CountShutdown, 0);

TEST(PlayerRuntimeTest, TheRuntimeStartsOnceWhateverTheCallsAndThreadsAndThePlayerCleansUpOnce)
{
    ShutdownRuntime();
    EXPECT_EQ(s_Shutdowns, 0) << "not started";

    StartupRuntime();
    EXPECT_TRUE(IsRuntimeStarted());
    EXPECT_EQ(s_Starts, 1);
    // A second start from another thread must not make that thread the main thread.
    bool otherIsMain = true;
    std::thread other([&otherIsMain] {
        StartupRuntime();
        otherIsMain = CurrentThreadIsMainThread();
    });
    other.join();
    StartupRuntime();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_EQ(s_Starts, 1);

    // The host cleans the player up after the frame that quit and again when the process ends.
    EngineServices::CreatePersistentManager();
    ASSERT_NE(GetPersistentManagerIfExists(), nullptr);
    EXPECT_TRUE(QuitAndCleanUpPlayer(false, false));
    EXPECT_TRUE(IsPlayerCleanedUp());
    EXPECT_EQ(GetPersistentManagerIfExists(), nullptr);
    EngineServices::CreatePersistentManager();
    EXPECT_TRUE(QuitAndCleanUpPlayer(false, false));
    EXPECT_NE(GetPersistentManagerIfExists(), nullptr) << "the second clean-up does nothing";
    EngineServices::DestroyPersistentManager();
}

// The shut-down releases the memory manager's allocators, so it comes after the test objects
// that were allocated through them are gone.
class ShutdownAfterTheTests : public ::testing::Environment
{
public:
    void TearDown() override
    {
        ShutdownRuntime();
        EXPECT_FALSE(IsRuntimeStarted());
        ShutdownRuntime();
        EXPECT_EQ(s_Shutdowns, 1);
    }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ShutdownAfterTheTests);
} // namespace
