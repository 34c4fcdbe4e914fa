/*
 * Checks how a level's stored occlusion bytes turn into live data, static scene nodes and portal
 * gates, and how cameras then cull with them. The fixture installs a table-driven kit and a
 * SceneSettings manager; Load passes a word table through a binary write and read, and the kit
 * parses the result for those settings. AwakeAfterLoad requests a rebuild, and the next
 * BeginCamera takes the data into use, so the camera tests call them in that order. The kit slot,
 * the manager table, the culling state and the culling scene outlive a single test, so teardown
 * has to empty what the test put there.
 */
#include "Runtime/Scene/SceneSettings.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/IOcclusionKit.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/OcclusionCullingState.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// A kit driven by a table of words: [deprecated flag, object count, object user IDs..., portal
// count, portal user IDs..., query status, visible object count, visible objects...]. It counts
// the data it holds, so a release of data the culling state still uses shows.
class TableOcclusionKit : public IOcclusionKit
{
public:
    // The parsed lists sit beside the raw words so that Serialize can return exactly the bytes
    // that were loaded, with no need to rebuild them from the lists.
    struct Data
    {
        std::vector<int32_t> words;
        bool deprecated = false;
        std::vector<int> objects;
        std::vector<int> portals;
        int status = 0;
        std::vector<int> visible;
    };

