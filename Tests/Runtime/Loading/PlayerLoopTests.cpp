/*
 * Drives whole frames of the player loop against a scripted graphics device and checks which steps
 * run, in what order, and what gets timed. Hooks and subsystem calls append names to one shared
 * list, so a test installs the steps it cares about, calls PlayerLoop, and compares the list with
 * an expected sequence. The loop, its hooks, the device and the manager slots are global state, so
 * the fixtures reset them before a test and detach them after it. A derived fixture adds real time
 * and input managers on a clock that tests move by hand. The last tests check the null device's
 * screenshots and feed a hand-built web stream through a frame.
 */
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/DownloadModule.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The list is a function-local static, so lambdas without captures can write to it. It outlives a
// test, which is why SetUp clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A device of the kind the loop must also handle: one that is presented outside the loop, or
// one that is lost. The real device of this platform is neither.
class ScriptedDevice : public GfxDevice
{
public:
    bool PresentsInPlayerLoop() const override { return presentsInLoop; }
    void BeginFrame() override
    {
        inside = true;
        ++begun;
    }
    void EndFrame() override { inside = false; }
    void PresentFrame() override
    {
        ++presented;
        Calls().push_back("present");
    }
    bool IsValidState() override { return valid; }
    // Validity and the returned answer are set separately. With recoversAfter at 2, the first call
    // leaves the device invalid and the second makes it valid, while both return claimsRecovery.
    bool HandleInvalidState() override
    {
        ++recoveries;
        if (recoversAfter > 0 && recoveries >= recoversAfter)
            valid = true;
        return claimsRecovery;
    }
    void ResetFrameStats() override { ++statResets; }
    bool IsInsideFrame() const override { return inside; }
    // These overrides give neutral answers and record nothing, so no test here can depend on them.
    void InvalidateState() override {}
    void FinishRendering() override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(const GfxImageView&, int, int, int, int, int, int) override { return false; }
    void SetMaxQueuedFrames(int) override {}
    int GetMaxQueuedFrames() const override { return 1; }

    // False stands for a device presented outside the loop, whose finished frame can stay pending
    // until a later PresentFrame.
    bool presentsInLoop = true;
    bool valid = true;
    // The answer from HandleInvalidState, whatever the real state is. True together with valid at
    // false gives a device that promises recovery but stays lost.
    bool claimsRecovery = true;
    // The number of the HandleInvalidState call that makes the device valid; 0 means it never
    // recovers by itself.
    int recoversAfter = 0;
    bool inside = false;
    int begun = 0;
    int presented = 0;
    int recoveries = 0;
    int statResets = 0;
};

// Expands to a lambda without captures, so the name has to be a string literal or something else
// with static lifetime, not a local variable.
#define RECORDING_HOOK(name) \
    [] { Calls().push_back(name); }

// Starts each test with an empty call list, no hooks or subsystem calls, and a fresh scripted
// device, so a step takes part only if the test installs it.
class PlayerLoopTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        Calls().clear();
        // Frame count, pending present and the first-frame flag belong to the loop and not to the
        // fixture, so without this reset the expected counts would depend on which tests ran
        // before.
        ResetPlayerLoopState();
        GetPlayerLoopHooks() = PlayerLoopHooks{};
        GetPlayerLoopSubsystemCalls() = PlayerLoopSubsystemCalls{};
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The loop was given a plain pointer to a member of this fixture, so the device is
        // detached before the fixture is destroyed.
        SetGfxDevice(nullptr);
        GetPlayerLoopHooks() = PlayerLoopHooks{};
        GetPlayerLoopSubsystemCalls() = PlayerLoopSubsystemCalls{};
        DestroyPreloadManager();
        ObjectTest::TearDown();
    }

    // A new object for every test, so its counters start at zero and its flags at their defaults.
    ScriptedDevice device;
};

