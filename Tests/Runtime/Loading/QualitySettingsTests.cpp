/*
 * Checks how the quality settings choose, clamp, apply and store their current level. The
 * preference store and the rendering services are replaced by lambdas that write to one static
 * record, which the tests then inspect. The fixture clears the record and installs the lambdas
 * before it creates the settings object, and removes them after destroying it. Most tests start
 * from the six default levels, while some keep the object's list empty on purpose. Where calls are
 * counted, the record is often cleared after the preparation so that only the calls under test
 * remain.
 */
#include "Runtime/Loading/QualitySettings.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{
// The host's preferences and the rendering services, as the settings see them.
struct Recorded
{
    // The stored values themselves, which ForgetCalls keeps while it clears the rest.
    std::map<std::string, int> preferences;
    // Counts every write, including one that stores the value already there.
    int preferenceWrites = 0;
    std::vector<int> anisotropicModes;
    // The limit and the reload flag of each call, in call order.
    std::vector<std::pair<int, bool>> textureLimits;
    std::vector<std::pair<float, int>> lodParameters;
    int resolutionRequests = 0;
    // Meaningful only once resolutionRequests is above 0.
    ScreenResolution lastRequest;
};
// Static, so the lambdas reach it without capturing anything. SetUp has to reset it, or one test's
// calls would count in the next.
Recorded s_Recorded;

QualitySettingsServices RecordingServices()
{
    QualitySettingsServices services;
    services.setAnisotropicFilteringMode = [](int mode) { s_Recorded.anisotropicModes.push_back(mode); };
    services.setMasterTextureLimit = [](int limit, bool reload) { s_Recorded.textureLimits.emplace_back(limit, reload); };
    services.setLODBiasAndMaximumLevel = [](float bias, int level) {
        s_Recorded.lodParameters.emplace_back(bias, level);
        return true;
    };
    // A fixed resolution, so that a test can tell whether a surface rebuild asks for exactly the
    // size, mode and rate in use.
    services.getCurrentResolution = [](ScreenResolution& resolution) {
        resolution = {1136, 640, true, 60};
        return true;
    };
    services.requestResolution = [](int width, int height, bool fullScreen, int refreshRate) {
        ++s_Recorded.resolutionRequests;
        s_Recorded.lastRequest = {width, height, fullScreen, refreshRate};
    };
    return services;
}

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record is reset and the store and services are installed before the object is
        // created, so whatever it reads or writes lands in a fresh record.
        s_Recorded = Recorded();
        PreferenceStringStore store;
        // Returns false for a missing key and leaves the value alone, so an absent preference
        // differs from a stored 0. Looking it up with find also avoids creating the entry.
        store.getInt = [](std::string_view key, int& value) {
            auto found = s_Recorded.preferences.find(std::string(key));
            if (found == s_Recorded.preferences.end())
                return false;
            value = found->second;
            return true;
        };
        store.setInt = [](std::string_view key, int value) {
            s_Recorded.preferences[std::string(key)] = value;
            ++s_Recorded.preferenceWrites;
            return true;
        };
        SetPreferenceStringStore(store);
        SetQualitySettingsServices(RecordingServices());
        // The new object has no levels yet; they come from Reset, from CheckConsistency or from a
        // test.
        m_Settings = CreateObjectFromCode<QualitySettings>();
    }
    void TearDown() override
    {
        // Destroyed while the lambdas are still installed, and only then are empty services and an
        // empty store put back.
        DestroyObjectNow(m_Settings);
        SetQualitySettingsServices(QualitySettingsServices());
        SetPreferenceStringStore(PreferenceStringStore());
    }

    // Fills in the six default levels with level 3 current. Reset neither applies the level nor
    // writes the preference, so the counters are still 0 afterwards.
    QualitySettings& Defaults()
    {
        m_Settings->Reset();
        return *m_Settings;
    }
    // Clears the counters and call lists but puts the preferences back, so a later step still
    // finds the stored level.
    void ForgetCalls()
    {
        std::map<std::string, int> preferences = s_Recorded.preferences;
        s_Recorded = Recorded();
        s_Recorded.preferences = preferences;
    }

    QualitySettings* m_Settings = nullptr;
};

