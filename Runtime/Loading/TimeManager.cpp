#include "Runtime/Loading/TimeManager.h"

#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float kMinimumFrameStep = 1e-5F;
// Time scales this close to 1 take real time unscaled.
constexpr float kUnitTimeScaleTolerance = 1e-6F;
constexpr float kSmoothing = 0.2F;
// The step of the frame after a level load or a pause, in unscaled seconds.
constexpr float kFixedRateStep = 0.02F;

void ComputeInverseAndSmoothing(TimeManager::TimeHolder& holder)
{
    holder.m_InvDeltaTime = holder.m_DeltaTime > kMinimumFrameStep ? 1.0F / holder.m_DeltaTime : 1.0F;
    holder.m_SmoothingWeight = holder.m_SmoothingWeight * (1.0F - kSmoothing) + kSmoothing;
    float newWeight = kSmoothing / holder.m_SmoothingWeight;
    holder.m_SmoothDeltaTime = holder.m_DeltaTime * newWeight + (1.0F - newWeight) * holder.m_SmoothDeltaTime;
}

bool IsValidTimeScale(float scale)
{
    // Written so that NaN fails.
    return scale >= 0.0F && scale <= TimeManager::kMaximumTimeScale;
}

float ClampFixedDeltaTime(float seconds)
{
    if (seconds < TimeManager::kMinimumFixedDeltaTime)
        return TimeManager::kMinimumFixedDeltaTime;
    if (seconds > TimeManager::kMaximumFixedDeltaTime)
        return TimeManager::kMaximumFixedDeltaTime;
    return seconds;
}
} // namespace

TimeManager::TimeManager(MemLabelId label, int mode)
    : GlobalGameManager(label, mode), m_RealTimeSource(HostTimeSinceStartup)
{
    m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    m_FixedTime.m_SmoothDeltaTime = kDefaultFixedDeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0F / kDefaultFixedDeltaTime;
    ResetTime();
}

void TimeManager::SetRealTimeSource(RealTimeSource source)
{
    m_RealTimeSource = source ? std::move(source) : RealTimeSource(HostTimeSinceStartup);
}

double TimeManager::RealNow() const
{
    return m_RealTimeSource();
}

void TimeManager::ResetTime()
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_DeltaTime = kFixedRateStep;
    m_DynamicTime.m_InvDeltaTime = 1.0F / kFixedRateStep;
    m_DynamicTime.m_SmoothDeltaTime = 0.0F;
    m_DynamicTime.m_SmoothingWeight = 0.0F;

    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_InvDeltaTime = 1.0F / m_FixedTime.m_DeltaTime;

    m_ActiveTime = m_DynamicTime;
    m_InFixedTimeStep = false;

    m_FirstFrame = true;
    m_FixedRateStep = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_CaptureFramerate = 0;

    double now = RealNow();
    m_ZeroTime = now;
    m_StartTime = now;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::SetTime(double time, double realNow)
{
    TimeHolder& frame = m_DynamicTime;
    frame.m_LastFrameTime = frame.m_CurFrameTime;
    frame.m_CurFrameTime = time;
    frame.m_DeltaTime = static_cast<float>(time - frame.m_LastFrameTime);
    ComputeInverseAndSmoothing(frame);
    m_ActiveTime = frame;
    // The next frame measures real time from this moment, so time lost to a capped stall is
    // dropped rather than caught up later.
    m_ZeroTime = realNow - frame.m_CurFrameTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;

    TimeHolder& frame = m_DynamicTime;
    double realNow = RealNow();

    if (m_CaptureFramerate >= 1)
    {
        float step = (1.0F / static_cast<float>(m_CaptureFramerate)) * m_TimeScale;
        SetTime(frame.m_CurFrameTime + step, realNow);
        return;
    }

    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    if (m_FixedRateStep)
    {
        m_FixedRateStep = false;
        SetTime(frame.m_CurFrameTime + kFixedRateStep * m_TimeScale, realNow);
        frame.m_SmoothingWeight = 0.0F;
        m_ActiveTime.m_SmoothingWeight = 0.0F;
        return;
    }

    double elapsed = (realNow - m_ZeroTime) - frame.m_CurFrameTime;
    if (elapsed > m_MaximumTimestep)
    {
        SetTime(frame.m_CurFrameTime + m_MaximumTimestep * m_TimeScale, realNow);
    }
    else if (elapsed < kMinimumFrameStep)
    {
        SetTime(frame.m_CurFrameTime + m_TimeScale * kMinimumFrameStep, realNow);
    }
    else if (std::fabs(m_TimeScale - 1.0F) < kUnitTimeScaleTolerance)
    {
        // Unscaled time follows real time exactly; zero time needs no re-basing.
        frame.m_LastFrameTime = frame.m_CurFrameTime;
        frame.m_CurFrameTime = realNow - m_ZeroTime;
        frame.m_DeltaTime = static_cast<float>(elapsed);
        ComputeInverseAndSmoothing(frame);
        m_ActiveTime = frame;
    }
    else
    {
        SetTime(frame.m_CurFrameTime + static_cast<float>(elapsed) * m_TimeScale, realNow);
    }
}

