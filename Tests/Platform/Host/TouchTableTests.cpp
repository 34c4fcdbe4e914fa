/*
 * Plays platform touch events and accelerometer samples into the two input stores and checks what
 * a script would read in a given frame. Events enter the touch table through ProcessTouches with
 * the list of identities still down, AdvanceFrame publishes them, and Visible reads the published
 * records back. Nothing sent is looked at before AdvanceFrame, so each test works in rounds of
 * send, advance, read. The acceleration queue works in rounds too: SetFrame opens a frame, Push
 * adds samples to it, and a second thread may push while the first one reads.
 */
#include "Platform/Host/AccelerationQueue.h"
#include "Platform/Host/TouchTable.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A 480 x 320 screen shown in a view of 240 x 160 points: one point is two pixels.
class TouchTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.Init();
        table.SetMainViewSize(240.0F, 160.0F);
        table.SetScreenSize(480.0F, 320.0F);
    }

    // The previous position starts equal to the current one, so an event carries no movement of
    // its own unless a test sets previousX and previousY afterwards.
    static PlatformTouch Touch(uintptr_t identity, int32_t phase, float x, float y, double time = 0.0, int taps = 1)
    {
        PlatformTouch touch;
        touch.identity = identity;
        touch.phase = phase;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        touch.timestamp = time;
        touch.tapCount = taps;
        return touch;
    }

    // One event of one touch; every identity in down is still known to the platform.
    void Send(const PlatformTouch& touch, std::vector<uintptr_t> down)
    {
        table.ProcessTouches(&touch, 1, down.data(), down.size());
    }

    std::vector<TouchRecord> Visible() const
    {
        // Sizing the list by GetTouchCount and reading every index also checks that the count and
        // GetTouch agree in each frame that is looked at.
        std::vector<TouchRecord> records(static_cast<size_t>(table.GetTouchCount()));
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_TRUE(table.GetTouch(static_cast<int>(i), records[i]));
        return records;
    }

    TouchTable table;
};
} // namespace

TEST_F(TouchTableTest, ATouchThatBeginsAndEndsInOneFrameIsBeganThenEndedThenGone)
{
    // Both events arrive before the first AdvanceFrame. The end must wait for a frame of its own,
    // or a script would never see the short tap begin.
    Send(Touch(7, kTouchBegan, 10, 10), {7});
    Send(Touch(7, kTouchEnded, 10, 10), {});
    table.AdvanceFrame();
    ASSERT_EQ(Visible().size(), 1U);
    EXPECT_EQ(Visible()[0].phase, kTouchBegan);
    EXPECT_EQ(table.GetActiveTouchCount(), 1);

    table.AdvanceFrame();
    ASSERT_EQ(Visible().size(), 1U);
    EXPECT_EQ(Visible()[0].phase, kTouchEnded);
    // The ended touch is still listed in this frame but no longer counts as active, so the active
    // count and the number of visible records differ here.
    EXPECT_EQ(table.GetActiveTouchCount(), 0);

    table.AdvanceFrame();
    EXPECT_TRUE(Visible().empty());
}

// A frame shows one phase per touch, whatever number of events came in. An end or a cancel wins
// over a move, and a move wins over stationary in either order.
TEST_F(TouchTableTest, PhasesWithinOneFrameMerge)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> laterPhases; // after a Began in an earlier frame
        int32_t reported;
    };
    const Case cases[] = {
        {"moved twice", {kTouchMoved, kTouchMoved}, kTouchMoved},
        {"stationary then moved", {kTouchStationary, kTouchMoved}, kTouchMoved},
        {"moved then stationary", {kTouchMoved, kTouchStationary}, kTouchMoved},
        {"moved then ended", {kTouchMoved, kTouchEnded}, kTouchEnded},
        {"moved then canceled", {kTouchMoved, kTouchCanceled}, kTouchCanceled},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Init empties the table, so a touch that the case before left down does not add to the
        // single record expected below.
        table.Init();
        Send(Touch(1, kTouchBegan, 0, 0), {1});
        table.AdvanceFrame();
        // The comparison relies on kTouchEnded and kTouchCanceled being numbered above the moved
        // and stationary phases. A finger that has gone is sent with an empty list of identities,
        // as the platform would no longer know it.
        for (int32_t phase : c.laterPhases)
            Send(Touch(1, phase, 5, 5), phase >= kTouchEnded ? std::vector<uintptr_t>{} : std::vector<uintptr_t>{1});
        table.AdvanceFrame();
        ASSERT_EQ(Visible().size(), 1U);
        EXPECT_EQ(Visible()[0].phase, c.reported);
    }
}