// Has to match the key the settings use: looking up another one with the map's index operator
// would quietly create a 0.
const char* const kKey = "VortaGraphicsQuality";
} // namespace

TEST_F(QualitySettingsTest, ResetMakesTheSixDefaultLevelsAndSelectsGood)
{
    QualitySettings& settings = Defaults();
    const std::vector<std::string> names = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    EXPECT_EQ(settings.GetLevelNames(), names);
    EXPECT_EQ(settings.GetCurrentLevel(), 3);
    EXPECT_EQ(settings.GetCurrentShadowDistance(), 40.0f);
    // The defaults already lie inside the ranges the consistency check keeps.
    std::vector<QualitySetting> before = settings.m_QualitySettings;
    settings.CheckConsistency();
    for (size_t i = 0; i < before.size(); ++i)
    {
        const QualitySetting& a = before[i];
        const QualitySetting& b = settings.m_QualitySettings[i];
        EXPECT_EQ(a.shadowCascades, b.shadowCascades) << i;
        EXPECT_EQ(a.blendWeights, b.blendWeights) << i;
        EXPECT_EQ(a.antiAliasing, b.antiAliasing) << i;
        EXPECT_EQ(a.lodBias, b.lodBias) << i;
    }
    const QualitySetting& fantastic = settings.m_QualitySettings[5];
    EXPECT_EQ(fantastic.shadowCascades, 4);
    EXPECT_EQ(fantastic.particleRaycastBudget, 4096);
    EXPECT_TRUE(settings.m_QualitySettings[3].softVegetation);
    EXPECT_FALSE(settings.m_QualitySettings[3].softParticles);
    EXPECT_EQ(settings.m_QualitySettings[0].textureQuality, 1);
}

TEST_F(QualitySettingsTest, LevelsOutsideTheListClampAndAreStoredInThePreference)
{
    QualitySettings& settings = Defaults();
    // With six levels the last index is 5, so 7 becomes 5, and the clamped number is what gets
    // stored.
    settings.SetCurrentLevel(7, true);
    EXPECT_EQ(settings.GetCurrentLevel(), 5);
    EXPECT_EQ(s_Recorded.preferences[kKey], 5);

    settings.SetCurrentLevel(0, false);
    ForgetCalls();
    // Level 0 cannot go lower, yet the preference is still written once, with 0.
    settings.DecreaseLevel(false);
    EXPECT_EQ(settings.GetCurrentLevel(), 0);
    EXPECT_EQ(s_Recorded.preferenceWrites, 1);
    EXPECT_EQ(s_Recorded.preferences[kKey], 0);

    settings.IncreaseLevel(false);
    EXPECT_EQ(settings.GetCurrentLevel(), 1);
    EXPECT_EQ(s_Recorded.preferences[kKey], 1);
}

TEST_F(QualitySettingsTest, WakingRestoresTheLevelFromThePreferenceClamped)
{
    // If stored is false, preference is ignored and the loaded index counts. A stored preference
    // wins over the index: 1 beats a loaded 4. Whichever is used is clamped to 0 to 5, so -3 gives
    // 0, 9 gives 5 and a loaded 8 gives 5.
    struct Case
    {
        bool stored;
        int preference;
        int loadedIndex;
        int expected;
    };
    const Case cases[] = {{true, -3, 2, 0}, {true, 9, 2, 5}, {true, 1, 4, 1}, {false, 0, 4, 4}, {false, 0, 8, 5}};
    for (const Case& c : cases)
    {
        // The record lasts for the whole test, so the preference of the case before has to go.
        s_Recorded.preferences.clear();
        if (c.stored)
            s_Recorded.preferences[kKey] = c.preference;
        QualitySettings& settings = Defaults();
        // Written directly to the field, as a read would leave it, so no setter clamps it first.
        settings.m_CurrentQuality = c.loadedIndex;
        settings.AwakeAfterLoad(kAwakeReadFromFile);
        EXPECT_EQ(settings.GetCurrentLevel(), c.expected) << c.preference << " " << c.loadedIndex;
    }
    // Waking applies without expensive changes and never writes the preference.
    EXPECT_EQ(s_Recorded.preferenceWrites, 0);
    EXPECT_EQ(s_Recorded.resolutionRequests, 0);
}

