/*
 * Drives the player's pause, quit, background and frame rate functions against four managers
 * placed in their global slots. A listener object records each application message with its
 * number, so tests can check both the state reached and what scripts were told. Game time runs on
 * a real-time source the test advances by hand. Tests empty single slots to see how the functions
 * behave without a manager, and the destructor must resume the player before it clears the slots.
 */
#include "Runtime/Loading/Player.h"

#include "Platform/Host/FrameClock.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Messages = std::vector<std::pair<std::string, int>>;

// The managers the pause and quit paths use, in their slots, and one active game object whose
// handler component hears the application messages.
class PlayerTest : public ::testing::Test
{
protected:
    PlayerTest()
    {
        ManagerTable::SetManager(kPlayerSettingsSlot, settings.get());
        ManagerTable::SetManager(kInputManagerSlot, input.get());
        ManagerTable::SetManager(kBuildSettingsSlot, build.get());
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
        // The source captures the fixture, so it must not be called after the fixture is gone. It
        // is installed before ResetTime so that the reset works with realNow and not with the real
        // clock.
        time->SetRealTimeSource([this] { return realNow; });
        time->ResetTime();
        listener = CreateGameObjectWithComponents("Listener", {"Transform", "HandlerComponent"});
        handler = static_cast<HandlerComponent*>(listener->FindComponentExact(HandlerComponent::kClassID));
        EXPECT_NE(handler, nullptr);
        EXPECT_TRUE(listener->IsActive());
        // What it heard while it was put together.
        handler->received.clear();
    }
    ~PlayerTest() override
    {
        // One test leaves this slot empty, and SetPauseState changes nothing without build
        // settings. The slot is refilled first so that the resume below can take effect.
        if (GetBuildSettingsPtr() == nullptr)
            ManagerTable::SetManager(kBuildSettingsSlot, build.get());
        SetPauseState(kPlayerRunning);
        DestroyGameObjectHierarchy(*listener);
        // Members are destroyed after this body, so emptying the slots here keeps them from
        // pointing at managers that no longer exist.
        for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kTimeManagerSlot})
            ManagerTable::SetManager(slot, nullptr);
    }

    Messages Heard() const { return handler->received; }

    // A frame after the given real seconds; answers how far game time moved in it.
    double FrameAfter(double realSeconds)
    {
        const double before = time->GetCurTime();
        realNow += realSeconds;
        time->Update();
        return time->GetCurTime() - before;
    }

    double realNow = 10.0;
    ScopedManager<PlayerSettings> settings;
    ScopedManager<InputManager> input;
    ScopedManager<BuildSettings> build;
    ScopedManager<TimeManager> time;
    Vorta::GameObject* listener = nullptr;
    HandlerComponent* handler = nullptr;
};

// A message goes out only when the state really changes. Its number is 1 on pausing and 0 on
// resuming.
TEST_F(PlayerTest, PausingTwiceSendsOnApplicationPauseOnceAndResumingOnce)
{
    SetPauseState(kPlayerPaused);
    SetPauseState(kPlayerPaused);
    EXPECT_EQ(GetPauseState(), kPlayerPaused);
    EXPECT_EQ(Heard(), (Messages{{"OnApplicationPause", 1}}));
    SetPauseState(kPlayerRunning);
    SetPauseState(kPlayerRunning);
    EXPECT_EQ(GetPauseState(), kPlayerRunning);
    EXPECT_EQ(Heard(), (Messages{{"OnApplicationPause", 1}, {"OnApplicationPause", 0}}));
}

TEST_F(PlayerTest, TimeSpentPausedDoesNotReachGameTime)
{
    // Two frames without elapsed time come first, so the 0.1 is measured on a clock that is
    // already running.
    FrameAfter(0.0);
    FrameAfter(0.0);
    EXPECT_NEAR(FrameAfter(0.1), 0.1, 1e-6);
    SetPauseState(kPlayerPaused);
    // No frame is updated during these 30 seconds. After the resume the next frame moves game time
    // by 0.02, not by 30.
    realNow += 30.0;
    SetPauseState(kPlayerRunning);
    EXPECT_NEAR(FrameAfter(0.0), 0.02, 1e-6) << "the frame after a pause takes the fixed-rate step";
}

