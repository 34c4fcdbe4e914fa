#pragma once

#include "Runtime/Core/GlobalCallbacks.h"

#include <cstdint>
#include <string>

class AwakeQueue;
class Object;

// The steps of engine start-up and shut-down that belong to subsystems built outside this
// library. Each subsystem installs its functions when it exists; a null entry is a step that
// has nothing to do yet. Main thread only; install before InitializeEngine.
struct EngineSubsystemHooks
{
    using Step = void (*)();

    // InitializeEngine.
    Step createRenderTexturePool = nullptr;
    Step createScreenManager = nullptr;
    Step createGUIManager = nullptr;
    // InitializeEngineGraphics.
    Step createShaderGlobalState = nullptr;
    // The start-up GPU check: why the device cannot run the engine, empty when it can.
    using GPUCheck = std::string (*)();
    GPUCheck getGPUUnsupportedReason = nullptr;
    Step createDefaultShader = nullptr;
    // After the global managers load: the GUI's default font goes back to the built-in one.
    Step setDefaultGUIFont = nullptr;
    // Level completion and clean-up.
    Step clearTextMeshCache = nullptr;
    Step releaseUnusedTemporaryRenderTextures = nullptr;
    Step releaseAllTemporaryRenderTextures = nullptr;
    Step forgetCurrentFrameTemporaryRenderTextures = nullptr;
    Step invalidateGraphicsDeviceState = nullptr;
    // Null while no graphics device exists.
    Step finishGraphicsDeviceRendering = nullptr;
    Step collectManagedGarbage = nullptr;
    Step unloadUnusedAssets = nullptr;
    Step updateParticleSystemsOnce = nullptr;
    Step flushRendererUpdates = nullptr;
    Step applyQualitySettings = nullptr;
    Step runLevelLoadedDelayedCalls = nullptr;
    Step resetPlatformInput = nullptr;
    // Appends the loaded settings' lightmaps to the current ones, shifting the lightmap indices
    // of the level's renderers (and of terrains through their "ShiftLightmapIndex" message).
    using MergeLightmaps = void (*)(Object& loadedLightmapSettings, AwakeQueue& queue);
    MergeLightmaps mergeLoadedLightmaps = nullptr;
    Step cleanupMaterialsAtShutdown = nullptr;
    Step stopScreenshotWriter = nullptr;
    // CleanupEngine, in this order after the class clean-ups.
    Step destroyShaderGlobalState = nullptr;
    Step destroyRenderTexturePool = nullptr;
    Step destroyGUIManager = nullptr;
    Step destroyScreenManager = nullptr;
};

// The class lists of the layers and modules above this library, each added by its own
// registration function; InitializeEngine enrols them after the core's and the loading
// library's lists, in the order added.
using ModuleClassEnrolment = void (*)();
void AddModuleClassEnrolment(ModuleClassEnrolment enrol);
// Runs the added enrolments in order (InitializeEngine does; so may a host that starts the object
// system itself).
void EnrolModuleClasses();

EngineSubsystemHooks& GetEngineSubsystemHooks();

// The engine version the console announces when graphics start.
constexpr const char* kEngineVersionText = "4.3.1f1 (cebd4d9b5122)";

// Registers every class, creates the message dispatch table and the manager-table class IDs,
// the subsystems that exist before graphics, and runs the class initialisers. Always true.
// Needs the object system's start-up callbacks to have run.
bool InitializeEngine();
// Runs once: prints the version line, creates the job scheduler, runs the class
// post-initialisers and completes the message tables, registers the built-in resources and
// announces the graphics side. True.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();

// At quit: destroys every object (scene objects through the checked destruction, so that they
// get their destroy calls), the managers, and the engine's registries.
void CleanupEngine();
void CleanupAllObjects();

// Host clock ticks (the monotonic clock's nanoseconds on this host) to nanoseconds.
uint64_t TicksToNanoseconds(uint64_t ticks);
uint64_t GetHostClockTicks();