TEST_F(QualitySettingsTest, ApplyPushesTheCurrentLevelToItsConsumers)
{
    QualitySettings& settings = Defaults();
    // The larger of this value and the level's own maximumLODLevel reaches the service: level 4
    // has 1 and sends 2, level 5 has 3 and sends 3.
    settings.m_StrippedMaximumLODLevel = 2;
    settings.m_QualitySettings[4].maximumLODLevel = 1;
    settings.m_QualitySettings[5].maximumLODLevel = 3;
    settings.SetCurrentLevel(4, false);
    ASSERT_EQ(s_Recorded.anisotropicModes.size(), 1u);
    EXPECT_EQ(s_Recorded.anisotropicModes[0], 2);
    ASSERT_EQ(s_Recorded.textureLimits.size(), 1u);
    // The reload flag is true even though the level was set without expensive changes.
    EXPECT_EQ(s_Recorded.textureLimits[0], std::make_pair(0, true));
    ASSERT_EQ(s_Recorded.lodParameters.size(), 1u);
    EXPECT_EQ(s_Recorded.lodParameters[0], std::make_pair(1.5f, 2));
    settings.SetCurrentLevel(5, false);
    EXPECT_EQ(s_Recorded.lodParameters.back(), std::make_pair(2.0f, 3));

    // Absent services are skipped.
    SetQualitySettingsServices(QualitySettingsServices());
    settings.SetCurrentLevel(0, true);
    // Still 2, from levels 4 and 5: the third change reached no service, but the level itself did
    // change.
    EXPECT_EQ(s_Recorded.anisotropicModes.size(), 2u);
    EXPECT_EQ(settings.GetCurrentLevel(), 0);
}

TEST_F(QualitySettingsTest, SurfaceIsRebuiltOnlyForExpensiveChangesOfAntiAliasingOrVSync)
{
    QualitySettings& settings = Defaults();
    // Levels 0, 1 and 2 share antiAliasing 0 and vSyncCount 0; 3 has vSync 1; 4 has both changed.
    settings.SetCurrentLevel(0, false);
    ForgetCalls();
    // Expensive changes are allowed here, but levels 0 and 2 agree in both fields, so there is
    // nothing to rebuild.
    settings.SetCurrentLevel(2, true);
    EXPECT_EQ(s_Recorded.resolutionRequests, 0);
    // The vertical sync count goes from 0 to 1, but expensive changes are not allowed. The step
    // back to 2 makes the same difference with them allowed, and that gives the first request.
    settings.SetCurrentLevel(3, false);
    EXPECT_EQ(s_Recorded.resolutionRequests, 0);
    settings.SetCurrentLevel(2, true);
    EXPECT_EQ(s_Recorded.resolutionRequests, 1);
    EXPECT_EQ(s_Recorded.lastRequest.width, 1136);
    EXPECT_EQ(s_Recorded.lastRequest.height, 640);
    EXPECT_TRUE(s_Recorded.lastRequest.fullScreen);
    EXPECT_EQ(s_Recorded.lastRequest.refreshRate, 60);
    // Level 4 now differs from level 2 in antiAliasing alone, which shows that this field is
    // enough to cause a rebuild.
    settings.m_QualitySettings[4].vSyncCount = 0;
    settings.SetCurrentLevel(4, true);
    EXPECT_EQ(s_Recorded.resolutionRequests, 2);
}

