/*
 * Forwards calls from the loop, loading, unloading and shut-down code to the managers, the
 * scripting host, audio and tables of host function pointers. Targets are looked up inside the
 * calls and not cached, so a manager may appear or go away between two calls. Loading goes through
 * the concrete persistent manager where its bulk operations are needed and through the interface
 * for single lookups and reads; two bulk loads fall back to the interface when the concrete
 * manager is absent. The reference visitors feed one callback type from three sources: the
 * remapping transfer, the write transfer and the managed heap pass.
 */
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/ModuleInterfaces.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/BlockMemoryCacheWriter.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/TimeManager.h"

namespace
{
// Keeps a quit request made while no input manager exists; GetShouldQuit reads it only in that
// case.
bool s_ShouldQuit = false;
} // namespace

// The table is built on the first call, so code that registers during static initialisation gets a
// constructed one whatever the initialisation order. It is returned by reference because callers
// fill its entries in place.
ScriptingRuntimeCalls& GetScriptingRuntimeCalls()
{
    static ScriptingRuntimeCalls calls;
    return calls;
}

HostInputCalls& GetHostInputCalls()
{
    static HostInputCalls calls;
    return calls;
}

HostStatisticsCalls& GetHostStatisticsCalls()
{
    static HostStatisticsCalls calls;
    return calls;
}

namespace EngineServices
{
void UpdateTime()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
}

// False without a time manager, so a loop that steps while this returns true ends at once.
bool StepFixedCadence()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->StepFixedCadence();
}

bool IsTimeStopped()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->IsTimeStopped();
}

void ResetTime()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

void DidFinishLevelLoad()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLevelLoad();
}

void ProcessInput()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
}

void NextInputFrame()
{
    if (InputManager* input = GetInputManagerPtr())
        input->NextFrame();
}

void ResetInput()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ResetInput();
}

bool GetTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}

bool GetShouldQuit()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetShouldQuit() : s_ShouldQuit;
}

// Writes both places, so that GetShouldQuit gives the new value straight after this call whether
// or not an input manager exists.
void SetShouldQuit(bool quit)
{
    s_ShouldQuit = quit;
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(quit);
}

void RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(modeMask);
}

bool HasDelayedCalls()
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && calls->HasCalls();
}

bool UsesOnMouseEvents()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    return buildSettings != nullptr && buildSettings->usesOnMouseEvents;
}

bool HasThreadLoadedObjects()
{
    PersistentManager* persistent = GetPersistentManagerIfExists();
    return persistent != nullptr && persistent->HasThreadLoadedObjects();
}

void IntegrateThreadLoadedObjects(double budgetSeconds)
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->IntegrateThreadLoadedObjects(budgetSeconds);
}

// A null result may be passed straight to AttachCurrentThreadToScripting, which then does nothing.
void* GetCurrentScriptingDomain()
{
    const ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls();
    return calls.getRootDomain != nullptr ? calls.getRootDomain() : nullptr;
}

void AttachCurrentThreadToScripting(void* domain)
{
    const ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls();
    if (domain != nullptr && calls.attachThread != nullptr)
        calls.attachThread(domain);
}

void DetachCurrentThreadFromScripting()
{
    const ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls();
    // The domain is asked for again here because a filled detach entry alone does not show that a
    // runtime is up.
    if (GetCurrentScriptingDomain() != nullptr && calls.detachThread != nullptr)
        calls.detachThread();
}

void CreatePersistentManager()
{
    // The check makes a second call harmless. The leading :: is needed: inside this namespace the
    // plain name is this function, which would call itself without end.
    if (GetPersistentManagerIfExists() == nullptr)
        ::CreatePersistentManager();
}

void DestroyPersistentManager()
{
    ::DestroyPersistentManager();
}

void SetPersistentPathRemap(const std::string& path, const std::string& target)
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->SetPathRemap(path, target);
}
} // namespace EngineServices

