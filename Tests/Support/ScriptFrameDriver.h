#pragma once

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"

#include <array>
#include <functional>

// Runs frames of the real player loop on the real time manager, delayed-call manager and
// behaviour managers. Every frame advances game time by exactly one capture step, so tests need
// no clock. A pass observer (may be empty) sees each script pass begin; it hears of them through
// the loop's own per-frame entries that come right before each pass (the driver chains to
// whatever a module put there, and puts the entries back when it goes): frame start after the
// preload manager's integration, each fixed step, Update, LateUpdate, and the end of the frame
// after LateUpdate's calls.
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

        // Drivers may overlap (a new one made before the old one goes): the markers stay in
        // while any driver lives, and the newest one observes.
        if (s_Live++ == 0)
            InstallMarkers();
        s_Current = this;
    }
    ~ScriptFrameDriver()
    {
        if (s_Current == this)
            s_Current = nullptr;
        if (--s_Live == 0)
            RemoveMarkers();
    }
    ScriptFrameDriver(const ScriptFrameDriver&) = delete;
    ScriptFrameDriver& operator=(const ScriptFrameDriver&) = delete;

    void RunFrame() { PlayerLoop(); }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }

    std::function<void(Pass)> observer;

private:
    using Entry = void (*)();
    static std::array<Entry*, 5> Entries()
    {
        PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        return {&calls.releaseUnusedTemporaryResources, &calls.audioFixedUpdate, &hooks.navigationUpdate,
                &calls.beginParticleUpdate, &calls.audioUpdate};
    }
    static void InstallMarkers()
    {
        const std::array<Entry, 5> markers = {&Marker<kPassFrameStart>, &Marker<kPassFixedUpdate>, &Marker<kPassUpdate>,
                                              &Marker<kPassLateUpdate>, &Marker<kPassEndOfFrame>};
        const std::array<Entry*, 5> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            s_Previous[i] = *entries[i];
            *entries[i] = markers[i];
        }
    }
    static void RemoveMarkers()
    {
        const std::array<Entry*, 5> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            *entries[i] = s_Previous[i];
    }

    template <Pass pass>
    static void Marker()
    {
        if (s_Current != nullptr && s_Current->observer)
            s_Current->observer(pass);
        if (Entry previous = s_Previous[pass])
            previous();
    }

    inline static ScriptFrameDriver* s_Current = nullptr;
    inline static int s_Live = 0;
    inline static std::array<Entry, 5> s_Previous{};
};
