/*
 * Carries the player through its life: runtime start-up, engine initialisation in two stages, the
 * first level, pausing, quitting and clean-up. The state sits in file-level statics that the
 * functions read and write without locks. The graphics stage builds on the managers made by the
 * stage without graphics, and the first level needs both. QuitAndCleanUpPlayer asks
 * RequestPlayerQuit first, where scripts may cancel, and tears things down only after that. The
 * remaining functions answer or store single properties, such as the loaded level or a pending
 * screenshot.
 */
#include "Runtime/Loading/Player.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObjectQueries.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/GenericSlowGarbageCollector.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"

#include <algorithm>
#include <cstdlib>

extern MessageDescriptor kOnApplicationPause;
extern MessageDescriptor kOnApplicationQuit;

namespace
{
PlayerState s_PlayerState;
bool s_RuntimeStarted = false;
// Stays true across a shutdown, unlike s_RuntimeStarted, so a runtime that is started again does
// not register a second exit handler.
bool s_ExitHandlerRegistered = false;
int s_PauseState = kPlayerRunning;
int s_TargetFrameRate = -1;
bool s_PlayerCleanedUp = false;

// Does nothing after an explicit shutdown, because ShutdownRuntime returns at once when the
// runtime is not started.
void ShutdownRuntimeAtExit()
{
    ShutdownRuntime();
}

void CollectUnusedAssetsAfterLevelLoad()
{
    UnloadUnusedAssetsCollect(true);
}

// The step after a level load that belongs to this library.
void InstallLoadingHooks()
{
    GetEngineSubsystemHooks().unloadUnusedAssets = CollectUnusedAssetsAfterLevelLoad;
}
} // namespace

// Forgets the survivors too. With the name flag cleared, an index of 0 or more gets its name from
// the build settings, and -1 gives an empty name.
void PlayerState::Reset(int32_t levelIndex)
{
    survivors.clear();
    loadedLevel = levelIndex;
    hasLoadedLevelName = false;
    loadedLevelName.clear();
    pendingLevelName.clear();
}

PlayerState& GetPlayerState()
{
    return s_PlayerState;
}

void StartupRuntime()
{
    if (s_RuntimeStarted)
        return;
    // Set before the callbacks run, so a callback that calls StartupRuntime again returns at once.
    s_RuntimeStarted = true;
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    RunStartupCallbacks();
    if (!s_ExitHandlerRegistered)
    {
        s_ExitHandlerRegistered = true;
        atexit(ShutdownRuntimeAtExit);
    }
}

void ShutdownRuntime()
{
    if (!s_RuntimeStarted)
        return;
    // Cleared first, so a nested call from a shut-down callback, or the later exit handler, finds
    // nothing to do.
    s_RuntimeStarted = false;
    // The loading thread may still allocate and log: it ends before the registries go.
    DestroyPreloadManager();
    RunShutdownCallbacks();
    ClearBaseFolder();
    // The temporary allocator is released last, so the callbacks and this maintenance pass can
    // still use it.
    GetMemoryManager().RunFrameMaintenance(true);
    GetMemoryManager().ReleaseThreadTempAllocatorCurrent();
}

bool IsRuntimeStarted()
{
    return s_RuntimeStarted;
}

void RemapBuiltinResourcePaths(const std::string& applicationFolder)
{
    // Both keys are lower case, while the targets keep their own spelling. The first target lies
    // under applicationFolder; the second is relative and the same for every folder.
    EngineServices::SetPersistentPathRemap(
        "library/vorta default resources",
        JoinPathComponents(applicationFolder, "Data/vorta default resources"));
    EngineServices::SetPersistentPathRemap(ToLower("Resources/vorta_builtin_extra"),
                                           "Resources/vorta_builtin_extra");
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked before any manager is created, so a missing file fails with nothing to undo. The
    // path is joined by hand because the base folder is set only further down.
    if (!FileExists(JoinPathComponents(dataFolder, "mainData")))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    // Lets QuitAndCleanUpPlayer do its work again when the engine is started after an earlier
    // clean-up.
    s_PlayerCleanedUp = false;
    EngineServices::CreatePersistentManager();
    SetBaseFolder(dataFolder);
    RemapBuiltinResourcePaths(applicationFolder);
    InstallLoadingHooks();
    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // The answer is an error text; empty means success.
    const std::string error = PreloadGlobalManagers("mainData");
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // The check is optional: without a hook the GPU is accepted. An empty reason means it is
    // supported, other text ends the initialisation before the global managers are loaded.
    if (EngineSubsystemHooks::GPUCheck check = GetEngineSubsystemHooks().getGPUUnsupportedReason)
    {
        const std::string reason = check();
        if (!reason.empty())
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
            return false;
        }
    }
    EngineServices::SendHardwareStatistics();
    const std::string error = PlayerLoadGlobalManagers("mainData");
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    EngineServices::SetDefaultGUIFont();
    return true;
}

void LoadFirstLevelAtStartup()
{
    s_PlayerState.Reset(0);
    AwakeQueue queue;
    BindLevelManagers(queue);
    PreloadLevelOperation* operation =
        CreateLevelOperation("mainData", "sharedassets0.assets", 0, kLoadFirstLevel, true);
    // Blocks until the load is finished, so the level is loaded when this function returns. The
    // caller's reference to the operation is given up only afterwards.
    GetPreloadManager().WaitForAllOperations();
    operation->Release();
    // Reset after the wait, so time starts from the end of the load and not from before it.
    EngineServices::ResetTime();
}