bool TimeManager::StepFixedCadence()
{
    if (m_FixedTime.m_CurFrameTime + m_FixedTime.m_DeltaTime > m_DynamicTime.m_CurFrameTime && !m_FirstFixedStep)
    {
        m_ActiveTime = m_DynamicTime;
        m_InFixedTimeStep = false;
        return false;
    }

    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    if (!m_FirstFixedStep)
        m_FixedTime.m_CurFrameTime += m_FixedTime.m_DeltaTime;
    m_ActiveTime = m_FixedTime;
    m_InFixedTimeStep = true;
    m_FirstFixedStep = false;
    return true;
}

bool TimeManager::SetFixedDeltaTime(float seconds)
{
    // A NaN step would pass the clamps and the fixed-step loop would never end.
    VORTA_FAIL_COND_V(!std::isfinite(seconds), false, "Time.fixedDeltaTime must be a finite number of seconds.");
    seconds = ClampFixedDeltaTime(seconds);
    m_FixedTime.m_DeltaTime = seconds;
    m_FixedTime.m_SmoothDeltaTime = seconds;
    m_FixedTime.m_InvDeltaTime = 1.0F / seconds;
    if (m_MaximumTimestep < seconds)
        m_MaximumTimestep = seconds;
    return true;
}

bool TimeManager::SetMaximumAllowedTimestep(float seconds)
{
    VORTA_FAIL_COND_V(!std::isfinite(seconds), false, "Time.maximumDeltaTime must be a finite number of seconds.");
    m_MaximumTimestep = seconds < m_FixedTime.m_DeltaTime ? m_FixedTime.m_DeltaTime : seconds;
    return true;
}

bool TimeManager::SetTimeScale(float scale)
{
    VORTA_FAIL_COND_V(!IsValidTimeScale(scale), false,
                      "Time.timeScale is out of range. Needs to be between 0 and 100.");
    m_TimeScale = scale;
    return true;
}

void TimeManager::DidFinishLevelLoad()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrame = true;
    m_FixedRateStep = true;
}

void TimeManager::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    CheckConsistency();
    m_FixedTime.m_InvDeltaTime = 1.0F / m_FixedTime.m_DeltaTime;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    // Values read from a file: anything that would stall the fixed-step loop is replaced.
    if (!std::isfinite(m_FixedTime.m_DeltaTime))
    {
        VORTA_WARNING("Fixed Timestep is not a finite number; using %g.", kDefaultFixedDeltaTime);
        m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    }
    if (!std::isfinite(m_MaximumTimestep))
    {
        VORTA_WARNING("Maximum Allowed Timestep is not a finite number; using %g.", kDefaultMaximumTimestep);
        m_MaximumTimestep = kDefaultMaximumTimestep;
    }
    if (!IsValidTimeScale(m_TimeScale))
    {
        VORTA_WARNING("Time.timeScale is out of range. Needs to be between 0 and 100.");
        m_TimeScale = 1.0F;
    }
    m_FixedTime.m_DeltaTime = ClampFixedDeltaTime(m_FixedTime.m_DeltaTime);
    if (m_MaximumTimestep < m_FixedTime.m_DeltaTime)
        m_MaximumTimestep = m_FixedTime.m_DeltaTime;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return RealNow() - m_StartTime;
}

bool TimeManager::IsTimeStopped() const
{
    return std::fabs(m_TimeScale) < kStoppedTimeScale;
}

void TimeManager::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "TimeManager", sizeof(TimeManager),
                              ProduceObject<TimeManager>, false);
    ::RegisterTransferFunctions<TimeManager>();
}

namespace
{
double CurrentGameTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int CurrentFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

void TimeManager::InitializeClass()
{
    SetGameTimeHooks({CurrentGameTime, CurrentFrameCount});
}

void TimeManager::CleanupClass()
{
    SetGameTimeHooks({});
}

void TimeManager::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

TimeManager* GetTimeManagerPtr()
{
    return ObjectCast<TimeManager>(ManagerTable::GetManager(kTimeManagerSlot));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}