TEST_F(TouchTableTest, ARestingFingerIsStationaryEveryFrameWithItsTapCountAndTimeDelta)
{
    Send(Touch(3, kTouchBegan, 20, 20, 1.0, 2), {3});
    table.AdvanceFrame();
    Send(Touch(3, kTouchMoved, 30, 20, 1.25, 2), {3});
    table.AdvanceFrame();
    ASSERT_EQ(Visible().size(), 1U);
    EXPECT_EQ(Visible()[0].phase, kTouchMoved);
    // No event is sent in these frames: AdvanceFrame alone turns the move into stationary and
    // zeroes the movement. The time delta stays that of the last event, 1.25 - 1.0 = 0.25, and
    // does not grow with the frames.
    for (int frame = 0; frame < 3; ++frame)
    {
        table.AdvanceFrame();
        ASSERT_EQ(Visible().size(), 1U);
        const TouchRecord touch = Visible()[0];
        EXPECT_EQ(touch.phase, kTouchStationary);
        EXPECT_EQ(touch.deltaX, 0.0F);
        EXPECT_EQ(touch.deltaY, 0.0F);
        EXPECT_EQ(touch.tapCount, 2);
        EXPECT_FLOAT_EQ(touch.deltaTime, 0.25F);
    }
}

TEST_F(TouchTableTest, PositionsArePixelsFromTheBottomLeftAndDeltasAddUpOverTheFrame)
{
    Send(Touch(1, kTouchBegan, 0, 0), {1});
    table.AdvanceFrame();
    TouchRecord touch = Visible().at(0);
    EXPECT_EQ(touch.positionX, 0.0F);
    // Platform y runs down from the top in points, the reported y runs up from the bottom in
    // pixels: 320 - 0 * 2 = 320. The raw position keeps the platform's own value.
    EXPECT_EQ(touch.positionY, 320.0F); // the top edge
    EXPECT_EQ(touch.rawPositionY, 0.0F);

    // Two moves fall into one frame. The first goes from (0, 0) to (10, 160), which is 20 pixels
    // across and 320 down; the second goes from (10, 160) to (20, 160), another 20 across. The
    // sums are 40 and -320, while the position is that of the last move: 20 * 2 = 40 and 320 - 160
    // * 2 = 0.
    PlatformTouch move = Touch(1, kTouchMoved, 10, 160);
    move.previousX = 0;
    move.previousY = 0;
    Send(move, {1});
    move.previousX = 10;
    move.x = 20;
    move.previousY = move.y = 160;
    Send(move, {1});
    table.AdvanceFrame();
    touch = Visible().at(0);
    EXPECT_EQ(touch.positionX, 40.0F);
    EXPECT_EQ(touch.positionY, 0.0F); // the bottom edge
    EXPECT_EQ(touch.rawPositionX, 20.0F);
    EXPECT_EQ(touch.deltaX, 40.0F);
    EXPECT_EQ(touch.deltaY, -320.0F);
}

TEST_F(TouchTableTest, TheSeventeenthTouchIsNeverReportedAndTheFirstSixteenAreUnaffected)
{
    std::vector<uintptr_t> down;
    for (uintptr_t id = 1; id <= 17; ++id)
    {
        // The list grows with each touch, since an earlier finger missing from it would be
        // cancelled as stale.
        down.push_back(id);
        Send(Touch(id, kTouchBegan, static_cast<float>(id), 0), down);
    }
    table.AdvanceFrame();
    const std::vector<TouchRecord> touches = Visible();
    ASSERT_EQ(touches.size(), 16U);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(touches[i].fingerId, i);
        // Identity i + 1 was sent with x = i + 1, so slot i must still hold that value; a
        // seventeenth touch that pushed another out would show as 17.
        EXPECT_EQ(touches[i].rawPositionX, static_cast<float>(i + 1));
    }
}

TEST_F(TouchTableTest, ATouchThePlatformNoLongerKnowsIsCancelledAsStale)
{
    Send(Touch(1, kTouchBegan, 0, 0), {1});
    table.AdvanceFrame();
    LogCapture log;
    Send(Touch(2, kTouchBegan, 0, 0), {2});
    EXPECT_EQ(log.Count("Stale touch detected!"), 1);
    // The cancelled slot keeps its old stamp, so scripts never see it; it is free again at the
    // next event.
    EXPECT_EQ(table.GetActiveTouchCount(), 1);
    table.AdvanceFrame();
    const std::vector<TouchRecord> touches = Visible();
    ASSERT_EQ(touches.size(), 1U);
    // Slot 0 was not yet free while this event was handled, so touch 2 went to slot 1 and has
    // finger id 1.
    EXPECT_EQ(touches[0].fingerId, 1);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
}