TEST_F(PlayerLoopTest, PresentHooksAndBehavioursRunInFrameOrderAndAbsentHooksAreSkipped)
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsInterpolate = RECORDING_HOOK("physicsInterpolate");
    hooks.navigationUpdate = RECORDING_HOOK("navigationUpdate");
    hooks.animatorsPass1 = RECORDING_HOOK("animatorsPass1");
    hooks.legacyAnimationUpdate = RECORDING_HOOK("legacyAnimationUpdate");
    hooks.clothUpdate = RECORDING_HOOK("clothUpdate");
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.updateWebStreams = RECORDING_HOOK("webStreams");
    calls.renderCameras = RECORDING_HOOK("renderCameras");
    calls.processSendMessageQueue = RECORDING_HOOK("sendMessageQueue");

    Vorta::GameObject* gameObject = MakeGameObject("Updated");
    TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*gameObject);
    // The behaviour writes to the same list as the hooks, which places script updates among the
    // engine steps in the expected order.
    behaviour->onUpdate = [] { Calls().push_back("Update"); };
    gameObject->Activate();

    PlayerLoop();

    // Hooks and subsystem calls come from two separate tables but interleave within the frame.
    // Steps left unset, such as animatorsPass2, leave no entry and do not stop the frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"webStreams", "physicsInterpolate", "navigationUpdate", "Update",
                                                 "animatorsPass1", "legacyAnimationUpdate", "clothUpdate",
                                                 "sendMessageQueue", "renderCameras", "present"}));
    EXPECT_EQ(GetPlayerLoopFrameCount(), 1u);
}

TEST_F(PlayerLoopTest, ARecursiveCallLogsAndDoesNothingElse)
{
    // The nested call comes from the middle of a frame. Without the guard it would reach this same
    // hook again and recurse without end.
    GetPlayerLoopHooks().navigationUpdate = [] {
        Calls().push_back("navigation");
        PlayerLoop();
    };
    ObjectLog log;
    PlayerLoop();
    EXPECT_EQ(log.Count("PlayerLoop called recursively!"), 1);
    // A single navigation entry and a single present show that the nested call returned before
    // running any step, and the outer frame still finished.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"navigation", "present"}));
    EXPECT_EQ(GetPlayerLoopFrameCount(), 1u);

    // The hook is still installed, so this frame also makes a nested call; the count rises by one,
    // not two.
    PlayerLoop();
    EXPECT_EQ(GetPlayerLoopFrameCount(), 2u) << "the guard is cleared at the end of a frame";
}

TEST_F(PlayerLoopTest, ADeviceThatStaysLostSkipsRenderingAfterBoundedRetries)
{
    // Since recoversAfter stays 0, the device claims success on each attempt yet remains invalid.
    // Only the loop's own retry limit ends the attempts.
    device.valid = false;
    device.claimsRecovery = true;
    GetPlayerLoopSubsystemCalls().renderCameras = RECORDING_HOOK("renderCameras");
    // Set to show that the cloth update is dropped together with the cameras: it is missing from
    // the expected list, although the present still happens.
    GetPlayerLoopHooks().clothUpdate = RECORDING_HOOK("clothUpdate");
    ObjectLog log;

    PlayerLoop();

    EXPECT_EQ(device.recoveries, kMaxInvalidDeviceRetries);
    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"present"})) << "no camera renders; the rest of the frame runs";
    EXPECT_EQ(GetPlayerLoopFrameCount(), 1u);
    EXPECT_FALSE(IsPresentPending());
}

TEST_F(PlayerLoopTest, ADeviceThatFailsToRecoverIsAskedOnce)
{
    device.valid = false;
    // An honest failure ends the retries at once: one request, one log line, and a result of 0
    // because no frame was rendered.
    device.claimsRecovery = false;
    ObjectLog log;
    EXPECT_EQ(RenderFrame(false), 0);
    EXPECT_EQ(device.recoveries, 1);
    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);
}

TEST_F(PlayerLoopTest, ADeviceThatRecoversRendersTheFrame)
{
    device.valid = false;
    // The first recovery call returns true with the device still invalid, so the validity check
    // has to be repeated; the second call makes it valid.
    device.recoversAfter = 2;
    GetPlayerLoopSubsystemCalls().renderCameras = RECORDING_HOOK("renderCameras");
    // In these tests RenderFrame returns 1 when it leaves a rendered frame waiting to be
    // presented, and 0 when nothing is left pending.
    EXPECT_EQ(RenderFrame(false), 1);
    EXPECT_TRUE(IsPresentPending());
    EXPECT_EQ(device.begun, 1) << "a frame already begun is not begun again";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"renderCameras"}));
}

