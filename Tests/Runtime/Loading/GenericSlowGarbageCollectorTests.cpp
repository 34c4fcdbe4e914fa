/*
 * Runs the collector for unused assets against small sets of objects and checks which instance IDs
 * are still loaded afterwards. Each collection test creates or loads its objects, makes some of
 * them reachable through a hide flag, a game object or a manager slot, and then calls
 * UnloadUnusedAssetsCollect. Objects that stay unreferenced must be gone, unless they are of a
 * kind that is never a candidate. Manager slots are shared between tests, so a test that fills one
 * empties it again.
 */
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/GenericSlowGarbageCollector.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kMaterialClassID = 21;
constexpr int kTexture2DClassID = 28;
constexpr int kStayLoaded = 4;

class UnusedAssetCollectionTest : public ObjectTest
{
protected:
    // Returns the ID rather than the pointer, because the collection may destroy the object and
    // leave a pointer dangling. Passing 0 as the instance ID lets the object receive a run-time ID
    // of its own.
    static int MakeRuntimeAsset(int classID, int hideFlags = 0)
    {
        Object* asset = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        asset->SetHideFlags(hideFlags);
        return asset->GetInstanceID();
    }
    // A lookup by ID stays valid after the object is destroyed; it then finds nothing.
    static bool IsLoaded(int instanceID) { return Object::FindLoaded(instanceID) != nullptr; }

    ScopedPersistentManager persistent;
};

TEST_F(UnusedAssetCollectionTest, UnreferencedRuntimeAssetsGoAndTheSummaryCountsThem)
{
    const int material = MakeRuntimeAsset(kMaterialClassID);
    const int texture = MakeRuntimeAsset(kTexture2DClassID);
    // Counted after both assets exist, so the summary must report exactly two fewer.
    const size_t loadedBefore = Object::LoadedObjectCount();
    LogCapture log;

    UnloadUnusedAssetsCollect(true);

    EXPECT_FALSE(IsLoaded(material));
    EXPECT_FALSE(IsLoaded(texture));
    const std::string expected = FormatString(
        "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: %d.\n", static_cast<int>(loadedBefore - 2));
    EXPECT_TRUE(log.Contains(expected)) << log.Text();
    EXPECT_TRUE(log.Contains("Total: ")) << log.Text();
    EXPECT_TRUE(log.Contains(" ms (FindLiveObjects: ")) << log.Text();
    EXPECT_FALSE(log.Contains("Filename:")) << "printed, not logged";
}

TEST_F(UnusedAssetCollectionTest, RootsAndWhatTheyReachSurvive)
{
    const int flagged = MakeRuntimeAsset(kTexture2DClassID, kStayLoaded);
    Vorta::GameObject* lonely = MakeGameObject("Lonely");
    const int lonelyID = lonely->GetInstanceID();
    const int component = AddTestComponent<RecorderComponent>(*lonely)->GetInstanceID();
    const int managed = MakeRuntimeAsset(kMaterialClassID);
    // The slot is the only thing that keeps this material: it has no hide flag and no object here
    // refers to it.
    ManagerTable::SetManager(kSceneSettingsSlot, Object::FindLoaded(managed));
    LogCapture log;

    UnloadUnusedAssetsCollect(false);

    EXPECT_TRUE(IsLoaded(flagged)) << "hide flag 4 keeps an asset nothing references";
    EXPECT_EQ(Object::FindLoaded(flagged)->GetHideFlags(), kStayLoaded);
    EXPECT_TRUE(IsLoaded(lonelyID)) << "run-time game objects are never collected";
    EXPECT_TRUE(IsLoaded(component)) << "components are roots";
    EXPECT_TRUE(IsLoaded(managed)) << "what a manager slot holds is a root";
    ManagerTable::SetManager(kSceneSettingsSlot, nullptr);
}

TEST_F(UnusedAssetCollectionTest, FileObjectsAreCandidatesUnlessTheyAreBundles)
{
    const int fileMaterial = persistent.manager.Store("sharedassets0.assets", 2, kMaterialClassID);
    const int bundle = persistent.manager.Store("bundle", 1, 142);
    // Both objects have to be in memory first, or their absence after the collection would prove
    // nothing.
    ASSERT_NE(LoadObjectByInstanceID(fileMaterial), nullptr);
    ASSERT_NE(LoadObjectByInstanceID(bundle), nullptr);
    ASSERT_TRUE(Object::FindLoaded(fileMaterial)->IsPersistent());
    LogCapture log;

    UnloadUnusedAssetsCollect(true);

    EXPECT_FALSE(IsLoaded(fileMaterial));
    EXPECT_TRUE(IsLoaded(bundle));
}

TEST_F(UnusedAssetCollectionTest, LargeInstanceIDsAreFoundThroughTheHashTable)
{
    // Positive IDs of 64000 and more switch the collector from its flat table to its hash table,
    // where a candidate must still be found to be marked.
    Object* kept = Object::CreateByClassID(kMaterialClassID, 64002, kMemBaseObject, kCreateObjectDefault);
    Object* dropped = Object::CreateByClassID(kMaterialClassID, 70000, kMemBaseObject, kCreateObjectDefault);
    Object* small = Object::CreateByClassID(kMaterialClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    const int smallID = small->GetInstanceID();
    // The two slots make one large positive ID and one negative ID reachable, while 70000 stays
    // unreferenced. A failed lookup would leave a reachable candidate unmarked and unload it.
    ManagerTable::SetManager(kSceneSettingsSlot, kept);
    ManagerTable::SetManager(kRenderSettingsSlot, small);
    LogCapture log;

    UnloadUnusedAssetsCollect(false);

    EXPECT_TRUE(IsLoaded(64002));
    EXPECT_FALSE(IsLoaded(70000));
    EXPECT_TRUE(IsLoaded(smallID)) << "negative run-time IDs are looked up in the hash table too";
    ManagerTable::SetManager(kSceneSettingsSlot, nullptr);
    ManagerTable::SetManager(kRenderSettingsSlot, nullptr);
}

TEST(GenericSlowGarbageCollectorTest, LeafClassesAreTheListedIDsExactly)
{
    // Texture class 28 is on this list and material class 21 is not, so the first collection test
    // above unloads one asset of each kind.
    for (int classID : {27, 28, 43, 78, 84, 89, 94, 115, 117, 142, 147, 149, 150, 158})
        EXPECT_TRUE(GenericSlowGarbageCollector::IsLeafClass(classID)) << classID;
    for (int classID : {0, 1, 4, 21, 23, 114, 130, 213})
        EXPECT_FALSE(GenericSlowGarbageCollector::IsLeafClass(classID)) << classID;
}
} // namespace
