#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>

// VortaEngine.Time

namespace
{
// Scripts may run before "mainData" put a time manager in its slot (tests, tools): times are 0.
template <class T, class Read>
T FromTimeManager(Read read)
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? read(*time) : T{};
}

float Time_get_time()
{
    return FromTimeManager<float>([](TimeManager& t) { return static_cast<float>(t.GetCurTime()); });
}

float Time_get_timeSinceLevelLoad()
{
    return FromTimeManager<float>([](TimeManager& t) { return static_cast<float>(t.GetTimeSinceLevelLoad()); });
}

float Time_get_deltaTime()
{
    return FromTimeManager<float>([](TimeManager& t) { return t.GetDeltaTime(); });
}

float Time_get_fixedTime()
{
    return FromTimeManager<float>([](TimeManager& t) { return static_cast<float>(t.GetFixedTime()); });
}

float Time_get_fixedDeltaTime()
{
    return FromTimeManager<float>([](TimeManager& t) { return t.GetFixedDeltaTime(); });
}

void Time_set_fixedDeltaTime(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFixedDeltaTime(value);
}

float Time_get_maximumDeltaTime()
{
    return FromTimeManager<float>([](TimeManager& t) { return t.GetMaximumDeltaTime(); });
}

void Time_set_maximumDeltaTime(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetMaximumAllowedTimestep(value);
}

float Time_get_smoothDeltaTime()
{
    return FromTimeManager<float>([](TimeManager& t) { return t.GetSmoothDeltaTime(); });
}

float Time_get_timeScale()
{
    return FromTimeManager<float>([](TimeManager& t) { return t.GetTimeScale(); });
}

void Time_set_timeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

int Time_get_frameCount()
{
    return FromTimeManager<int>([](TimeManager& t) { return t.GetFrameCount(); });
}

int Time_get_renderedFrameCount()
{
    return FromTimeManager<int>([](TimeManager& t) { return t.GetRenderedFrameCount(); });
}

float Time_get_realtimeSinceStartup()
{
    return FromTimeManager<float>([](TimeManager& t) { return static_cast<float>(t.GetRealtimeSinceStartup()); });
}

int Time_get_captureFramerate()
{
    return FromTimeManager<int>([](TimeManager& t) { return t.GetCaptureFramerate(); });
}

void Time_set_captureFramerate(int value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetCaptureFramerate(value);
}

using InternalCalls::Add;
} // namespace

void RegisterTimeBindings()
{
    Add("VortaEngine.Time::get_time", reinterpret_cast<const void*>(&Time_get_time));
    Add("VortaEngine.Time::get_timeSinceLevelLoad", reinterpret_cast<const void*>(&Time_get_timeSinceLevelLoad));
    Add("VortaEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&Time_get_deltaTime));
    Add("VortaEngine.Time::get_fixedTime", reinterpret_cast<const void*>(&Time_get_fixedTime));
    Add("VortaEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&Time_get_fixedDeltaTime));
    Add("VortaEngine.Time::set_fixedDeltaTime", reinterpret_cast<const void*>(&Time_set_fixedDeltaTime));
    Add("VortaEngine.Time::get_maximumDeltaTime", reinterpret_cast<const void*>(&Time_get_maximumDeltaTime));
    Add("VortaEngine.Time::set_maximumDeltaTime", reinterpret_cast<const void*>(&Time_set_maximumDeltaTime));
    Add("VortaEngine.Time::get_smoothDeltaTime", reinterpret_cast<const void*>(&Time_get_smoothDeltaTime));
    Add("VortaEngine.Time::get_timeScale", reinterpret_cast<const void*>(&Time_get_timeScale));
    Add("VortaEngine.Time::set_timeScale", reinterpret_cast<const void*>(&Time_set_timeScale));
    Add("VortaEngine.Time::get_frameCount", reinterpret_cast<const void*>(&Time_get_frameCount));
    Add("VortaEngine.Time::get_renderedFrameCount", reinterpret_cast<const void*>(&Time_get_renderedFrameCount));
    Add("VortaEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Time_get_realtimeSinceStartup));
    Add("VortaEngine.Time::get_captureFramerate", reinterpret_cast<const void*>(&Time_get_captureFramerate));
    Add("VortaEngine.Time::set_captureFramerate", reinterpret_cast<const void*>(&Time_set_captureFramerate));
}
