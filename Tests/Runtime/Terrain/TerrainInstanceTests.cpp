// The terrain instance and the terrain manager: renderer sets per camera, their lifetime, the
// queued changes, heights for other subsystems, the active terrain and the camera's terrain pass
// drawn on the real device.
#include "Runtime/Terrain/TerrainInstance.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using Vorta::GameObject;

namespace
{
// Checks terrains through the global terrain manager, without a full player loop. The first
// fixture makes bumpy slopes, hands them to instances it owns, and calls the culling pass by hand,
// so a test decides when frames advance and when queued changes are applied. The second fixture
// opens a real scene and reads pixels back to show that a camera's own rendering reaches the same
// pass. The navigation tests at the end use the manager's height lookup as the reference for what
// the height query must return. Terrains added to the manager are removed again before their test
// ends.
constexpr int kTerrainLayer = 3;

// Heights run along x from 0.2 to 0.7 of the size's y, plus bumps of up to 0.06, so they stay
// below 1. With a height of 20, the edge at x = 0 lies at 4, since x * y is 0 there. The bumps
// keep the surface from being a plain ramp.
TerrainData* MakeSlope(const Vector3f& size)
{
    auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    Heightmap& map = data->GetHeightmap();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not compile in
    // a function that returns a pointer.
    EXPECT_TRUE(map.SetResolution(65));
    map.SetSize(size);
    std::vector<float> values(65 * 65);
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            values[y * 65 + x] = 0.2F + 0.5F * static_cast<float>(x) / 64.0F + 0.01F * static_cast<float>((x * y) % 7);
    EXPECT_TRUE(map.SetHeights(0, 0, 65, 65, values.data(), 0));
    data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return data;
}

// Owns the time manager, the camera and the terrain instances. Tests add the instances to the
// manager and must remove them again, because TearDown destroys them without doing so.
class TerrainInstanceTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        time = CreateObjectFromCode<TimeManager>();
        // The lifetime of renderer sets is counted in frames, so a time manager must be in its
        // slot before a pass runs. Tests step the frame with time->Update().
        ManagerTable::SetManager(kTimeManagerSlot, time);
        camera = static_cast<Camera*>(AddComponentByClassName(*MakeGameObject("Camera"), "Camera", nullptr));
        camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(30, 40, -20));
        GetCameraManager().SetCurrentCamera(camera);
    }
    // Undoes SetUp from the outside in: queued renderers go before the terrains whose patches they
    // draw, and the camera and time manager are unregistered before the objects themselves are
    // destroyed.
    void TearDown() override
    {
        GetCullingScene().GetIntermediateRenderers().Clear();
        ClearAllIntermediateRenderers();
        instances.clear();
        GetCameraManager().SetCurrentCamera(nullptr);
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(time);
        PhysicsTest::TearDown();
    }

    // A null data pointer is allowed and gives a terrain with nothing to draw. The instance is not
    // yet known to the manager; the test adds it when it wants it active.
    TerrainInstance& MakeTerrain(TerrainData* data, const Vector3f& position)
    {
        GameObject* gameObject = MakeGameObject("Terrain");
        gameObject->SetLayer(kTerrainLayer);
        gameObject->GetTransform()->SetPosition(position);
        instances.push_back(std::make_unique<TerrainInstance>(gameObject));
        TerrainInstance& terrain = *instances.back();
        terrain.SetTerrainData(PPtr<TerrainData>(data));
        return terrain;
    }

    // The pass the camera's culling runs, for the current camera.
    static void Pass(uint32_t mask = 1U << kTerrainLayer) { GetITerrainManager()->CullAllTerrains(mask); }

    TimeManager* time = nullptr;
    Camera* camera = nullptr;
    // Held by pointer so that the references MakeTerrain returns stay valid when a later call
    // makes the vector grow.
    std::vector<std::unique_ptr<TerrainInstance>> instances;
};

