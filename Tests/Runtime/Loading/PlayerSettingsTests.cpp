#include "Runtime/Loading/PlayerSettings.h"

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Tests/Runtime/Core/RecordedLog.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
bool s_DevicePresent = false;
bool s_ColorSpaceCapability = false;

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_DevicePresent = false;
        s_ColorSpaceCapability = false;
        PlayerSettingsGraphicsQueries queries;
        queries.isGfxDevicePresent = [] { return s_DevicePresent; };
        queries.hasColorSpaceCapability = [] { return s_ColorSpaceCapability; };
        SetPlayerSettingsGraphicsQueries(queries);
        CursorState::Cleanup();
        m_Settings = CreateObjectFromCode<PlayerSettings>();
    }
    void TearDown() override
    {
        DestroyObjectNow(m_Settings);
        for (Object* object : m_Made)
            DestroyObjectNow(object);
        SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
        CursorState::Cleanup();
    }

    // Objects the test makes, destroyed when it ends.
    Object* MakeTexture() { return Make(28); }
    Object* Make(int classID)
    {
        m_Made.push_back(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        return m_Made.back();
    }

    PlayerSettings* m_Settings = nullptr;
    std::vector<Object*> m_Made;
};
} // namespace

TEST_F(PlayerSettingsTest, StoredTargetResolutionTwoReadsAsZeroAndOneAsSix)
{
    const std::pair<int, int> cases[] = {{2, 0}, {1, 6}, {3, 3}, {0, 0}, {6, 6}, {-1, -1}};
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(PlayerSettings::ConvertTargetResolution(stored), expected) << stored;
}

TEST_F(PlayerSettingsTest, ConsistencyCheckClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int renderingPath, colorSpace, expectedPath, expectedSpace;
    };
    const Case cases[] = {{5, 3, 2, 1}, {-1, -2, 0, 0}, {1, 1, 1, 1}, {2, 0, 2, 0}};
    for (const Case& c : cases)
    {
        m_Settings->m_RenderingPath = c.renderingPath;
        m_Settings->m_ActiveColorSpace = c.colorSpace;
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->m_RenderingPath, c.expectedPath) << c.renderingPath;
        EXPECT_EQ(m_Settings->m_ActiveColorSpace, c.expectedSpace) << c.colorSpace;
    }
}

TEST_F(PlayerSettingsTest, AutoRotationAnswersTheFlagOfEachOrientation)
{
    bool PlayerSettings::*const flags[] = {
        &PlayerSettings::allowedAutorotateToPortrait, &PlayerSettings::allowedAutorotateToPortraitUpsideDown,
        &PlayerSettings::allowedAutorotateToLandscapeRight, &PlayerSettings::allowedAutorotateToLandscapeLeft};
    for (int cleared = 0; cleared < 4; ++cleared)
    {
        for (int i = 0; i < 4; ++i)
            m_Settings->*flags[i] = i != cleared;
        for (int orientation = 0; orientation < 4; ++orientation)
            EXPECT_EQ(m_Settings->GetAutoRotationAllowed(orientation), orientation != cleared)
                << "cleared " << cleared << ", asked " << orientation;
    }
}

TEST_F(PlayerSettingsTest, AutoRotationOutsideTheFourOrientationsIsAnErrorAndFalse)
{
    for (int orientation : {4, -1})
    {
        RecordedLog log;
        EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(orientation));
        EXPECT_TRUE(log.Contains("orientation out of range")) << orientation;
    }
}

TEST_F(PlayerSettingsTest, ActiveColorSpaceNeedsTheDeviceCapability)
{
    m_Settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(m_Settings->GetActiveColorSpace(), 0);
    EXPECT_EQ(m_Settings->m_ActiveColorSpace, 1);
    s_ColorSpaceCapability = true;
    EXPECT_EQ(m_Settings->GetActiveColorSpace(), 1);
    SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
    EXPECT_EQ(m_Settings->GetActiveColorSpace(), 0);
}

TEST_F(PlayerSettingsTest, DefaultCursorIsSetWhenReadFromAFileWithADevice)
{
    Object* texture = MakeTexture();
    m_Settings->defaultCursor = PPtr<Object>(texture);
    m_Settings->cursorHotspot = Vector2f(3.0f, 5.0f);

    struct Case
    {
        int awakeMode;
        bool device;
        bool expectCursor;
    };
    const Case cases[] = {
        {kAwakeReadFromFile, true, true},       {kAwakeReadThreaded, true, true},
        {kAwakeReadFromFile, false, false},     {kAwakeCreatedAtRuntime, true, false},
        {kAwakeReadThreadedIntegrated, true, false}, {kAwakeDefault, true, false},
    };
    for (const Case& c : cases)
    {
        CursorState::Cleanup();
        s_DevicePresent = c.device;
        m_Settings->AwakeAfterLoad(c.awakeMode);
        const CursorState& cursor = CursorState::Get();
        EXPECT_EQ(cursor.HasDefault(), c.expectCursor) << c.awakeMode << " " << c.device;
        if (!c.expectCursor)
            continue;
        EXPECT_EQ(cursor.GetDefaultCursor().textureInstanceID, texture->GetInstanceID());
        EXPECT_EQ(cursor.GetCurrentCursor().textureInstanceID, texture->GetInstanceID());
        EXPECT_EQ(cursor.GetDefaultCursor().hotspotX, 3.0f);
        EXPECT_EQ(cursor.GetDefaultCursor().hotspotY, 5.0f);
    }
}

TEST_F(PlayerSettingsTest, DefaultCursorIgnoresAMissingCursorAndObjectsThatAreNoTexture)
{
    s_DevicePresent = true;
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_FALSE(CursorState::Get().HasDefault());

    Object* mesh = Make(43);
    m_Settings->defaultCursor = PPtr<Object>(mesh);
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_FALSE(CursorState::Get().HasDefault());
}

TEST_F(PlayerSettingsTest, PostInitializeAppliesTheCursorOfTheSettingsInSlotZero)
{
    Object* texture = MakeTexture();
    m_Settings->defaultCursor = PPtr<Object>(texture);
    m_Settings->cursorHotspot = Vector2f(1.0f, 2.0f);

    PlayerSettings::PostInitializeClass();
    EXPECT_FALSE(CursorState::Get().HasDefault());

    ManagerTable::SetManager(kPlayerSettingsSlot, m_Settings);
    EXPECT_EQ(GetPlayerSettingsPtr(), m_Settings);
    PlayerSettings::PostInitializeClass();
    EXPECT_TRUE(CursorState::Get().HasDefault());
    EXPECT_EQ(CursorState::Get().GetDefaultCursor().textureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(CursorState::Get().GetDefaultCursor().hotspotY, 2.0f);
}

TEST_F(PlayerSettingsTest, RegisteredUnderItsClassIDWithItsOwnCode)
{
    Object* made = Object::CreateByClassID(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(dynamic_cast<PlayerSettings*>(made), nullptr);
    EXPECT_EQ(static_cast<PlayerSettings*>(made)->iPhoneBundleIdentifier, "com.Company.ProductName");
    DestroyObjectNow(made);
}