namespace EngineServices
{
void CleanupManagedRuntime()
{
    if (ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls(); calls.cleanup != nullptr)
        calls.cleanup();
}

void SynchronizePreferences()
{
    // A failed write is logged by the store.
    if (const PreferenceStringStore& store = GetPreferenceStringStore(); store.sync != nullptr)
        store.sync();
}

bool IsStreamKnown(const std::string& path)
{
    PersistentManager* persistent = GetPersistentManagerIfExists();
    return persistent != nullptr && persistent->IsStreamKnown(path);
}

// Gives 0 without a persistent manager. ReadObjectOnLoadingThread takes 0 as the null reference,
// so the two can be chained without a check between them.
int InstanceIDForPathAndLocalID(const std::string& path, int64_t localIdentifier)
{
    PersistentManagerInterface* persistent = GetPersistentManagerPtr();
    return persistent != nullptr ? persistent->InstanceIDForPathAndLocalID(path, localIdentifier) : 0;
}

Object* ReadObjectOnLoadingThread(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // An object already in memory is returned as it is; only a miss goes on to the persistent
    // manager.
    if (Object* loaded = Object::FindLoadedLocked(instanceID))
        return loaded;
    PersistentManagerInterface* persistent = GetPersistentManagerPtr();
    return persistent != nullptr ? persistent->ReadObjectThreaded(instanceID) : nullptr;
}

void GetPreloadDataAssets(Object& preloadData, std::vector<int>& outInstanceIDs)
{
    // Cleared before the cast, so an object that is not a PreloadData gives an empty list and not
    // the caller's old contents.
    outInstanceIDs.clear();
    if (auto* data = ObjectCast<PreloadData>(&preloadData))
        data->GetAssetInstanceIDs(outInstanceIDs);
}

// The two lists run in parallel: outClassIDs[i] is the class of outLocalIDs[i]. When the listing
// fails, outClassIDs stays empty, so check its size before indexing it by a position in the other
// list.
void ListFileObjects(const std::string& path, std::vector<int64_t>& outLocalIDs, std::vector<int>& outClassIDs)
{
    outLocalIDs.clear();
    outClassIDs.clear();
    PersistentManagerInterface* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    // Held over the listing and the class lookups, so that both are answered under one lock.
    PersistentManagerLock lock(*persistent);
    if (!persistent->ListFileLocalIdentifiers(path, outLocalIDs))
        return;
    for (int64_t localID : outLocalIDs)
        outClassIDs.push_back(persistent->ClassIDOfLocalObject(path, localID));
}

void LoadObjectsThreaded(const std::vector<int>& instanceIDs, LoadProgress* progress)
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
    {
        persistent->LoadObjectsThreaded(instanceIDs.data(), instanceIDs.size(), progress);
        return;
    }
    // The fallback reads one object at a time and drops the results. Progress counts IDs handled
    // and not objects read: for the IDs 5, 0 and 9 it steps three times, although 0 reads nothing.
    for (int instanceID : instanceIDs)
    {
        ReadObjectOnLoadingThread(instanceID);
        if (progress != nullptr)
            progress->Step();
    }
}

void LoadWholeFileThreaded(const std::string& path, const std::vector<int64_t>* localIDs, bool freshInstanceIDs,
                           LoadProgress* progress)
{
    if (PersistentManager* concrete = GetPersistentManagerIfExists())
    {
        const int mode = freshInstanceIDs ? PersistentManager::kLoadSceneObjects : PersistentManager::kLoadPersistentObjects;
        // Null and empty differ: a null list asks for the whole file and is passed on as count -1,
        // while an empty list is passed on as count 0.
        if (localIDs == nullptr)
        {
            concrete->LoadWholeFileThreaded(path, nullptr, nullptr, -1, mode, progress);
            return;
        }
        // The concrete manager takes 32-bit path IDs, so the 64-bit identifiers are narrowed into
        // a copy and must fit in int32_t. The copy has to live until the call returns.
        std::vector<int32_t> pathIDs(localIDs->begin(), localIDs->end());
        concrete->LoadWholeFileThreaded(path, pathIDs.data(), nullptr, static_cast<int>(pathIDs.size()), mode, progress);
        return;
    }
    PersistentManagerInterface* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    PersistentManagerLock lock(*persistent);
    // Declared outside the branch because localIDs may be pointed at it and the loop below still
    // reads through that pointer.
    std::vector<int64_t> all;
    if (localIDs == nullptr)
    {
        persistent->ListFileLocalIdentifiers(path, all);
        localIDs = &all;
    }
    for (int64_t localID : *localIDs)
    {
        ReadObjectOnLoadingThread(persistent->InstanceIDForPathAndLocalID(path, localID));
        if (progress != nullptr)
            progress->Step();
    }
}