TEST_F(TerrainInstanceTest, ASetIsMadePerCameraThatSeesTheLayerAndLivesAHundredUnusedFrames)
{
    ITerrainManager& manager = *GetITerrainManager();
    TerrainData* data = MakeSlope(Vector3f(64, 20, 64));
    TerrainInstance& terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    TerrainInstance& missing = MakeTerrain(nullptr, Vector3f(100, 0, 0));
    terrain.materialTemplate = PPtr<Material>(Material::CreateMaterial(nullptr, 0));
    manager.AddTerrainAndSetActive(terrain);
    manager.AddTerrainAndSetActive(missing);

    // Layer 3 is bit 8, so the mask has every bit but that one. The camera and the pass are given
    // the same mask, as they would be if the camera ran the pass itself.
    camera->SetCullingMask(~(1U << kTerrainLayer));
    Pass(~(1U << kTerrainLayer));
    EXPECT_TRUE(terrain.GetRendererSets().empty()) << "a camera without the terrain's layer makes nothing";
    camera->SetCullingMask(~0U);
    Pass();
    ASSERT_EQ(terrain.GetRendererSets().size(), 1U);
    EXPECT_TRUE(missing.GetRendererSets().empty()) << "no data: nothing drawn";
    TerrainPatchRenderer* renderer = terrain.GetRendererSets()[0].patchRenderer;
    EXPECT_GT(camera->GetIntermediateRenderers().size(), 0U) << "the patches are queued for the camera";
    camera->GetIntermediateRenderers().Clear();

    // The camera stops rendering the terrain: its set stays for 100 frames, not 101.
    camera->SetCullingMask(~(1U << kTerrainLayer));
    // Pass still uses a mask with the terrain's layer, so it is the camera's own culling mask that
    // keeps the set from being used. Each turn advances one frame and gives the pass a chance to
    // drop the set.
    for (int frame = 0; frame < 100; ++frame)
    {
        time->Update();
        Pass();
    }
    ASSERT_EQ(terrain.GetRendererSets().size(), 1U);
    // This is the 101st frame without use, the first on which the set may be gone.
    time->Update();
    Pass();
    EXPECT_TRUE(terrain.GetRendererSets().empty());

    // Moving the terrain by any amount builds new renderers at the next pass.
    camera->SetCullingMask(~0U);
    Pass();
    ASSERT_EQ(terrain.GetRendererSets().size(), 1U);
    renderer = terrain.GetRendererSets()[0].patchRenderer;
    // A shift of a millimetre is enough: the renderers keep the position they were built with, so
    // an approximate comparison would leave the old one in place and fail the check below.
    terrain.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 0.001F));
    Pass();
    ASSERT_EQ(terrain.GetRendererSets().size(), 1U);
    EXPECT_EQ(terrain.GetRendererSets()[0].patchRenderer->GetPosition(), Vector3f(0, 0, 0.001F));
    (void)renderer;

    // The set of destroyed terrain data is flushed, never reloaded on its behalf.
    terrain.OnTerrainChanged(kTerrainHeightsChanged);
    // The data is destroyed while a height change is still queued, so the next pass meets a dirty
    // flag with no data behind it and must drop the set instead of updating it.
    DestroyObjectNow(data);
    Pass();
    EXPECT_TRUE(terrain.GetRendererSets().empty());
    manager.RemoveTerrain(terrain);
    manager.RemoveTerrain(missing);
}

