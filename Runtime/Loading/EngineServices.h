#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class AwakeQueue;
class Object;
struct LoadProgress;

// The scripting runtime's entry points that engine threads and shut-down need, filled by the
// scripting host's registration; while an entry is empty there is no runtime to use.
struct ScriptingRuntimeCalls
{
    void* (*getRootDomain)() = nullptr;
    void (*attachThread)(void* domain) = nullptr;
    void (*detachThread)() = nullptr;
    void (*cleanup)() = nullptr;
    // Returns the cookie that leaving needs; null when the thread needs no blocking region.
    void* (*enterBlockingRegion)(void** stackMark) = nullptr;
    void (*leaveBlockingRegion)(void* cookie, void** stackMark) = nullptr;
};

ScriptingRuntimeCalls& GetScriptingRuntimeCalls();

// The host's side of start-up, level loads and shut-down, filled by the host when it starts;
// an empty entry has nothing to do.
struct HostInputCalls
{
    // A level finished loading: the on-screen keyboard goes away.
    void (*hideKeyboard)() = nullptr;
    // The player stops: every touch slot is freed and the frame's samples dropped.
    void (*resetTouches)() = nullptr;
};

HostInputCalls& GetHostInputCalls();

// The host's hardware statistics report, filled by the host when it starts; empty entries report
// nothing.
struct HostStatisticsCalls
{
    // After the graphics device is up, before the global managers load.
    void (*sendHardwareStatistics)() = nullptr;
    // At shut-down: the report's request is dropped, finished or not.
    void (*releaseHardwareStatistics)() = nullptr;
};

HostStatisticsCalls& GetHostStatisticsCalls();

// The calls that the player loop, the preload manager and the player's start-up make into the
// managers and subsystems around them: time, input, delayed calls, settings, the persistent
// manager and the scripting host. Gathered in one place so that each call has one definition;
// each answers neutrally while its manager or subsystem does not exist.
namespace EngineServices
{
// Time manager.
void UpdateTime();
bool StepFixedCadence();
bool IsTimeStopped();
void ResetTime();
void DidFinishLevelLoad();

// Input manager.
void ProcessInput();
void NextInputFrame();
void ResetInput();
bool GetTextFieldInput();
bool GetShouldQuit();
void SetShouldQuit(bool quit);

// Delayed calls.
void RunDelayedCalls(int modeMask);
// False when no delayed call is queued (a pass of them would run nothing).
bool HasDelayedCalls();

// Build settings.
bool UsesOnMouseEvents();

// Persistent manager: objects read by the loading thread.
bool HasThreadLoadedObjects();
void IntegrateThreadLoadedObjects(double budgetSeconds);

// Scripting host: engine threads that may run managed code attach to the main thread's domain.
void* GetCurrentScriptingDomain();
void AttachCurrentThreadToScripting(void* domain);
void DetachCurrentThreadFromScripting();

// Marks a native wait of an attached engine thread (the loading thread's), so that a managed
// collection run by the main thread meanwhile does not wait for it forever. The waiting code
// must not touch managed objects.
class ScriptingBlockingWait
{
public:
    ScriptingBlockingWait();
    ~ScriptingBlockingWait();
    ScriptingBlockingWait(const ScriptingBlockingWait&) = delete;
    ScriptingBlockingWait& operator=(const ScriptingBlockingWait&) = delete;

private:
    void* m_StackMark = nullptr;
    void* m_Cookie = nullptr;
};

// The persistent manager and the managed runtime around engine start-up and clean-up.
void CreatePersistentManager();
void DestroyPersistentManager();
void SetPersistentPathRemap(const std::string& path, const std::string& target);
void CleanupManagedRuntime();
void SynchronizePreferences();

// Settings.
bool IsStreamKnown(const std::string& path);

// Level loading on the loading thread.
int InstanceIDForPathAndLocalID(const std::string& path, int64_t localIdentifier);
Object* ReadObjectOnLoadingThread(int instanceID);
void GetPreloadDataAssets(Object& preloadData, std::vector<int>& outInstanceIDs);
// The local identifiers of the file's objects in file order, with their class IDs.
void ListFileObjects(const std::string& path, std::vector<int64_t>& outLocalIDs, std::vector<int>& outClassIDs);
// Each ID handled steps the progress record, when there is one.
void LoadObjectsThreaded(const std::vector<int>& instanceIDs, LoadProgress* progress);
// All objects with none given; fresh IDs give the objects a new block of instance IDs.
void LoadWholeFileThreaded(const std::string& path, const std::vector<int64_t>* localIDs, bool freshInstanceIDs,
                           LoadProgress* progress);
void AllowIntegrationAndWait();
void MoveThreadLoadedObjectsToQueue(AwakeQueue& queue);
void IntegrateAllThreadLoadedObjects();

// Level activation on the main thread.
// The object and every object it references, recursively.
void CollectReferencedInstanceIDs(Object& object, std::set<int>& out);

// Unused-asset collection. Each visitor receives referenced instance IDs.
using ReferenceVisitor = std::function<void(int instanceID)>;
// What the object's reference-remapping transfer visits.
void VisitObjectReferences(Object& object, const ReferenceVisitor& visitor);
// What the object's serialized form references, read without changing the object, loading an
// object or making a managed one: a script behaviour's reference fields as they stand.
void VisitSerializedReferences(Object& object, const ReferenceVisitor& visitor);
// The pass over the managed heap, through the scripting host: null when there is none. Found
// objects reach the visitor, which must outlive the pass and must not run managed code.
void* BeginManagedLiveness(size_t candidateCountHint, const ReferenceVisitor* visitor);
// Engine objects reached from the static fields of the loaded script classes.
void ManagedLivenessFromStatics(void* liveness);
// A script behaviour's script, and what its managed object and coroutines reach.
void VisitBehaviourManagedReferences(Object& behaviour, void* liveness, const ReferenceVisitor& visitor);
void EndManagedLiveness(void* liveness);
// The disable steps of a script object about to be unloaded.
void CallDisableForUnload(Object& behaviour);
void UnloadUnusedSerializedFiles();

// Host, audio and time. The audio, video, cursor, touch and hardware-statistics subsystems do not
// exist yet: their calls do nothing.
void HideKeyboard();
void PauseVideoTextures();
void SetAudioPaused(bool paused);
void TreatNextFrameAsFirst();
// Stops every video texture and uploads it again (at quit).
void StopVideoTextures();
// The screen manager learns that the cursor is outside the screen and the cursor lock is
// disallowed, which unlocks it.
void ReleaseCursor();
void ResetTouches();
// The GUI's default font becomes the built-in font again (nothing without the GUI module).
void SetDefaultGUIFont();
// The host's one-time report after graphics start-up; the release drops its pending request.
void SendHardwareStatistics();
void ReleaseHardwareStatistics();
} // namespace EngineServices

#include "Runtime/Core/DelayedCallManager.h"

// The delayed-call passes the loop runs.
constexpr int kDelayedCallFixedUpdate = kRunFixedFrameRate;
constexpr int kDelayedCallUpdate = kRunDynamicFrameRate;
constexpr int kDelayedCallFrameStart = kRunStartupFrame;
constexpr int kDelayedCallAfterLevelLoad = kAfterLoadingCompleted;
constexpr int kDelayedCallEndOfFrame = kEndOfFrame;