TEST_F(PlayerLoopTest, RenderingWithPresentNowPresentsAtOnce)
{
    EXPECT_EQ(RenderFrame(true), 0);
    EXPECT_FALSE(IsPresentPending());
    EXPECT_EQ(device.presented, 1);
    // PresentFrame of the scripted device does not touch this flag, so false means that EndFrame
    // has closed the frame.
    EXPECT_FALSE(device.inside);
}

// Over three loops the present count goes 1, 1, 2: the loop presents the first frame itself,
// leaves the second pending, then presents the second at the start of the third loop and leaves
// the third pending.
TEST_F(PlayerLoopTest, ADeviceOutsideTheLoopIsPresentedByTheLoopOnlyForTheFirstFrame)
{
    device.presentsInLoop = false;

    PlayerLoop();
    EXPECT_EQ(device.presented, 1);
    EXPECT_TRUE(IsFirstFramePresented());
    EXPECT_FALSE(IsPresentPending());

    PlayerLoop();
    EXPECT_EQ(device.presented, 1) << "the second frame stays pending";
    EXPECT_TRUE(IsPresentPending());

    PlayerLoop();
    EXPECT_EQ(device.presented, 2) << "presented at the start of the next loop";
    EXPECT_TRUE(IsPresentPending());
    EXPECT_EQ(device.statResets, 3) << "statistics reset at the start of every loop";
}

TEST_F(PlayerLoopTest, TimingsAreClearedWhenAFrameIsPresented)
{
    device.presentsInLoop = false;
    // Two loops are needed. The first frame is presented by the loop, which clears its timings;
    // the second stays pending and keeps them.
    PlayerLoop();
    PlayerLoop();
    // The reference refers to the loop's live timings, so the checks after PresentFrame see the
    // cleared values without asking again.
    const PlayerLoopTimings& timings = GetPlayerLoopTimings();
    EXPECT_GT(timings.renderFrame, 0u) << "the pending frame's time is kept for its present";
    PresentFrame();
    EXPECT_EQ(timings.renderFrame, 0u);
    EXPECT_EQ(timings.dynamicBehaviourManager, 0u);
    EXPECT_EQ(timings.fixedUpdateCount, 0u);
}

TEST_F(PlayerLoopTest, TheNullDevicePresentsEveryFrameInTheLoop)
{
    // Takes the scripted device out, so that the frames below reach only the null device.
    SetGfxDevice(nullptr);
    ASSERT_TRUE(CreateNullGfxDevice(4, 2));
    // The cast is unchecked and relies on the device just created above being the current one.
    auto* nullDevice = static_cast<NullGfxDevice*>(GetGfxDevicePtr());
    for (int frame = 0; frame < 3; ++frame)
        PlayerLoop();
    EXPECT_EQ(nullDevice->GetPresentedFrames(), 3);
    EXPECT_EQ(nullDevice->GetBegunFrames(), 3);
    EXPECT_EQ(nullDevice->GetFrameStatResets(), 3);
    EXPECT_FALSE(nullDevice->IsInsideFrame());
    DestroyNullGfxDevice();
    EXPECT_FALSE(IsGfxDevicePresent());
}

// The frame's fixed steps and input with the real time and input managers on a driven clock.
class PlayerLoopFrameTest : public PlayerLoopTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it replaces all hooks with empty ones; run later, it would
        // wipe those installed below.
        PlayerLoopTest::SetUp();
        // The lambda reads the member at each query, so adding to now between loops is how a test
        // lets time pass. The source is set before ResetTime so that the reset already works with
        // the driven clock.
        time->SetRealTimeSource([this] { return now; });
        time->ResetTime();
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
        ManagerTable::SetManager(kInputManagerSlot, input.get());
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks.physicsResetInterpolations = RECORDING_HOOK("reset3D");
        hooks.physics2DResetInterpolations = RECORDING_HOOK("reset2D");
        hooks.physicsFixedUpdate = RECORDING_HOOK("fixed3D");
        hooks.physics2DFixedUpdate = RECORDING_HOOK("fixed2D");
        hooks.physicsSimulatePaused = RECORDING_HOOK("paused");
    }
    void TearDown() override
    {
        // The slots hold plain pointers to managers owned by this fixture, so they are emptied
        // before those members are destroyed.
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        ManagerTable::SetManager(kInputManagerSlot, nullptr);
        PlayerLoopTest::TearDown();
    }
    // Frames, from a fresh reset, until the time manager measures real time.
    void RunSettlingFrames()
    {
        // With a device outside the loop, the first of these frames is presented by the loop and
        // the second stays pending. That is why expected lists after this helper open with
        // "present".
        PlayerLoop();
        PlayerLoop();
        Calls().clear();
    }

    double now = 10.0;
    ScopedManager<TimeManager> time;
    ScopedManager<InputManager> input;
};