void AllowIntegrationAndWait()
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
    {
        // Must be constructed before the wait and in the same scope: its destructor leaves the
        // blocking region only after the wait has returned.
        ScriptingBlockingWait blocking;
        persistent->AllowIntegrationAndWait();
    }
}

void MoveThreadLoadedObjectsToQueue(AwakeQueue& queue)
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->MoveThreadLoadedObjectsToQueue(queue);
}

void IntegrateAllThreadLoadedObjects()
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->IntegrateAllThreadLoadedObjects();
}

// Walks with an explicit stack, so a deep hierarchy does not deepen the call stack. The set is
// added to and never cleared, so it can gather several roots; an ID already in it is not walked
// again, apart from the root itself. Cycles end the same way: if 10 and 12 refer to each other,
// visiting 10 adds and pushes 12, visiting 12 finds 10 present, and the result is 10 and 12.
void CollectReferencedInstanceIDs(Object& object, std::set<int>& out)
{
    // What the remapping transfer visits is every reference the object holds: a game object's
    // components, a transform's parent and children, a script component's script and fields.
    // Only loaded objects can be destroyed by the load, so only they are walked further.
    std::vector<Object*> pending{&object};
    out.insert(object.GetInstanceID());
    while (!pending.empty())
    {
        Object* current = pending.back();
        // Popped before the visit, because the callback pushes onto the same vector and would
        // otherwise change which entry is last.
        pending.pop_back();
        VisitObjectReferences(*current, [&](int instanceID) {
            // The ID is recorded before the lookup below, so references to objects that are not
            // loaded are in the result too.
            if (instanceID == 0 || !out.insert(instanceID).second)
                return;
            if (Object* referenced = Object::FindLoaded(instanceID))
                pending.push_back(referenced);
        });
    }
}

void HideKeyboard()
{
    if (GetHostInputCalls().hideKeyboard != nullptr)
        GetHostInputCalls().hideKeyboard();
}

void PauseVideoTextures()
{
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
}

void SetAudioPaused(bool paused)
{
    if (IAudio* audio = GetIAudio())
        audio->SetPause(paused);
}

void StopVideoTextures()
{
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
}

void ReleaseCursor()
{
}

void ResetTouches()
{
    if (GetHostInputCalls().resetTouches != nullptr)
        GetHostInputCalls().resetTouches();
}

void SetDefaultGUIFont()
{
    if (EngineSubsystemHooks::Step step = GetEngineSubsystemHooks().setDefaultGUIFont)
        step();
}

void SendHardwareStatistics()
{
    if (GetHostStatisticsCalls().sendHardwareStatistics != nullptr)
        GetHostStatisticsCalls().sendHardwareStatistics();
}

void ReleaseHardwareStatistics()
{
    if (GetHostStatisticsCalls().releaseHardwareStatistics != nullptr)
        GetHostStatisticsCalls().releaseHardwareStatistics();
}

void TreatNextFrameAsFirst()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SkipNextRealTimeStep();
}
} // namespace EngineServices