    static std::vector<uint8_t> Bytes(const std::vector<int32_t>& words)
    {
        std::vector<uint8_t> bytes(words.size() * 4);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes. An empty table therefore becomes an empty byte array.
        if (!bytes.empty())
            std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
    // OcclusionData is just a handle here: the pointer really addresses a Data made by LoadData,
    // so a block from elsewhere must not be passed in.
    static const Data& Of(const OcclusionData& data) { return *reinterpret_cast<const Data*>(&data); }

    OcclusionData* LoadData(const uint8_t* bytes, size_t size) override
    {
        // Sizes that are not whole words, or hold fewer than two of them, give null and leave the
        // live count as it was.
        if (size % 4 != 0 || size < 8)
            return nullptr;
        auto* data = new Data();
        data->words.resize(size / 4);
        std::memcpy(data->words.data(), bytes, size);
        size_t at = 0;
        // Reading past the end gives 0, so a table may stop early. {0, 5, 1, 0, 7, -1, 1, 3, 2, 5,
        // 1} ends after its three portals and gets status 0 and an empty visible list.
        auto next = [&]() { return at < data->words.size() ? data->words[at++] : 0; };
        data->deprecated = next() != 0;
        // The count comes first and its entries follow, so the order of these reads is the table's
        // format. {0, 2, 0, 1, 0, 0, 0} reads as not deprecated, objects 0 and 1, no portals,
        // status 0 and nothing visible. A count of zero or less gives an empty list.
        for (int n = next(); n > 0; --n)
            data->objects.push_back(next());
        for (int n = next(); n > 0; --n)
            data->portals.push_back(next());
        data->status = next();
        for (int n = next(); n > 0; --n)
            data->visible.push_back(next());
        ++live;
        return reinterpret_cast<OcclusionData*>(data);
    }
    bool IsDeprecated(const OcclusionData& data) override { return Of(data).deprecated; }
    void Serialize(const OcclusionData& data, std::vector<uint8_t>& out) override { out = Bytes(Of(data).words); }
    void Release(OcclusionData* data) override
    {
        // The check stands before the delete and compares addresses alone. It counts a release
        // made while the culling state still points at the block, which would leave that state
        // with a dangling pointer.
        if (GetOcclusionCullingState().GetOcclusionData() == data)
            ++releasedWhileInUse;
        --live;
        delete reinterpret_cast<Data*>(data);
    }
    int GetObjectCount(const OcclusionData& data) override { return static_cast<int>(Of(data).objects.size()); }
    int GetObjectUserID(const OcclusionData& data, int index) override { return Of(data).objects[static_cast<size_t>(index)]; }
    int GetPortalCount(const OcclusionData& data) override { return static_cast<int>(Of(data).portals.size()); }
    int GetPortalUserID(const OcclusionData& data, int index) override { return Of(data).portals[static_cast<size_t>(index)]; }
    // One byte per portal, in the order of the data's portal list. SetGate writes by that index
    // without a bounds check, so its caller has to keep the index below this size.
    size_t GetGateStateSize(const OcclusionData& data) override { return Of(data).portals.size(); }
    void SetGate(uint8_t* gates, int index, bool open) override { gates[index] = open ? 1 : 0; }
    int QueryPortalVisibility(const OcclusionData& data, const uint8_t*, const Matrix4x4f&, const Vector3f&,
                              const Plane* extraPlanes, int extraPlaneCount, std::vector<int>& out) override
    {
        // Copied, because the caller's plane array need not outlive the query. A count of zero
        // empties the list from the previous query.
        extraClipPlanes.assign(extraPlanes, extraPlanes + extraPlaneCount);
        // With answer set, one loaded level can serve many query results, so the table tests need
        // not load again for each case.
        out = answer ? answerVisible : Of(data).visible;
        return answer ? answerStatus : Of(data).status;
    }
    // Boxes reaching beyond hiddenBeyondX are occluded.
    bool TestAABB(const OcclusionData&, const Vector3f&, const Vector3f& maximum) override
    {
        // The box's far x edge alone decides, and a box ending exactly at the limit passes. With a
        // limit of 1, a box ending at 0.5 is visible and one ending at 1.5 is occluded.
        return maximum.x <= hiddenBeyondX;
    }
    // Light spheres whose centre lies beyond hiddenLightsBeyondX are hidden.
    void FilterVisibleLights(const OcclusionData&, const Sphere* spheres, int count, bool* visible) override
    {
        // Flags are cleared but not set, so a light the caller has already ruled out stays out.
        for (int i = 0; i < count; ++i)
            if (spheres[i].m_Center.x > hiddenLightsBeyondX)
                visible[i] = false;
    }
    // The extra clip planes of the last query.
    std::vector<Plane> extraClipPlanes;
    // The huge default hides nothing, so a test that leaves the limits alone sees no occlusion
    // from boxes or lights.
    float hiddenLightsBeyondX = 1e30F;

    // When set, the query answers these instead of the data's words.
    bool answer = false;
    // Zero stands for a successful query in these tests; IOcclusionKit::kQueryFailed makes the
    // caller fall back to frustum culling.
    int answerStatus = 0;
    std::vector<int> answerVisible;
    float hiddenBeyondX = 1e30F;

    // Raised by LoadData and lowered by Release. It must be back at 0 once the settings are gone,
    // or a block has leaked or been released twice.
    int live = 0;
    int releasedWhileInUse = 0;
};

class SceneSettingsTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        // Installed before the settings exist, so whatever they load goes through this kit and is
        // counted by it.
        SetOcclusionKit(&m_Kit);
        m_Settings = CreateObjectFromCode<SceneSettings>();
        ManagerTable::SetManager(kSceneSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so the table holds no pointer to a
        // dead manager.
        ManagerTable::SetManager(kSceneSettingsSlot, nullptr);
        if (m_Settings != nullptr)
            DestroyObjectImmediateChecked(m_Settings, false);
        // This has to follow the destruction of the settings, which hands their block back, and
        // come before the kit is removed, since the release goes through the kit.
        EXPECT_EQ(m_Kit.live, 0) << "every loaded block was released";
        // The kit is a member of the fixture and dies with it, so the global pointer must not
        // outlast the test. Clearing the culling state likewise keeps this level's data from
        // reaching the next test.
        SetOcclusionKit(nullptr);
        GetOcclusionCullingState().ClearOcclusionAndRequestRebuild();
        ObjectTest::TearDown();
    }

