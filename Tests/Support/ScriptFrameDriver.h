#pragma once

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"

#include <functional>

// Runs the script passes of frames in the player loop's order, on the real time manager,
// delayed-call manager and behaviour managers: the preload manager's integration (once one
// exists), frame start, the fixed steps (FixedUpdate, then
// the fixed-step calls), Update, the after-update calls, LateUpdate, the after-update calls
// again, and the end-of-frame calls. Every frame advances game time by exactly one capture
// step, so tests need no clock. A pass observer (may be empty) sees each pass begin.
class ScriptFrameDriver
{
public:
    enum Pass
    {
        kPassFrameStart,
        kPassFixedUpdate,
        kPassUpdate,
        kPassLateUpdate,
        kPassEndOfFrame,
    };

    // Restarts game time at 0 with the given frame and fixed steps and drops every queued call.
    // The default fixed step is a little longer than the frame, so that every one of the first
    // 200 frames runs exactly one fixed step (equal steps would tie at the frame boundaries).
    explicit ScriptFrameDriver(int framesPerSecond = 50, float fixedStep = 0.0201F)
    {
        TimeManager& time = GetTimeManager();
        time.SetFixedDeltaTime(fixedStep);
        time.ResetTime();
        time.SetCaptureFramerate(framesPerSecond);
        GetDelayedCallManager().ClearAll();
    }

    void RunFrame()
    {
        TimeManager& time = GetTimeManager();
        DelayedCallManager& calls = GetDelayedCallManager();
        time.Update();
        // Integrates the loading thread's work once the test has queued any.
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->UpdatePreloading();
        Observe(kPassFrameStart);
        calls.Update(kRunStartupFrame);
        while (time.StepFixedCadence())
        {
            Observe(kPassFixedUpdate);
            GetFixedBehaviourManager().Update();
            calls.Update(kRunFixedFrameRate);
        }
        Observe(kPassUpdate);
        GetBehaviourManager().Update();
        calls.Update(kRunDynamicFrameRate);
        Observe(kPassLateUpdate);
        GetLateBehaviourManager().Update();
        calls.Update(kRunDynamicFrameRate);
        Observe(kPassEndOfFrame);
        calls.Update(kEndOfFrame);
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }

    std::function<void(Pass)> observer;

private:
    void Observe(Pass pass)
    {
        if (observer)
            observer(pass);
    }
};
