/*
 * Exercises the player settings object: conversion and clamping of values, orientation flags, the
 * color space and cursor logic that asks the graphics side, and the byte layout of the stored
 * form. The fixture installs query lambdas that answer from two file-level flags, so a test
 * switches the pretended device on or off by assigning a bool. Cursor state is global too, so it
 * is cleaned before and after each test. The storage tests write one settings object, compare its
 * bytes, and read them into a second object.
 */
#include "Runtime/Loading/PlayerSettings.h"

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The query lambdas capture nothing and read these flags directly, which their static storage
// allows. The flags outlive a single test, so SetUp puts both back to false.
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
        // The settings object is not listed in m_Made, so it is destroyed on its own. A test that
        // added it to that list would destroy it twice.
        DestroyObjectNow(m_Settings);
        for (Object* object : m_Made)
            DestroyObjectNow(object);
        // A default-constructed set replaces the lambdas, so tests outside this fixture do not get
        // answers from its flags.
        SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
        CursorState::Cleanup();
    }

    // Objects the test makes, destroyed when it ends.
    Object* MakeTexture() { return Make(28); }
    // Creates an object by class ID and records it, so the caller borrows the pointer and must not
    // destroy it.
    Object* Make(int classID)
    {
        m_Made.push_back(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        return m_Made.back();
    }

    PlayerSettings* m_Settings = nullptr;
    std::vector<Object*> m_Made;
};
} // namespace

// Only 2 and 1 are remapped; the other listed values come back unchanged, -1 included. Since 0 and
// 6 map to themselves, converting a second time changes nothing: 1 becomes 6 and then stays 6.
TEST_F(PlayerSettingsTest, StoredTargetResolutionTwoReadsAsZeroAndOneAsSix)
{
    const std::pair<int, int> cases[] = {{2, 0}, {1, 6}, {3, 3}, {0, 0}, {6, 6}, {-1, -1}};
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(PlayerSettings::ConvertTargetResolution(stored), expected) << stored;
}

// The check corrects the fields in place, holding the path within 0 to 2 and the color space
// within 0 to 1. A pair of 5 and 3 becomes 2 and 1, while -1 and -2 both become 0.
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
    // The position in this array is the orientation number the getter takes: 0 portrait, 1 upside
    // down, 2 landscape right, 3 landscape left. Right comes before left, so reordering the
    // entries breaks the test.
    bool PlayerSettings::*const flags[] = {
        &PlayerSettings::allowedAutorotateToPortrait, &PlayerSettings::allowedAutorotateToPortraitUpsideDown,
        &PlayerSettings::allowedAutorotateToLandscapeRight, &PlayerSettings::allowedAutorotateToLandscapeLeft};
    // One flag is off in each round, so an orientation wired to the wrong flag shows up. With
    // cleared at 2, only the question for orientation 2 may answer false.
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
    // These are the nearest values on either side of the valid range 0 to 3. The log capture is
    // made anew for each, so the expected list holds exactly one error.
    for (int orientation : {4, -1})
    {
        LogCapture log;
        EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(orientation));
        EXPECT_EQ(log.Texts(kLogTypeError), std::vector<std::string>{"orientation out of range"}) << orientation;
    }
}

TEST_F(PlayerSettingsTest, ActiveColorSpaceNeedsTheDeviceCapability)
{
    m_Settings->m_ActiveColorSpace = 1;
    // The getter hides the setting while the capability is missing but leaves the field at 1. The
    // answer therefore turns to 1 once the capability appears, without setting the field again.
    EXPECT_EQ(m_Settings->GetActiveColorSpace(), 0);
    EXPECT_EQ(m_Settings->m_ActiveColorSpace, 1);
    s_ColorSpaceCapability = true;
    EXPECT_EQ(m_Settings->GetActiveColorSpace(), 1);
    // With no query installed the getter falls back to 0, even though the flag is still true.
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
    // A cursor is expected only for the two modes that read data, and then only with a device. The
    // integrated mode, creation at runtime and the default mode leave the cursor alone even when a
    // device is present.
    const Case cases[] = {
        {kAwakeReadFromFile, true, true},       {kAwakeReadThreaded, true, true},
        {kAwakeReadFromFile, false, false},     {kAwakeCreatedAtRuntime, true, false},
        {kAwakeReadThreadedIntegrated, true, false}, {kAwakeDefault, true, false},
    };
    for (const Case& c : cases)
    {
        // Without this the cursor set by the first two cases would still be there and fail the
        // later ones that expect none.
        CursorState::Cleanup();
        s_DevicePresent = c.device;
        m_Settings->AwakeAfterLoad(c.awakeMode);
        const CursorState& cursor = CursorState::Get();
        EXPECT_EQ(cursor.HasDefault(), c.expectCursor) << c.awakeMode << " " << c.device;
        if (!c.expectCursor)
            continue;
        EXPECT_EQ(cursor.GetDefaultCursor().textureInstanceID, texture->GetInstanceID());
        // Starting from a cleaned state, setting the default also makes it the current cursor.
        EXPECT_EQ(cursor.GetCurrentCursor().textureInstanceID, texture->GetInstanceID());
        EXPECT_EQ(cursor.GetDefaultCursor().hotspotX, 3.0f);
        EXPECT_EQ(cursor.GetDefaultCursor().hotspotY, 5.0f);
    }
}

