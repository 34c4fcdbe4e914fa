/*
 * Checks how the table of manager slots is filled, looked up and emptied. Tests store managers by
 * class ID in the fixture's persistent manager, run the preload, the global load or the level
 * binding, and then ask ManagerTable what the slots hold. The two loads report failure as a
 * returned text that is empty on success. Level binding works on top of a finished global load, so
 * its test runs that load first. Managers outlive the test body, which is why the fixture destroys
 * them at the end.
 */
#include "Runtime/Core/ManagerTable.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
int s_ValidationCalls = 0;
void CountValidation()
{
    ++s_ValidationCalls;
}

// The global slots whose classes the test program registers.
const int kRegisteredGlobalSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
} // namespace

class ManagerTableTest : public ObjectTest
{
protected:
    // Destroying a manager must also clear its slot, so after the loop each slot has to read null.
    // The base class is torn down last, once the managers are gone.
    void TearDown() override
    {
        std::vector<Object*> managers;
        // Collects the managers before destroying any, so that the search isn't running while
        // objects disappear.
        Object::FindObjectsOfTypeArray(GameManager::kClassID, &managers, 0);
        for (Object* manager : managers)
            DestroyObjectNow(manager);
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            EXPECT_EQ(ManagerTable::GetManager(slot), nullptr) << slot;
        ObjectTest::TearDown();
    }
    // Stores one manager for each registered slot in mainData, with the class taken from the
    // table. Classes in skipClassIDs are left out to play the missing manager.
    void StoreGlobals(std::initializer_list<int> skipClassIDs = {})
    {
        int localID = 1;
        for (int slot : kRegisteredGlobalSlots)
        {
            int classID = ManagerTable::GetClassID(slot);
            if (std::find(skipClassIDs.begin(), skipClassIDs.end(), classID) == skipClassIDs.end())
                files.manager.Store("mainData", localID, classID);
            // Advances for skipped classes too, so the others keep the local ID they have in a
            // full file: slot 4 is always 5.
            ++localID;
        }
    }
    ScopedPersistentManager files;
};

TEST_F(ManagerTableTest, SlotClassIDsComeFromTheRegistry)
{
    EXPECT_EQ(ManagerTable::GetClassID(kPlayerSettingsSlot), 129);
    EXPECT_EQ(ManagerTable::GetClassID(kTagManagerSlot), 78);
    EXPECT_EQ(ManagerTable::GetClassID(kTimeManagerSlot), 5);
    EXPECT_EQ(ManagerTable::GetClassID(kRenderSettingsSlot), 104);
    EXPECT_EQ(ManagerTable::GetClassID(kNavMeshSettingsSlot), 196);
    EXPECT_EQ(ManagerTable::GetClassID(kNavMeshLayersSlot), -1) << "not registered in this program";
    EXPECT_EQ(ManagerTable::GetClassID(kPhysics2DSettingsSlot), -1);
    EXPECT_EQ(ManagerTable::GetClassID(22), -1);
}

TEST_F(ManagerTableTest, PreloadFailsAtTheFirstMissingManagerWithItsSlotAndPosition)
{
    // In the expected text, # is the table slot and i the zero-based position in the preload order
    // 129, 13, 141, 30, 47. Class 30 sits in slot 6 but comes fourth, hence #6 and i=3.
    struct Case
    {
        int missingClassID;
        const char* expected;
    } cases[] = {
        {13, "Could..... not preload global game manager #1   i=1"},
        {30, "Could..... not preload global game manager #6   i=3"},
        {47, "Could..... not preload global game manager #11   i=4"},
    };
    for (const Case& c : cases)
    {
        ScopedPersistentManager fresh;
        // Grows only when a class is stored, so the file has no gap: without 13, class 141 gets
        // local ID 2.
        int localID = 1;
        for (int classID : {129, 13, 141, 30, 47})
            if (classID != c.missingClassID)
                fresh.manager.Store("mainData", localID++, classID);
        EXPECT_EQ(PreloadGlobalManagers("mainData"), c.expected);
        // Whatever the failed preload did load is destroyed here, so the next case starts without
        // managers.
        std::vector<Object*> managers;
        Object::FindObjectsOfTypeArray(GameManager::kClassID, &managers, 0);
        for (Object* manager : managers)
            DestroyObjectNow(manager);
    }
    files.manager.Store("mainData", 1, 129);
    files.manager.Store("mainData", 2, 13);
    files.manager.Store("mainData", 3, 141);
    files.manager.Store("mainData", 4, 30);
    files.manager.Store("mainData", 5, 47);
    // The scoped managers of the loop took the place of the fixture's own, which must be current
    // again before the load reads from it.
    SetPersistentManager(&files.manager);
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "");
    EXPECT_EQ(ManagerTable::GetManager(kQualitySettingsSlot)->GetClassID(), 47);
}