    // Reads the settings from stored form: the bytes, then the two arrays.
    void Load(const std::vector<int32_t>& words, const std::vector<PPtr<Object>>& objects,
              const std::vector<PPtr<Object>>& portals)
    {
        SceneSettings* source = CreateObjectFromCode<SceneSettings>();
        // Without a kit the source keeps the bytes as stored and loads no block of its own, so the
        // live count covers m_Settings alone. The kit returns before the read below, which is
        // where the words get parsed.
        SetOcclusionKit(nullptr);
        source->SetPVSData(TableOcclusionKit::Bytes(words));
        SetOcclusionKit(&m_Kit);
        source->SetPVSObjects(objects);
        source->SetPVSPortals(portals);
        const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { source->Transfer(t); });
        ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { m_Settings->Transfer(t); }));
        DestroyObjectImmediateChecked(source, false);
    }

    OcclusionPortal* MakePortal(const char* name, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, active);
        return static_cast<OcclusionPortal*>(AddComponentByClassName(*gameObject, "OcclusionPortal", nullptr));
    }

    TableOcclusionKit m_Kit;
    // Null once a test has destroyed the settings itself; TearDown then skips the destruction.
    SceneSettings* m_Settings = nullptr;
};

// A level without data still requests a rebuild on awakening, so the request cannot be taken as a
// sign that occlusion data exists.
TEST_F(SceneSettingsTest, ALevelWithoutOcclusionBytesHasNoStaticObjects)
{
    Load({}, {}, {});
    EXPECT_EQ(m_Settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(m_Settings->ResolveStaticObjects().empty());
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    EXPECT_TRUE(GetOcclusionCullingState().IsRebuildRequested());
}

TEST_F(SceneSettingsTest, DeprecatedDataIsReleasedWithAWarning)
{
    // Opened before Load because the warning comes while the settings are being read. The block is
    // made, found deprecated through its first word and released within that same read, hence the
    // live count of 0.
    ObjectLog log;
    Load({1, 0, 0, 0, 0}, {}, {});
    EXPECT_EQ(m_Settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(log.Contains("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
                             "culling data."));
    EXPECT_EQ(m_Kit.live, 0);
}

TEST_F(SceneSettingsTest, ObjectAndPortalUserIDsAreCheckedAgainstTheirArrays)
{
    Object* a = CreateObjectFromCode<SceneSettings>();
    Object* b = CreateObjectFromCode<SceneSettings>();
    OcclusionPortal* door = MakePortal("Door");
    ObjectLog log;
    // Objects 1, 0, 7 (beyond the two renderers), -1, 1 (again); portals 2 (= 2 + 0), 5 (beyond), 1 (an object ID).
    Load({0, 5, 1, 0, 7, -1, 1, 3, 2, 5, 1}, {PPtr<Object>(a), PPtr<Object>(b)}, {PPtr<Object>(door)});
    // User IDs count through the objects array first and the portals after it. With two objects,
    // ID 2 is portal 0, while 1 is still an object and 5 lies beyond the single portal.
    ASSERT_NE(m_Settings->GetOcclusionData(), nullptr);
    // Rejected entries become 0 and are not removed, so positions still match the kit's object
    // indices. Objects 7, -1 and the second 1 are the three the message counts.
    EXPECT_EQ(m_Settings->ResolveStaticObjects(), (std::vector<int>{b->GetInstanceID(), a->GetInstanceID(), 0, 0, 0}));
    EXPECT_EQ(m_Settings->ResolvePortals(), (std::vector<int>{door->GetInstanceID(), 0, 0}));
    EXPECT_TRUE(log.Contains("names 3 static objects outside its 2 renderers or more than once"));
    EXPECT_TRUE(log.Contains("names 2 portals outside its 1 occlusion portals"));
    DestroyObjectImmediateChecked(a, false);
    DestroyObjectImmediateChecked(b, false);
}

TEST_F(SceneSettingsTest, IndexedPortalsDriveTheGatesByTheirEffectiveState)
{
    OcclusionPortal* door = MakePortal("Door");
    OcclusionPortal* hidden = MakePortal("Hidden", false);
    OcclusionPortal* loose = MakePortal("Loose");
    door->SetOpen(false);
    // With an empty objects array, portal user IDs start at 0: the table names portals 0 and 1,
    // which are the door and the hidden portal.
    Load({0, 0, 2, 0, 1, 0, 0}, {}, {PPtr<Object>(door), PPtr<Object>(hidden)});
    OcclusionCullingState& state = GetOcclusionCullingState();
    state.UseOcclusionData(m_Settings);
    EXPECT_EQ(door->GetPortalIndex(), 0);
    EXPECT_EQ(hidden->GetPortalIndex(), 1);
    // The closed door gives 0. The hidden portal is inactive and gives 1, since a gate is shut by
    // a portal that is both active and closed.
    EXPECT_EQ(state.GetGateState(), (std::vector<uint8_t>{0, 1}));

    hidden->SetOpen(false);
    EXPECT_FALSE(hidden->GetOpen());
    EXPECT_EQ(state.GetGateState()[1], 1) << "an inactive portal's gate stays open";
    door->SetOpen(true);
    EXPECT_EQ(state.GetGateState()[0], 1);
    // Going inactive and active again must not cost the portal its index: the SetOpen after it
    // still has to reach gate 0.
    door->GetGameObject()->SetActive(false);
    door->GetGameObject()->SetActive(true);
    door->SetOpen(false);
    EXPECT_EQ(state.GetGateState()[0], 0);

    loose->SetOpen(false);
    EXPECT_EQ(loose->GetPortalIndex(), -1);
    EXPECT_EQ(state.GetGateState(), (std::vector<uint8_t>{0, 1})) << "a portal without index changes no gate";

    ObjectLog log;
    // Two portals make 0 and 1 the valid indices, so 2 is the first one past the end.
    state.SetPortalOpen(2, true);
    EXPECT_TRUE(log.Contains("Invalid portal index"));
}

TEST_F(SceneSettingsTest, UnloadingTheLevelClearsTheStateBeforeTheDataIsReleased)
{
    Load({0, 0, 0, 0, 0}, {}, {});
    GetOcclusionCullingState().UseOcclusionData(m_Settings);
    ASSERT_NE(GetOcclusionCullingState().GetOcclusionData(), nullptr);
    ManagerTable::SetManager(kSceneSettingsSlot, nullptr);
    DestroyObjectImmediateChecked(m_Settings, false);
    // Tells TearDown that the settings are already gone, so they are not destroyed twice.
    m_Settings = nullptr;
    // Zero shows that the state let go of the data before the kit freed it. The null check below
    // would not prove that order on its own.
    EXPECT_EQ(m_Kit.releasedWhileInUse, 0);
    EXPECT_EQ(GetOcclusionCullingState().GetOcclusionData(), nullptr);
    EXPECT_TRUE(GetOcclusionCullingState().IsRebuildRequested());
}

TEST_F(SceneSettingsTest, StoredBytesSurviveAWriteWithAndWithoutAKit)
{
    const std::vector<int32_t> words = {0, 1, 0, 0, 0, 0};
    Load(words, {}, {});
    // With a kit the settings hold a parsed block, and the bytes come back through the kit's
    // Serialize. The second half takes the other path, where the stored bytes themselves are kept.
    std::vector<uint8_t> stored = m_Settings->GetSerializedPVSData();
    EXPECT_EQ(stored, TableOcclusionKit::Bytes(words));

    SetOcclusionKit(nullptr);
    SceneSettings* plain = CreateObjectFromCode<SceneSettings>();
    plain->SetPVSData(TableOcclusionKit::Bytes(words));
    EXPECT_EQ(plain->GetOcclusionData(), nullptr);
    EXPECT_EQ(plain->GetSerializedPVSData(), TableOcclusionKit::Bytes(words)) << "kept as stored without a kit";
    // Destroyed while there is still no kit, matching how it was filled, so this object has no
    // part in the kit's live count.
    DestroyObjectImmediateChecked(plain, false);
    SetOcclusionKit(&m_Kit);
}

TEST_F(SceneSettingsTest, OcclusionAreasAndPortalsHaveTheirDefaults)
{
    OcclusionPortal* portal = MakePortal("Door");
    EXPECT_TRUE(portal->GetOpen());
    EXPECT_EQ(portal->GetCenter(), Vector3f::zero);
    EXPECT_EQ(portal->GetSize(), Vector3f(1, 1, 1));
    GameObject* gameObject = MakeGameObject("Area");
    auto* area = static_cast<OcclusionArea*>(AddComponentByClassName(*gameObject, "OcclusionArea", nullptr));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(area->GetCenter(), Vector3f::zero);
    EXPECT_TRUE(area->IsViewVolume());
}
} // namespace

TEST_F(SceneSettingsTest, TheNextScreenCameraTakesTheLoadedLevelsDataIntoUse)
{
    Load({0, 0, 0, 0, 0}, {}, {});
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    OcclusionCullingState& state = GetOcclusionCullingState();
    ASSERT_TRUE(state.IsRebuildRequested());
    // The request alone changes nothing in use: the data is still null until a camera begins.
    EXPECT_EQ(state.GetOcclusionData(), nullptr);
    GetCullingScene().BeginCamera();
    EXPECT_FALSE(state.IsRebuildRequested());
    EXPECT_EQ(state.GetSceneSettingsInUse(), m_Settings);
    EXPECT_EQ(state.GetOcclusionData(), m_Settings->GetOcclusionData());
    // Without a new request the next camera keeps what is in use.
    GetCullingScene().BeginCamera();
    EXPECT_EQ(state.GetSceneSettingsInUse(), m_Settings);
}

TEST_F(SceneSettingsTest, TheLevelsStaticRenderersComeFirstInTheOrderOfItsObjectsUntilTheLevelGoes)
{
    std::vector<Renderer*> renderers;
    for (const char* name : {"R0", "R1", "R2", "R3"})
    {
        GameObject* gameObject = MakeGameObject(name);
        renderers.push_back(static_cast<Renderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr)));
    }
    FlushRendererUpdates();
    CullingScene& scene = GetCullingScene();
    // The scene may already hold nodes of other renderers, so the later counts are compared with
    // this one and not with 4.
    const size_t before = scene.GetNodeCount();
    ASSERT_GE(before, 4u);

    // Objects name the array's entries 0, 2 and 7 (beyond it): R3, R0 and a placeholder.
    {
        ObjectLog quiet;
        // The array order is R3, R1, R0, so object 0 is R3 and object 2 is R0. R1 is in the array
        // but no object names it, and R2 is not in it; both stay dynamic.
        Load({0, 3, 0, 2, 7, 0, 0, 0}, {PPtr<Object>(renderers[3]), PPtr<Object>(renderers[1]),
                                         PPtr<Object>(renderers[0])}, {});
    }
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(scene.GetStaticNodeCount(), 0u) << "not before the next camera";
    {
        ObjectLog quiet;
        scene.BeginCamera();
    }
    ASSERT_EQ(scene.GetStaticNodeCount(), 3u);
    // Static handles follow the order of the data's objects, not the order in which renderers were
    // made. The kit reports visible objects by these same indices, which is why the bad entry 7
    // keeps slot 2 with a null renderer.
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 0);
    EXPECT_EQ(renderers[0]->GetSceneHandle(), 1);
    EXPECT_EQ(scene.GetNodes()[2].renderer, nullptr);
    for (Renderer* dynamic : {renderers[1], renderers[2]})
    {
        EXPECT_GE(dynamic->GetSceneHandle(), 3);
        EXPECT_EQ(scene.GetNodes()[dynamic->GetSceneHandle()].renderer, dynamic);
    }
    // R3 and R0 move within the node list, so just the placeholder adds to the count.
    EXPECT_EQ(scene.GetNodeCount(), before + 1);

    // Unloading the level makes every node dynamic and drops the placeholder.
    ManagerTable::SetManager(kSceneSettingsSlot, nullptr);
    DestroyObjectImmediateChecked(m_Settings, false);
    m_Settings = nullptr;
    EXPECT_EQ(scene.GetStaticNodeCount(), 0u);
    EXPECT_EQ(scene.GetNodeCount(), before);
    // Removing the static part shifts nodes, so each handle must be checked against its new
    // position. A stale one would point at another renderer's node.
    for (size_t i = 0; i < scene.GetNodeCount(); ++i)
    {
        ASSERT_NE(scene.GetNodes()[i].renderer, nullptr);
        EXPECT_EQ(scene.GetNodes()[i].renderer->GetSceneHandle(), static_cast<int>(i));
        EXPECT_EQ(scene.GetNodes()[i].staticIndex, -1);
    }
}