TEST_F(PlayerSettingsTest, DefaultCursorIgnoresAMissingCursorAndObjectsThatAreNoTexture)
{
    s_DevicePresent = true;
    // The fresh settings name no cursor, so a device and the right mode are not enough.
    m_Settings->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_FALSE(CursorState::Get().HasDefault());

    // This reference does resolve to a live object, so what keeps the cursor unset is the object's
    // type and not a null pointer.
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

    // The slot is still empty, so the call finds no settings and sets nothing. The device flag
    // stays false for the whole test, which shows that this path does not need the device
    // AwakeAfterLoad asks for.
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
    // The cast proves that the class ID creates this very type, and stopping here on failure
    // protects the static_cast below.
    ASSERT_NE(dynamic_cast<PlayerSettings*>(made), nullptr);
    EXPECT_EQ(static_cast<PlayerSettings*>(made)->iPhoneBundleIdentifier, "com.Company.ProductName");
    DestroyObjectNow(made);
}

TEST_F(PlayerSettingsTest, StoredFormFollowsTheFieldOrderWithItsPadding)
{
    PlayerSettings& s = *m_Settings;
    Object* texture = MakeTexture();
    s.AndroidProfiler = true;
    // The value 3 is one the read conversion leaves alone, so writing the object again after
    // reading can give identical bytes.
    s.targetResolution = 3;
    s.companyName = "Co";
    s.productName = "Game";
    s.defaultCursor = PPtr<Object>(texture);
    s.cursorHotspot = Vector2f(0.5f, 1.5f);
    s.m_UseDX11 = true;
    s.overrideIPodMusic = true;
    s.m_Reserved = 9;
    s.xboxSpeechDB = 0xABCDu;
    s.xboxEnableGuest = true;
    s.wiiLoadingScreenFileName = "w";
    s.wiiLoadingScreenRect = {1.0f, 2.0f, 3.0f, 4.0f};
    s.m_SupportedAspectRatios.ratio5by4 = false;

    LayoutBytes expected;
    expected.U8(1).Pad().U32(0).U32(2).U32(1).U32(3).U32(60);
    // The texture reference takes two words here, its instance ID and then 0. The cast keeps the
    // bit pattern, so a negative ID compares correctly as well.
    expected.String("Co").String("Game").U32(static_cast<uint32_t>(texture->GetInstanceID())).U32(0);
    expected.F32(0.5f).F32(1.5f).U32(1024).U32(768).U32(960).U32(600).U32(1).U32(1).U32(0);
    expected.U8(1).U8(0).U8(1).Pad();
    expected.U32(static_cast<uint32_t>(-1)).U32(static_cast<uint32_t>(-1)).U32(1);
    // Four autorotation flags, OS autorotation, 32-bit display, 24-bit depth.
    for (int i = 0; i < 7; ++i)
        expected.U8(1);
    expected.Pad();
    // Full screen, native resolution, run in background, single screen, iPod music, recording,
    // statistics, player log, strip physics, single instance, resizable, reserved, skinning, five
    // console flags.
    for (uint8_t value : {1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0})
        expected.U8(value);
    expected.Pad().U32(2).U32(0xABCD).U8(0).U8(1).Pad();
    expected.U32(static_cast<uint32_t>(-1)).U32(0).F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f).U32(1000);
    expected.String("w").F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f);
    // The five aspect ratio flags come first, with the 0 in second place for ratio5by4, and are
    // padded before the string.
    expected.U8(1).U8(0).U8(1).U8(1).U8(1).Pad().String("com.Company.ProductName");

    std::vector<uint8_t> bytes = WriteObject(s);
    EXPECT_EQ(bytes, expected.Get());

    PlayerSettings* read = CreateObjectFromCode<PlayerSettings>();
    // Recorded before the assertion below, because a failed ASSERT leaves the test at once and
    // TearDown must still find the object.
    m_Made.push_back(read);
    ASSERT_TRUE(ReadObject(*read, bytes));
    EXPECT_EQ(WriteObject(*read), bytes);
    EXPECT_EQ(read->defaultCursor.Deref(), texture);
    EXPECT_EQ(read->m_Reserved, 9);
    EXPECT_FALSE(read->m_SupportedAspectRatios.ratio5by4);
}

