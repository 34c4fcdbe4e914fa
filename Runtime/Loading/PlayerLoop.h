#pragma once

#include <cstdint>

// Optional modules put their per-frame entry points here when their managers are created and
// take them out when they go; an empty entry is skipped.
struct PlayerLoopHooks
{
    using Hook = void (*)();

    Hook animatePhysicsAnimatorsPass2 = nullptr;
    Hook animatorsPass2 = nullptr;
    Hook animatorsPass1 = nullptr;
    Hook animatePhysicsAnimatorsPass1 = nullptr;
    Hook physicsFixedUpdate = nullptr;
    Hook physicsInterpolate = nullptr;
    Hook physicsSimulatePaused = nullptr;
    Hook clothUpdate = nullptr;
    Hook physicsResetInterpolations = nullptr;
    Hook physics2DInterpolate = nullptr;
    Hook physics2DFixedUpdate = nullptr;
    Hook physics2DResetInterpolations = nullptr;
    Hook navigationUpdate = nullptr;
    Hook legacyAnimationUpdate = nullptr;

    // Optional answers, beside a hook, whether it has anything to run this frame; a timed step
    // whose hooks all answer no still runs them, untimed. A hook without one is taken as busy.
    using Query = bool (*)();
    Query legacyAnimationHasWork = nullptr;
    Query animatorsHaveWork = nullptr;
    Query animatePhysicsAnimatorsHaveWork = nullptr;
};

PlayerLoopHooks& GetPlayerLoopHooks();

// The per-frame calls into engine subsystems that have their own folders (rendering, the GUI,
// web streams, particles, the host's queues). Each subsystem fills its entries when it starts;
// while an entry is empty the loop has nothing to do at that point.
struct PlayerLoopSubsystemCalls
{
    using Call = void (*)();

    Call updateProceduralMaterials = nullptr;
    Call updateCursorInsideScreen = nullptr;
    Call updateWebStreams = nullptr;
    Call sendBecameInvisible = nullptr;
    Call releaseUnusedTemporaryResources = nullptr;
    // Generated texts unused for more than 5 frames go.
    Call purgeStaleTextMeshes = nullptr;
    // Frees what finalisers handed to the main thread.
    Call releaseQueuedComputeBuffers = nullptr;
    Call deliverPlatformEvents = nullptr;
    // The immediate-mode GUI's queued input events; answers whether the last one used the mouse.
    bool (*processGUIInput)() = nullptr;
    void (*sendMouseEvents)(bool mouseUsed) = nullptr;
    Call audioFixedUpdate = nullptr;
    Call audioUpdate = nullptr;
    Call beginParticleUpdate = nullptr;
    Call updateLegacyEmitters = nullptr;
    Call endParticleUpdateAndFlushRenderers = nullptr;
    Call updateSkinnedMeshes = nullptr;
    // Whether any skinned mesh may need skinning; while it answers no, the skinning runs untimed.
    bool (*skinnedMeshesHaveWork)() = nullptr;
    Call processSendMessageQueue = nullptr;
    Call updateVideoTextures = nullptr;
    Call renderCameras = nullptr;
    Call repaintGUI = nullptr;
    Call clearIntermediateRenderers = nullptr;
    Call applyResolutionChange = nullptr;
    Call deliverGameCenterCallback = nullptr;
};

PlayerLoopSubsystemCalls& GetPlayerLoopSubsystemCalls();

// Host ticks (nanoseconds here) summed over one frame; cleared when a frame is presented.
struct PlayerLoopTimings
{
    uint64_t fixedBehaviourManager = 0;
    uint64_t fixedPhysicsManager = 0;
    uint64_t dynamicBehaviourManager = 0;
    uint64_t coroutineAndDelayedCalls = 0;
    uint64_t skinMeshUpdate = 0;
    uint64_t animationUpdate = 0;
    uint64_t renderFrame = 0;
    uint32_t fixedUpdateCount = 0;
};

PlayerLoopTimings& GetPlayerLoopTimings();

// Runs one frame on the main thread.
void PlayerLoop();
// 1 when it rendered and left the present pending, 0 when it presented at once or skipped.
int RenderFrame(bool presentNow);
void PresentFrame();
void PresentFrameAfterRender(bool presentsInPlayerLoop);

// A device that stays invalid is asked to recover at most this many times per frame.
constexpr int kMaxInvalidDeviceRetries = 3;

uint64_t GetPlayerLoopFrameCount();
bool IsPresentPending();
bool IsFirstFramePresented();
// Forgets the loop's flags and counters (a new player session, and tests).
void ResetPlayerLoopState();
