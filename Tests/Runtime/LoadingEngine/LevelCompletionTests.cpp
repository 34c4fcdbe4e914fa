/*
 * Builds small object trees and checks which objects count as part of the scene and which outlive
 * an unload. Objects are followed by instance ID, because a pointer to a destroyed object must not
 * be used while its ID can still be looked up. What survives an unload is destroyed by the test
 * itself, so it does not leak into the next one.
 */
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/LoadingEngine/EngineEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using Vorta::GameObject;

namespace
{
constexpr int kRenderSettings = 104;

GameObject* MakeObject(const char* name, GameObject* parent = nullptr)
{
    GameObject* gameObject = CreateGameObjectWithFlags(name, 1, 0, {"Transform"});
    // Without a parent the object stays a root.
    if (parent != nullptr)
        gameObject->GetTransform()->SetParent(parent->GetTransform(), 0);
    return gameObject;
}

bool Alive(int instanceID)
{
    return Object::FindLoaded(instanceID) != nullptr;
}

// The callback is registered as a plain function, so its count has to live outside the test, which
// resets it before use.
int s_Unloads = 0;
void CountUnload()
{
    ++s_Unloads;
}

TEST(LevelCompletionTest, SceneObjectsLeaveOutFileObjectsAndObjectsKeptAcrossLoads)
{
    GameObject* scene = MakeObject("Scene");
    GameObject* kept = MakeObject("Kept");
    kept->SetHideFlags(4);
    GameObject* asset = MakeObject("Asset");
    asset->SetIsPersistent(true);

    std::vector<int> ids;
    CollectSceneGameObjectIDs(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), scene->GetInstanceID()), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), kept->GetInstanceID()), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), asset->GetInstanceID()), ids.end());

    asset->SetIsPersistent(false);
    for (GameObject* gameObject : {scene, kept, asset})
        DestroyObjectImmediateChecked(gameObject, true);
}

TEST(LevelCompletionTest, UnloadingDestroysTheSceneKeepsSurvivorsAndReportsItsTime)
{
    GameObject* root = MakeObject("Root");
    GameObject* child = MakeObject("Child", root);
    GameObject* grandChild = MakeObject("GrandChild", child);
    // The second argument is 0 here and 1 in MakeObject; an object created this way must be
    // unloaded too.
    GameObject* inactive = CreateGameObjectWithFlags("Inactive", 0, 0, {"Transform"});
    GameObject* survivor = MakeObject("Survivor");
    survivor->SetHideFlags(4);
    GameObject* survivorChild = MakeObject("SurvivorChild", survivor);
    // The child carries the flag itself, so this test does not show what happens to an unflagged
    // child of a survivor.
    survivorChild->SetHideFlags(4);
    // All IDs are read before the unload, as these pointers dangle afterwards.
    const int transformID = child->GetTransform()->GetInstanceID();
    const std::vector<int> gone = {root->GetInstanceID(), child->GetInstanceID(), grandChild->GetInstanceID(),
                                   inactive->GetInstanceID(), transformID};

    Object* renderSettings = Object::CreateByClassID(kRenderSettings, 0, kMemBaseObject, kCreateObjectDefault);
    ManagerTable::SetManager(kRenderSettingsSlot, renderSettings);
    const int renderSettingsID = renderSettings->GetInstanceID();
    Object* delayedCalls = Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault);
    ManagerTable::SetManager(kDelayedCallManagerSlot, delayedCalls);

    s_Unloads = 0;
    GlobalCallbacks::Get().didUnloadPreviousLevel.Register(CountUnload);
    LogCapture console;
    UnloadScene();
    // Unregistering straight away keeps the count at what this one unload caused.
    GlobalCallbacks::Get().didUnloadPreviousLevel.Unregister(CountUnload);

    for (int id : gone)
        EXPECT_FALSE(Alive(id)) << id;
    EXPECT_TRUE(Alive(survivor->GetInstanceID()));
    EXPECT_TRUE(Alive(survivorChild->GetInstanceID()));
    EXPECT_EQ(survivor->GetTransform()->GetChildrenCount(), 1u);
    EXPECT_FALSE(Alive(renderSettingsID));
    EXPECT_EQ(ManagerTable::GetManager(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(ManagerTable::GetManager(kDelayedCallManagerSlot), delayedCalls) << "global managers stay";
    DestroyObjectNowLocked(delayedCalls);
    EXPECT_EQ(s_Unloads, 1);
    // regex_match has to cover the whole text, so any further log line during the unload fails the
    // test.
    EXPECT_TRUE(std::regex_match(console.Text(), std::regex("UnloadTime: [0-9]+\\.[0-9]{6} ms\n")))
        << console.Text();

    DestroyObjectImmediateChecked(survivor, true);
}
} // namespace
