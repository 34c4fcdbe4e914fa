// VORTA_OWN_UNIT: its class ID and hide-flag constants are defined by another source of this library too.
#include "Runtime/Loading/LevelLoading.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectQueries.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PreloadManager.h"

#include <chrono>
#include <set>

extern MessageDescriptor kOnLevelWasLoaded;

namespace
{
constexpr int kLightmapSettingsClassID = 157;
constexpr int kPreloadDataClassID = 150;
constexpr int kStayLoadedHideFlag = 4;

// Decides which of a level file's objects are read. Negative class IDs and global managers are
// left out, and objects that are no level managers go in. Level managers depend on the load type:
// an additive load takes only class 157, whose settings are merged into the current ones, while
// the other load types take them all.
bool IsLevelObjectSelected(int classID, int loadType)
{
    if (classID < 0)
        return false;
    if (Object::IsDerivedFrom(classID, GlobalGameManager::kClassID))
        return false;
    if (!Object::IsDerivedFrom(classID, LevelGameManager::kClassID))
        return true;
    return loadType != kLoadAdditiveLevel || classID == kLightmapSettingsClassID;
}

} // namespace

// The two routes end differently. With a level path the work stops at progress 0.9 and
// IntegrateMainThread completes the operation. Without one, HasIntegrateMainThread answers false,
// so the operation has to be marked done here.
void PreloadLevelOperation::Perform()
{
    const PreloadIntegrationHooks& hooks = GetPreloadIntegrationHooks();
    if (hooks.beginProceduralLoad != nullptr)
        hooks.beginProceduralLoad();
    if (!m_SharedAssetsPath.empty())
    {
        // The preload data is looked up under local ID 1 of the shared assets. The class check
        // below keeps another object stored there from being read as an asset list; the ID list
        // then stays as it was.
        const int preloadDataID = EngineServices::InstanceIDForPathAndLocalID(m_SharedAssetsPath.c_str(), 1);
        Object* preloadData = EngineServices::ReadObjectOnLoadingThread(preloadDataID);
        if (preloadData != nullptr && preloadData->GetCachedClassID() == kPreloadDataClassID)
            EngineServices::GetPreloadDataAssets(*preloadData, m_PreloadInstanceIDs);
    }

    std::vector<int64_t> selected;
    if (!m_LevelPath.empty())
    {
        std::vector<int64_t> localIDs;
        std::vector<int> classIDs;
        EngineServices::ListFileObjects(m_LevelPath.c_str(), localIDs, classIDs);
        for (size_t i = 0; i < localIDs.size(); ++i)
        {
            if (IsLevelObjectSelected(classIDs[i], m_LoadType))
                selected.push_back(localIDs[i]);
        }
    }

    // Every object handled is one step of handled / total x 0.9 (1 when there is nothing to
    // handle); the shared assets' own objects are not counted.
    LoadProgress progress;
    progress.progress = &m_Progress;
    progress.scale = 0.9F;
    // The total has to stand before the first load, because each step divides by it. With 30
    // preload IDs and 70 selected objects, 50 steps give 50 x 0.9 / 100 = 0.45.
    progress.AddTotal(static_cast<float>(m_PreloadInstanceIDs.size() + selected.size()));
    EngineServices::LoadObjectsThreaded(m_PreloadInstanceIDs, &progress);

    if (!m_LevelPath.empty())
    {
        if (!m_SharedAssetsPath.empty())
            EngineServices::LoadWholeFileThreaded(m_SharedAssetsPath.c_str(), nullptr, false, nullptr);
        EngineServices::AllowIntegrationAndWait();
        EngineServices::LoadWholeFileThreaded(m_LevelPath.c_str(), &selected, true, &progress);
        // The queue carries the level's objects over to IntegrateMainThread, which hands it to the
        // activation function of the load type.
        EngineServices::MoveThreadLoadedObjectsToQueue(m_AwakeQueue);
        if (hooks.waitForProceduralLoad != nullptr)
            hooks.waitForProceduralLoad(&progress);
        // Set outright because the steps need not end on 0.9: with a total of 0 a step stores 1.
        // SetDone is left to the main thread.
        SetProgress(0.9F);
        return;
    }

    EngineServices::AllowIntegrationAndWait();
    if (hooks.waitForProceduralLoad != nullptr)
        hooks.waitForProceduralLoad(&progress);
    SetProgress(1.0F);
    SetDone();
}

void PreloadLevelOperation::IntegrateMainThread()
{
    // What the level's textures queued is on the device before its objects wake.
    UploadQueuedTextures();
    if (!m_LevelPath.empty())
    {
        const std::string levelPath(m_LevelPath.c_str());
        switch (m_LoadType)
        {
        case kLoadSingleLevel:
            ActivateSingleLoadedLevel(m_LevelIndex, levelPath, m_AwakeQueue);
            break;
        case kLoadAdditiveLevel:
            IntegrateAdditiveLevel(levelPath, m_AwakeQueue);
            break;
        case kLoadFirstLevel:
            IntegrateMainData(m_AwakeQueue);
            break;
        // kLoadObjectsOnly lands here: nothing is activated, but the queue is still emptied below.
        default:
            break;
        }
    }
    else
    {
        EngineServices::IntegrateAllThreadLoadedObjects();
    }
    // Clearing alone would keep the capacity for as long as someone holds a reference to the
    // operation.
    m_PreloadInstanceIDs.clear();
    m_PreloadInstanceIDs.shrink_to_fit();
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; ++bucket)
        m_AwakeQueue.ClearBucket(bucket);
    // Completion is reported last, so whoever waits for it finds the objects activated and the
    // queue emptied.
    SetProgress(1.0F);
    SetDone();
}

