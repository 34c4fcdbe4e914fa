/*
 * Tests of the lightmap list, its limit of 254 entries, its cache of texture IDs, its stored form
 * and the merging of an additively loaded level. The fixture registers a fresh LightmapSettings in
 * the manager table as the current one, and the tests change it directly or pass a second, loaded
 * object to MergeLoadedLightmapsIntoCurrent. Merging appends the loaded entries behind the current
 * ones and tells the loaded level's objects by message how far their indices move. Expected
 * warnings are matched by their full text.
 */
#include "Runtime/Textures/LightmapSettings.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// With the default argument every entry refers to no texture, which is enough for tests that look
// only at counts.
std::vector<LightmapData> Entries(int count, Texture2D* texture = nullptr)
{
    std::vector<LightmapData> entries(static_cast<size_t>(count));
    for (LightmapData& entry : entries)
        entry.m_Lightmap = PPtr<Texture2D>(texture);
    return entries;
}

// Puts one settings object in the manager slot for each test, so code that asks for the current
// settings gets m_Current.
class LightmapSettingsTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        m_Current = CreateObjectFromCode<LightmapSettings>();
        ManagerTable::SetManager(kLightmapSettingsSlot, m_Current);
    }
    void TearDown() override
    {
        // The slot is cleared before the object is destroyed, so the table doesn't keep a pointer
        // to a dead object.
        ManagerTable::SetManager(kLightmapSettingsSlot, nullptr);
        DestroyObjectImmediateChecked(m_Current, false);
        ObjectTest::TearDown();
    }
    LightmapSettings* m_Current = nullptr;
};

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimitAndSaysSo)
{
    struct Case
    {
        int current;
        int added;
        int expectedCount;
        const char* expectedMessage; // null for none
    };
    // Room left is 254 minus the current count: 250 + 10 takes only 4 more, 254 + 3 takes none but
    // still warns, and 2 + 3 fits and stays silent.
    const Case cases[] = {
        {250, 10, 254,
         "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps."},
        {254, 3, 254,
         "Can't append 3 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps."},
        {2, 3, 5, nullptr},
    };
    for (const Case& c : cases)
    {
        ObjectLog log;
        // Replaces the whole list, so the cases don't build on each other although they share
        // m_Current.
        m_Current->SetLightmaps(Entries(c.current));
        m_Current->AppendLightmaps(Entries(c.added));
        EXPECT_EQ(static_cast<int>(m_Current->GetLightmaps().size()), c.expectedCount);
        EXPECT_EQ(m_Current->GetCachedLightmapCount(), c.expectedCount);
        // The cached count and the ID list have to follow the shortened append, not the requested
        // one: 254 entries give 762 IDs.
        EXPECT_EQ(m_Current->GetLightmapTextureIDs().size(), static_cast<size_t>(c.expectedCount) * 3);
        if (c.expectedMessage != nullptr)
            EXPECT_EQ(log.Count(c.expectedMessage), 1);
        else
            EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardOnlyInDualMode)
{
    m_Current->SetUseDualLightmapsInForwardFlag(true);
    m_Current->SetLightmapsMode(kSingleLightmapsMode);
    // The flag was already set, so the getter combines it with the mode. Switching to dual mode
    // makes it visible without setting it again.
    EXPECT_FALSE(m_Current->GetUseDualLightmapsInForward());
    m_Current->SetLightmapsMode(kDualLightmapsMode);
    EXPECT_TRUE(m_Current->GetUseDualLightmapsInForward());
}

TEST_F(LightmapSettingsTest, TextureIDCacheHoldsThreeIDsPerEntry)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->InitTexture(4, 4, kTexFormatRGBA32);
    std::vector<LightmapData> entries = Entries(2);
    entries[1].m_Lightmap = PPtr<Texture2D>(texture);
    entries[1].m_IndirectLightmap = PPtr<Texture2D>(texture);
    m_Current->SetLightmaps(entries);
    // Entry i fills positions 3 * i to 3 * i + 2. Entry 0 has no textures and gives zeros, and
    // entry 1 starts at position 3.
    const std::vector<uint32_t>& ids = m_Current->GetLightmapTextureIDs();
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[3], static_cast<uint32_t>(texture->GetTextureID()));
    EXPECT_EQ(ids[4], static_cast<uint32_t>(texture->GetTextureID()));
    EXPECT_EQ(ids[5], 0u) << "the third texture stays none";
    DestroyObjectImmediateChecked(texture, false);
}

