/*
 * These tests drive a TimeManager from a fake real-time source and compare its clocks with values
 * worked out by hand. A frame adds to realNow, calls Update, then calls StepFixedCadence until it
 * returns false, and that last call also switches readers back from the fixed clock to the frame
 * clock. Most tests first run the two special frames that follow a reset, so that later frames
 * measure real time. Further down, the manager is placed in the manager table to check delayed
 * calls that read its clock, and the last tests cover how its three settings are stored, loaded
 * and repaired.
 */
#include "Runtime/Loading/TimeManager.h"

#include "Tests/Support/LogCapture.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A time manager on a real clock that only moves when the test says so.
class TimeManagerTest : public ::testing::Test
{
protected:
    TimeManagerTest()
    {
        // The source must be in place before the reset, because the reset takes its starting point
        // from it. Elapsed real time then counts from realNow = 1000.
        time->SetRealTimeSource([this] { return realNow; });
        time->ResetTime();
    }

    // Advances real time, updates, and runs the fixed steps as the player loop does.
    int Frame(double realSeconds)
    {
        realNow += realSeconds;
        time->Update();
        int steps = 0;
        while (time->StepFixedCadence())
        {
            ++steps;
            // Ends a loop that would otherwise hang the test run. A runaway frame returns 100001,
            // which the last test rejects by requiring fewer than 100000 steps.
            if (steps > 100000)
                break;
        }
        return steps;
    }

    // The two frames after a reset: no advance, then the fixed-rate step.
    void WarmUp()
    {
        // At time scale 1 both clocks stand at 0.02 afterwards: the first frame runs the fixed
        // step at 0, the second the one at 0.02. The step counts expected elsewhere start from
        // there.
        Frame(0.0);
        Frame(0.0);
    }

    // Declared before the manager, so it is still alive while the manager, whose time source reads
    // it, is destroyed.
    double realNow = 1000.0;
    ScopedManager<TimeManager> time;
};

// The five seconds before the first update are ignored. The fixed step at time 0 is handed out
// once, and the call that returns false leaves fixed-step mode.
TEST_F(TimeManagerTest, FirstFrameStaysAtZeroAndGetsOneFixedStepAtZero)
{
    realNow += 5.0;
    time->Update();
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetFrameCount(), 1);

    ASSERT_TRUE(time->StepFixedCadence());
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_TRUE(time->IsUsingFixedTimeStep());
    EXPECT_FALSE(time->StepFixedCadence());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
}

TEST_F(TimeManagerTest, SecondFrameAdvancesByFixedRateStepWhateverRealTimeDid)
{
    ASSERT_TRUE(time->SetTimeScale(2.0F));
    Frame(3.0);
    Frame(7.0);
    // The product is formed in float and then widened, because 0.02 * 2.0 in double would differ
    // by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(time->GetCurTime(), static_cast<double>(0.02F * 2.0F));
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.04F);
    // A zero weight restarts the smoothing, so the next measured delta replaces the smoothed value
    // instead of being blended into it.
    EXPECT_EQ(time->GetFrameTimeHolder().m_SmoothingWeight, 0.0F);
    EXPECT_EQ(time->GetActiveTimeHolder().m_SmoothingWeight, 0.0F);
}