TEST_F(PlayerTest, PauseStateStaysUntilTheBuildSettingsExist)
{
    // An empty slot turns the pause request into a no-op: the state stays running and the listener
    // hears nothing.
    ManagerTable::SetManager(kBuildSettingsSlot, nullptr);
    SetPauseState(kPlayerPaused);
    EXPECT_EQ(GetPauseState(), kPlayerRunning);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(PlayerTest, AScriptCancellingTheQuitKeepsThePlayerRunningUnlessTheQuitIsForced)
{
    // The callback runs while the quit message is being delivered, so the flag is already
    // withdrawn when the request decides its answer. An unforced request then returns false,
    // whereas a forced one returns true regardless.
    handler->onMessage = [this](const std::string& name) {
        if (name == "OnApplicationQuit")
            input->SetShouldQuit(false);
    };
    EXPECT_FALSE(RequestPlayerQuit(false));
    EXPECT_EQ(Heard(), (Messages{{"OnApplicationQuit", 0}}));
    EXPECT_FALSE(QuitAndCleanUpPlayer(true, false));
    EXPECT_EQ(GetPauseState(), kPlayerRunning) << "the cancelled quit resumes the player";
    EXPECT_FALSE(IsPlayerCleanedUp());
    EXPECT_TRUE(RequestPlayerQuit(true));
    EXPECT_EQ(Heard().size(), 3u);
}

TEST_F(PlayerTest, AQuitThatNoScriptCancelsLeavesTheQuitRequested)
{
    EXPECT_TRUE(RequestPlayerQuit(false));
    EXPECT_TRUE(input->GetShouldQuit());
    input->SetShouldQuit(false);
}

TEST_F(PlayerTest, WithoutPlayerSettingsAQuitProceedsAtOnceAndTellsNoOne)
{
    // Here the answer is true although the input manager's flag was never set, so the return value
    // and not that flag tells whether the quit may proceed.
    ManagerTable::SetManager(kPlayerSettingsSlot, nullptr);
    EXPECT_TRUE(RequestPlayerQuit(false));
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(input->GetShouldQuit());
}

TEST_F(PlayerTest, RunInBackgroundIsThePlayerSettingsFlagAndSettingItResumes)
{
    EXPECT_FALSE(GetRunInBackground());
    settings->runInBackground = true;
    EXPECT_TRUE(GetRunInBackground());
    SetRunInBackground(false);
    EXPECT_FALSE(settings->runInBackground);

    SetPauseState(kPlayerPaused);
    SetRunInBackground(false);
    EXPECT_EQ(GetPauseState(), kPlayerPaused) << "clearing it does not resume";
    // Only switching the setting on resumes a paused player, and it sends the ordinary resume
    // message.
    SetRunInBackground(true);
    EXPECT_TRUE(settings->runInBackground);
    EXPECT_EQ(GetPauseState(), kPlayerRunning);
    EXPECT_EQ(Heard(), (Messages{{"OnApplicationPause", 1}, {"OnApplicationPause", 0}}));

    // Without settings there is nowhere to keep the flag: the getter answers false, even straight
    // after setting it to true.
    ManagerTable::SetManager(kPlayerSettingsSlot, nullptr);
    EXPECT_FALSE(GetRunInBackground());
    SetRunInBackground(true);
    EXPECT_FALSE(GetRunInBackground());
}

TEST_F(PlayerTest, TargetFrameRateReachesTheHostsDisplayLink)
{
    // The frame rate is not part of the fixture, so the test saves it and puts it back at the end.
    const int before = GetTargetFrameRate();
    SetTargetFrameRate(20);
    EXPECT_EQ(GetTargetFrameRate(), 20);
    // The interval counts display refreshes per frame. A rate of 20 gives 3, which fits 60
    // refreshes a second (60 / 20), and a rate of 0 gives 1.
    EXPECT_EQ(GetHostFrameClock().GetFrameInterval(), 3);
    SetTargetFrameRate(0);
    EXPECT_EQ(GetHostFrameClock().GetFrameInterval(), 1);
    SetTargetFrameRate(before);
}

TEST(PlayerRuntimeTest, ShuttingDownARuntimeThatWasNotStartedDoesNothing)
{
    // This must hold first, since shutting down a running runtime would do real work. The
    // unchanged callback count then shows that the call removed no registrations.
    ASSERT_FALSE(IsRuntimeStarted());
    const int callbacks = GetStartupShutdownCallbacks().GetCount();
    ShutdownRuntime();
    EXPECT_FALSE(IsRuntimeStarted());
    EXPECT_EQ(GetStartupShutdownCallbacks().GetCount(), callbacks);
}
} // namespace