TEST_F(PlayerLoopFrameTest, ThreeDueFixedStepsResetInterpolationsOnceBeforeTheFirst)
{
    device.presentsInLoop = false; // keeps the timings until the next loop presents
    RunSettlingFrames();
    // With a fixed step of 0.02, an advance of 0.06 makes three steps due in one frame.
    now += 0.06;
    PlayerLoop();
    // Both reset hooks appear once, ahead of the first step, while the 3D and 2D updates alternate
    // once per step.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"present", "reset3D", "reset2D", "fixed3D", "fixed2D", "fixed3D",
                                                 "fixed2D", "fixed3D", "fixed2D"}))
        << "the previous frame is presented first";
    EXPECT_EQ(GetPlayerLoopTimings().fixedUpdateCount, 3u);
}

// The audio fixed update runs at the start of every fixed step, the audio update once a frame
// after the behaviours' updates and the start of the particle updates.
TEST_F(PlayerLoopFrameTest, TheAudioStepsRunInEachFixedStepAndOnceAFrameAfterTheUpdates)
{
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.audioFixedUpdate = RECORDING_HOOK("audioFixed");
    calls.audioUpdate = RECORDING_HOOK("audio");
    calls.beginParticleUpdate = RECORDING_HOOK("particles");
    calls.updateLegacyEmitters = RECORDING_HOOK("emitters");
    Vorta::GameObject* gameObject = MakeGameObject("Updated");
    TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*gameObject);
    behaviour->onUpdate = [] { Calls().push_back("Update"); };
    gameObject->Activate();
    device.presentsInLoop = false;
    RunSettlingFrames();
    // An advance of 0.04 makes two fixed steps due, hence two audioFixed entries but a single
    // audio entry. The audio update falls between the start of the particle update and the legacy
    // emitters.
    now += 0.04;
    PlayerLoop();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"present", "reset3D", "reset2D", "audioFixed", "fixed3D", "fixed2D",
                                                 "audioFixed", "fixed3D", "fixed2D", "Update", "particles", "audio",
                                                 "emitters"}));
}

// A behaviour pass or a pass of delayed calls with nothing to run still runs, untimed; once there is
// something to run, it is timed.
TEST_F(PlayerLoopFrameTest, OnlyStepsWithSomethingToRunAreTimed)
{
    // Local to the test and registered by plain pointer, so the slot is emptied at the end. The
    // checks are EXPECTs, which do not return early; a failing ASSERT would leave the slot
    // pointing at a destroyed manager.
    ScopedManager<DelayedCallManager> delayed;
    ManagerTable::SetManager(kDelayedCallManagerSlot, delayed.get());
    device.presentsInLoop = false; // keeps each frame's timings until the next loop presents
    RunSettlingFrames();
    // This loop presents the pending frame, which clears the old timings, and then has no
    // behaviour or delayed call to run, so both values stay at zero.
    PlayerLoop();
    const PlayerLoopTimings& timings = GetPlayerLoopTimings();
    EXPECT_EQ(timings.dynamicBehaviourManager, 0u);
    EXPECT_EQ(timings.coroutineAndDelayedCalls, 0u);

    Vorta::GameObject* gameObject = MakeGameObject("Updated");
    TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*gameObject);
    behaviour->onUpdate = [] { Calls().push_back("Update"); };
    gameObject->Activate();
    // Scheduled without a delay, so the call is due in the very next loop, where it runs after the
    // behaviour's Update.
    delayed->ScheduleCall([](Object*, void*) { Calls().push_back("delayed"); }, gameObject->GetInstanceID(), 0.0F,
                          nullptr, 0.0F, nullptr, kRunDynamicFrameRate);
    Calls().clear();
    PlayerLoop();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"present", "Update", "delayed"}));
    EXPECT_GT(timings.dynamicBehaviourManager, 0u);
    EXPECT_GT(timings.coroutineAndDelayedCalls, 0u);
    ManagerTable::SetManager(kDelayedCallManagerSlot, nullptr);
}