TEST_F(QualitySettingsTest, AntiAliasingSetterStoresTheCheckedValueAndRebuildsTheSurface)
{
    QualitySettings& settings = Defaults();
    settings.SetCurrentLevel(4, false);
    ForgetCalls();
    // 3 is stored as 2, the next lower allowed value, with one request. Setting 2 afterwards
    // matches the stored value and requests nothing.
    settings.SetAntiAliasing(3);
    EXPECT_EQ(settings.GetCurrent().antiAliasing, 2);
    EXPECT_EQ(s_Recorded.resolutionRequests, 1);
    settings.SetAntiAliasing(2);
    EXPECT_EQ(s_Recorded.resolutionRequests, 1);
    // 5 is cut to 2, and the change causes a second request: the setter rebuilds the surface
    // without being told that expensive changes are allowed.
    settings.SetVSyncCount(5);
    EXPECT_EQ(settings.GetCurrent().vSyncCount, 2);
    EXPECT_EQ(s_Recorded.resolutionRequests, 2);
    // Field changes never touch the preference.
    EXPECT_EQ(s_Recorded.preferenceWrites, 0);
}

TEST_F(QualitySettingsTest, CheapSettersApplyOnlyWhenTheValueChanges)
{
    QualitySettings& settings = Defaults();
    ForgetCalls();
    // 12 is cut to 10, and the service receives the cut value.
    settings.SetTextureQuality(12);
    EXPECT_EQ(settings.GetCurrent().textureQuality, 10);
    ASSERT_EQ(s_Recorded.textureLimits.size(), 1u);
    EXPECT_EQ(s_Recorded.textureLimits[0].first, 10);
    // The default level already has this bias, so nothing is applied; an apply would have added
    // another texture limit.
    settings.SetLODBias(1.0f);
    EXPECT_EQ(s_Recorded.textureLimits.size(), 1u);
    settings.SetLODBias(-2.0f);
    EXPECT_EQ(settings.GetCurrent().lodBias, 0.0f);
    EXPECT_EQ(s_Recorded.lodParameters.back().first, 0.0f);
    // 3 is stored as 2. Like the other setters here, it causes no surface request.
    settings.SetBlendWeights(3);
    EXPECT_EQ(settings.GetCurrent().blendWeights, 2);
    EXPECT_EQ(s_Recorded.resolutionRequests, 0);
    EXPECT_EQ(s_Recorded.preferenceWrites, 0);
}

TEST_F(QualitySettingsTest, DirectSettersClampWithoutApplying)
{
    QualitySettings& settings = Defaults();
    ForgetCalls();
    // Values go down to the nearest of 1, 2 and 4, and anything below 1 becomes 1: 3 gives 2, 9
    // gives 4.
    const std::pair<int, int> cascades[] = {{3, 2}, {0, 1}, {9, 4}, {-5, 1}, {4, 4}, {1, 1}};
    for (const auto& [value, stored] : cascades)
    {
        settings.SetShadowCascades(value);
        EXPECT_EQ(settings.GetCurrent().shadowCascades, stored) << value;
    }
    settings.SetShadowProjection(7);
    EXPECT_EQ(settings.GetCurrent().shadowProjection, 1);
    settings.SetShadowProjection(-1);
    EXPECT_EQ(settings.GetCurrent().shadowProjection, 0);
    settings.SetShadowDistance(-4.0f);
    EXPECT_EQ(settings.GetCurrentShadowDistance(), 0.0f);
    // This setter keeps a negative count as it is; the consistency check is what raises it to 0.
    settings.SetPixelLightCount(-2);
    EXPECT_EQ(settings.GetCurrent().pixelLightCount, -2);
    // The setters above changed values but called no service, so a new value takes effect when its
    // reader next looks at the field.
    EXPECT_TRUE(s_Recorded.anisotropicModes.empty());
    EXPECT_TRUE(s_Recorded.textureLimits.empty());
}