TEST_F(TerrainInstanceTest, TheRenderFlagsAndSettingsDecideWhatIsDrawnAndStored)
{
    ITerrainManager& manager = *GetITerrainManager();
    TerrainData* data = MakeSlope(Vector3f(64, 20, 64));
    TerrainInstance& terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    manager.AddTerrainAndSetActive(terrain);
    Material* material = Material::CreateMaterial(nullptr, 0);
    terrain.materialTemplate = PPtr<Material>(material);
    // With a base map distance of 0, distance alone makes no patch near, so the near patches
    // counted below come from the render flags.
    terrain.basemapDistance = 0.0F;

    struct Case
    {
        int editorRenderFlags;
        bool drawn;
        bool allNear;
    };
    // Flags 7 leave at least some drawn patches far, flag 1 alone makes all of them near despite
    // the distance of 0, and flags 0 queue nothing, although the renderer set still exists and can
    // be read.
    for (const Case& c : {Case{7, true, false}, Case{1, true, true}, Case{0, false, false}})
    {
        terrain.editorRenderFlags = c.editorRenderFlags;
        Pass();
        const dynamic_array<QuadTreeNode>& nodes = terrain.GetRendererSets()[0].patchRenderer->GetNodes();
        size_t drawn = 0, near = 0;
        for (const QuadTreeNode& node : nodes)
        {
            drawn += node.state == QuadTreeNode::kStateDrawn;
            near += node.state == QuadTreeNode::kStateDrawn && (node.flags & QuadTreeNode::kFlagNear) != 0;
        }
        EXPECT_EQ(camera->GetIntermediateRenderers().size() != 0, c.drawn) << c.editorRenderFlags;
        // With nothing queued, the near and drawn counts say nothing about this case, so they are
        // not compared.
        if (c.drawn)
        {
            EXPECT_EQ(near == drawn, c.allNear) << c.editorRenderFlags << ": " << near << " of " << drawn;
        }
        camera->GetIntermediateRenderers().Clear();
    }

    // The density is clamped to 0 ... 1 when it is stored: 2 becomes 1 and -1 becomes 0.
    terrain.SetDetailObjectDensity(2.0F);
    EXPECT_EQ(terrain.GetDetailObjectDensity(), 1.0F);
    terrain.SetDetailObjectDensity(-1.0F);
    EXPECT_EQ(terrain.GetDetailObjectDensity(), 0.0F);
    EXPECT_EQ(terrain.GetLightmapSize(), 1024);

    // Queued changes wait for the pass; flag 8 flushes at once.
    terrain.OnTerrainChanged(kTerrainHeightsChangedDelayed | kTerrainTreesChanged);
    EXPECT_EQ(terrain.GetDirtyFlags(), kTerrainHeightsChangedDelayed | kTerrainTreesChanged);
    Pass();
    EXPECT_EQ(terrain.GetDirtyFlags(), 0);
    // A set must exist here, or finding none after the next change would prove nothing.
    ASSERT_FALSE(terrain.GetRendererSets().empty());
    terrain.OnTerrainChanged(kTerrainRebuildAllRenderers);
    EXPECT_TRUE(terrain.GetRendererSets().empty());
    EXPECT_EQ(terrain.GetDirtyFlags(), 0);
    camera->GetIntermediateRenderers().Clear();
    manager.RemoveTerrain(terrain);
}

TEST_F(TerrainInstanceTest, HeightsAreSampledRelativeToTheTerrainAndAskedForInsideItOnly)
{
    ITerrainManager& manager = *GetITerrainManager();
    // Width and depth differ so that a lookup that mixes up x and z gives wrong answers.
    TerrainData* data = MakeSlope(Vector3f(64, 20, 32));
    const Vector3f position(10, 5, -4);
    TerrainInstance& terrain = MakeTerrain(data, position);
    const Heightmap& map = data->GetHeightmap();
    EXPECT_EQ(terrain.SampleHeight(position), map.GetHeight(0, 0)) << "not the position's y plus it";

    struct Case
    {
        Vector3f world;
        bool over;
    };
    // The terrain covers x 10 ... 74 and z -4 ... 28, borders included: the far corner (74, 28) is
    // over it, while x 74.01, x 9.99 and z 28.5 are not. The point's y plays no part, as the
    // corner is asked for at y 99.
    const Case cases[] = {
        {Vector3f(10 + 64, 99, -4 + 32), true}, {Vector3f(10 + 64.01F, 0, 0), false}, {Vector3f(9.99F, 0, 0), false},
        {Vector3f(42, 0, 12), true},           {Vector3f(42, 0, 28.5F), false},
    };
    for (const Case& c : cases)
    {
        float height = -1;
        ASSERT_EQ(manager.GetInterpolatedHeight(data, position, c.world, height), c.over) << c.world.x << ", " << c.world.z;
        if (c.over)
        {
            // Unlike SampleHeight, the manager's answer includes the terrain's own y. The map is
            // asked in fractions of its size: the world point (42, 12) is (42 - 10) / 64 = 0.5
            // along x and (12 + 4) / 32 = 0.5 along z.
            EXPECT_NEAR(height,
                        position.y + map.GetInterpolatedHeight((c.world.x - position.x) / 64, (c.world.z - position.z) / 32),
                        1e-5F);
        }
    }
    float height = -1;
    // The first argument is a plain object, so the manager has to check its type; a camera is
    // refused even though the point lies over the terrain.
    EXPECT_FALSE(manager.GetInterpolatedHeight(camera, position, Vector3f(42, 0, 12), height)) << "not terrain data";
    EXPECT_EQ(manager.GetTerrainSize(map), Vector3f(64, 20, 32));
}