// The animation and skinning steps run when their modules say they have nothing to do, but
// untimed; the same frame with work is timed.
TEST_F(PlayerLoopTest, AnimationAndSkinningRunEveryFrameAndAreTimedOnlyWithWork)
{
    // Static, so the lambdas below can read it without a capture and the loop over the cases can
    // change the answer between frames.
    static bool s_HasWork = false;
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.legacyAnimationUpdate = RECORDING_HOOK("legacyAnimationUpdate");
    hooks.legacyAnimationHasWork = [] { return s_HasWork; };
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.updateSkinnedMeshes = RECORDING_HOOK("skinning");
    calls.skinnedMeshesHaveWork = [] { return s_HasWork; };
    device.presentsInLoop = false; // keeps each frame's timings until the next loop presents
    PlayerLoop();
    PlayerLoop(); // from here on each loop presents the frame before
    // The idle case comes again after the busy one to show that a busy frame's time is not carried
    // into the next.
    for (bool hasWork : {false, true, false})
    {
        s_HasWork = hasWork;
        Calls().clear();
        PlayerLoop();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"present", "legacyAnimationUpdate", "skinning"}));
        const PlayerLoopTimings& timings = GetPlayerLoopTimings();
        EXPECT_EQ(timings.animationUpdate > 0, hasWork) << "with work: " << hasWork;
        EXPECT_EQ(timings.skinMeshUpdate > 0, hasWork) << "with work: " << hasWork;
    }
}

// The animator passes, of the frame and of each fixed step, run every frame; the animation step
// is timed only when one of the two lists they play has an animator.
TEST_F(PlayerLoopFrameTest, AnimatorPassesRunEveryFrameAndAreTimedOnlyWhenAListHasAnimators)
{
    // Separate flags for the frame's list and the fixed-step list, static so that lambdas without
    // captures can read them.
    static bool s_FrameWork = false;
    static bool s_FixedWork = false;
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // The base fixture installed recorders for the physics steps; removing them leaves only the
    // animator passes and the present in the list.
    hooks.physicsResetInterpolations = nullptr;
    hooks.physics2DResetInterpolations = nullptr;
    hooks.physicsFixedUpdate = nullptr;
    hooks.physics2DFixedUpdate = nullptr;
    hooks.animatePhysicsAnimatorsPass1 = RECORDING_HOOK("fixedPass1");
    hooks.animatePhysicsAnimatorsPass2 = RECORDING_HOOK("fixedPass2");
    hooks.animatePhysicsAnimatorsHaveWork = [] { return s_FixedWork; };
    hooks.animatorsPass1 = RECORDING_HOOK("pass1");
    hooks.animatorsPass2 = RECORDING_HOOK("pass2");
    hooks.animatorsHaveWork = [] { return s_FrameWork; };
    device.presentsInLoop = false; // keeps each frame's timings until the next loop presents
    RunSettlingFrames();
    PlayerLoop(); // from here on each loop presents the frame before
    struct Case
    {
        bool frameWork;
        bool fixedWork;
    };
    // Either list alone must be enough to start the timer, and the final idle case shows that the
    // time is cleared again.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        s_FrameWork = c.frameWork;
        s_FixedWork = c.fixedWork;
        Calls().clear();
        // The surplus of 0.001 keeps rounding from leaving a frame just short of a step. After
        // four frames it adds up to 0.004, far below 0.02, so no frame gets a second step.
        now += 0.021; // one fixed step of 0.02 due, with a little more left each frame
        PlayerLoop();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"present", "fixedPass1", "fixedPass2", "pass1", "pass2"}));
        EXPECT_EQ(GetPlayerLoopTimings().fixedUpdateCount, 1u);
        EXPECT_EQ(GetPlayerLoopTimings().animationUpdate > 0, c.frameWork || c.fixedWork)
            << "frame list busy: " << c.frameWork << ", fixed-step list busy: " << c.fixedWork;
    }
}