TEST_F(TouchTableTest, AnEndedSlotStaysTakenUntilTheNextEventAndAReusedTouchGetsAFreshSlot)
{
    Send(Touch(1, kTouchBegan, 0, 0), {1});
    Send(Touch(2, kTouchBegan, 0, 0), {1, 2});
    table.AdvanceFrame();
    Send(Touch(1, kTouchEnded, 0, 0), {2});
    // The first of these frames reports the end of touch 1 and the second has nothing left of it
    // to report.
    table.AdvanceFrame();
    table.AdvanceFrame();
    // Slot 0 is still taken by the ended touch 1, so touch 3 would go to slot 2 if no event
    // freed it; the next event frees it first.
    Send(Touch(3, kTouchBegan, 0, 0), {2, 3});
    table.AdvanceFrame();
    std::vector<TouchRecord> touches = Visible();
    ASSERT_EQ(touches.size(), 2U);
    // Finger ids are slot numbers: touch 3 takes over id 0 with a fresh Began, and touch 2 keeps
    // id 1 throughout.
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
    EXPECT_EQ(touches[1].fingerId, 1);
}

TEST_F(TouchTableTest, IgnoredViewsGiveNoTouchesAndAZeroSizeViewDoesNotDivideByZero)
{
    // With mode 0 for view 5, touches that carry this view id are dropped.
    table.SetTouchViewMode(5, 0);
    PlatformTouch ignored = Touch(1, kTouchBegan, 10, 10);
    ignored.viewId = 5;
    Send(ignored, {1});
    table.AdvanceFrame();
    EXPECT_TRUE(Visible().empty());

    // Once the entry is removed, the same event is accepted. The view has no size to scale by, and
    // both coordinates then come out as 0, so y is not flipped to 320 either.
    table.RemoveTouchView(5);
    table.SetMainViewSize(0.0F, 0.0F);
    Send(ignored, {1});
    table.AdvanceFrame();
    const TouchRecord touch = Visible().at(0);
    EXPECT_EQ(touch.positionX, 0.0F);
    EXPECT_EQ(touch.positionY, 0.0F);
}

TEST_F(TouchTableTest, GetTouchBeyondTheVisibleTouchesLeavesTheOutputAlone)
{
    Send(Touch(1, kTouchBegan, 0, 0), {1});
    table.AdvanceFrame();
    TouchRecord out;
    out.fingerId = 99;
    EXPECT_FALSE(table.GetTouch(1, out));
    EXPECT_FALSE(table.GetTouch(-1, out));
    EXPECT_EQ(out.fingerId, 99);
}

TEST(AccelerationQueueTest, TheFirstSampleHasNoDeltaAndANewFrameEmptiesTheList)
{
    AccelerationQueue queue;
    queue.SetFrame(1);
    queue.Push(1, 0, 0, 2.0);
    queue.Push(0, 1, 0, 2.5);
    AccelerationEvent event;
    ASSERT_EQ(queue.GetCount(), 2);
    ASSERT_TRUE(queue.GetEvent(0, event));
    EXPECT_EQ(event.deltaTime, 0.0F);
    ASSERT_TRUE(queue.GetEvent(1, event));
    EXPECT_EQ(event.deltaTime, 0.5F);

    // The new frame empties the list but the time of the last sample is kept, so the delta spans
    // the frames: 3.0 - 2.5 = 0.5.
    queue.SetFrame(2);
    queue.Push(0, 0, 1, 3.0);
    ASSERT_EQ(queue.GetCount(), 1);
    ASSERT_TRUE(queue.GetEvent(0, event));
    EXPECT_EQ(event.z, 1.0F);
    EXPECT_EQ(event.deltaTime, 0.5F);
    // A failed GetEvent clears the event, so z falls from 1 to 0. TouchTable::GetTouch differs: it
    // leaves its output as it was.
    EXPECT_FALSE(queue.GetEvent(1, event));
    EXPECT_EQ(event.z, 0.0F);

    queue.Clear();
    float x, y, z;
    queue.GetAcceleration(x, y, z);
    EXPECT_EQ(z, 0.0F);
    EXPECT_EQ(queue.GetCount(), 0);
}

// A sensor thread pushes while the main thread moves frames on and reads: every read sample
// is a whole one (all three components from the same push).
TEST(AccelerationQueueTest, ReadsDuringPushesSeeWholeSamples)
{
    AccelerationQueue queue;
    std::atomic<bool> stop{false};
    std::thread sensor([&] {
        for (int i = 1; !stop.load(); ++i)
            queue.Push(static_cast<float>(i), static_cast<float>(i), static_cast<float>(i), i * 0.01);
    });
    for (uint32_t frame = 1; frame < 2000; ++frame)
    {
        queue.SetFrame(frame);
        const int count = queue.GetCount();
        AccelerationEvent event;
        // The sensor may push between GetCount and GetEvent, so a false result is accepted and
        // only a delivered sample is checked.
        if (count > 0 && queue.GetEvent(count - 1, event))
        {
            EXPECT_EQ(event.x, event.y);
            EXPECT_EQ(event.y, event.z);
        }
        float x, y, z;
        queue.GetAcceleration(x, y, z);
        EXPECT_EQ(x, y);
        EXPECT_EQ(y, z);
    }
    // The thread ends only once stop is set, so this must come before join. The loop above uses
    // EXPECT and not ASSERT, because leaving the test early would destroy a joinable thread and
    // terminate the program.
    stop = true;
    sensor.join();
}