TEST_F(ManagerTableTest, MissingGlobalManagersAreCreatedFromCode)
{
    // 5 is the class of the time manager slot, so that manager is the one missing from the file.
    StoreGlobals({5});
    ObjectLog log;
    s_ValidationCalls = 0;
    // Registered only around the load, so the counter sees this load and no later test calls it.
    GlobalCallbacks::Get().willValidateGlobalManagers.Register(CountValidation);
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    GlobalCallbacks::Get().willValidateGlobalManagers.Unregister(CountValidation);
    EXPECT_NE(log.Console().find("Loading manager failed, creating from code 5\n"), std::string::npos);
    Object* time = ManagerTable::GetManager(kTimeManagerSlot);
    ASSERT_NE(time, nullptr);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    // Objects made from code have a negative instance ID and are not persistent; the player
    // settings, read from the file, have a positive one.
    EXPECT_LT(time->GetInstanceID(), 0);
    EXPECT_FALSE(time->IsPersistent());
    EXPECT_EQ(s_ValidationCalls, 1);
    EXPECT_EQ(files.manager.raises, 1);
    // No class is registered for this slot, so nothing is created for it, and the load succeeds
    // all the same.
    EXPECT_EQ(ManagerTable::GetManager(kNavMeshLayersSlot), nullptr);
    EXPECT_EQ(ManagerTable::GetManager(kPlayerSettingsSlot)->GetInstanceID() > 0, true);
}

TEST_F(ManagerTableTest, TwoLoadedManagersOfOneGlobalClassLeaveTheSlotEmpty)
{
    StoreGlobals();
    files.manager.Store("mainData", 100, 78);
    int second = files.manager.Store("extra", 1, 78);
    // Loads the object from the extra file, so a TagManager is already alive when the global load
    // brings in the one from mainData.
    PPtr<Object>(second).Deref();
    std::string result = PlayerLoadGlobalManagers("mainData");
    EXPECT_EQ(result, "PlayerLoadGlobalManagers:  Too many instances of TagManager\n");
    // Neither instance is picked. Level managers differ: with two render settings, the next test
    // finds one of them bound.
    EXPECT_EQ(ManagerTable::GetManager(kTagManagerSlot), nullptr);
    EXPECT_EQ(files.manager.raises, 0);
}

TEST_F(ManagerTableTest, LevelBindingAwakesManagersFirstAndFillsMissingOnes)
{
    StoreGlobals();
    ASSERT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    ObjectLog log;
    AwakeQueue queue;
    Object* render1 = Object::CreateByClassID(104, 0, kMemBaseObject, 0);
    Object* render2 = Object::CreateByClassID(104, 0, kMemBaseObject, 0);
    queue.Add(*render1);
    queue.Add(*render2);
    // Not a manager, so it waits in bucket 3 and must still be there after the binding.
    auto* component = CreateObjectFromCode<RecorderComponent>();
    queue.Add(*component);
    BindLevelManagers(queue);
    EXPECT_EQ(queue.BucketSize(0), 0u) << "the manager bucket is awoken and emptied";
    EXPECT_EQ(queue.BucketSize(3), 1u);
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: RenderSettings"), 1);
    Object* bound = ManagerTable::GetManager(kRenderSettingsSlot);
    // Of two candidates the one at the lower address is bound, whichever was queued first.
    EXPECT_EQ(bound, std::min(render1, render2));
    ASSERT_NE(ManagerTable::GetManager(kSceneSettingsSlot), nullptr);
    EXPECT_STREQ(ManagerTable::GetManager(kSceneSettingsSlot)->GetName(), "SceneSettings");
    EXPECT_NE(ManagerTable::GetManager(kTagManagerSlot), nullptr) << "global slots find their managers again";
    // Level managers absent from the queue are created without the console message that the global
    // load prints.
    EXPECT_EQ(log.Console().find("Loading manager failed"), std::string::npos);

    std::vector<int> levelIDs;
    CollectLevelManagerIDs(levelIDs);
    EXPECT_EQ(levelIDs.size(), 5u);
    DestroyLevelManagers();
    for (int slot = kSceneSettingsSlot; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(ManagerTable::GetManager(slot), nullptr);
    // The time manager belongs to the global slots, which the destruction of level managers leaves
    // alone.
    EXPECT_NE(ManagerTable::GetManager(kTimeManagerSlot), nullptr);
    // The duplicate that lost holds no slot, so DestroyLevelManagers didn't reach it.
    DestroyObjectNow(render1 == bound ? render2 : render1);
}
