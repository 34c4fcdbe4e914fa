#include "Platform/Host/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double kRefresh = 1.0 / 60.0;

// A display link on a clock that moves only when the clock sleeps or the test runs a frame.
class FrameClockTest : public ::testing::Test
{
protected:
    FrameClockTest()
        : clock([this] { return now; },
                [this](double seconds) {
                    sleeps.push_back(seconds);
                    now += seconds;
                })
    {
    }

    // One host tick: wait for the display link, then a frame that takes the given refreshes.
    double Tick(double frameRefreshes = 0.0)
    {
        clock.WaitForNextTick();
        const double tickTime = now;
        now += frameRefreshes * kRefresh;
        return tickTime;
    }

    double now = 100.0;
    std::vector<double> sleeps;
    FrameClock clock;
};

TEST(FrameClockIntervalTest, StartAndLaterTargetsGiveTheirIntervals)
{
    struct Case
    {
        int target;
        int atStart;
        int later;
    };
    const Case cases[] = {
        {-1, 2, 1}, {0, 2, 1}, {1, 60, 60}, {20, 3, 3}, {25, 2, 2}, {30, 2, 2},
        {45, 1, 1}, {60, 1, 1}, {100, 1, 1}, {120, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(FrameClock::StartFrameInterval(c.target), c.atStart);
        EXPECT_EQ(FrameClock::FrameIntervalForRate(c.target), c.later);
    }
    EXPECT_EQ(FrameClock::GetStartFrameRate(0), 30);
    EXPECT_EQ(FrameClock::GetStartFrameRate(100), 60);
    EXPECT_EQ(FrameClock::GetStartFrameRate(45), 45);
}

TEST_F(FrameClockTest, TicksFallEveryIntervalRefreshesFromTheStart)
{
    clock.Start(2);
    const double start = now;
    for (int tick = 1; tick <= 5; ++tick)
        EXPECT_NEAR(Tick(0.5), start + tick * 2 * kRefresh, 1e-9) << tick;
    EXPECT_EQ(clock.GetTickCount(), 5u);
    EXPECT_EQ(clock.GetDroppedTickCount(), 0u);
}

TEST_F(FrameClockTest, AnOverrunningFrameGetsItsTickAtOnceAndTheGridKeepsItsPhase)
{
    clock.Start(2);
    const double start = now;
    EXPECT_NEAR(Tick(5.0), start + 2 * kRefresh, 1e-9);
    // The frame ended at refresh 7: the tick of refresh 4 was missed, the one of 6 comes late.
    const size_t sleepsBefore = sleeps.size();
    EXPECT_NEAR(Tick(0.0), start + 7 * kRefresh, 1e-9);
    EXPECT_EQ(sleeps.size(), sleepsBefore) << "no sleep for a late tick";
    EXPECT_EQ(clock.GetDroppedTickCount(), 1u);
    EXPECT_NEAR(Tick(0.0), start + 8 * kRefresh, 1e-9);
}

TEST_F(FrameClockTest, AFrameEndingExactlyOnItsNextTickIsNotTickedTwice)
{
    clock.Start(1);
    const double start = now;
    Tick(1.0);
    Tick(0.0);
    EXPECT_NEAR(now, start + 2 * kRefresh, 1e-9);
    Tick(0.0);
    EXPECT_NEAR(now, start + 3 * kRefresh, 1e-9);
}

TEST_F(FrameClockTest, ANewIntervalTakesEffectFromTheNextTick)
{
    clock.Start(1);
    const double start = now;
    Tick();
    clock.SetFrameInterval(3);
    EXPECT_NEAR(Tick(), start + 4 * kRefresh, 1e-9);
    clock.SetFrameInterval(0);
    EXPECT_EQ(clock.GetFrameInterval(), 1);
    EXPECT_NEAR(Tick(), start + 5 * kRefresh, 1e-9);
}

TEST_F(FrameClockTest, UnpacedOrUnstartedWaitsReturnAtOnce)
{
    Tick();
    EXPECT_TRUE(sleeps.empty()) << "not started";
    clock.Start(2);
    clock.SetPaced(false);
    for (int tick = 0; tick < 100; ++tick)
        Tick();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(clock.GetTickCount(), 101u);
    clock.SetPaced(true);
    // Pacing again continues on the grid from the last tick it paced.
    const double before = now;
    Tick();
    EXPECT_GE(now, before);
    EXPECT_EQ(sleeps.size(), 1u);
}

// Over a long run the ticks keep the display link's pace although every sleep wakes late and
// every frame takes a varying part of its tick: a late wake does not push the next tick later.
TEST(FrameClockPaceTest, TicksHoldTheirRateOverALongRunOfLateWakesAndUnevenFrames)
{
    for (int interval : {1, 2})
    {
        double now = 5.0;
        std::mt19937 draws(7);
        std::uniform_real_distribution<double> late(0.0, 0.002), work(0.0, 0.6);
        FrameClock clock([&] { return now; }, [&](double seconds) { now += seconds + late(draws); });
        clock.Start(interval);
        const double start = now;
        const int ticks = 3000;
        for (int tick = 0; tick < ticks; ++tick)
        {
            clock.WaitForNextTick();
            now += work(draws) * interval * kRefresh;
        }
        const double rate = ticks / (now - start);
        const double pace = 60.0 / interval;
        EXPECT_NEAR(rate, pace, pace * 0.02) << "interval " << interval;
        EXPECT_EQ(clock.GetDroppedTickCount(), 0u) << "interval " << interval;
    }
}

TEST(HostFrameClockTest, TargetFrameRateChangesReachTheHostsDisplayLink)
{
    FrameClock& host = GetHostFrameClock();
    const int before = host.GetFrameInterval();
    UpdateDisplayLinkFrameRate(20);
    EXPECT_EQ(host.GetFrameInterval(), 3);
    UpdateDisplayLinkFrameRate(0);
    EXPECT_EQ(host.GetFrameInterval(), 1);
    host.SetFrameInterval(before);
}
} // namespace