TEST_F(QualitySettingsTest, ConsistencyCheckBringsEveryFieldIntoRange)
{
    QualitySetting level;
    level.pixelLightCount = -1;
    level.shadows = 3;
    level.shadowResolution = -2;
    level.shadowProjection = 2;
    // Every ordered comparison with NaN is false, so a clamp built on comparisons can let it
    // through. The check has to turn it into 0.
    level.shadowDistance = std::numeric_limits<float>::quiet_NaN();
    level.textureQuality = 11;
    level.anisotropicTextures = 4;
    level.vSyncCount = -1;
    level.lodBias = 0.0f;
    level.maximumLODLevel = 8;
    level.particleRaycastBudget = -9;
    level.CheckConsistency();
    EXPECT_EQ(level.pixelLightCount, 0);
    EXPECT_EQ(level.shadows, 2);
    EXPECT_EQ(level.shadowResolution, 0);
    EXPECT_EQ(level.shadowProjection, 1);
    EXPECT_EQ(level.shadowDistance, 0.0f);
    EXPECT_EQ(level.textureQuality, 10);
    EXPECT_EQ(level.anisotropicTextures, 3);
    EXPECT_EQ(level.vSyncCount, 0);
    EXPECT_EQ(level.lodBias, 0.0f);
    EXPECT_EQ(level.maximumLODLevel, 7);
    // The budget has no range in the check: -9 stays -9.
    EXPECT_EQ(level.particleRaycastBudget, -9);

    // Sample counts go down to the nearest of 0, 2, 4 and 8: 1 gives 0, 7 gives 4, 16 gives 8.
    const std::pair<int, int> samples[] = {{-1, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {7, 4}, {8, 8}, {16, 8}};
    for (const auto& [value, stored] : samples)
    {
        level.antiAliasing = value;
        level.CheckConsistency();
        EXPECT_EQ(level.antiAliasing, stored) << value;
    }
}

TEST_F(QualitySettingsTest, EmptyListGetsTheDefaultsFromTheConsistencyCheckAndTheIndexIsClamped)
{
    m_Settings->m_CurrentQuality = 9;
    // The list is filled before the index is clamped, so 9 ends at 5, the last default level, and
    // not at 0.
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->GetLevelCount(), 6);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), 5);
    m_Settings->m_CurrentQuality = -4;
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->GetCurrentLevel(), 0);
}

TEST_F(QualitySettingsTest, EmptyListHasNoCurrentLevelToIndexApplyOrStore)
{
    s_Recorded.preferences[kKey] = 4;
    m_Settings->m_CurrentQuality = 2;
    // Waking does not fill an empty list, unlike the consistency check, and reports level 0
    // instead of the loaded 2.
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), 0);
    m_Settings->SetCurrentLevel(7, true);
    m_Settings->IncreaseLevel(true);
    // With no levels, the calls from here back to the wake and the setters below have to return
    // without indexing the list, calling a service or overwriting the stored 4.
    m_Settings->ApplySettings(-1, true);
    m_Settings->SetAntiAliasing(4);
    m_Settings->SetTextureQuality(2);
    m_Settings->SetShadowCascades(2);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), 0);
    EXPECT_EQ(m_Settings->GetLevelCount(), 0);
    EXPECT_EQ(s_Recorded.preferences[kKey], 4);
    EXPECT_EQ(s_Recorded.preferenceWrites, 0);
    EXPECT_TRUE(s_Recorded.anisotropicModes.empty());
    EXPECT_EQ(s_Recorded.resolutionRequests, 0);
    // Without a current level the distance comes from a default-constructed level.
    EXPECT_EQ(m_Settings->GetCurrentShadowDistance(), QualitySetting().shadowDistance);
}