TEST_F(PlayerLoopFrameTest, StoppedTimeRunsThePausedStepOncePerFrameAndNoFixedStep)
{
    RunSettlingFrames();
    // At scale 0 the clock still moves by 0.05 a frame, which would otherwise make fixed steps
    // due, but game time stands still and only the paused hook runs.
    ASSERT_TRUE(time->SetTimeScale(0.0F));
    for (int frame = 0; frame < 3; ++frame)
    {
        now += 0.05;
        PlayerLoop();
    }
    // The device presents inside the loop here, so each present closes its own frame instead of
    // opening the next one.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"paused", "present", "paused", "present", "paused", "present"}));
}

TEST_F(PlayerLoopFrameTest, ATextFieldTakingTheKeyboardResetsInputAtTheEndOfTheFrame)
{
    constexpr int kSpaceKey = 32;
    input->SetKeyState(kSpaceKey, 1);
    PlayerLoop();
    ASSERT_TRUE(input->GetKey(kSpaceKey)) << "a held key stays down from frame to frame";

    // The hook stays installed and sets the flag in every later frame too. The reset therefore
    // depends on the change from false to true, not on the flag being set.
    GetPlayerLoopSubsystemCalls().processGUIInput = [] {
        GetInputManager().SetTextFieldInput(true);
        return false;
    };
    PlayerLoop();
    EXPECT_FALSE(input->GetKey(kSpaceKey));

    // The field already holds the keyboard by now, so the next frame brings no change of the flag
    // and the key stays down.
    input->SetKeyState(kSpaceKey, 1);
    PlayerLoop();
    EXPECT_TRUE(input->GetKey(kSpaceKey)) << "only the frame in which the field took the keyboard resets";
}

// The pointer messages to scripts run only in builds that use them; the step is told whether the
// immediate-mode GUI used the mouse in the frame.
TEST_F(PlayerLoopTest, TheMouseStepRunsOnlyWhenTheBuildUsesMouseEvents)
{
    static bool guiUsesMouse = false;
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.processGUIInput = [] { return guiUsesMouse; };
    calls.sendMouseEvents = [](bool mouseUsed) { Calls().push_back(mouseUsed ? "mouse, GUI used it" : "mouse"); };
    // Runs one frame with the given GUI answer and returns only the entries of the mouse step,
    // since the list also contains the present.
    auto frame = [](bool usedByGui) {
        Calls().clear();
        guiUsesMouse = usedByGui;
        PlayerLoop();
        std::vector<std::string> mouse;
        // Searching backwards from position 0 can match only at the start of the string, so this
        // is a prefix test that accepts both mouse texts.
        for (const std::string& call : Calls())
            if (call.rfind("mouse", 0) == 0)
                mouse.push_back(call);
        return mouse;
    };
    EXPECT_TRUE(frame(false).empty()) << "no build settings loaded";

    BuildSettings* settings = CreateObjectFromCode<BuildSettings>();
    ManagerTable::SetManager(kBuildSettingsSlot, settings);
    // Freshly created settings already have mouse events on, so the step runs without setting the
    // flag.
    EXPECT_EQ(frame(false), std::vector<std::string>{"mouse"});
    EXPECT_EQ(frame(true), std::vector<std::string>{"mouse, GUI used it"});
    settings->usesOnMouseEvents = false;
    EXPECT_TRUE(frame(true).empty()) << "a build without mouse events";
    // The slot is emptied before the settings object is destroyed, so it never points at a dead
    // object.
    ManagerTable::SetManager(kBuildSettingsSlot, nullptr);
    DestroyObjectNow(settings);
}

