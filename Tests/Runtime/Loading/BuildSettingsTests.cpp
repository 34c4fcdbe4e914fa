/*
 * Checks how a BuildSettings object answers questions about levels, class hashes and its version,
 * and how its stored bytes are laid out. Some tests fill the public fields in code and wake the
 * object with AwakeAfterLoad, which repacks the version number from the stored string. Others read
 * bytes laid out by hand and compare lookups or the rewritten bytes. The fixture owns one object
 * through m_Settings and destroys it after the test, so a test that destroys it earlier has to
 * clear that pointer.
 */
#include "Runtime/Loading/BuildSettings.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/VersionString.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class BuildSettingsTest : public ::testing::Test
{
protected:
    // Overwrites m_Settings without destroying what it held, so a test calls this at most once.
    // The fields are filled before waking because AwakeAfterLoad works from them.
    BuildSettings& Make(std::vector<std::string> levels)
    {
        m_Settings = CreateObjectFromCode<BuildSettings>();
        m_Settings->levels = std::move(levels);
        m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
        return *m_Settings;
    }
    void TearDown() override
    {
        // The pointer is still null here when a test made no object through the fixture or cleared
        // the pointer itself.
        DestroyObjectNow(m_Settings);
    }

    BuildSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(BuildSettingsTest, RegisteredUnderItsClassIDWithItsOwnCode)
{
    // Goes through the class registry by ID instead of CreateObjectFromCode, so a missing or wrong
    // registration shows up here. The object is not held by the fixture, and the test destroys it
    // itself.
    Object* made = Object::CreateByClassID(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<BuildSettings*>(made), nullptr);
    EXPECT_STREQ(made->GetName(), "BuildSettings");
    EXPECT_TRUE(made->IsDerivedFromClass(GlobalGameManager::kClassID));
    DestroyObjectNow(made);
}

TEST_F(BuildSettingsTest, BuildWithoutLevelsStillAnswersLevelZero)
{
    BuildSettings& settings = Make({});
    // An empty level list behaves like one level with an empty path: index 0 still has a file, the
    // count is 1, and index 1 is already out of range.
    EXPECT_EQ(settings.GetLevelPathName(0), "mainData");
    EXPECT_EQ(settings.GetLevelName(0), "");
    EXPECT_EQ(settings.GetLevelCount(), 1);
    EXPECT_EQ(settings.GetLevelPathName(1), "");
    // Waking again changes nothing.
    settings.AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(settings.GetLevelCount(), 1);
    EXPECT_EQ(settings.GetLevelPathName(0), "mainData");
}

TEST_F(BuildSettingsTest, LevelsMapToMainDataThenLevelFilesCountingFromZero)
{
    BuildSettings& settings = Make({"Assets/Scenes/Menu.scene", "Assets/Scenes/Game.scene", "Assets/Boss.scene"});
    struct Case
    {
        int index;
        const char* path;
        const char* name;
    };
    // Index 0 is "mainData" and index n above it is "level" followed by n - 1, so index 2 gives
    // "level1". Both the first index past the end, 3, and a negative one give empty strings rather
    // than an error.
    const Case cases[] = {
        {0, "mainData", "Menu"}, {1, "level0", "Game"}, {2, "level1", "Boss"}, {3, "", ""}, {-1, "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(settings.GetLevelPathName(c.index), c.path) << c.index;
        EXPECT_EQ(settings.GetLevelName(c.index), c.name) << c.index;
    }
}

TEST_F(BuildSettingsTest, LevelIndexByNameIgnoresCaseAndTheFirstMatchWins)
{
    // Levels 1 and 2 both reduce to "game" once directory, extension and case are dropped, so the
    // lookup must return the lower index. A query that still carries a directory or an extension
    // matches nothing.
    BuildSettings& settings =
        Make({"Assets/Scenes/Menu.scene", "Assets/Scenes/Game.scene", "Other/game.level", "Assets/v1.2/Intro"});
    EXPECT_EQ(settings.GetLevelIndexByName("game"), 1);
    EXPECT_EQ(settings.GetLevelIndexByName("MENU"), 0);
    EXPECT_EQ(settings.GetLevelIndexByName("Game.scene"), -1);
    EXPECT_EQ(settings.GetLevelIndexByName("Scenes/Game"), -1);
    EXPECT_EQ(settings.GetLevelIndexByName(""), -1);
    // The only "." lies in a directory name: the whole last component is the name.
    EXPECT_EQ(settings.GetLevelName(3), "Intro");
    EXPECT_EQ(settings.GetLevelIndexByName("intro"), 3);
}

TEST_F(BuildSettingsTest, ClassHashIsFoundByClassIDAndZeroWhenNotListed)
{
    BuildSettings& settings = Make({});
    // Class 4 is listed with hash 0, so its answer looks the same as that of a class not listed.
    // The other probes fall below, between and above the listed IDs.
    settings.runtimeClassHashes = {{1, 0xA1u}, {4, 0u}, {114, 0xB2u}, {141, 0xC3u}};
    const std::pair<int, uint32_t> cases[] = {{1, 0xA1u}, {4, 0u},   {114, 0xB2u}, {141, 0xC3u},
                                              {0, 0u},    {5, 0u},   {200, 0u},    {-3, 0u}};
    for (const auto& [classID, hash] : cases)
        EXPECT_EQ(settings.GetClassHash(classID), hash) << classID;
}

TEST_F(BuildSettingsTest, VersionNumberIsPackedFromTheStoredVersionWhenWoken)
{
    m_Settings = CreateObjectFromCode<BuildSettings>();
    // A new object already carries a default version and the matching packed number, before it is
    // woken.
    EXPECT_EQ(m_Settings->m_Version, "1.6.0");
    EXPECT_EQ(m_Settings->GetBuildVersionNumber(), ParseVersionString("1.6.0"));
    // Changing the string has to be followed by a wake for the packed number to match it.
    m_Settings->m_Version = "4.3.1f1";
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(m_Settings->GetBuildVersionNumber(), 0x04318001u);
}

TEST_F(BuildSettingsTest, ReachedThroughItsManagerSlot)
{
    LogCapture log;
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
    EXPECT_EQ(GetBuildSettings(), nullptr);
    EXPECT_TRUE(log.Contains("the build settings are not loaded"));
    BuildSettings& settings = Make({});
    ManagerTable::SetManager(kBuildSettingsSlot, &settings);
    EXPECT_EQ(GetBuildSettingsPtr(), &settings);
    EXPECT_EQ(GetBuildSettings(), &settings);
    // The test does not clear the slot itself: destroying the object must be enough for the getter
    // to return null.
    DestroyObjectNow(m_Settings);
    // Without this, TearDown would destroy the same object a second time.
    m_Settings = nullptr;
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
}

TEST_F(BuildSettingsTest, StoredFormIsLevelsFlagsVersionTokenThenSortedHashes)
{
    m_Settings = CreateObjectFromCode<BuildSettings>();
    // Three flags are turned off so that their places show as zeros between flags that are one; a
    // swapped pair would change the bytes.
    m_Settings->levels = {"A.scene", "Levels/B"};
    m_Settings->hasRenderTexture = false;
    m_Settings->hasSoftShadows = false;
    m_Settings->isDebugBuild = false;
    m_Settings->m_Version = "4.3.1f1";
    m_Settings->m_AuthToken = "tok";
    m_Settings->runtimeClassHashes = {{1, 0x11u}, {114, 0x72u}};

    LayoutBytes expected;
    expected.U32(2).String("A.scene").String("Levels/B");
    // hasRenderTexture, six reserved, hasShadows, hasSoftShadows, hasLocalLightShadows, reserved,
    // enableDynamicBatching, isDebugBuild, usesOnMouseEvents, then padding.
    for (uint8_t value : {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1})
        expected.U8(value);
    // After the flags come the version and the token, then the hash map as a count of 2 followed
    // by each class ID and its hash.
    expected.Pad().String("4.3.1f1").String("tok").U32(2).U32(1).U32(0x11).U32(114).U32(0x72);
    std::vector<uint8_t> bytes = WriteObject(*m_Settings);
    EXPECT_EQ(bytes, expected.Get());

    // This second object is outside the fixture's care. The checks on it are EXPECTs, which let
    // the test run on to the DestroyObjectNow at its end.
    BuildSettings* read = CreateObjectFromCode<BuildSettings>();
    EXPECT_TRUE(ReadObject(*read, bytes));
    read->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(read->levels, m_Settings->levels);
    EXPECT_FALSE(read->hasRenderTexture);
    EXPECT_TRUE(read->hasShadows);
    EXPECT_FALSE(read->hasSoftShadows);
    EXPECT_FALSE(read->isDebugBuild);
    EXPECT_TRUE(read->usesOnMouseEvents);
    EXPECT_EQ(read->m_AuthToken, "tok");
    EXPECT_EQ(read->GetBuildVersionNumber(), 0x04318001u);
    EXPECT_EQ(read->GetClassHash(114), 0x72u);
    EXPECT_EQ(read->GetLevelPathName(1), "level0");
    DestroyObjectNow(read);
}

TEST_F(BuildSettingsTest, ReservedBytesAreKeptInPlace)
{
    // The reserved places hold 2 to 8, each value different, so a reserved byte that is moved,
    // dropped or reset to zero makes the rewritten bytes differ.
    LayoutBytes stored;
    stored.U32(0);
    for (uint8_t value : {1, 2, 3, 4, 5, 6, 7, 1, 1, 1, 8, 1, 1, 1})
        stored.U8(value);
    stored.Pad().String("1.6.0").String("").U32(0);
    m_Settings = CreateObjectFromCode<BuildSettings>();
    ASSERT_TRUE(ReadObject(*m_Settings, stored.Get()));
    EXPECT_EQ(WriteObject(*m_Settings), stored.Get());
}

TEST_F(BuildSettingsTest, HashesStoredOutOfOrderAreFoundAndTheFirstOfAClassWins)
{
    LayoutBytes stored;
    stored.U32(0);
    for (int i = 0; i < 14; ++i)
        stored.U8(1);
    stored.Pad().String("1.6.0").String("");
    // Four pairs, with class 4 stored twice: 0x44 comes first and stays, 0x99 is dropped, which
    // leaves three entries. No wake follows, so the lookups must work straight after reading.
    stored.U32(4).U32(114).U32(0x72).U32(4).U32(0x44).U32(1).U32(0x11).U32(4).U32(0x99);
    m_Settings = CreateObjectFromCode<BuildSettings>();
    ASSERT_TRUE(ReadObject(*m_Settings, stored.Get()));
    EXPECT_EQ(m_Settings->GetClassHash(1), 0x11u);
    EXPECT_EQ(m_Settings->GetClassHash(4), 0x44u);
    EXPECT_EQ(m_Settings->GetClassHash(114), 0x72u);
    EXPECT_EQ(m_Settings->runtimeClassHashes.size(), 3u);
}

TEST_F(BuildSettingsTest, TypeTreeNamesTheClassHashesAMapOfIntPairs)
{
    m_Settings = CreateObjectFromCode<BuildSettings>();
    TypeTree root;
    GenerateTypeTreeOf(*m_Settings, root, 0);
    // This is the version of the class layout held by the tree node, unrelated to the "m_Version"
    // string field looked up further down.
    EXPECT_EQ(root.m_Version, 2);
    const TypeTree* hashes = root.FindByPath("runtimeClassHashes");
    ASSERT_NE(hashes, nullptr);
    EXPECT_EQ(hashes->m_Type, "map");
    // A map is described as an array whose "data" element is a pair, hence the path down to
    // "first" and "second". The key is signed like a class ID, and the hash is unsigned.
    const TypeTree* first = root.FindByPath("runtimeClassHashes.Array.data.first");
    const TypeTree* second = root.FindByPath("runtimeClassHashes.Array.data.second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_Type, "int");
    EXPECT_EQ(second->m_Type, "unsigned int");
    ASSERT_NE(root.FindByPath("m_Version"), nullptr);
    EXPECT_EQ(root.FindByPath("m_Version")->m_Type, "string");
    EXPECT_EQ(root.FindByPath("usesOnMouseEvents")->m_ByteSize, 1);
}
