/*
 * Carries out the main-thread end of loading and unloading levels. A finished load arrives as an
 * AwakeQueue whose objects are registered, bound as level managers where that applies, and then
 * awoken; a cleanup or settling step follows, except for additive levels, which merge their
 * lightmaps instead. Unloading collects instance IDs first and destroys by ID. Engine subsystems
 * take part through optional hooks.
 */
#include "Runtime/Loading/LevelCompletion.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/QualitySettings.h"

#include <set>

namespace
{
constexpr int kHideFlagDontUnload = 4;
constexpr int kLightmapSettingsClassID = 157;

void RunStep(EngineSubsystemHooks::Step step)
{
    // A hook that is not set is skipped, so callers can run their steps without testing each one.
    if (step != nullptr)
        step();
}

// The settled state after the global managers or a level are in place: the physics manager
// wakes again, the calls waiting for a level load run, the quality level is applied.
void AfterManagersChanged()
{
    // Each manager is looked up and tested separately, so an absent one skips only its own step.
    if (Object* physics = ManagerTable::GetManager(kPhysicsManagerSlot))
        physics->AwakeAfterLoad(kAwakeDefault);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->Update(kAfterLoadingCompleted);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}
} // namespace

// Appends to the caller's vector without clearing it. IDs are handed out instead of pointers
// because destroying one object can take others with it, and a stored pointer would then dangle.
void CollectSceneGameObjectIDs(std::vector<int>& instanceIDs)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfTypeArray(Vorta::GameObject::kClassID, &gameObjects, 0);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontUnload) == 0)
            instanceIDs.push_back(object->GetInstanceID());
}

void UnloadScene()
{
    const uint64_t start = GetHostClockTicks();

    std::vector<int> sceneObjects;
    CollectSceneGameObjectIDs(sceneObjects);
    // The first pass destroys the roots. Each ID is looked up again, since an earlier destruction
    // may already have removed the object.
    for (int id : sceneObjects)
    {
        auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(id));
        if (gameObject == nullptr)
            continue;
        Transform* transform = gameObject->GetTransform();
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectImmediateChecked(gameObject, false);
    }
    // The second pass covers what the first left out: objects without a transform, and objects
    // whose parent is not itself being unloaded.
    for (int id : sceneObjects)
        DestroyObjectImmediateChecked(Object::FindLoaded(id), false);

    // Level managers go after the scene objects, and the callback runs last, when both are gone.
    DestroyLevelManagers();
    GlobalCallbacks::Get().didUnloadPreviousLevel.Invoke();

    const uint64_t elapsed = TicksToNanoseconds(GetHostClockTicks() - start);
    // Nanoseconds become seconds and then milliseconds: 2500000 gives 2.5.
    PrintConsole("UnloadTime: %f ms\n", static_cast<double>(elapsed) * 1e-9 * 1000.0);
}

// Callers run queue.RegisterAll first. The queue wakes its own objects when there is no persistent
// manager; otherwise that manager wakes them.
void CloseLevelFileAndAwake(const std::string& path, AwakeQueue& queue)
{
    // Without the file-backed manager (objects kept in memory) there is no file to close.
    PersistentManager* persistentManager = GetPersistentManagerIfExists();
    if (persistentManager == nullptr)
    {
        queue.AwakeAllByInstanceID(kAwakeReadThreadedIntegrated);
        return;
    }
    if (!persistentManager->IsStreamOpenedByPath(path))
        persistentManager->CloseStreamByPath(path);
    persistentManager->AwakeQueuedObjects(queue);
}

// Existing level managers are neither destroyed nor rebound, as the current level stays in place.
void IntegrateAdditiveLevel(const std::string& path, AwakeQueue& queue)
{
    queue.RegisterAll();
    CloseLevelFileAndAwake(path, queue);
    MergeLoadedLightmapSettings(queue);
}

void IntegrateMainData(AwakeQueue& queue)
{
    RunStep(GetEngineSubsystemHooks().resetPlatformInput);
    // The old level managers are removed before the new ones are registered and bound.
    DestroyLevelManagers();
    queue.RegisterAll();
    BindLevelManagers(queue);
    CloseLevelFileAndAwake("mainData", queue);
    AfterManagersChanged();
}

void FinishLevelLoad(const std::string& path, AwakeQueue& queue)
{
    RunStep(GetEngineSubsystemHooks().resetPlatformInput);
    queue.RegisterAll();
    BindLevelManagers(queue);
    CloseLevelFileAndAwake(path, queue);
    // This ends with AfterManagersChanged, so that step is not repeated here.
    AfterLevelLoadCleanup();
}

// The hooks run in this fixed order, and the managers settle only after the last of them.
void AfterLevelLoadCleanup()
{
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    RunStep(hooks.unloadUnusedAssets);
    RunStep(hooks.clearTextMeshCache);
    RunStep(hooks.releaseUnusedTemporaryRenderTextures);
    RunStep(hooks.invalidateGraphicsDeviceState);
    RunStep(hooks.collectManagedGarbage);
    RunStep(hooks.updateParticleSystemsOnce);
    RunStep(hooks.flushRendererUpdates);
    AfterManagersChanged();
}

void MergeLoadedLightmapSettings(AwakeQueue& queue)
{
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; ++bucket)
    {
        for (const AwakeQueue::Item& item : queue.Bucket(bucket))
        {
            Object* object = Object::FindLoaded(item.instanceID);
            if (object == nullptr || !object->IsDerivedFromClass(kLightmapSettingsClassID))
                continue;
            // The loaded lightmaps join the current settings through the lightmap module; the
            // loaded settings object itself never replaces the current one.
            if (EngineSubsystemHooks::MergeLightmaps merge = GetEngineSubsystemHooks().mergeLoadedLightmaps)
                merge(*object, queue);
            DestroyObjectImmediateChecked(object, false);
            // Only the first settings object found is handled. Returning at once also means the
            // bucket is not walked further after the destruction.
            return;
        }
    }
}

void UnloadFileObjects(const std::string& path)
{
    PersistentManager& persistentManager = GetPersistentManager();
    std::set<int> loaded;
    // The IDs are gathered before anything is destroyed, so the loop does not depend on the
    // manager's records while objects disappear.
    persistentManager.CollectLoadedObjectsOfFile(path, loaded);
    // The lock spans the whole loop and must be released on every path out of it.
    LockObjectCreation();
    for (int id : loaded)
        DestroyObjectUnlocked(Object::FindLoaded(id));
    UnlockObjectCreation();
    // The file's IDs are forgotten last, once the loop over its loaded objects is done.
    persistentManager.ForgetFileInstanceIDs(path);
}