TEST_F(SceneSettingsTest, CamerasCullingWithTheDataSeeTheKitsStaticObjectsAndTheBoxesItPasses)
{
    // R0..R3 at x = 0, 2, 4, 6 (renderers without a mesh: empty boxes at their positions), all in view.
    std::vector<Renderer*> renderers;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* gameObject = MakeGameObject(("R" + std::to_string(i)).c_str());
        gameObject->GetTransform()->SetPosition(Vector3f(2.0F * static_cast<float>(i), 0, 0));
        renderers.push_back(static_cast<Renderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr)));
    }
    FlushRendererUpdates();
    CullingScene& scene = GetCullingScene();
    // The level's objects are R0 and R1; R2 and R3 stay dynamic.
    Load({0, 2, 0, 1, 0, 0, 0}, {PPtr<Object>(renderers[0]), PPtr<Object>(renderers[1])}, {});
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    scene.BeginCamera();
    ASSERT_EQ(scene.GetStaticNodeCount(), 2u);

    Matrix4x4f worldToClip;
    // The view spans 20 units in x and y, so R0 to R3 at x = 0 to 6 pass the frustum and
    // differences between cases come from occlusion.
    worldToClip.SetOrtho(-10, 10, -10, 10, -100, 100);
    struct Case
    {
        const char* what;
        bool cameraUsesOcclusion;
        int status;
        std::vector<int> visible;
        float hiddenBeyondX;
        std::vector<int> seen;
    };
    // In the first case the limit 4.6 passes R2 at x = 4 and hides R3 at x = 6. The last two use a
    // limit of 0, which would hide the renderers at positive x if the kit's box test were still
    // asked.
    const Case cases[] = {
        {"the kit's static object and the boxes it passes", true, 0, {1}, 4.6F, {1, 2}},
        {"repeated and unknown objects are dropped", true, 0, {1, 0, 1, 7, -3}, 1e30F, {0, 1, 2, 3}},
        {"nothing static visible", true, 0, {}, 1e30F, {2, 3}},
        {"a failed query culls by the frustum", true, IOcclusionKit::kQueryFailed, {}, 0.0F, {0, 1, 2, 3}},
        {"a camera culling without occlusion", false, 0, {}, 0.0F, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        m_Kit.answer = true;
        m_Kit.answerStatus = c.status;
        m_Kit.answerVisible = c.visible;
        m_Kit.hiddenBeyondX = c.hiddenBeyondX;
        CullResults results;
        results.parameters.worldToClip = worldToClip;
        ExtractFrustumPlanes(worldToClip, results.parameters.planes);
        results.parameters.planeCount = 6;
        SetSceneCullingCategories(results, scene);
        SetSceneOcclusion(results, c.cameraUsesOcclusion);
        EXPECT_EQ(results.occlusionData != nullptr, c.cameraUsesOcclusion) << c.what;
        CullScene(scene, results);
        scene.EndCamera();
        std::vector<int> seen;
        for (const VisibleNode& node : results.visibleNodes)
            for (int i = 0; i < 4; ++i)
                if (node.renderer == renderers[static_cast<size_t>(i)])
                    seen.push_back(i);
        // Sorted because the cases state which renderers are seen, not the order in which culling
        // lists them.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.seen) << c.what;
        // The loop above skips nodes it does not recognise, so the sizes are compared to catch an
        // extra renderer or a placeholder among the results.
        EXPECT_EQ(seen.size(), results.visibleNodes.size()) << c.what << ": nothing else is visible";
        if (c.status == IOcclusionKit::kQueryFailed)
        {
            // A failed query also drops the data from the results, so code reading them later does
            // not take this camera as culled by occlusion.
            EXPECT_EQ(results.occlusionData, nullptr) << c.what;
        }
    }
}

