#pragma once

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Loading/AsyncOperation.h"

#include <atomic>
#include <string>
#include <vector>

enum LevelLoadType
{
    kLoadSingleLevel = 0,
    kLoadAdditiveLevel = 1,
    kLoadFirstLevel = 2,
    kLoadObjectsOnly = 3,
};

// Reads a level's (or an asset list's) objects on the loading thread; the main thread then
// activates them. Held at progress 0.9 while scene activation is not allowed.
class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation() = default;

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation.load(std::memory_order_acquire); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow, std::memory_order_release); }
    bool HasIntegrateMainThread() const override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }
    void Perform() override;
    void IntegrateMainThread() override;

    std::atomic<bool> m_AllowSceneActivation{true};
    std::vector<int> m_PreloadInstanceIDs;
    int m_LevelIndex = -1;
    LabeledString m_LevelPath;
    LabeledString m_SharedAssetsPath;
    int m_LoadType = kLoadSingleLevel;
    bool m_MustCompleteNextFrame = false;
    AwakeQueue m_AwakeQueue{kMemManager};

protected:
    ~PreloadLevelOperation() override = default;
};

// Queued; the caller holds the first reference.
PreloadLevelOperation* CreateLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                            int levelIndex, int loadType, bool mustCompleteNextFrame);
// Done, progress 1, not queued.
PreloadLevelOperation* CreateCompletedLevelOperation();

// False, with the error logged, when the level is neither in the build settings nor streamed.
bool LoadPlayerLevel(const std::string& name, int index, std::string& outLevelPath,
                     std::string& outSharedAssetsPath, int& outLevelIndex);
bool IsStreamedLevelFile(const std::string& name);
void ActivateSingleLoadedLevel(int levelIndex, const std::string& levelPath, AwakeQueue& queue);