TEST_F(QualitySettingsTest, ReachedThroughItsManagerSlot)
{
    EXPECT_EQ(GetQualitySettingsPtr(), nullptr);
    ManagerTable::SetManager(kQualitySettingsSlot, m_Settings);
    EXPECT_EQ(GetQualitySettingsPtr(), m_Settings);
    // Creating by class ID shows that the class is registered. The new object has an empty list,
    // so creation does not call Reset.
    Object* made = Object::CreateByClassID(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(dynamic_cast<QualitySettings*>(made), nullptr);
    EXPECT_EQ(static_cast<QualitySettings*>(made)->GetLevelCount(), 0);
    DestroyObjectNow(made);
}

TEST_F(QualitySettingsTest, StoredFormIsTheIndexTheLevelsThenTheStrippedLevel)
{
    // Mostly distinct neighbouring values, so that two fields written in the wrong order change
    // the bytes.
    QualitySetting level;
    level.name = "Mine";
    level.pixelLightCount = 3;
    level.shadows = 2;
    level.shadowResolution = 1;
    level.shadowProjection = 0;
    level.shadowCascades = 4;
    level.shadowDistance = 55.5f;
    level.blendWeights = 2;
    level.textureQuality = 1;
    level.anisotropicTextures = 2;
    level.antiAliasing = 4;
    level.vSyncCount = 2;
    level.softParticles = true;
    level.softVegetation = false;
    level.lodBias = 1.25f;
    level.maximumLODLevel = 6;
    level.particleRaycastBudget = 77;
    m_Settings->m_QualitySettings = {level};
    m_Settings->m_CurrentQuality = 0;
    m_Settings->m_StrippedMaximumLODLevel = 3;

    // The current index, the level count, the level and then the stripped level. The two flags
    // take a byte each and are padded to four bytes; vSyncCount follows them, although it is set
    // before them above.
    LayoutBytes expected;
    expected.U32(0).U32(1).String("Mine").U32(3).U32(2).U32(1).U32(0).U32(4).F32(55.5f);
    expected.U32(2).U32(1).U32(2).U32(4).U8(1).U8(0).Pad().U32(2).F32(1.25f).U32(6).U32(77).U32(3);
    std::vector<uint8_t> bytes = WriteObject(*m_Settings);
    EXPECT_EQ(bytes, expected.Get());

    QualitySettings* read = CreateObjectFromCode<QualitySettings>();
    ASSERT_TRUE(ReadObject(*read, bytes));
    // Writing the read object again has to give the same bytes, which covers the fields not
    // compared one by one.
    EXPECT_EQ(WriteObject(*read), bytes);
    EXPECT_EQ(read->GetLevelNames(), std::vector<std::string>{"Mine"});
    EXPECT_EQ(read->m_StrippedMaximumLODLevel, 3);
    DestroyObjectNow(read);
}

TEST_F(QualitySettingsTest, ReadLevelsWakeIntoRangeThroughTheLoadersConsistencyCheck)
{
    LayoutBytes stored;
    // Current index 8 over no levels.
    stored.U32(8).U32(0).U32(0);
    ASSERT_TRUE(ReadObject(*m_Settings, stored.Get()));
    // Has to run before waking: it adds the six defaults and cuts index 8 to 5, so waking has a
    // level to apply. On an empty list waking would apply nothing.
    m_Settings->CheckConsistency();
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(m_Settings->GetLevelCount(), 6);
    EXPECT_EQ(m_Settings->GetCurrentLevel(), 5);
    EXPECT_EQ(s_Recorded.anisotropicModes.size(), 1u);
}

TEST_F(QualitySettingsTest, TypeTreeCarriesTheVersionsAndMetaflags)
{
    Defaults();
    TypeTree root;
    GenerateTypeTreeOf(*m_Settings, root, 0);
    // The settings and the level type carry separate versions, 5 here and 2 below; a change to one
    // stored layout concerns its own number.
    EXPECT_EQ(root.m_Version, 5);
    ASSERT_NE(root.FindByPath("m_CurrentQuality"), nullptr);
    EXPECT_EQ(root.FindByPath("m_CurrentQuality")->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(root.FindByPath("m_StrippedMaximumLODLevel")->m_MetaFlag & 0x800u, 0u);
    // The path of a list element: the list, its Array node, and the data node that describes one
    // level.
    const TypeTree* level = root.FindByPath("m_QualitySettings.Array.data");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_Type, "QualitySetting");
    EXPECT_EQ(level->m_Version, 2);
    ASSERT_NE(level->FindByPath("softVegetation"), nullptr);
    // The mask has two bits and both have to be set, so the masked value is compared with the mask
    // instead of tested for nonzero.
    EXPECT_EQ(level->FindByPath("softVegetation")->m_MetaFlag & 0x801u, 0x801u);
    EXPECT_EQ(level->FindByPath("lodBias")->m_Type, "float");
    EXPECT_EQ(level->FindByPath("lodBias")->m_MetaFlag & 0x800u, 0x800u);
}