TEST_F(TimeManagerTest, StallIsCutToTheMaximumStepWithTheFixedStepsThatFit)
{
    struct Case
    {
        double lagBeforeStall; // real seconds of a normal frame before the stall
        int expectedSteps;
    };
    // The fixed clock trails the frame clock by less than one step; how far decides 16 or 17.
    const Case cases[] = {{0.0, 16}, {0.0199, 17}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lagBeforeStall);
        // Each case starts from a fresh reset, since the step count depends on how far the fixed
        // clock already trails the frame clock.
        time->ResetTime();
        WarmUp();
        if (c.lagBeforeStall > 0.0)
            Frame(c.lagBeforeStall);
        double before = time->GetCurTime();

        // With no lag both clocks start at 0.02. The stall takes the frame clock to about 0.3533,
        // and the fixed clock reaches 0.34 after 16 steps. With a lag of 0.0199 the frame clock
        // goes from 0.0399 to about 0.3732 while the fixed clock still starts at 0.02, so it
        // reaches 0.36 after 17.
        int steps = Frame(1.0);
        EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.33333334F);
        EXPECT_DOUBLE_EQ(time->GetCurTime() - before, static_cast<double>(0.33333334F));
        EXPECT_EQ(steps, c.expectedSteps);
        // Once the loop has ended, the fixed clock is at or behind the frame clock, but by less
        // than one step.
        EXPECT_LE(time->GetFixedTime(), time->GetCurTime());
        EXPECT_GT(time->GetFixedTime() + time->GetFixedDeltaTime(), time->GetCurTime());

        // The rest of the stall is dropped: the next frame measures from the stall's end.
        Frame(0.05);
        EXPECT_NEAR(time->GetDeltaTime(), 0.05F, 1e-6F);
    }
}

TEST_F(TimeManagerTest, FixedStepsPerFrameAreBoundedByScaledMaximumStep)
{
    ASSERT_TRUE(time->SetTimeScale(2.0F));
    WarmUp();
    int steps = Frame(10.0);
    // The cut applies to real time before scaling, so a scaled frame may advance by 0.6667. That
    // holds 33.3 steps of 0.02, hence 33 or 34 depending on where the fixed clock stood.
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.33333334F * 2.0F);
    EXPECT_GE(steps, 33);
    EXPECT_LE(steps, 34);
}

TEST_F(TimeManagerTest, StoppedTimeRunsNoFixedStepsAndAsksForThePausedPhysicsStepEveryFrame)
{
    // At scale 0 the frame clock stays at 0, so after the step at time 0 no further fixed step
    // falls due.
    ASSERT_TRUE(time->SetTimeScale(0.0F));
    int pausedSteps = 0;
    int fixedSteps = 0;
    for (int frame = 0; frame < 6; ++frame)
    {
        realNow += 0.1;
        time->Update();
        // The player loop's order: paused physics is decided before the fixed-step loop.
        if (time->IsTimeStopped())
            ++pausedSteps;
        while (time->StepFixedCadence())
            ++fixedSteps;
    }
    EXPECT_EQ(pausedSteps, 6);
    EXPECT_EQ(fixedSteps, 1); // the step at time 0 of the first frame after the reset
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetFixedTime(), 0.0);

    ASSERT_TRUE(time->SetTimeScale(1.0F));
    EXPECT_FALSE(time->IsTimeStopped());
}

// A capture frame rate also overrides the two special frames after a reset: the very first frame
// already advances by 1/30 * 2, and four frames reach about 0.2667.
TEST_F(TimeManagerTest, CaptureFramerateAdvancesByScaledFrameRateWhateverRealTimeDid)
{
    ASSERT_TRUE(time->SetTimeScale(2.0F));
    time->SetCaptureFramerate(30);
    const double realSteps[] = {0.0, 2.5, 0.001, 0.3};
    double expected = 0.0;
    for (double step : realSteps)
    {
        Frame(step);
        expected += static_cast<double>((1.0F / 30.0F) * 2.0F);
        EXPECT_DOUBLE_EQ(time->GetCurTime(), expected);
    }
    EXPECT_NEAR(time->GetDeltaTime(), 1.0F / 15.0F, 1e-6F);
}

TEST_F(TimeManagerTest, UpdatesWithinTenMicrosecondsAdvanceByTheMinimumStep)
{
    ASSERT_TRUE(time->SetTimeScale(0.5F));
    WarmUp();
    double before = time->GetCurTime();
    // Four microseconds are raised to the minimum of ten before scaling, so the clock moves by 0.5
    // * 1e-5 = 5e-6.
    Frame(0.000004);
    EXPECT_DOUBLE_EQ(time->GetCurTime() - before, static_cast<double>(0.5F * 1e-5F));
    // For such a tiny step the inverse is held at 1 instead of the 200000 that 1 / 5e-6 would
    // give.
    EXPECT_FLOAT_EQ(time->GetFrameTimeHolder().m_InvDeltaTime, 1.0F);
}

