/*
 * Exercises level loading from operation to result: an asynchronous load held back and then
 * activated, a level that is refused, the list of survivors, and an operation that starts out
 * complete. The player state, the manager slots and the preload manager are shared by the whole
 * process, so the fixture resets or restores them around each test. The asynchronous test pumps
 * UpdatePreloading by hand, which lets it stop between loading and activation and check both
 * sides.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Set on an object before the load, which is expected to leave both the object and this exact
// value in place.
constexpr int kStayLoaded = 4;

class LevelLoadingTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        GetPlayerState().Reset(-1);
        // Records what each slot held beforehand, null included, so that TearDown can tell a
        // manager made during the test from one that was already there.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            m_Managers[slot] = ManagerTable::GetManager(slot);
    }
    void TearDown() override
    {
        // The completed-operation test expects no preload manager to exist, so one left over from
        // an earlier test would make it fail.
        DestroyPreloadManager();
        GetPlayerState().Reset(-1);
        // A level load binds every slot, making the missing managers from code.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
        {
            Object* manager = ManagerTable::GetManager(slot);
            if (manager != nullptr && manager != m_Managers[slot])
                DestroyObjectNow(manager);
            // Done for every slot, so a slot that was empty before goes back to null instead of
            // pointing at the manager just destroyed.
            ManagerTable::SetManager(slot, m_Managers[slot]);
        }
        ObjectTest::TearDown();
    }

    Object* m_Managers[kManagerSlotCount] = {};
    // Looks up by ID and not by pointer, so it can be asked about an object that the load has
    // already destroyed.
    static bool IsLoaded(int instanceID) { return Object::FindLoaded(instanceID) != nullptr; }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // outlives both the snapshot and the restore.
    ScopedPersistentManager persistent;
};

TEST_F(LevelLoadingTest, AsynchronousSingleLoadHoldsAtNinetyPercentThenReplacesThePreviousLevel)
{
    const int oldLevel = MakeGameObject("OldLevel")->GetInstanceID();
    Vorta::GameObject* oldParent = MakeGameObject("OldParent");
    Vorta::GameObject* oldChild = MakeGameObject("OldChild");
    oldChild->GetTransform()->SetParent(oldParent->GetTransform(), false);
    const int oldChildID = oldChild->GetInstanceID();

    Vorta::GameObject* survivor = MakeGameObject("Survivor");
    Vorta::GameObject* survivorChild = MakeGameObject("SurvivorChild");
    survivorChild->GetTransform()->SetParent(survivor->GetTransform(), false);
    HandlerComponent* listener = AddTestComponent<HandlerComponent>(*survivor);
    DontDestroyOnLoad(survivor);
    const int survivorID = survivor->GetInstanceID();
    const int survivorChildID = survivorChild->GetInstanceID();

    Vorta::GameObject* flagged = MakeGameObject("Flagged");
    flagged->SetHideFlags(kStayLoaded);
    const int flaggedID = flagged->GetInstanceID();

    // Leaves the ID of a dead object among the survivors, which the load has to drop from the
    // list.
    Vorta::GameObject* gone = MakeGameObject("MarkedThenDestroyed");
    DontDestroyOnLoad(gone);
    DestroyGameObjectHierarchy(*gone);

    PreloadLevelOperation* operation = CreateLevelOperation("level1", "", 1, kLoadSingleLevel, false);
    // Must come before the first update, or the load could run through to activation without
    // stopping.
    operation->SetAllowSceneActivation(false);
    // The frame limit turns a stuck load into a failed assertion below instead of a hang, and the
    // short sleep gives other threads time to work.
    for (int frame = 0; frame < 2000 && operation->GetProgress() < 0.9F; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_FLOAT_EQ(operation->GetProgress(), 0.9F);
    // Further updates show that the operation is really held, and was not merely caught on its way
    // past 0.9.
    for (int frame = 0; frame < 20; ++frame)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9F) << "held while scene activation is not allowed";
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(IsLoaded(oldLevel)) << "the old level stays active meanwhile";
    EXPECT_TRUE(IsLoadingLevel());

    // Drops earlier messages so that the count checked below covers the activation alone.
    listener->received.clear();
    ObjectLog log;
    operation->SetAllowSceneActivation(true);
    // One update has to finish the whole activation, since the checks that follow do not pump
    // again.
    GetPreloadManager().UpdatePreloading();

    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    EXPECT_FALSE(IsLoaded(oldLevel));
    EXPECT_FALSE(IsLoaded(oldChildID)) << "a child goes with its root";
    EXPECT_TRUE(IsLoaded(survivorID));
    EXPECT_TRUE(IsLoaded(survivorChildID)) << "what a survivor references survives with it";
    EXPECT_EQ(survivor->GetHideFlags(), 0) << "the survivors' temporary mark is removed";
    EXPECT_TRUE(IsLoaded(flaggedID));
    EXPECT_EQ(flagged->GetHideFlags(), kStayLoaded) << "an object flagged before keeps its flag";
    EXPECT_EQ(GetPlayerState().survivors, (std::vector<int>{survivorID})) << "the destroyed survivor is dropped";
    EXPECT_EQ(GetLoadedLevel(), 1);
    // Fatal on purpose, because the next line reads element 0.
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], (std::pair<std::string, int>("OnLevelWasLoaded", 1)));
    EXPECT_TRUE(log.Console().find("UnloadTime: ") != std::string::npos);

    operation->Release();
}

TEST_F(LevelLoadingTest, ALevelOutsideTheBuildSettingsIsRefusedWithIndexMinusOne)
{
    // The outputs start with wrong values, so the checks prove that a refusal overwrites them and
    // doesn't just leave them alone.
    std::string levelPath = "stale";
    std::string sharedAssets = "stale";
    int index = 5;
    ObjectLog log;
    EXPECT_FALSE(LoadPlayerLevel("Nowhere", -1, levelPath, sharedAssets, index));
    EXPECT_TRUE(levelPath.empty());
    EXPECT_TRUE(sharedAssets.empty());
    EXPECT_EQ(index, -1);
    EXPECT_EQ(log.Count("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                        "settings.\nTo add a level to the build settings use the menu File->Build Settings..."),
              1);
}

TEST_F(LevelLoadingTest, MarkingKeepsEveryMarkInOrderAndNoneAsZero)
{
    Vorta::GameObject* object = MakeGameObject("Twice");
    DontDestroyOnLoad(object);
    // The second mark adds a second entry and null adds a 0, so the list is neither deduplicated
    // nor filtered at this point.
    DontDestroyOnLoad(object);
    DontDestroyOnLoad(nullptr);
    EXPECT_EQ(GetPlayerState().survivors,
              (std::vector<int>{object->GetInstanceID(), object->GetInstanceID(), 0}));
    EXPECT_EQ(GetLoadedLevelName(), "") << "no level has a name yet";
}

TEST_F(LevelLoadingTest, ACompletedOperationIsDoneWithoutBeingQueued)
{
    PreloadLevelOperation* operation = CreateCompletedLevelOperation();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    EXPECT_EQ(operation->GetRetainCount(), 1);
    EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
    operation->Release();
}
} // namespace