TEST_F(TerrainInstanceTest, TheActiveTerrainIsTheOneEnabledLastAndNoneOnceItIsDisabled)
{
    ITerrainManager& manager = *GetITerrainManager();
    TerrainInstance& a = MakeTerrain(nullptr, Vector3f(0, 0, 0));
    TerrainInstance& b = MakeTerrain(nullptr, Vector3f(0, 0, 0));
    manager.AddTerrainAndSetActive(a);
    manager.AddTerrainAndSetActive(b);
    // Adding a terrain that is already listed makes it the active one again without a second
    // entry.
    manager.AddTerrainAndSetActive(a);
    EXPECT_EQ(manager.GetActiveTerrain(), &a);
    ASSERT_EQ(manager.GetActiveTerrains().size(), 2U) << "each terrain listed once";
    EXPECT_EQ(manager.GetActiveTerrains()[0], &a);
    // Removing the active terrain leaves no active one, even though b is still listed; b would
    // have to be added again to become active.
    manager.RemoveTerrain(a);
    EXPECT_EQ(manager.GetActiveTerrain(), nullptr) << "not the one enabled before";
    ASSERT_EQ(manager.GetActiveTerrains().size(), 1U);
    EXPECT_EQ(manager.GetActiveTerrains()[0], &b);
    manager.RemoveTerrain(b);
    EXPECT_TRUE(manager.GetActiveTerrains().empty());
}
} // namespace

namespace
{
// The camera's own culling runs the terrain pass: a terrain under a camera looking straight down
// fills the view with its material, and a camera whose mask lacks the terrain's layer shows none.
class TerrainCameraPassTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the scene would be opened on a device that failed to start.
        if (HasFatalFailure())
            return;
        OpenScene(false);
        ASSERT_NE(GetITerrainManager(), nullptr);
    }
    void TearDown() override
    {
        ClearAllIntermediateRenderers();
        CloseScene();
        GLES20DeviceTest::TearDown();
    }
};

TEST_F(TerrainCameraPassTest, TheCamerasCullingDrawsTheTerrainsOnItsLayers)
{
    TerrainData* data = MakeSlope(Vector3f(16, 4, 8));
    GameObject* gameObject = MakeGameObject("Terrain");
    gameObject->SetLayer(kTerrainLayer);
    // The instance lives on the stack, so it has to be taken out of the manager before the test
    // body ends.
    TerrainInstance terrain(gameObject);
    terrain.SetTerrainData(PPtr<TerrainData>(data));
    // The fragment colour is a constant green that no light or texture changes, so a pixel covered
    // by the terrain reads exactly (0, 255, 0, 255).
    terrain.materialTemplate = PPtr<Material>(Material::CreateMaterial(
        MakeShader("Shader \"Test/TerrainGreen\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                   "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid "
                   "main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\nvoid "
                   "main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n\" } } Program \"fp\" { "
                   "SubProgram \"gles \" { \"!!GLES\" } } } } }"),
        0));
    terrain.OnEnable();
    GetITerrainManager()->AddTerrainAndSetActive(terrain);
    EXPECT_TRUE(data->HasUser(gameObject));

    Camera* camera = SceneDrawing::AddCamera(Vector3f(8, 20, 4), ColorRGBAf(0, 0, 0, 1),
                                             EulerToQuaternion(Vector3f(3.14159265F / 2, 0, 0)));
    camera->SetOrthographic(true);
    // The orthographic size is half the view's height, so 4 shows 8 units, the terrain's full
    // depth from z 0 to 8 around the camera at z 4. From y 20 the camera is above the highest
    // possible ground at 4.
    camera->SetOrthographicSize(4);
    camera->SetFar(100);
    FlushRendererUpdates();
    RenderAllCameras();
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 255, 0, 255})));
    // Drops what the first frame queued, so that the second frame can't show green left over from
    // it.
    ClearAllIntermediateRenderers();

    camera->SetCullingMask(~(1U << kTerrainLayer));
    RenderAllCameras();
    // Black is the camera's background colour, which is all that remains when the pass skips the
    // terrain.
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 0, 0, 255})));

    GetITerrainManager()->RemoveTerrain(terrain);
    terrain.OnDisable();
    EXPECT_FALSE(data->HasUser(gameObject));
    terrain.Flush();
}