namespace EngineServices
{
namespace
{
// Hands each visited reference to the visitor and leaves it as it is.
class VisitReferences final : public GenerateIDFunctor
{
public:
    explicit VisitReferences(const ReferenceVisitor& visitor) : m_Visitor(visitor) {}
    // The transfer takes the returned ID as the replacement for the reference, so giving back the
    // same ID makes the remapping an observation.
    int GenerateID(int instanceID, uint32_t) override
    {
        m_Visitor(instanceID);
        return instanceID;
    }

private:
    // A reference and not a copy: the visitor must outlive this object. Both users keep it on the
    // stack for the length of one transfer.
    const ReferenceVisitor& m_Visitor;
};
} // namespace

void VisitObjectReferences(Object& object, const ReferenceVisitor& visitor)
{
    // Declared before the transfer that points to it, so it is destroyed after it.
    VisitReferences visit(visitor);
    PPtrRemapTransfer transfer(kNoTransferFlags, false, &visit);
    object.SerializeRemap(transfer);
}

void VisitSerializedReferences(Object& object, const ReferenceVisitor& visitor)
{
    VisitReferences observe(visitor);
    // The remapping transfer would store every script reference back, making managed objects;
    // writing only reads the fields. The bytes are not needed.
    BlockMemoryCacheWriter bytes(kMemTempAlloc);
    BinaryWriteTransfer transfer(kNoTransferFlags);
    transfer.SetReferenceObserver(&observe);
    // The observer is set and the writer opened before the object is written, since references are
    // reported during the write itself. The buffer is declared before the transfer and so outlives
    // its writer.
    transfer.GetWriter().Open(&bytes);
    object.SerializeWrite(transfer);
    transfer.GetWriter().Finish();
}

namespace
{
// The scripting host calls back through a plain function pointer, which cannot carry a
// std::function; userData is the visitor's address as given to BeginManagedLiveness.
void ReportManagedReference(int instanceID, void* userData)
{
    (*static_cast<const ReferenceVisitor*>(userData))(instanceID);
}
} // namespace

// A null result is a valid handle for the other liveness functions, which then skip the managed
// pass. The const_cast only fits the visitor into the untyped user data; ReportManagedReference
// casts it back to const before calling it.
void* BeginManagedLiveness(size_t candidateCountHint, const ReferenceVisitor* visitor)
{
    ScriptingHost* scripting = GetScriptingHost();
    if (scripting == nullptr || visitor == nullptr)
        return nullptr;
    return scripting->BeginManagedLiveness(candidateCountHint, &ReportManagedReference,
                                           const_cast<ReferenceVisitor*>(visitor));
}

void ManagedLivenessFromStatics(void* liveness)
{
    if (ScriptingHost* scripting = GetScriptingHost(); scripting != nullptr && liveness != nullptr)
        scripting->ManagedLivenessFromStatics(liveness);
}

// Only the script's own ID goes to the visitor given here. What the managed object reaches is
// reported to the visitor that BeginManagedLiveness received, so a caller that wants both in one
// place passes the same visitor to both. With a null liveness the script is still reported.
void VisitBehaviourManagedReferences(Object& behaviour, void* liveness, const ReferenceVisitor& visitor)
{
    ScriptingHost* scripting = GetScriptingHost();
    if (scripting == nullptr)
        return;
    // The cast is unchecked: the caller must pass an object that is a component.
    auto* component = static_cast<Vorta::Component*>(&behaviour);
    if (Object* script = scripting->GetBehaviourScript(component))
        visitor(script->GetInstanceID());
    if (liveness != nullptr)
        scripting->ManagedLivenessFromBehaviour(liveness, component);
}

void EndManagedLiveness(void* liveness)
{
    if (ScriptingHost* scripting = GetScriptingHost(); scripting != nullptr && liveness != nullptr)
        scripting->EndManagedLiveness(liveness);
}

void CallDisableForUnload(Object& behaviour)
{
    if (ScriptingHost* scripting = GetScriptingHost())
        scripting->WillUnloadScriptObject(static_cast<Vorta::Component*>(&behaviour));
}

void UnloadUnusedSerializedFiles()
{
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->UnloadUnusedSerializedFiles();
}
} // namespace EngineServices

namespace EngineServices
{
// Without a runtime the cookie stays null, and the destructor then leaves nothing.
ScriptingBlockingWait::ScriptingBlockingWait()
{
    if (ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls(); calls.enterBlockingRegion != nullptr)
        m_Cookie = calls.enterBlockingRegion(&m_StackMark);
}

ScriptingBlockingWait::~ScriptingBlockingWait()
{
    // Leaving gets the address of the same m_StackMark that entering received. Copying is deleted,
    // so that address stays the same for the whole wait.
    if (ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls(); m_Cookie != nullptr && calls.leaveBlockingRegion != nullptr)
        calls.leaveBlockingRegion(m_Cookie, &m_StackMark);
}
} // namespace EngineServices