TEST_F(TimeManagerTest, UnscaledTimeFollowsRealTimeAndScaledTimeScalesIt)
{
    WarmUp();
    double before = time->GetCurTime();
    Frame(0.05);
    Frame(0.07);
    EXPECT_NEAR(time->GetCurTime() - before, 0.12, 1e-9);
    EXPECT_NEAR(time->GetDeltaTime(), 0.07F, 1e-6F);
    EXPECT_NEAR(time->GetFrameTimeHolder().m_InvDeltaTime, 1.0F / 0.07F, 1e-3F);

    ASSERT_TRUE(time->SetTimeScale(0.5F));
    before = time->GetCurTime();
    Frame(0.1);
    EXPECT_NEAR(time->GetCurTime() - before, 0.05, 1e-6);
    EXPECT_NEAR(time->GetDeltaTime(), 0.05F, 1e-6F);
}

TEST_F(TimeManagerTest, SmoothDeltaFollowsTheFirstMeasuredDeltaThenLagsBehindChanges)
{
    WarmUp();
    Frame(0.05);
    // The weight restarted at the fixed-rate step, so the first measured delta counts fully.
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.05F, 1e-6F);
    // This delta stays below the maximum step of 0.3333, so it reaches the smoothing uncut. One
    // frame moves the smoothed value only part of the way from 0.05 to 0.25.
    Frame(0.25);
    EXPECT_GT(time->GetSmoothDeltaTime(), 0.05F);
    EXPECT_LT(time->GetSmoothDeltaTime(), 0.25F);
    // Sixty more equal frames let both the smoothed delta and its weight settle.
    for (int i = 0; i < 60; ++i)
        Frame(0.25);
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.25F, 1e-4F);
    EXPECT_NEAR(time->GetFrameTimeHolder().m_SmoothingWeight, 1.0F, 1e-4F);
}

TEST_F(TimeManagerTest, DuringAFixedStepReadersSeeTheFixedClock)
{
    WarmUp();
    Frame(0.1);
    realNow += 0.1;
    time->Update();
    double frameTime = time->GetCurTime();
    ASSERT_TRUE(time->StepFixedCadence());
    EXPECT_EQ(time->GetCurTime(), time->GetFixedTime());
    EXPECT_LT(time->GetCurTime(), frameTime);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), time->GetFixedDeltaTime());
    // The loop has to run until the call returns false, because that call puts the frame clock
    // back. Stopping earlier would leave GetCurTime reporting fixed time.
    while (time->StepFixedCadence())
    {
    }
    EXPECT_EQ(time->GetCurTime(), frameTime);
    EXPECT_NEAR(time->GetDeltaTime(), 0.1F, 1e-6F);
}

// A level load brings back both special frames but, unlike a reset, keeps the current time: one
// frame holds at loadedAt, the next adds 0.02 whatever the real time was.
TEST_F(TimeManagerTest, FrameAfterLevelLoadHoldsThenTakesFixedRateStep)
{
    WarmUp();
    Frame(0.5);
    double loadedAt = time->GetCurTime();
    time->DidFinishLevelLoad();
    EXPECT_DOUBLE_EQ(time->GetTimeSinceLevelLoad(), 0.0);

    Frame(4.0); // the load itself took long
    EXPECT_EQ(time->GetCurTime(), loadedAt);
    Frame(4.0);
    EXPECT_DOUBLE_EQ(time->GetCurTime(), loadedAt + static_cast<double>(0.02F));
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02, 1e-6);
}

