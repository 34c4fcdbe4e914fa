#pragma once

#include <cstdint>
#include <functional>

// The host's display link: ticks on a grid of display refreshes, 60 per second, one tick every
// frame-interval refreshes. A frame that overruns its tick does not get the missed ticks back:
// the wait returns at once, and the next tick falls on the grid again. Unpaced, every wait
// returns at once (headless runs go as fast as they are asked to). Main thread only.
class FrameClock
{
public:
    static constexpr double kDisplayRefreshRate = 60.0;

    // Seconds, monotonic.
    using Now = std::function<double()>;
    using Sleep = std::function<void(double seconds)>;

    // The host's monotonic clock and a real sleep.
    FrameClock();
    FrameClock(Now now, Sleep sleep);

    // The rate the display link starts with: a target of 0 or less counts as 30, one above 60
    // as 60.
    static int GetStartFrameRate(int targetFrameRate);
    // The whole part of 60 / GetStartFrameRate (target).
    static int StartFrameInterval(int targetFrameRate);
    // For a target set while running: the whole part of 60 / target, 1 for a target of 0 or less
    // and for targets above 60.
    static int FrameIntervalForRate(int targetFrameRate);

    // Below 1 becomes 1. Takes effect from the next tick on.
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_Interval; }
    void SetPaced(bool paced) { m_Paced = paced; }
    bool IsPaced() const { return m_Paced; }

    // Puts the grid's origin at the current time; the first tick is one interval later.
    void Start(int frameInterval);
    bool IsStarted() const { return m_Started; }
    // Returns when the next tick is due.
    void WaitForNextTick();

    uint64_t GetTickCount() const { return m_Ticks; }
    // Ticks that passed while a frame overran and were not delivered.
    uint64_t GetDroppedTickCount() const { return m_Dropped; }

private:
    Now m_Now;
    Sleep m_Sleep;
    double m_Origin = 0.0;
    // The refresh, counted from the origin, of the last tick.
    int64_t m_LastTickRefresh = 0;
    int m_Interval = 1;
    bool m_Paced = true;
    bool m_Started = false;
    uint64_t m_Ticks = 0;
    uint64_t m_Dropped = 0;
};

// The player's display link, made on first use.
FrameClock& GetHostFrameClock();

// Recomputes the display link's frame interval after the target frame rate changed.
void UpdateDisplayLinkFrameRate(int targetFrameRate);
