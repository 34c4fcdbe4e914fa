/*
 * Tests how the tag manager turns stored data into lookup tables for tags, layers and sorting
 * layers, and how it writes tags back. Each test fills a StoredData, applies it to the fixture's
 * manager and then queries through the free functions. A log placed before or after the apply call
 * decides whether messages from loading are part of what is checked. Applying data starts again
 * from the built-in names, so nothing carries over from an earlier apply.
 */
#include "Runtime/Core/TagManager.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

class TagManagerTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The manager is created by class ID like any other object, then put in its slot by hand.
        m_Manager = static_cast<TagManager*>(Object::CreateByClassID(TagManager::kClassID, 0, kMemBaseObject, 0));
        ManagerTable::SetManager(kTagManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        // The manager must go before the base fixture is torn down. Its destruction also empties
        // the slot, so no stale pointer is left for the next test.
        DestroyObjectNow(m_Manager);
        EXPECT_EQ(ManagerTable::GetManager(kTagManagerSlot), nullptr) << "destroying a manager clears its slot";
        ObjectTest::TearDown();
    }
    // Sets only the tags; layers and sorting layers keep their default values.
    TagManager::StoredData Stored(std::vector<std::string> tags)
    {
        TagManager::StoredData data;
        data.tags = std::move(tags);
        return data;
    }
    TagManager* m_Manager = nullptr;
};

TEST_F(TagManagerTest, BuiltinTagsAndLayersAreRegistered)
{
    // Created before the apply, so the final check also proves that registering the built-ins logs
    // nothing.
    ObjectLog log;
    m_Manager->ApplyStoredData(Stored({}));
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(StringToTag("MainCamera"), 5);
    EXPECT_EQ(StringToTag("Untagged"), 0);
    // An unknown name gives -1, while an unused index gives an empty name, so 0 stays free for
    // "Untagged".
    EXPECT_EQ(StringToTag("Nope"), -1);
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(TagToString(7), "GameController");
    EXPECT_EQ(StringToLayer("Water"), 4);
    EXPECT_EQ(StringToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerToString(3), "");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TagManagerTest, LayerIndicesOutsideTheTableAreReported)
{
    m_Manager->ApplyStoredData(Stored({}));
    ObjectLog log;
    EXPECT_EQ(LayerToString(40), "");
    EXPECT_EQ(LayerToString(-1), "");
    EXPECT_EQ(log.Count("Layer index out of bounds"), 2);
}

TEST_F(TagManagerTest, UserTagsAreNumberedFrom20000AndWrittenBackWithATrailingEmptyName)
{
    m_Manager->ApplyStoredData(Stored({"Enemy", "Pickup"}));
    EXPECT_EQ(StringToTag("Enemy"), 20000);
    EXPECT_EQ(StringToTag("Pickup"), 20001);
    EXPECT_EQ(m_Manager->CollectStoredData().tags, (std::vector<std::string>{"Enemy", "Pickup", ""}));
    // Data that already ends in an empty name comes back with one, not two, so repeated saving
    // does not lengthen the list.
    m_Manager->ApplyStoredData(Stored({"Enemy", ""}));
    EXPECT_EQ(m_Manager->CollectStoredData().tags, (std::vector<std::string>{"Enemy", ""}));
    EXPECT_EQ(StringToTag("Pickup"), -1) << "every read starts again from the built-ins";
}

TEST_F(TagManagerTest, AUserLayerRepeatingABuiltinNameKeepsTheBuiltinIndex)
{
    TagManager::StoredData data;
    data.layers[9] = "Water";
    data.layers[10] = "Terrain";
    data.layers[3] = "ignored";
    ObjectLog log;
    m_Manager->ApplyStoredData(data);
    const ObjectLog::Entry* entry = log.Find("Default GameObject BitMask: Water already registered");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mode, kLogModeLog);
    EXPECT_EQ(entry->instanceID, m_Manager->GetInstanceID());
    // The two directions differ: the name still leads to built-in layer 4, while index 9 keeps the
    // repeated name.
    EXPECT_EQ(StringToLayer("Water"), 4);
    EXPECT_EQ(LayerToString(9), "Water");
    EXPECT_EQ(StringToLayer("Terrain"), 10);
    EXPECT_EQ(LayerToString(3), "") << "stored names of built-in indices are ignored";
}

TEST_F(TagManagerTest, DuplicateTagRegistrationsKeepTheFirstAndLog)
{
    m_Manager->ApplyStoredData(Stored({}));
    ObjectLog log;
    // Tag 6 already has a name, and on the next line the name "Player" already has a tag. Either
    // clash is refused with its own message and changes neither table.
    RegisterDefaultTag(6, "Hero");
    RegisterDefaultTag(21000, "Player");
    EXPECT_EQ(log.Count("Default GameObject Tag for name: Hero already registered"), 1);
    EXPECT_EQ(log.Count("Default GameObject Tag: Player already registered"), 1);
    EXPECT_EQ(TagToString(6), "Player");
    EXPECT_EQ(StringToTag("Player"), 6);
}

TEST_F(TagManagerTest, SortingLayersAreIndexedRelativeToTheDefault)
{
    TagManager::StoredData data;
    // An index is the position minus that of "Default", here 1: "Back" becomes -1, "Default" 0 and
    // "Front" 1. The second value of each entry is the user ID.
    data.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}};
    m_Manager->ApplyStoredData(data);
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(GetSortingLayerName(-1), "Back");
    EXPECT_EQ(GetSortingLayerName(1), "Front");
    EXPECT_EQ(GetSortingLayerName(2), "");
    EXPECT_EQ(GetSortingLayerName(-2), "");
    EXPECT_EQ(GetSortingLayerUserIDFromIndex(1), 7u);
    EXPECT_EQ(GetSortingLayerUserIDFromIndex(5), 0u);
    EXPECT_EQ(GetSortingLayerIndexFromUserID(5), -1);
    // An unknown ID or name falls back to 0, the default layer, so a caller cannot tell it from a
    // real match.
    EXPECT_EQ(GetSortingLayerIndexFromUserID(99), 0);
    EXPECT_EQ(GetSortingLayerIndexFromName("Front"), 1);
    EXPECT_EQ(GetSortingLayerIndexFromName("Fron"), 0);
    EXPECT_EQ(GetSortingLayerIndexFromName(""), 0);
}

TEST_F(TagManagerTest, SortingLayersWithoutADefaultGainOneAtTheFront)
{
    TagManager::StoredData data;
    data.sortingLayers = {{"Back", 5, 11}};
    m_Manager->ApplyStoredData(data);
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 2u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 0);
    // The inserted default takes position 0 and pushes "Back" to position 1, which is also its
    // index.
    EXPECT_EQ(GetSortingLayerName(1), "Back");
}
