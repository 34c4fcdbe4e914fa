/*
 * Runs one frame of the player: time and input, fixed steps, behaviours, animation, late
 * behaviours, rendering, presenting and end-of-frame upkeep. Subsystems plug in through two tables
 * of function pointers, whose empty entries are skipped, and the frame device comes from a source
 * set by the host. The order of the steps in PlayerLoop is the contract between them. Timings add
 * up in one shared record that presenting clears, so they must be complete before PresentFrame. A
 * device that presents outside the loop leaves a pending frame, which the next PlayerLoop presents
 * if nobody has done so.
 */
#include "Runtime/Loading/PlayerLoop.h"

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/FrameDevice.h"
#include "Runtime/Loading/PreloadManager.h"

#include <chrono>
#include <cmath>
#include <initializer_list>

namespace
{
FrameDeviceSource s_FrameDeviceSource = nullptr;
PlayerLoopHooks s_Hooks;
PlayerLoopSubsystemCalls s_SubsystemCalls;
PlayerLoopTimings s_Timings;
bool s_InsideLoop = false;
bool s_PresentPending = false;
bool s_FirstFramePresented = false;
uint64_t s_FrameCount = 0;

// Nanoseconds of a steady clock, which never runs backwards, so the unsigned differences taken
// from it cannot wrap below zero.
uint64_t HostTicks()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Adds the ticks from construction to destruction to one counter.
class ScopedTiming
{
public:
    explicit ScopedTiming(uint64_t& counter) : m_Counter(counter), m_Start(HostTicks()) {}
    ~ScopedTiming() { m_Counter += HostTicks() - m_Start; }
    ScopedTiming(const ScopedTiming&) = delete;
    ScopedTiming& operator=(const ScopedTiming&) = delete;

private:
    // A reference, so the counter must outlive the scope; the file passes fields of s_Timings.
    uint64_t& m_Counter;
    uint64_t m_Start;
};

void Run(PlayerLoopHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

// Steps with nothing to run still run (a pass of delayed calls advances their stamp, a behaviour
// pass merges its queues) but take no clock reads: their counters would only time the reads.
void RunDelayedCalls(int modeMask)
{
    if (!EngineServices::HasDelayedCalls())
    {
        EngineServices::RunDelayedCalls(modeMask);
        return;
    }
    ScopedTiming timing(s_Timings.coroutineAndDelayedCalls);
    EngineServices::RunDelayedCalls(modeMask);
}

// The counter is chosen by the caller and added to, so several fixed steps in one frame sum up in
// it.
void UpdateBehaviours(BaseBehaviourManager& manager, uint64_t& counter)
{
    if (!manager.HasBehaviours())
    {
        manager.Update();
        return;
    }
    ScopedTiming timing(counter);
    manager.Update();
}

// A behaviour manager's pass and the delayed calls right after it, timed with one clock read
// between them when both have something to run. Whether delayed calls are queued is asked after
// the pass, which may have queued some.
void UpdateBehavioursThenDelayedCalls(BaseBehaviourManager& manager)
{
    if (!manager.HasBehaviours())
    {
        manager.Update();
        RunDelayedCalls(kDelayedCallUpdate);
        return;
    }
    const uint64_t start = HostTicks();
    manager.Update();
    // This one reading closes the first span and opens the second. With readings of 100, 160 and
    // 175, the behaviours get 60 and the delayed calls 15. The late behaviour pass adds to the
    // same two counters.
    const uint64_t between = HostTicks();
    s_Timings.dynamicBehaviourManager += between - start;
    const bool timeCalls = EngineServices::HasDelayedCalls();
    EngineServices::RunDelayedCalls(kDelayedCallUpdate);
    if (timeCalls)
        s_Timings.coroutineAndDelayedCalls += HostTicks() - between;
}

// A hook of a timed step with its optional answer to whether it has anything to run.
struct TimedHook
{
    PlayerLoopHooks::Hook hook;
    PlayerLoopHooks::Query hasWork = nullptr;
};

// Hooks of one timed step; a step whose hooks are all absent or idle is not timed, its clock
// reads would measure nothing (an idle hook still runs).
void RunTimedHooks(uint64_t& counter, std::initializer_list<TimedHook> hooks)
{
    bool busy = false;
    // A hook without a query counts as busy. Once one hook is busy the remaining queries are not
    // asked, so a query must not do work that the frame relies on.
    for (const TimedHook& entry : hooks)
        busy = busy || (entry.hook != nullptr && (entry.hasWork == nullptr || entry.hasWork()));
    if (!busy)
    {
        for (const TimedHook& entry : hooks)
            Run(entry.hook);
        return;
    }
    ScopedTiming timing(counter);
    for (const TimedHook& entry : hooks)
        Run(entry.hook);
}

void NetworkFrameHooks()
{
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
    {
        if (GameManager* manager = static_cast<GameManager*>(ManagerTable::GetManager(slot)))
            manager->NetworkFrameHook();
    }
}

bool DeviceIsValid()
{
    FrameDevice* device = GetFrameDevice();
    return device != nullptr && device->IsValidState();
}
} // namespace

// Null is allowed and makes GetFrameDevice answer null, in which case the loop runs without
// rendering.
void SetFrameDeviceSource(FrameDeviceSource source)
{
    s_FrameDeviceSource = source;
}

FrameDevice* GetFrameDevice()
{
    return s_FrameDeviceSource != nullptr ? s_FrameDeviceSource() : nullptr;
}

PlayerLoopHooks& GetPlayerLoopHooks()
{
    return s_Hooks;
}

PlayerLoopSubsystemCalls& GetPlayerLoopSubsystemCalls()
{
    return s_SubsystemCalls;
}

PlayerLoopTimings& GetPlayerLoopTimings()
{
    return s_Timings;
}

uint64_t GetPlayerLoopFrameCount()
{
    return s_FrameCount;
}

bool IsPresentPending()
{
    return s_PresentPending;
}

bool IsFirstFramePresented()
{
    return s_FirstFramePresented;
}

// The installed hooks, subsystem calls and device source stay in place; only the progress of the
// loop is forgotten.
void ResetPlayerLoopState()
{
    s_Timings = PlayerLoopTimings{};
    s_InsideLoop = false;
    s_PresentPending = false;
    s_FirstFramePresented = false;
    s_FrameCount = 0;
}

void PresentFrame()
{
    if (FrameDevice* device = GetFrameDevice())
        device->PresentFrame();
    // Cleared even when there is no device, together with the timings, so the next frame counts
    // from zero.
    s_PresentPending = false;
    s_Timings = PlayerLoopTimings{};
}

void PresentFrameAfterRender(bool presentsInPlayerLoop)
{
    // The first frame is presented at once even on a device that presents outside the loop. On
    // such a device frame 1 is shown here, while frame 2 stays pending until the host presents it
    // or the third PlayerLoop starts.
    if (presentsInPlayerLoop || !s_FirstFramePresented)
        PresentFrame();
    s_FirstFramePresented = true;
}

// Answers 1 only when a frame was drawn and its present is left to the caller. It answers 0 when
// there is no device, when the device stays lost, and when the frame was already presented here.
int RenderFrame(bool presentNow)
{
    FrameDevice* device = GetFrameDevice();
    if (device == nullptr)
        return 0;

    // A device that claims to have recovered but stays lost must not hold the frame for ever.
    for (int attempt = 0;; ++attempt)
    {
        // Asked on each attempt, because recovering the device may have ended the frame that an
        // earlier attempt began.
        if (!device->IsInsideFrame())
            device->BeginFrame();
        if (device->IsValidState())
            break;
        // The limit is tested first, so HandleInvalidState is called at most
        // kMaxInvalidDeviceRetries times. A recovery that reports failure gives up at once.
        if (attempt >= kMaxInvalidDeviceRetries || !device->HandleInvalidState())
        {
            VORTA_LOG("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return 0;
        }
    }

    if (s_SubsystemCalls.renderCameras != nullptr)
        s_SubsystemCalls.renderCameras();
    if (s_SubsystemCalls.repaintGUI != nullptr)
        s_SubsystemCalls.repaintGUI();

    // Set only after drawing, so a skipped frame does not mark a new present as pending.
    s_PresentPending = true;
    if (!presentNow)
        return 1;
    device->EndFrame();
    PresentFrame();
    return 0;
}

void PlayerLoop()
{
    // 1
    if (s_InsideLoop)
    {
        VORTA_ERROR("PlayerLoop called recursively!");
        return;
    }
    // Stays set until the last line of the loop, so a hook or script that calls PlayerLoop from
    // inside a frame gets the error instead of a nested frame.
    s_InsideLoop = true;
    const PlayerLoopSubsystemCalls& calls = s_SubsystemCalls;
    auto call = [](PlayerLoopSubsystemCalls::Call function) {
        if (function != nullptr)
            function();
    };

    // 2, 3
    call(calls.updateProceduralMaterials);
    call(calls.updateCursorInsideScreen);

    // 4
    FrameDevice* device = GetFrameDevice();
    // A missing device counts as presenting in the loop. The branch below can therefore use the
    // device without a null check.
    const bool presentsInLoop = device == nullptr || device->PresentsInPlayerLoop();
    if (!presentsInLoop)
    {
        // The previous frame goes out before this one counts anything, since presenting clears the
        // timings.
        if (s_PresentPending)
            PresentFrame();
        device->ResetFrameStats();
    }

    // 5-9
    EngineServices::UpdateTime();
    call(calls.updateWebStreams);
    GetPreloadManager().UpdatePreloading();
    call(calls.sendBecameInvisible);
    call(calls.releaseUnusedTemporaryResources);
    call(calls.purgeStaleTextMeshes);
    call(calls.releaseQueuedComputeBuffers);

    // 10, 11
    EngineServices::ProcessInput();
    RunDelayedCalls(kDelayedCallFrameStart);

    // 12, 13
    if (EngineServices::IsTimeStopped())
        Run(s_Hooks.physicsSimulatePaused);
    call(calls.deliverPlatformEvents);

    // 14
    uint32_t fixedSteps = 0;
    // Runs as often as the fixed cadence asks, which may be not at all. Three steps reset the
    // interpolations once, before the first, and store a count of 3; no step leaves them alone and
    // stores 0.
    while (EngineServices::StepFixedCadence())
    {
        if (fixedSteps == 0)
        {
            Run(s_Hooks.physicsResetInterpolations);
            Run(s_Hooks.physics2DResetInterpolations);
        }
        ++fixedSteps;
        call(calls.audioFixedUpdate);
        UpdateBehaviours(GetFixedBehaviourManager(), s_Timings.fixedBehaviourManager);
        // The first animator pass and the legacy animation run before physics and the second pass
        // after it, so physics steps between the two. Both groups add to the same animation
        // counter.
        RunTimedHooks(s_Timings.animationUpdate,
                      {{s_Hooks.animatePhysicsAnimatorsPass1, s_Hooks.animatePhysicsAnimatorsHaveWork},
                       {s_Hooks.legacyAnimationUpdate, s_Hooks.legacyAnimationHasWork}});
        RunTimedHooks(s_Timings.fixedPhysicsManager, {{s_Hooks.physicsFixedUpdate}, {s_Hooks.physics2DFixedUpdate}});
        RunTimedHooks(s_Timings.animationUpdate,
                      {{s_Hooks.animatePhysicsAnimatorsPass2, s_Hooks.animatePhysicsAnimatorsHaveWork}});
        // Comes last in the step, so these calls see the results of this step's behaviours,
        // animation and physics.
        RunDelayedCalls(kDelayedCallFixedUpdate);
    }
    s_Timings.fixedUpdateCount = fixedSteps;

    // 15
    Run(s_Hooks.physicsInterpolate);
    Run(s_Hooks.physics2DInterpolate);

    // 16, 17
    const bool textFieldInputBefore = EngineServices::GetTextFieldInput();
    const bool mouseUsed = calls.processGUIInput != nullptr && calls.processGUIInput();
    if (calls.sendMouseEvents != nullptr && EngineServices::UsesOnMouseEvents())
        calls.sendMouseEvents(mouseUsed);

    // 18-20
    Run(s_Hooks.navigationUpdate);
    // The behaviours run before the animators, and the late behaviours after them, so late
    // behaviours can read this frame's animated result.
    UpdateBehavioursThenDelayedCalls(GetBehaviourManager());

    // 21
    RunTimedHooks(s_Timings.animationUpdate,
                  {{s_Hooks.animatorsPass1, s_Hooks.animatorsHaveWork},
                   {s_Hooks.legacyAnimationUpdate, s_Hooks.legacyAnimationHasWork},
                   {s_Hooks.animatorsPass2, s_Hooks.animatorsHaveWork}});
    NetworkFrameHooks();

    // 22-24
    call(calls.beginParticleUpdate);
    UpdateBehavioursThenDelayedCalls(GetLateBehaviourManager());

    // 25-29
    call(calls.audioUpdate);
    call(calls.updateLegacyEmitters);
    // The device is asked again at each step that needs it, because it may be lost in the middle
    // of a frame.
    if (DeviceIsValid())
        Run(s_Hooks.clothUpdate);
    call(calls.endParticleUpdateAndFlushRenderers);
    if (calls.updateSkinnedMeshes != nullptr && DeviceIsValid())
    {
        // Known to be idle, the update still runs but is not timed. Without a query it is taken to
        // have work.
        if (calls.skinnedMeshesHaveWork != nullptr && !calls.skinnedMeshesHaveWork())
            calls.updateSkinnedMeshes();
        else
        {
            ScopedTiming timing(s_Timings.skinMeshUpdate);
            calls.updateSkinnedMeshes();
        }
    }

    // 30, 31
    call(calls.processSendMessageQueue);
    GetUpdateManager().Update();

    // 32
    {
        const uint64_t start = HostTicks();
        if (DeviceIsValid())
            call(calls.updateVideoTextures);
        // Presenting is held back so that the end-of-frame calls still run before the device's
        // EndFrame.
        RenderFrame(false);
        EngineServices::RunDelayedCalls(kDelayedCallEndOfFrame);
        if (device != nullptr)
            device->EndFrame();
        // The host reads the timings while the device presents, and presenting clears them.
        s_Timings.renderFrame += HostTicks() - start;
        // Uses the answer taken at the start of the loop, so one frame keeps to one way of
        // presenting.
        PresentFrameAfterRender(presentsInLoop);
    }

    // 33-35
    call(calls.clearIntermediateRenderers);
    call(calls.applyResolutionChange);
    EngineServices::NextInputFrame();

    // 36, 37
    ++s_FrameCount;
    // Only a change from no text field to an active one resets the input. A field that was already
    // active at the start of the GUI step keeps it.
    if (!textFieldInputBefore && EngineServices::GetTextFieldInput())
        EngineServices::ResetInput();

    // 38-41
    GetMemoryManager().RunFrameMaintenance(false);
    call(calls.deliverGameCenterCallback);
    // Devices that present outside the loop had their statistics reset near the start, after the
    // pending present; the others are reset here, after their own present.
    if (presentsInLoop && device != nullptr)
        device->ResetFrameStats();
    s_InsideLoop = false;
}
