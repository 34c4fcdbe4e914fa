#include "Runtime/Loading/BuildSettings.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/VersionString.h"
#include "Tests/Runtime/Core/RecordedLog.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class BuildSettingsTest : public ::testing::Test
{
protected:
    BuildSettings& Make(std::vector<std::string> levels)
    {
        m_Settings = CreateObjectFromCode<BuildSettings>();
        m_Settings->levels = std::move(levels);
        m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
        return *m_Settings;
    }
    void TearDown() override
    {
        DestroyObjectNow(m_Settings);
    }

    BuildSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(BuildSettingsTest, RegisteredUnderItsClassIDWithItsOwnCode)
{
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
    BuildSettings& settings =
        Make({"Assets/Scenes/Menu.scene", "Assets/Scenes/Game.scene", "Other/game.unity", "Assets/v1.2/Intro"});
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
    settings.runtimeClassHashes = {{1, 0xA1u}, {4, 0u}, {114, 0xB2u}, {141, 0xC3u}};
    const std::pair<int, uint32_t> cases[] = {{1, 0xA1u}, {4, 0u},   {114, 0xB2u}, {141, 0xC3u},
                                              {0, 0u},    {5, 0u},   {200, 0u},    {-3, 0u}};
    for (const auto& [classID, hash] : cases)
        EXPECT_EQ(settings.GetClassHash(classID), hash) << classID;
}

TEST_F(BuildSettingsTest, VersionNumberIsPackedFromTheStoredVersionWhenWoken)
{
    m_Settings = CreateObjectFromCode<BuildSettings>();
    EXPECT_EQ(m_Settings->m_Version, "1.6.0");
    EXPECT_EQ(m_Settings->GetBuildVersionNumber(), ParseVersionString("1.6.0"));
    m_Settings->m_Version = "4.3.1f1";
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(m_Settings->GetBuildVersionNumber(), 0x04318001u);
}

TEST_F(BuildSettingsTest, ReachedThroughItsManagerSlot)
{
    RecordedLog log;
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
    EXPECT_EQ(GetBuildSettings(), nullptr);
    EXPECT_TRUE(log.Contains("the build settings are not loaded"));
    BuildSettings& settings = Make({});
    ManagerTable::SetManager(kBuildSettingsSlot, &settings);
    EXPECT_EQ(GetBuildSettingsPtr(), &settings);
    EXPECT_EQ(GetBuildSettings(), &settings);
    DestroyObjectNow(m_Settings);
    m_Settings = nullptr;
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
}
