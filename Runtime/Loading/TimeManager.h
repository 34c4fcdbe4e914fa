#pragma once

#include "Runtime/Core/GameManager.h"

#include <functional>

// Game time: a frame clock advanced once per frame from real time (scaled and capped), a fixed
// clock advanced in fixed steps behind it, and the active clock that readers see (the fixed one
// while a fixed step runs, else the frame one). Main thread only. The global manager of
// manager-table slot 7.
class TimeManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 5;

    // Seconds of real time, monotonic. The default is the host's GetTimeSinceStartup.
    using RealTimeSource = std::function<double()>;

    struct TimeHolder
    {
        double m_CurFrameTime = 0.0;
        double m_LastFrameTime = 0.0;
        float m_DeltaTime = 0.0F;
        float m_SmoothDeltaTime = 0.0F;
        // 0 after a reset, tends to 1.
        float m_SmoothingWeight = 0.0F;
        // 1 / delta, or 1 when delta is 1e-5 or less.
        float m_InvDeltaTime = 0.0F;
    };

    static constexpr float kDefaultFixedDeltaTime = 0.02F;
    static constexpr float kDefaultMaximumTimestep = 1.0F / 3.0F;
    static constexpr float kMinimumFixedDeltaTime = 0.0001F;
    static constexpr float kMaximumFixedDeltaTime = 10.0F;
    static constexpr float kMaximumTimeScale = 100.0F;
    // Below this absolute time scale, time counts as stopped.
    static constexpr float kStoppedTimeScale = 0.000001F;

    TimeManager(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Core services read game time through hooks while the class is initialised.
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 5; after the core classes are enrolled.
    static void EnrolClass();

    // Times already taken from the previous source are not converted: reset afterwards.
    void SetRealTimeSource(RealTimeSource source);

    void ResetTime();
    // Once per frame, before anything reads the frame's time.
    virtual void Update();
    // Asked until it answers false; every true is one fixed step, during which the active clock
    // is the fixed clock.
    bool StepFixedCadence();

    // False (logged) for a value that is not a finite number; else clamps to 0.0001..10.
    bool SetFixedDeltaTime(float seconds);
    // False (logged) for a value that is not a finite number; else never below the fixed step.
    bool SetMaximumAllowedTimestep(float seconds);
    // False (logged) outside 0..100, NaN included; the old value stays.
    bool SetTimeScale(float scale);
    // Any integer; 1 or more makes every frame advance by 1 / rate regardless of real time.
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    void DidFinishLevelLoad();
    void SkipNextRealTimeStep() { m_FixedRateStep = true; }

    // After the serialized values are read. The loader does not run the consistency check, so
    // values read from a file are repaired here first.
    void AwakeAfterLoad(int awakeMode) override;
    // Replaces values that would stall the fixed-step loop (not finite, time scale outside
    // 0..100) with their defaults, logged; clamps the fixed step; keeps the maximum step at
    // least the fixed step.
    void CheckConsistency() override;

    // The three settings; references: none.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        constexpr uint32_t kSettingField = 0x800;
        transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kSettingField);
        transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSettingField);
        transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingField);
    }

    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    double GetRealtimeSinceStartup() const;
    bool IsUsingFixedTimeStep() const { return m_InFixedTimeStep; }
    // The player loop runs the zero-length physics step instead of fixed steps while this holds.
    bool IsTimeStopped() const;

    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }
    const TimeHolder& GetFrameTimeHolder() const { return m_DynamicTime; }
    const TimeHolder& GetActiveTimeHolder() const { return m_ActiveTime; }

protected:
    ~TimeManager() override = default;

private:
    void SetTime(double time, double realNow);
    double RealNow() const;

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame = true;
    bool m_FixedRateStep = true;
    bool m_FirstFixedStep = true;
    int m_FrameCount = 0;
    int m_RenderedFrameCount = 0;
    int m_CaptureFramerate = 0;
    // Real time that corresponds to frame time 0.
    double m_ZeroTime = 0.0;
    // Real time of the last reset.
    double m_StartTime = 0.0;
    // Minus the frame time at the end of the last level load.
    double m_LevelLoadOffset = 0.0;
    bool m_InFixedTimeStep = false;
    float m_TimeScale = 1.0F;
    float m_MaximumTimestep = kDefaultMaximumTimestep;

    RealTimeSource m_RealTimeSource;
};

// The manager of manager-table slot 7; the Ptr form answers null while the slot is empty.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();
