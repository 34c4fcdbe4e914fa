/*
 * Paces frames on a grid of refreshes: Start fixes the origin, and WaitForNextTick sleeps up to
 * the next due point or, when late, moves along the grid without sleeping. Due times come from the
 * origin and a whole refresh count, not from adding up sleeps, so oversleeping does not build up.
 */
#include "Platform/Host/FrameClock.h"

#include "Platform/Host/HostSystem.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace
{
constexpr int kStartDefaultFrameRate = 30;
constexpr int kMaximumFrameRate = 60;
// Absorbs the rounding of a clock reading that lands exactly on a refresh.
constexpr double kRefreshEpsilon = 1e-6;

int WholeIntervalFor(int rate)
{
    // Truncates: 25 gives 60 / 25 = 2, so 30 ticks a second, and 45 gives 1. The rate must not be
    // 0; above 60 the result is 0, which FrameIntervalForRate raises to 1.
    return static_cast<int>(FrameClock::kDisplayRefreshRate / static_cast<double>(rate));
}

void SleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
} // namespace

FrameClock::FrameClock() : FrameClock(GetTimeSinceStartup, SleepFor) {}

FrameClock::FrameClock(Now now, Sleep sleep) : m_Now(std::move(now)), m_Sleep(std::move(sleep)) {}

int FrameClock::GetStartFrameRate(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return kStartDefaultFrameRate;
    return targetFrameRate > kMaximumFrameRate ? kMaximumFrameRate : targetFrameRate;
}

int FrameClock::StartFrameInterval(int targetFrameRate)
{
    return WholeIntervalFor(GetStartFrameRate(targetFrameRate));
}

int FrameClock::FrameIntervalForRate(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 1;
    const int interval = WholeIntervalFor(targetFrameRate);
    return interval < 1 ? 1 : interval;
}

void FrameClock::SetFrameInterval(int interval)
{
    m_Interval = interval < 1 ? 1 : interval;
}

void FrameClock::Start(int frameInterval)
{
    SetFrameInterval(frameInterval);
    m_Origin = m_Now();
    m_LastTickRefresh = 0;
    m_Started = true;
}

void FrameClock::WaitForNextTick()
{
    ++m_Ticks;
    if (!m_Paced || !m_Started)
        return;
    const double period = 1.0 / kDisplayRefreshRate;
    const int64_t due = m_LastTickRefresh + m_Interval;
    const double now = m_Now();
    const double dueTime = m_Origin + static_cast<double>(due) * period;
    if (now < dueTime)
    {
        m_Sleep(dueTime - now);
        // Records the due refresh, not the wake-up time, so a late wake-up shortens the next wait.
        m_LastTickRefresh = due;
        return;
    }
    // Overran: deliver one tick now, on the last grid point already passed.
    const int64_t reached = static_cast<int64_t>(std::floor((now - m_Origin) * kDisplayRefreshRate + kRefreshEpsilon));
    // With interval 2, last tick 10 and now at refresh 15.5, reached is 15 and passed is 2: the
    // last tick becomes 14, one tick is dropped and 16 is due next.
    int64_t passed = (reached - m_LastTickRefresh) / m_Interval;
    if (passed < 1)
        passed = 1;
    m_LastTickRefresh += passed * m_Interval;
    m_Dropped += static_cast<uint64_t>(passed - 1);
}

FrameClock& GetHostFrameClock()
{
    static FrameClock s_Clock;
    return s_Clock;
}

void UpdateDisplayLinkFrameRate(int targetFrameRate)
{
    GetHostFrameClock().SetFrameInterval(FrameClock::FrameIntervalForRate(targetFrameRate));
}