TEST_F(SceneSettingsTest, ACameraCullingWithTheDataHandsTheKitItsExtraPlanesAndKeepsOnlyTheLightsTheKitSees)
{
    std::vector<Renderer*> renderers;
    for (int i = 0; i < 2; ++i)
    {
        GameObject* gameObject = MakeGameObject(("R" + std::to_string(i)).c_str());
        gameObject->GetTransform()->SetPosition(Vector3f(i == 0 ? -0.5F : 0.5F, 0, 0));
        renderers.push_back(static_cast<Renderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr)));
    }
    // Point lights of range 1 at x = -0.5 and x = 0.5, each at a renderer, both in view (with
    // the camera at the origin, as the zeroed shadow record puts it).
    std::vector<Light*> lights;
    for (float x : {-0.5F, 0.5F})
    {
        GameObject* gameObject = MakeGameObject("Light");
        gameObject->GetTransform()->SetPosition(Vector3f(x, 0, 0));
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(kPointLight);
        light->SetRange(1.0F);
        lights.push_back(light);
    }
    FlushRendererUpdates();
    CullingScene& scene = GetCullingScene();
    Load({0, 2, 0, 1, 0, 0, 0}, {PPtr<Object>(renderers[0]), PPtr<Object>(renderers[1])}, {});
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    scene.BeginCamera();

    Matrix4x4f worldToClip;
    worldToClip.SetOrtho(-10, 10, -10, 10, -100, 100);
    // The plane lies 5 units from the lights, beyond their range of 1, so it can reach the kit
    // without cutting either light off.
    const Plane extra{Vector3f(0, 1, 0), 5.0F};
    struct Case
    {
        const char* what;
        bool cameraUsesOcclusion;
        int status;
        float hiddenBeyondX;
        float hiddenLightsBeyondX;
        int planeCount;
        std::vector<int> activeLights;
    };
    // With range 1 the light boxes end at x = 0.5 and 1.5, so a limit of 1 occludes the second
    // alone. A light limit of 0 hides the centre at 0.5 and keeps the one at -0.5. The last two
    // cases set both limits to 0 and still expect both lights, so neither test may be applied
    // there.
    const Case cases[] = {
        {"the kit's light query hides the second light", true, 0, 1e30F, 0.0F, 6, {0}},
        {"the second light's box is occluded", true, 0, 1.0F, 1e30F, 6, {0}},
        {"a seventh plane reaches the kit as an extra clip plane", true, 0, 1e30F, 1e30F, 7, {0, 1}},
        {"a failed query culls lights by the frustum", true, IOcclusionKit::kQueryFailed, 0.0F, 0.0F, 6, {0, 1}},
        {"a camera culling without occlusion", false, 0, 0.0F, 0.0F, 6, {0, 1}},
    };
    for (const Case& c : cases)
    {
        m_Kit.answer = true;
        m_Kit.answerStatus = c.status;
        // Both static renderers are reported visible in every case, which leaves the lights as the
        // thing that varies.
        m_Kit.answerVisible = {0, 1};
        m_Kit.hiddenBeyondX = c.hiddenBeyondX;
        m_Kit.hiddenLightsBeyondX = c.hiddenLightsBeyondX;
        // Cleared so that planes left from an earlier case cannot pass for this one's.
        m_Kit.extraClipPlanes.clear();
        CullResults results;
        results.parameters.worldToClip = worldToClip;
        ExtractFrustumPlanes(worldToClip, results.parameters.planes);
        // Written in every case but counted only when planeCount is 7, so the six-plane cases also
        // check that the count is respected.
        results.parameters.planes[6] = extra;
        results.parameters.planeCount = c.planeCount;
        results.cullLights = true;
        SetSceneCullingCategories(results, scene);
        SetSceneOcclusion(results, c.cameraUsesOcclusion);
        CullScene(scene, results);
        scene.EndCamera();
        std::vector<int> active;
        for (const ActiveLight& found : results.activeLights.lights)
            for (int i = 0; i < 2; ++i)
                if (found.light == lights[static_cast<size_t>(i)])
                    active.push_back(i);
        std::sort(active.begin(), active.end());
        EXPECT_EQ(active, c.activeLights) << c.what;
        if (c.cameraUsesOcclusion)
        {
            // The six frustum planes are not handed over as extra ones: 6 planes give the kit
            // none, 7 give it one.
            ASSERT_EQ(m_Kit.extraClipPlanes.size(), static_cast<size_t>(c.planeCount - 6)) << c.what;
            if (c.planeCount == 7)
            {
                EXPECT_EQ(m_Kit.extraClipPlanes[0].m_Normal, extra.m_Normal) << c.what;
                EXPECT_EQ(m_Kit.extraClipPlanes[0].m_Distance, extra.m_Distance) << c.what;
            }
        }
    }
}
