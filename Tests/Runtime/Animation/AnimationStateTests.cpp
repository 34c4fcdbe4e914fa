// The animation state on its own: time wrapping, stop times, fades, speed changes and the
// reporting of unknown wrap modes.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using AnimationStateTest = AnimationClipTest;

// Loop takes the time modulo the range length from its start: 7 in [1, 3] is 6 past the start,
// three whole laps, so 1. PingPong folds over twice the length: 3.5 in [0, 2] is on the way back,
// 4 - 3.5 = 0.5, while 5.5 is 1.5 into a new trip. Default leaves 3 unclamped, unlike
// ClampForever.
TEST(AnimationWrapTimeTest, MapsTimesByWrapMode)
{
    // NaN compares unequal to everything, so a NaN result would fail the comparison below rather
    // than slip through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float time;
        std::pair<float, float> range;
        int wrapMode;
        float expected;
    } cases[] = {
        {5.5f, {0, 2}, kWrapLoop, 1.5f},      {5.5f, {0, 2}, kWrapPingPong, 1.5f}, {3.5f, {0, 2}, kWrapPingPong, 0.5f},
        {-1.0f, {0, 2}, kWrapOnce, 0.0f},     {3.0f, {0, 2}, kWrapClampForever, 2.0f}, {1.0f, {0, 2}, kWrapLoop, 1.0f},
        {3.0f, {0, 2}, kWrapDefault, 3.0f},   {7.0f, {1, 3}, kWrapLoop, 1.0f},
        // A range without length (or without numbers) wraps to its start instead of making NaN.
        {2.0f, {1, 1}, kWrapLoop, 1.0f},      {2.0f, {1, 1}, kWrapPingPong, 1.0f}, {2.0f, {0, nan}, kWrapLoop, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WrapTime(c.time, c.range, c.wrapMode), c.expected)
            << c.time << " in [" << c.range.first << ", " << c.range.second << "] mode " << c.wrapMode;
}

// A state that ends stops at the range end it is heading for: 2 forwards, 0.5 backwards. Modes
// that never end give an infinity with the sign of the speed.
TEST_F(AnimationStateTest, StopTimeFollowsWrapModeAndDirection)
{
    AnimationClip* clip = NewClip();
    // Starting at 0.5 keeps the backward stop time distinct from plain zero.
    const AnimationCurve curve = MakeCurve({{0.5f, 0.0f}, {2.0f, 1.0f}});
    clip->SetCurve("", 4, 0, "localPosition.x", &curve);
    const struct
    {
        int wrapMode;
        float speed;
        float stopTime;
    } cases[] = {
        {kWrapOnce, 1.0f, 2.0f},
        {kWrapOnce, -1.0f, 0.5f},
        {kWrapDefault, 1.0f, 2.0f},
        {kWrapLoop, 1.0f, std::numeric_limits<float>::infinity()},
        {kWrapClampForever, -1.0f, -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases)
    {
        // A fresh state for each row keeps the speed of the row before out of the result.
        AnimationState state;
        state.Init("s", clip, 0.0, c.wrapMode, false);
        state.SetSpeed(c.speed);
        // Exact equality also holds between infinities of the same sign.
        EXPECT_EQ(state.GetStopTime(), c.stopTime) << c.wrapMode << " " << c.speed;
    }
}

TEST_F(AnimationStateTest, FadesCompleteAndKeepTheFasterRunningFade)
{
    AnimationClip* clip = NewClip();
    AnimationState state;
    state.Init("s", clip, 0.0, kWrapLoop, false);
    state.SetWeightTarget(1.0f, 0.0f, false);
    state.UpdateFadeWeight(0.001f, false);
    EXPECT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));

    // A fade speed below 1e-4 completes at once.
    state.SetWeightImmediate(0.5f, false);
    // The weight has 0.00005 to go in 1 s, a speed of 0.00005, which is below the limit and is
    // replaced by 100000. One update of 0.001 s then reaches the target exactly.
    state.SetWeightTarget(0.50005f, 1.0f, false);
    EXPECT_EQ(state.GetFadeSpeed(), 100000.0f);
    state.UpdateFadeWeight(0.001f, false);
    EXPECT_EQ(state.GetWeight(), 0.50005f);

    state.SetWeightImmediate(0.0f, false);
    // Going from 0 to 1 in 0.5 s is a speed of 2. The next call asks for 2 s, a speed of 0.5, and
    // must not slow the fade already running.
    state.SetWeightTarget(1.0f, 0.5f, false);
    state.SetWeightTarget(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);

    // A fade that stops the state when done.
    state.SetEnabled(true);
    // One update of 1 s outlasts the 0.25 s fade, so the state is disabled in that same call,
    // which reports it by returning true.
    state.SetWeightTarget(0.0f, 0.25f, true);
    EXPECT_TRUE(state.UpdateFadeWeight(1.0f, false));
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, StoppingAQueuedCloneMarksItForRemovalOnlyWhilePlaying)
{
    AnimationClip* clip = NewClip();
    // The expected flag equals the loop variable: stopping a clone that was not enabled leaves it
    // unmarked.
    for (const bool enabled : {true, false})
    {
        AnimationState clone;
        clone.Init("s - Queued Clone", clip, 0.0, kWrapOnce, true);
        clone.SetFlag(AnimationState::kDeleteWhenStopped, true);
        clone.SetEnabled(enabled);
        clone.Stop();
        EXPECT_EQ(clone.HasFlag(AnimationState::kMarkedForRemoval), enabled);
    }
}

// A wrap mode no rule knows is told once for each state that meets it, not at every advance.
TEST_F(AnimationStateTest, AnUnknownWrapModeIsToldOncePerState)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve curve = MakeCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    clip->SetCurve("", 4, 0, "localPosition.x", &curve);
    Vorta::GameObject* root = MakeGameObject("Root");
    auto* owner = static_cast<Animation*>(AddComponentToGameObject(*root, Animation::kClassID, nullptr, nullptr));
    AnimationState first, second;
    // Created before Init and the updates, so a message from either is counted.
    ObjectLog log;
    for (AnimationState* state : {&first, &second})
    {
        state->Init("s", clip, 0.0, 99, false);
        state->SetEnabled(true);
    }
    // Both states advance in turn within a frame. A memory shared between them would give 1
    // message and none at all would give 12, two states times six frames.
    for (int frame = 1; frame <= 6; ++frame)
        for (AnimationState* state : {&first, &second})
            state->UpdateAnimationState(frame * 0.1, *owner);
    int told = 0;
    for (const std::string& text : log.Texts())
        told += text.find("Unknown wrapMode") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 2) << log.AllMessages();
    // The fixture records only clips, so the test destroys its own object.
    DestroyGameObjectHierarchy(*root);
}

TEST_F(AnimationStateTest, ReversingTheSpeedSearchesTheEventsAgain)
{
    AnimationClip* clip = NewClip();
    AnimationState state;
    state.Init("s", clip, 0.0, kWrapLoop, false);
    state.SetCursorState(AnimationState::kCursorValid);
    state.SetSpeed(2.0f);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorValid);
    // Only the change of sign sends the cursor back to searching; the change to 2 above kept it
    // valid.
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorSearch);
}
} // namespace