PreloadLevelOperation* CreateLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                            int levelIndex, int loadType, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath.c_str();
    operation->m_SharedAssetsPath = sharedAssetsPath.c_str();
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadType = loadType;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    // Every field is filled in before this call, since the loading thread may start on the
    // operation once it is queued.
    QueuePreloadOperation(operation);
    return operation;
}

PreloadLevelOperation* CreateCompletedLevelOperation()
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->SetProgress(1.0F);
    operation->SetDone();
    return operation;
}

bool IsStreamedLevelFile(const std::string& name)
{
    return EngineServices::IsStreamKnown("BuildPlayer-" + name);
}

// The outputs are reset first, so a failure leaves empty paths and index -1. An index of -1 asks
// for a lookup by name, in which a streamed level wins over a build settings level of the same
// name. A streamed "Arena" gives "BuildPlayer-Arena" and "BuildPlayer-Arena.sharedAssets", with
// the index still -1.
bool LoadPlayerLevel(const std::string& name, int index, std::string& outLevelPath,
                     std::string& outSharedAssetsPath, int& outLevelIndex)
{
    outLevelPath.clear();
    outSharedAssetsPath.clear();
    outLevelIndex = -1;
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (index == -1)
    {
        if (IsStreamedLevelFile(name))
        {
            outLevelPath = "BuildPlayer-" + name;
            outSharedAssetsPath = "BuildPlayer-" + name + ".sharedAssets";
            // A streamed level has no index to identify it, so its name waits here until
            // ActivateSingleLoadedLevel takes it over.
            GetPlayerState().pendingLevelName = name.c_str();
            return true;
        }
        index = buildSettings != nullptr ? buildSettings->GetLevelIndexByName(name) : -1;
    }
    const std::string path = buildSettings != nullptr ? buildSettings->GetLevelPathName(index) : std::string();
    // A listed level also needs its file on disk. Index 3 then pairs with "sharedassets3.assets".
    if (!path.empty() && FileExists(path))
    {
        outLevelPath = path;
        outLevelIndex = index;
        outSharedAssetsPath = FormatString("sharedassets%d.assets", index);
        return true;
    }
    VORTA_ERROR("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                "To add a level to the build settings use the menu File->Build Settings...",
                name.c_str(), index);
    return false;
}

// Replaces the current scene in a fixed order: gather what the survivors reference, mark it,
// unload, remove the marks, record the new level, finish its load, then notify. Marking has to
// enclose UnloadScene, which spares objects by that hide flag.
void ActivateSingleLoadedLevel(int levelIndex, const std::string& levelPath, AwakeQueue& queue)
{
    EngineServices::HideKeyboard();

    PlayerState& state = GetPlayerState();
    std::set<int> kept;
    // The index advances only past a survivor that was found. A lost one is overwritten by the
    // last entry, which must then be checked in the same place: [5, 9, 7] without 5 becomes [7,
    // 9], and slot 0 is looked at again.
    for (size_t i = 0; i < state.survivors.size();)
    {
        Object* survivor = Object::FindLoaded(state.survivors[i]);
        if (survivor == nullptr)
            survivor = LoadObjectByInstanceID(state.survivors[i]);
        if (survivor == nullptr)
        {
            state.survivors[i] = state.survivors.back();
            state.survivors.pop_back();
            continue;
        }
        EngineServices::CollectReferencedInstanceIDs(*survivor, kept);
        ++i;
    }

    std::vector<int> marked;
    for (int instanceID : kept)
    {
        Object* object = Object::FindLoaded(instanceID);
        // Only objects that lacked the flag are remembered, so one that carried it beforehand
        // still has it after the unload.
        if (object != nullptr && (object->GetHideFlags() & kStayLoadedHideFlag) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | kStayLoadedHideFlag);
            marked.push_back(instanceID);
        }
    }

    EngineServices::PauseVideoTextures();
    UnloadScene();

    for (int instanceID : marked)
    {
        // Looked up again by ID, because an object pointer from before the unload may no longer be
        // valid.
        if (Object* object = Object::FindLoaded(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kStayLoadedHideFlag);
    }

    // The level state changes before FinishLevelLoad, so code that runs while the objects awake
    // already sees the new level.
    state.loadedLevel = levelIndex;
    state.hasLoadedLevelName = false;
    if (levelIndex < 0)
    {
        state.hasLoadedLevelName = true;
        state.loadedLevelName = state.pendingLevelName;
        state.pendingLevelName.clear();
    }

    FinishLevelLoad(levelPath, queue);

    // Sent after FinishLevelLoad, so the new level's objects are awake when the message arrives;
    // the global callbacks follow it.
    MessageData data = MessageData::Int(levelIndex);
    SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, data);

    GlobalCallbacks::Get().didLoadLevel.Invoke();
    EngineServices::DidFinishLevelLoad();
}