TEST_F(TimeManagerTest, TimeSpentPausedIsNotCounted)
{
    WarmUp();
    Frame(0.05);
    double before = time->GetCurTime();
    // Unlike a level load, this causes no holding frame. The next update takes the fixed-rate step
    // in place of the 30 seconds, and the one after measures real time again.
    time->SkipNextRealTimeStep();
    Frame(30.0);
    EXPECT_DOUBLE_EQ(time->GetCurTime() - before, static_cast<double>(0.02F));
    Frame(0.05);
    EXPECT_NEAR(time->GetDeltaTime(), 0.05F, 1e-6F);
}

TEST_F(TimeManagerTest, RealtimeSinceStartupCountsFromTheLastReset)
{
    realNow += 2.5;
    // The value comes straight from the time source, so it moves without an Update.
    EXPECT_DOUBLE_EQ(time->GetRealtimeSinceStartup(), 2.5);
    time->ResetTime();
    realNow += 0.25;
    EXPECT_DOUBLE_EQ(time->GetRealtimeSinceStartup(), 0.25);
}

TEST_F(TimeManagerTest, FixedDeltaTimeIsClampedAndRaisesTheMaximumStep)
{
    struct Case
    {
        float value;
        float storedFixed;
        float maximumAfter;
    };
    // Steps are clamped to between 0.0001 and 10, and the maximum is raised where the step exceeds
    // it: 20 is stored as 10 and lifts the maximum from 0.33333334 to 10.
    const Case cases[] = {
        {0.0F, 0.0001F, 0.33333334F},
        {-3.0F, 0.0001F, 0.33333334F},
        {0.05F, 0.05F, 0.33333334F},
        {0.5F, 0.5F, 0.5F},
        {20.0F, 10.0F, 10.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // A new manager for each row makes the maximum start from its default, not from what an
        // earlier row raised it to.
        ScopedManager<TimeManager> fresh;
        ASSERT_TRUE(fresh->SetFixedDeltaTime(c.value));
        EXPECT_EQ(fresh->GetFixedDeltaTime(), c.storedFixed);
        EXPECT_EQ(fresh->GetFixedTimeHolder().m_SmoothDeltaTime, c.storedFixed);
        EXPECT_FLOAT_EQ(fresh->GetFixedTimeHolder().m_InvDeltaTime, 1.0F / c.storedFixed);
        EXPECT_EQ(fresh->GetMaximumDeltaTime(), c.maximumAfter);
    }
}

TEST_F(TimeManagerTest, NonFiniteStepsAreRefusedAndLeaveTheClockWorking)
{
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(time->SetFixedDeltaTime(nan));
    // Negative infinity is refused, whereas a finite negative step is accepted and clamped.
    EXPECT_FALSE(time->SetFixedDeltaTime(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(time->SetMaximumAllowedTimestep(nan));
    EXPECT_FALSE(time->SetMaximumAllowedTimestep(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(log.Contains("Time.fixedDeltaTime must be a finite number of seconds."));
    EXPECT_TRUE(log.Contains("Time.maximumDeltaTime must be a finite number of seconds."));
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.02F);
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.33333334F);

    WarmUp();
    EXPECT_EQ(Frame(1.0), 16);
}

TEST_F(TimeManagerTest, MaximumStepNeverGoesBelowTheFixedStep)
{
    ASSERT_TRUE(time->SetFixedDeltaTime(0.1F));
    // The call succeeds although the request is not met in full: 0.05 is below the fixed step, so
    // 0.1 is stored.
    ASSERT_TRUE(time->SetMaximumAllowedTimestep(0.05F));
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.1F);
    ASSERT_TRUE(time->SetMaximumAllowedTimestep(0.25F));
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.25F);
}

TEST_F(TimeManagerTest, TimeScaleOutsideZeroToHundredIsLoggedAndKeepsTheOldValue)
{
    // Both ends of the range are accepted. The last good value, 0.75, differs from them and from
    // the default, so a refused call that changed the scale would show.
    ASSERT_TRUE(time->SetTimeScale(100.0F));
    EXPECT_EQ(time->GetTimeScale(), 100.0F);
    ASSERT_TRUE(time->SetTimeScale(0.0F));
    ASSERT_TRUE(time->SetTimeScale(0.75F));

    const float bad[] = {100.5F, -0.1F, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float value : bad)
    {
        SCOPED_TRACE(value);
        // A capture for each value keeps an earlier message from satisfying this check.
        LogCapture log;
        EXPECT_FALSE(time->SetTimeScale(value));
        EXPECT_TRUE(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."));
        EXPECT_EQ(time->GetTimeScale(), 0.75F);
    }
}

TEST_F(TimeManagerTest, ResetRestartsClocksAndCountersButKeepsSettings)
{
    ASSERT_TRUE(time->SetFixedDeltaTime(0.05F));
    ASSERT_TRUE(time->SetTimeScale(0.5F));
    time->SetCaptureFramerate(24);
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    time->ResetTime();

    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_EQ(time->GetFrameCount(), 0);
    EXPECT_EQ(time->GetRenderedFrameCount(), 0);
    // The capture frame rate is cleared with the counters, while the fixed step and the time scale
    // survive the reset.
    EXPECT_EQ(time->GetCaptureFramerate(), 0);
    // The frame delta returns to 0.02 with inverse 50, independent of the fixed step, which stays
    // 0.05 with inverse 20.
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02F);
    EXPECT_FLOAT_EQ(time->GetFrameTimeHolder().m_InvDeltaTime, 50.0F);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.05F);
    EXPECT_FLOAT_EQ(time->GetFixedTimeHolder().m_InvDeltaTime, 20.0F);
    EXPECT_EQ(time->GetTimeScale(), 0.5F);
    EXPECT_EQ(Frame(0.3), 1);
}
} // namespace