TEST_F(TerrainInstanceTest, TheNavigationHeightQueryStandsOnTheHighestTerrainBelowItsProbe)
{
    // Two slopes overlapping over x 40 ... 64, the second placed 3 up; the probe starts 1 above the point.
    TerrainData* low = MakeSlope(Vector3f(64, 20, 32));
    TerrainData* high = MakeSlope(Vector3f(64, 20, 32));
    const std::vector<HeightmapData> heightmaps = {{Vector3f(0, 0, 0), PPtr<Object>(low)},
                                                   {Vector3f(40, 3, 0), PPtr<Object>(high)}};
    HeightMeshQuery query;
    query.Init(&heightmaps, 1.0F);
    float lowAt30 = -1, lowAt50 = -1, highAt50 = -1;
    ASSERT_TRUE(GetITerrainManager()->GetInterpolatedHeight(low, Vector3f(0, 0, 0), Vector3f(30, 0, 10), lowAt30));
    ASSERT_TRUE(GetITerrainManager()->GetInterpolatedHeight(low, Vector3f(0, 0, 0), Vector3f(50, 0, 10), lowAt50));
    ASSERT_TRUE(GetITerrainManager()->GetInterpolatedHeight(high, Vector3f(40, 3, 0), Vector3f(50, 0, 10), highAt50));
    EXPECT_NEAR(highAt50, 3 + high->GetHeightmap().GetInterpolatedHeight(10.0F / 64, 10.0F / 32), 1e-5F);
    // The names low and high tell how the terrains are placed, not which surface is on top. At x
    // 50 the first slope has climbed to about 13.0, while the second, only 10 units in, is at
    // about 9.4 even with its 3 added, so the order is taken from the values.
    const float top = std::max(lowAt50, highAt50), bottom = std::min(lowAt50, highAt50);
    // The fourth case asks at top - 1.5, which puts the probe at top - 0.5. A gap above 1.5 keeps
    // both the point and its probe over the lower surface.
    ASSERT_GT(top - bottom, 1.5F) << "the overlap must leave room for a probe between the two surfaces";
    struct Case
    {
        const char* what;
        Vector3f position;
        bool found;
        float height;
    } const cases[] = {
        {"over the first terrain only", Vector3f(30, lowAt30 - 0.5F, 10), true, lowAt30},
        {"the first terrain's surface above the probe", Vector3f(30, lowAt30 - 1.5F, 10), false, lowAt30 - 1.5F},
        {"over both: the higher one", Vector3f(50, top + 0.2F, 10), true, top},
        {"over both, the higher above the probe: the lower", Vector3f(50, top - 1.5F, 10), true, bottom},
        {"outside every terrain", Vector3f(200, 4, 10), false, 4},
    };
    for (const Case& c : cases)
    {
        float height = -99;
        // The address of x stands for three consecutive floats x, y, z. With no tile and no
        // polygon, the terrains are the only source of height.
        const NavStatus status = query.GetHeight(nullptr, nullptr, &c.position.x, &height);
        EXPECT_EQ(NavStatusSucceeded(status), c.found) << c.what;
        // A failed query still writes the height: it gives back the y that was asked for, so the
        // -99 is overwritten in every case.
        EXPECT_FLOAT_EQ(height, c.height) << c.what;
    }
    HeightMeshQuery withoutTerrains;
    // A null list of height maps is accepted and behaves as no terrain at all: the query fails and
    // returns the point's own y.
    withoutTerrains.Init(nullptr, 1.0F);
    float height = -99;
    EXPECT_FALSE(NavStatusSucceeded(withoutTerrains.GetHeight(nullptr, nullptr, &cases[0].position.x, &height)));
    EXPECT_FLOAT_EQ(height, cases[0].position.y);
}