void SetPauseState(int state)
{
    if (state == s_PauseState)
        return;
    // Returns without storing the state, so the same request made again once the build settings
    // exist still takes effect.
    if (ManagerTable::GetManager(kBuildSettingsSlot) == nullptr)
        return;
    EngineServices::SetAudioPaused(state == kPlayerPaused);
    EngineServices::TreatNextFrameAsFirst();
    if (state == kPlayerPaused)
        EngineServices::ReleaseCursor();
    // Stored before the message goes out: scripts that ask for the state in their handler get the
    // new one, and a handler that sets the same state again returns early instead of sending
    // another message.
    s_PauseState = state;
    MessageData data = MessageData::Bool(state == kPlayerPaused);
    SendMessageToAllActiveGameObjects(kOnApplicationPause, data);
}

int GetPauseState()
{
    return s_PauseState;
}

bool RequestPlayerQuit(bool force)
{
    // Without player settings there is nobody to ask, so the quit is granted without a message or
    // any of the steps below.
    if (ManagerTable::GetManager(kPlayerSettingsSlot) == nullptr)
        return true;
    // Raised before the message so that a handler can clear it. The test after the message reads
    // it back: cleared and not forced cancels the quit, cleared but forced goes on.
    EngineServices::SetShouldQuit(true);
    MessageData data;
    SendMessageToAllActiveGameObjects(kOnApplicationQuit, data);
    if (!force && !EngineServices::GetShouldQuit())
        return false;
    EngineServices::StopVideoTextures();
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
    {
        if (auto* manager = static_cast<GameManager*>(ManagerTable::GetManager(slot)))
            manager->ApplicationQuitHook();
    }
    EngineServices::ReleaseCursor();
    // Uses the pointer form because there may be no preload manager at this point.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
    return true;
}

bool QuitAndCleanUpPlayer(bool unloadEverything, bool force)
{
    // The host quits from a frame and again when the process terminates.
    if (s_PlayerCleanedUp)
        return true;
    // Written directly rather than through SetPauseState, so quitting sends no pause message and
    // leaves the audio alone. While the quit handlers run, a call to SetPauseState(kPlayerPaused)
    // has no effect.
    s_PauseState = kPlayerPaused;
    if (!RequestPlayerQuit(force))
    {
        s_PauseState = kPlayerRunning;
        return false;
    }
    // Loading ends before the engine and the persistent manager are taken down, as a load in
    // progress could still need them.
    DestroyPreloadManager();
    EngineServices::SynchronizePreferences();
    EngineServices::ResetTouches();
    if (unloadEverything)
    {
        CleanupEngine();
        EngineServices::CleanupManagedRuntime();
    }
    EngineServices::DestroyPersistentManager();
    EngineServices::ReleaseHardwareStatistics();
    // Set only at the end; a cancelled quit leaves it false, so the next call asks the scripts
    // again.
    s_PlayerCleanedUp = true;
    return true;
}

bool IsPlayerCleanedUp()
{
    return s_PlayerCleanedUp;
}

void DontDestroyOnLoad(Object* object)
{
    // Null is recorded as instance ID 0, and an object passed twice is listed twice.
    s_PlayerState.survivors.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

int GetLoadedLevel()
{
    return s_PlayerState.loadedLevel;
}

std::string GetLoadedLevelName()
{
    // A listed level, index 0 included, is named by the build settings; the stored name serves
    // only negative indices.
    if (s_PlayerState.loadedLevel >= 0)
    {
        BuildSettings* buildSettings = GetBuildSettingsPtr();
        return buildSettings != nullptr ? buildSettings->GetLevelName(s_PlayerState.loadedLevel) : std::string();
    }
    if (s_PlayerState.hasLoadedLevelName)
        return std::string(s_PlayerState.loadedLevelName.c_str());
    return std::string();
}

bool IsLoadingLevel()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    return preload != nullptr && preload->IsLoading();
}

bool GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // An unchanged flag returns here, so setting true twice resumes the player only the first
    // time. Setting false never pauses it.
    if (settings == nullptr || settings->runInBackground == run)
        return;
    settings->runInBackground = run;
    if (run)
        SetPauseState(kPlayerRunning);
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    s_TargetFrameRate = rate;
    NotifyHostTargetFrameRate(rate);
}

namespace
{
constexpr int kMaxScreenshotSuperSize = 16;
bool s_HasScreenshotRequest = false;
ScreenshotRequest s_ScreenshotRequest;
}

void RequestScreenshot(const std::string& path, int superSize)
{
    s_ScreenshotRequest.path = path;
    // For example, 20 is stored as 16 and -3 as 0. Only one request is held, so a second one made
    // before the first is taken replaces it.
    s_ScreenshotRequest.superSize = std::clamp(superSize, 0, kMaxScreenshotSuperSize);
    s_HasScreenshotRequest = true;
}

bool TakeScreenshotRequest(ScreenshotRequest& request)
{
    if (!s_HasScreenshotRequest)
        return false;
    // The caller's request is written only when one was pending; on false it keeps its old
    // content.
    request = s_ScreenshotRequest;
    s_ScreenshotRequest = ScreenshotRequest();
    s_HasScreenshotRequest = false;
    return true;
}
