/*
 * Drives the host's pause, focus and frame calls against real managers and checks the pause state,
 * the messages sent to game objects, the stored preferences and the frame count. The fixture puts
 * the managers in the global table and a listening game object in the scene; the tests then call
 * the host functions directly. Pause state, preferences and the table are global, so the
 * destructor brings the player back to running and empties the slots.
 */
#include "Classes/PlayerHost.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// The player's managers in their slots, a game object hearing the pause messages, and the
// preferences kept in a temporary Library folder.
class PlayerHostTest : public ::testing::Test
{
protected:
    PlayerHostTest()
    {
        // The members are built before this body runs, so XDG_DATA_HOME already points into the
        // temporary folder when the preferences are reloaded.
        HostPreferences::ReloadPlayerPrefs();
        ManagerTable::SetManager(kPlayerSettingsSlot, settings.get());
        ManagerTable::SetManager(kInputManagerSlot, input.get());
        ManagerTable::SetManager(kBuildSettingsSlot, build.get());
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
        time->SetRealTimeSource([this] { return realNow; });
        time->ResetTime();
        listener = CreateGameObjectWithComponents("Listener", {"Transform", "HandlerComponent"});
        handler = static_cast<HandlerComponent*>(listener->FindComponentExact(HandlerComponent::kClassID));
        // Drops whatever the component heard while it was being created, so a test counts its own
        // messages only.
        handler->received.clear();
    }
    ~PlayerHostTest() override
    {
        // Regaining focus lifts a focus pause only, so the state is also set to running for tests
        // that paused by SetHostPause. Both come before the listener and the managers go.
        HostFocusGained();
        SetPauseState(kPlayerRunning);
        DestroyGameObjectHierarchy(*listener);
        // The table holds plain pointers, and the managers die with the fixture's members after
        // this body, so the slots are emptied first.
        for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kTimeManagerSlot})
            ManagerTable::SetManager(slot, nullptr);
        // A frame makes the preload manager on demand.
        DestroyPreloadManager();
        HostPreferences::ReloadPlayerPrefs();
    }

    size_t PauseMessages() const
    {
        size_t count = 0;
        // Pausing and resuming send a message of the same name, so one pause and one resume count
        // as 2.
        for (const auto& message : handler->received)
            count += message.first == "OnApplicationPause" ? 1 : 0;
        return count;
    }

    TemporaryFolder folder;
    // Declared after the folder because it needs its path, and so undone before the folder is
    // destroyed.
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", folder.Path()};
    double realNow = 5.0;
    ScopedManager<PlayerSettings> settings;
    ScopedManager<InputManager> input;
    ScopedManager<BuildSettings> build;
    ScopedManager<TimeManager> time;
    Vorta::GameObject* listener = nullptr;
    HandlerComponent* handler = nullptr;
};

TEST_F(PlayerHostTest, LosingFocusPausesAndRegainingItResumes)
{
    HostFocusLost();
    // A second loss must change nothing: the count below stays at one message.
    HostFocusLost();
    EXPECT_EQ(GetPauseState(), kPlayerPaused);
    EXPECT_TRUE(IsHostPausedByFocus());
    EXPECT_EQ(PauseMessages(), 1u);
    HostFocusGained();
    EXPECT_EQ(GetPauseState(), kPlayerRunning);
    EXPECT_FALSE(IsHostPausedByFocus());
    EXPECT_EQ(PauseMessages(), 2u);
}

TEST_F(PlayerHostTest, RegainingFocusResumesOnlyAPauseThatLosingFocusMade)
{
    SetHostPause(true);
    HostFocusGained();
    EXPECT_EQ(GetPauseState(), kPlayerPaused) << "paused by someone else, e.g. a full-screen movie";
}

TEST_F(PlayerHostTest, APlayerThatRunsInTheBackgroundKeepsRunningWithoutFocus)
{
    settings->runInBackground = true;
    HostFocusLost();
    EXPECT_EQ(GetPauseState(), kPlayerRunning);
    EXPECT_FALSE(IsHostPausedByFocus());
    EXPECT_EQ(PauseMessages(), 0u);
}

TEST_F(PlayerHostTest, HostPauseWritesThePreferencesToStorage)
{
    // Setting a value changes memory only; the file must not exist until the pause writes it.
    HostPreferences::SetPreferenceInt("Level", 3);
    const std::string file = HostPreferences::PreferencesFilePath();
    // rfind from position 0 tests for a prefix: the path must lie in the temporary folder, or the
    // test would be writing elsewhere.
    ASSERT_EQ(file.rfind(folder.Path(), 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(file));
    SetHostPause(true);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PlayerHostTest, TicksWhilePausedRunNoFrameAndAQuitRequestEndsTheRun)
{
    // The frame count runs on across tests, so it is compared with its value at the start.
    const uint64_t frames = GetPlayerLoopFrameCount();
    EXPECT_TRUE(RunFrame());
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames + 1);
    HostFocusLost();
    // The result says whether the host should go on, not whether a frame ran: a paused tick
    // returns true and leaves the count alone.
    EXPECT_TRUE(RunFrame());
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames + 1);
    HostFocusGained();
    input->SetShouldQuit(true);
    EXPECT_FALSE(RunFrame()) << "the frame runs, then the host quits";
    EXPECT_EQ(GetPlayerLoopFrameCount(), frames + 2);
    input->SetShouldQuit(false);
}
} // namespace