#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/ManagerTable.h"

#include <string>
#include <vector>

namespace
{
TEST(TimeManagerClassTest, ClassFiveMakesATimeManagerThatSlotSevenServes)
{
    Object* made = Object::CreateByClassID(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(made, nullptr);
    Object::AssignNewRuntimeInstanceID(made);
    EXPECT_STREQ(made->GetClassName(), "TimeManager");
    EXPECT_TRUE(made->IsDerivedFromClass(6));
    auto* time = ObjectCast<TimeManager>(made);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.02F);
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.33333334F);
    EXPECT_EQ(time->GetTimeScale(), 1.0F);

    // The slot must be empty at this point, so the test relies on no other manager still being
    // registered.
    EXPECT_EQ(GetTimeManagerPtr(), nullptr);
    ManagerTable::SetManager(kTimeManagerSlot, time);
    EXPECT_EQ(&GetTimeManager(), time);
    // Destroying the manager empties its slot; the test does not clear it by hand.
    DestroyObjectNow(time);
    EXPECT_EQ(GetTimeManagerPtr(), nullptr);
}

// The frame's delayed-call passes around a driven time manager, as the player loop orders them.
class TimeDrivenCallsTest : public TimeManagerTest
{
protected:
    TimeDrivenCallsTest()
    {
        // GetGameTime and GetGameFrameCount take no manager argument and find it through this
        // slot, so registration has to precede any test body that uses them.
        ManagerTable::SetManager(kTimeManagerSlot, time.get());
        ManagerTable::SetManager(kDelayedCallManagerSlot, calls.get());
        // The list is static and outlives each fixture, so entries from an earlier test must be
        // dropped.
        Ran().clear();
    }

    static std::vector<std::string>& Ran()
    {
        static std::vector<std::string> ran;
        return ran;
    }
    // Delayed calls take a plain function without access to the fixture, hence the static list.
    // The user data must be a C string, and the entry is that label followed by the game time at
    // the moment of the call.
    static void Record(Object*, void* userData)
    {
        Ran().push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(GetGameTime()));
    }

    // One frame: time, the frame-start pass, the fixed steps with their pass, the update pass.
    void LoopFrame(double realSeconds)
    {
        realNow += realSeconds;
        // The fixed pass has to run inside the stepping loop, where game time is the fixed clock.
        // The update pass comes after the loop has ended, when game time is the frame clock again.
        time->Update();
        calls->Update(kRunStartupFrame);
        while (time->StepFixedCadence())
            calls->Update(kRunFixedFrameRate);
        calls->Update(kRunDynamicFrameRate);
    }

    ScopedManager<DelayedCallManager> calls;
};