TEST_F(LightmapSettingsTest, AdditiveLevelShiftsItsObjectsAndKeepsTheCurrentMode)
{
    m_Current->SetLightmaps(Entries(3));
    m_Current->SetLightmapsMode(kDualLightmapsMode);
    LightmapSettings* loaded = CreateObjectFromCode<LightmapSettings>();
    loaded->SetLightmaps(Entries(2));
    loaded->SetLightmapsMode(kDirectionalLightmapsMode);
    GameObject* level = MakeGameObject("Level");
    auto* handler = AddTestComponent<HandlerComponent>(*level);
    AwakeQueue queue;
    // The queue stands for what was loaded: its game object receives the shift message, and it
    // also holds the loaded settings object.
    queue.Add(*level);
    queue.Add(*loaded);

    // Drops anything the handler recorded during setup, so that the count below covers the merge
    // alone.
    handler->received.clear();
    ObjectLog log;
    MergeLoadedLightmapsIntoCurrent(*loaded, queue);
    EXPECT_EQ(log.Count("The loaded level has a different lightmaps mode than the current one. Current: Dual "
                        "Lightmaps. Loaded: Directional Lightmaps. Will use: Dual Lightmaps."),
              1);
    EXPECT_EQ(m_Current->GetLightmaps().size(), 5u);
    EXPECT_EQ(m_Current->GetLightmapsMode(), kDualLightmapsMode);
    ASSERT_EQ(handler->received.size(), 1u);
    // The shift is the number of entries before the merge. The loaded level's lightmap 0 is now at
    // index 3 and its lightmap 1 at index 4.
    EXPECT_EQ(handler->received[0], (std::pair<std::string, int>("ShiftLightmapIndex", 3)));

    // A level without lightmaps changes nothing and says nothing.
    handler->received.clear();
    // The current list is kept at five entries from the first merge, so the size check shows that
    // nothing was added.
    loaded->SetLightmaps({});
    MergeLoadedLightmapsIntoCurrent(*loaded, queue);
    EXPECT_EQ(m_Current->GetLightmaps().size(), 5u);
    EXPECT_TRUE(handler->received.empty());
    DestroyObjectImmediateChecked(loaded, false);
}

TEST_F(LightmapSettingsTest, FieldsRoundTripInStoredOrder)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    std::vector<LightmapData> entries = Entries(1, texture);
    m_Current->SetLightmaps(entries);
    m_Current->SetLightmapsMode(kDirectionalLightmapsMode);
    m_Current->SetBakedColorSpace(1);
    LightmapSettings* copy = CreateObjectFromCode<LightmapSettings>();
    // Writing and reading go through the same Transfer method, so both visit the fields in one
    // order.
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { m_Current->Transfer(t); });
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
    ASSERT_EQ(copy->GetLightmaps().size(), 1u);
    // Compares instance IDs, which shows that the reference itself survived, not a copy of the
    // texture.
    EXPECT_EQ(copy->GetLightmaps()[0].m_Lightmap.GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(copy->GetLightmapsMode(), kDirectionalLightmapsMode);
    EXPECT_EQ(copy->GetBakedColorSpace(), 1);
    // References, a count, two references, two ints and an aligned bool.
    EXPECT_EQ(bytes.size(), 8u + 4u + 16u + 8u + 4u);
    DestroyObjectImmediateChecked(copy, false);
    DestroyObjectImmediateChecked(texture, false);
}

} // namespace