TEST_F(PlayerSettingsTest, ReadingConvertsTheStoredTargetResolutionAndWritingKeepsIt)
{
    const std::pair<int, int> cases[] = {{2, 0}, {1, 6}, {3, 3}};
    for (const auto& [stored, expected] : cases)
    {
        m_Settings->targetResolution = stored;
        std::vector<uint8_t> bytes = WriteObject(*m_Settings);
        // Writing stores the raw value and does not touch the object; the conversion belongs to
        // reading alone. A stored 2 is thus written as 2 and becomes 0 only in the object that
        // reads it.
        EXPECT_EQ(m_Settings->targetResolution, stored);
        EXPECT_EQ(WriteObject(*m_Settings), bytes);
        PlayerSettings* read = CreateObjectFromCode<PlayerSettings>();
        m_Made.push_back(read);
        ASSERT_TRUE(ReadObject(*read, bytes));
        EXPECT_EQ(read->targetResolution, expected) << stored;
    }
}

TEST_F(PlayerSettingsTest, TypeTreeNamesTheCursorTextureAndTheDeviceFields)
{
    TypeTree root;
    GenerateTypeTreeOf(*m_Settings, root, 0);
    EXPECT_EQ(root.m_Version, 2);
    ASSERT_NE(root.FindByPath("defaultCursor"), nullptr);
    // The member is declared as a reference to a plain Object, yet the tree must name the texture
    // type, so the name cannot simply follow the C++ type.
    EXPECT_EQ(root.FindByPath("defaultCursor")->m_Type, "PPtr<Texture2D>");
    EXPECT_EQ(root.FindByPath("cursorHotspot")->m_Type, "Vector2f");
    EXPECT_EQ(root.FindByPath("wiiLoadingScreenRect")->m_Type, "Rectf");
    EXPECT_EQ(root.FindByPath("wiiLoadingScreenBackground")->m_Type, "ColorRGBA");
    EXPECT_NE(root.FindByPath("Override IPod Music"), nullptr);
    EXPECT_NE(root.FindByPath("Prepare IOS For Recording"), nullptr);
    const TypeTree* ratios = root.FindByPath("m_SupportedAspectRatios");
    ASSERT_NE(ratios, nullptr);
    EXPECT_EQ(ratios->m_Type, "AspectRatios");
    ASSERT_EQ(ratios->m_Children.size(), 5u);
    // Children keep the stored order, so index 2 is the third ratio. Its name is no C++ identifier
    // and differs from that of the member.
    EXPECT_EQ(ratios->m_Children[2]->m_Name, "16:10");
}

TEST_F(PlayerSettingsTest, InitializeRegistersTheEarlierWebScreenSizeNames)
{
    // Other tests may have released the tables the environment made.
    const bool ownTables = SerializationRenames::Get() == nullptr;
    // Registration needs the tables to exist. Only tables made here are destroyed at the end; ones
    // that were already present stay in place.
    if (ownTables)
        SerializationRenames::Create();
    PlayerSettings::InitializeClass();
    // The lookup goes from the current field name to the set of earlier ones, so data stored under
    // the old name can still find its field.
    EXPECT_EQ(FindFieldNameConversions("PlayerSettings", "defaultScreenWidthWeb"),
              std::set<std::string>{"defaultWebScreenWidth"});
    EXPECT_EQ(FindFieldNameConversions("PlayerSettings", "defaultScreenHeightWeb"),
              std::set<std::string>{"defaultWebScreenHeight"});
    if (ownTables)
        SerializationRenames::Destroy();
}