TEST_F(TimeDrivenCallsTest, CoreServicesReadTheActiveClockOfSlotSeven)
{
    WarmUp();
    Frame(0.1);
    realNow += 0.1;
    time->Update();
    EXPECT_EQ(GetGameTime(), time->GetCurTime());
    // Two warm-up frames, one full frame and the bare Update make four; fixed steps do not count
    // as frames.
    EXPECT_EQ(GetGameFrameCount(), 4);
    ASSERT_TRUE(time->StepFixedCadence());
    EXPECT_EQ(GetGameTime(), time->GetFixedTime());
}

TEST_F(TimeDrivenCallsTest, ACallThatMustWaitForTheNextFrameWaits)
{
    WarmUp();
    LoopFrame(0.05);
    // With a delay of zero the call is due at once, so only the wait flag holds it back in the
    // second pass of this frame. The cast is harmless because Record only reads the text.
    calls->ScheduleCall(Record, time->GetInstanceID(), 0.0F, const_cast<char*>("next"), 0.0F, nullptr,
                        kRunDynamicFrameRate | kWaitForNextFrame);
    calls->Update(kRunDynamicFrameRate); // the late-update pass of the same frame
    EXPECT_TRUE(Ran().empty());
    LoopFrame(0.05);
    ASSERT_EQ(Ran().size(), 1u);
    // Compares just the label, leaving the recorded time open.
    EXPECT_EQ(Ran()[0].rfind("next ", 0), 0u);
}

TEST_F(TimeDrivenCallsTest, FixedStepCallsSeeTheFixedClock)
{
    WarmUp();
    calls->ScheduleCall(Record, time->GetInstanceID(), 0.03F, const_cast<char*>("fixed"), 0.0F, nullptr,
                        kRunFixedFrameRate);
    // The frame clock goes from 0.02 to about 0.12, so fixed steps run at 0.04, which is too
    // early, and then at 0.06.
    LoopFrame(0.1);
    ASSERT_EQ(Ran().size(), 1u);
    // Due at 0.05 on the clock; the first fixed step at or after it is the one at 0.06.
    EXPECT_EQ(Ran()[0], "fixed " + std::to_string(static_cast<double>(0.02F) * 3));
}

// Builds the expected stored form, three consecutive floats making 12 bytes. Raw bits are written,
// so it can also hold NaN or out-of-range values that the setters would refuse or clamp.
std::vector<uint8_t> StoredSettings(float fixedTimestep, float maximumTimestep, float timeScale)
{
    LayoutBytes stored;
    stored.F32(fixedTimestep).F32(maximumTimestep).F32(timeScale);
    return stored.Get();
}

TEST_F(TimeManagerTest, StoredFormIsTheThreeSettingsInOrderAndReadsBack)
{
    ASSERT_TRUE(time->SetFixedDeltaTime(0.05F));
    ASSERT_TRUE(time->SetMaximumAllowedTimestep(0.25F));
    ASSERT_TRUE(time->SetTimeScale(0.5F));
    const std::vector<uint8_t> bytes = WriteObject(*time);
    EXPECT_EQ(bytes, StoredSettings(0.05F, 0.25F, 0.5F));

    ScopedManager<TimeManager> read;
    ASSERT_TRUE(ReadObject(*read, bytes));
    read->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(read->GetFixedDeltaTime(), 0.05F);
    EXPECT_EQ(read->GetMaximumDeltaTime(), 0.25F);
    EXPECT_EQ(read->GetTimeScale(), 0.5F);
    // Writing the loaded object again must give the same bytes, which shows that waking left valid
    // settings unchanged.
    EXPECT_EQ(WriteObject(*read), bytes);
}