TEST(NullGfxDeviceTest, ScreenshotsReadTheColourBufferAndRefuseRectanglesOutsideIt)
{
    NullGfxDevice device(3, 2);
    // Rows are 3 pixels wide with 4 bytes per pixel, so pixel (2, 1) starts at byte (1 * 3 + 2) *
    // 4 = 20.
    device.GetColorBuffer()[(1 * 3 + 2) * 4] = 200; // red of pixel (2, 1)
    uint8_t pixels[2 * 1 * 4] = {};
    // The rectangle covers pixels (1, 1) and (2, 1), so the marked red lands at the start of the
    // second output pixel, byte 4. The output began as zeros, so the 255 in byte 3 was written by
    // the capture.
    ASSERT_TRUE(device.CaptureScreenshot(1, 1, 2, 1, pixels));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_EQ(pixels[4], 200);

    // In a 3 by 2 image the first rectangle ends at column 2 + 2 = 4 and the second at row 1 + 2 =
    // 3, both past the edge. The others have a negative origin and a zero width.
    const struct
    {
        int x, y, width, height;
    } refused[] = {{2, 0, 2, 1}, {0, 1, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}};
    for (const auto& rect : refused)
        EXPECT_FALSE(device.CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, pixels))
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}
} // namespace

namespace
{
// A stored stream of version 2 with one level and a one-file directory, written from the format.
std::vector<uint8_t> SmallStoredStream()
{
    std::vector<uint8_t> area;
    // Writes the highest byte first, whatever the byte order of the machine: the value 50 becomes
    // 0, 0, 0, 50.
    auto word = [](std::vector<uint8_t>& to, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            to.push_back(static_cast<uint8_t>(value >> shift));
    };
    // The directory takes 4 + 5 + 1 + 4 + 4 = 18 bytes: a count, the name with its terminator,
    // then the file's offset 20 and size 30.
    word(area, 1);
    for (char c : std::string("CAB-a"))
        area.push_back(static_cast<uint8_t>(c));
    area.push_back(0);
    word(area, 20);
    word(area, 30);
    // Fills up to 20 + 30 = 50 bytes, so the file's range ends exactly at the end of the area; 2
    // filler bytes lie between directory and file.
    area.resize(50, 0x77);
    std::vector<uint8_t> header = {'V', 'o', 'r', 't', 'a', 'R', 'a', 'w', 0};
    word(header, 2);
    // The explicit length of 13 keeps the zero byte between the two version strings. An octal
    // escape takes at most three digits, so the 1 after \000 begins the second string.
    for (char c : std::string("1.0.0a\0001.0.0b", 13))
        header.push_back(static_cast<uint8_t>(c));
    header.push_back(0);
    word(header, 0);
    // The header holds 9 + 4 + 13 + 1 + 4 = 31 bytes at this point, and the six words still to
    // come add 24, which gives 55. A word added or removed below has to be reflected in this sum.
    const uint32_t headerSize = static_cast<uint32_t>(header.size()) + 4 + 8 + 8 + 4;
    word(header, headerSize);
    word(header, 1);
    word(header, 1);
    // Both words repeat the area's length, and the last word is the total of 55 + 50 = 105 bytes.
    // They have to change together with the resize above.
    word(header, 50);
    word(header, 50);
    word(header, headerSize + 50);
    header.insert(header.end(), area.begin(), area.end());
    return header;
}
} // namespace

TEST_F(PlayerLoopTest, TheDownloadModuleAdvancesWebStreamsOnceAFrame)
{
    // Registered in the test body because SetUp has emptied the subsystem calls, through which the
    // loop reaches web streams.
    RegisterDownloadModule();
    const std::vector<uint8_t> bytes = SmallStoredStream();
    VortaWebStream* stream = new VortaWebStream(nullptr, 0, 0);
    // The test keeps its own reference so that the stream can still be queried after the frame has
    // unlinked it; the Release at the end gives it back.
    stream->Retain();
    stream->FeedDownloadedData(bytes.data(), bytes.size(), 1);
    // The data is processed on a worker, so the test has to wait; the bound turns a stuck worker
    // into a failed assertion instead of a hang.
    for (int wait = 0; wait < 2000 && !stream->IsFinished(); ++wait)
        Thread::Sleep(0.005);
    ASSERT_TRUE(stream->IsFinished()) << stream->GetErrorMessage();
    // The worker is done; the levels count on the main thread, in the frame.
    EXPECT_FALSE(stream->IsDone());
    // A stream stays linked until a frame has counted its levels, and the single PlayerLoop below
    // both completes and unlinks it.
    EXPECT_TRUE(stream->IsLinked());
    PlayerLoop();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_FALSE(stream->HasError());
    EXPECT_FALSE(stream->IsLinked());
    stream->Release();
}