TEST_F(TerrainInstanceTest, WhereDetailAndTerrainBothReachTheProbeTheDetailHeightWinsOnlyWhenStrictlyCloser)
{
    // A level terrain at height 2 over x, z 0 ... 32, and one triangle polygon over it whose
    // detail surface is the triangle itself, flat at the height each case gives. The probe
    // starts 1 above the asked point at y 1.5, so at 2.5: 0.5 above the terrain.
    auto* flat = CreateObjectFromCode<TerrainData>(kMemTerrain);
    ASSERT_TRUE(flat->GetHeightmap().SetResolution(33));
    flat->GetHeightmap().SetSize(Vector3f(32, 4, 32));
    // Half of the height 4 puts the level surface at exactly 2, a value floats hold without
    // rounding, which the tie case relies on.
    const std::vector<float> half(33 * 33, 0.5F);
    ASSERT_TRUE(flat->GetHeightmap().SetHeights(0, 0, 33, 33, half.data(), 0));
    flat->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const std::vector<HeightmapData> heightmaps = {{Vector3f(0, 0, 0), PPtr<Object>(flat)}};
    const float position[3] = {5.0F, 1.5F, 5.0F};
    float terrain = -1;
    ASSERT_TRUE(GetITerrainManager()->GetInterpolatedHeight(flat, Vector3f(0, 0, 0), Vector3f(5, 0, 5), terrain));
    ASSERT_EQ(terrain, 2.0F) << "the tie below needs the terrain exactly 0.5 under the probe";

    NavTileHeader header{};
    header.polygonCount = 1;
    header.vertexCount = 3;
    header.detailMeshCount = 1;
    header.detailTriangleCount = 1;
    NavPolygon polygon{};
    polygon.vertices[0] = 0;
    polygon.vertices[1] = 1;
    polygon.vertices[2] = 2;
    polygon.vertexCount = 3;
    // The detail mesh is one triangle without extra vertices of its own, so its indices 0, 1 and 2
    // refer to the polygon's corners.
    NavDetailSubMesh detail{0, 0, 0, 1};
    uint16_t triangle[4] = {0, 1, 2, 0};
    // Corners at (0, 0), (0, 20) and (20, 0) in x and z. The asked point (5, 5) is well inside, as
    // 5 + 5 is less than 20, so no edge case of the triangle is involved.
    float vertices[9] = {0, 0, 0, 0, 0, 20, 20, 0, 0};
    NavTile tile{};
    tile.header = &header;
    tile.polygons = &polygon;
    tile.vertices = vertices;
    tile.detailMeshes = &detail;
    tile.detailTriangles = triangle;

    HeightMeshQuery query;
    query.Init(&heightmaps, 1.0F);
    // The distances to the probe at 2.5 decide, above or below alike, against the terrain's 0.5:
    // 2.2 is 0.3 away and 2.9 is 0.4 away, so the detail wins; 3.0 ties at 0.5, and 3.1 at 0.6 and
    // 1.8 at 0.7 are farther, so the terrain's 2 is returned.
    const struct
    {
        const char* what;
        float detail;
        float height;
    } cases[] = {
        {"detail between the terrain and the probe", 2.2F, 2.2F},
        {"detail above the probe, nearer than the terrain", 2.9F, 2.9F},
        {"detail above the probe as far as the terrain below: the terrain", 3.0F, 2.0F},
        {"detail above the probe, farther than the terrain", 3.1F, 2.0F},
        {"detail under the terrain", 1.8F, 2.0F},
    };
    for (const auto& c : cases)
    {
        // Elements 1, 4 and 7 are the y of the three corners. The tile points at this array, so
        // the new height takes effect without building the tile again.
        vertices[1] = vertices[4] = vertices[7] = c.detail;
        float height = -99;
        EXPECT_TRUE(NavStatusSucceeded(query.GetHeight(&tile, &polygon, position, &height))) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
    }
}
} // namespace