TEST_F(TimeManagerTest, TypeTreeNamesTheSettingsWithTheirMetaflags)
{
    TypeTree root;
    GenerateTypeTreeOf(*time, root, 0);
    EXPECT_EQ(root.m_Type, "TimeManager");
    ASSERT_EQ(root.m_Children.size(), 3u);
    const char* const names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(root.m_Children[i]->m_Name, names[i]);
        EXPECT_EQ(root.m_Children[i]->m_Type, "float");
        // Tests this one bit and leaves the others free.
        EXPECT_EQ(root.m_Children[i]->m_MetaFlag & 0x800u, 0x800u);
    }
}

// The inverse and smoothed delta of the fixed clock are not among the stored settings, so waking
// must derive them from the loaded step: 1 / 0.05 = 20.
TEST_F(TimeManagerTest, AwakeAfterLoadDerivesTheFixedClockFromTheLoadedStep)
{
    ASSERT_TRUE(ReadObject(*time, StoredSettings(0.05F, 0.25F, 0.5F)));
    time->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_FLOAT_EQ(time->GetFixedTimeHolder().m_InvDeltaTime, 20.0F);
    EXPECT_EQ(time->GetFixedTimeHolder().m_SmoothDeltaTime, 0.05F);
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.25F);
    EXPECT_EQ(time->GetTimeScale(), 0.5F);
}

TEST_F(TimeManagerTest, LoadedStepsAreClampedAndUnusableOnesReplacedWhenTheManagerWakes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fixed, maximum, scale;
        float fixedAfter, maximumAfter, scaleAfter;
        bool warns;
    };
    // Finite steps out of range are clamped silently, and a maximum below the step is raised to
    // it. Non-finite steps go back to 0.02 or 0.33333334 with a message. An unusable scale, 250
    // included, becomes 1, whereas the setter would keep the old value.
    const Case cases[] = {
        {0.0F, 0.33333334F, 1.0F, 0.0001F, 0.33333334F, 1.0F, false},
        {20.0F, 0.33333334F, 1.0F, 10.0F, 10.0F, 1.0F, false},
        {0.5F, 0.1F, 2.0F, 0.5F, 0.5F, 2.0F, false},
        {nan, 0.33333334F, 1.0F, 0.02F, 0.33333334F, 1.0F, true},
        {-infinity, 0.33333334F, 1.0F, 0.02F, 0.33333334F, 1.0F, true},
        {0.02F, nan, 1.0F, 0.02F, 0.33333334F, 1.0F, true},
        {0.02F, 0.33333334F, nan, 0.02F, 0.33333334F, 1.0F, true},
        {0.02F, 0.33333334F, infinity, 0.02F, 0.33333334F, 1.0F, true},
        {0.02F, 0.33333334F, 250.0F, 0.02F, 0.33333334F, 1.0F, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fixed << " " << c.maximum << " " << c.scale);
        LogCapture log;
        // The loader reads, then awakes; the awake repairs what was read.
        ASSERT_TRUE(ReadObject(*time, StoredSettings(c.fixed, c.maximum, c.scale)));
        time->AwakeAfterLoad(kAwakeReadFromFile);
        EXPECT_EQ(time->GetFixedDeltaTime(), c.fixedAfter);
        EXPECT_EQ(time->GetMaximumDeltaTime(), c.maximumAfter);
        EXPECT_EQ(time->GetTimeScale(), c.scaleAfter);
        EXPECT_EQ(!log.Text().empty(), c.warns);

        // Guards against an inverse taken from a zero or non-finite step.
        EXPECT_TRUE(std::isfinite(time->GetFixedTimeHolder().m_InvDeltaTime));

        // Whatever was loaded, a stalled frame still ends its fixed steps.
        time->ResetTime();
        WarmUp();
        // The smallest step gives the most work: a stall cut to 0.3333 seconds at 0.0001 per step
        // takes about 3333 steps, far below the limit.
        EXPECT_LT(Frame(5.0), 100000);
    }
}
} // namespace
