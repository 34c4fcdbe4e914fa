// The per-camera renderer of a terrain's trees on the real device: which trees are meshes,
// billboards, leaf billboards or nothing for the distance bands, the mesh trees' bending and
// property blocks, the global light vectors, many billboards in several meshes, and the renderers
// kept in step with added and removed trees.
#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Runtime/Terrain/TreeTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace TreeTesting;

namespace
{
constexpr float kDegree = std::numbers::pi_v<float> / 180.0F;
const Vector3f kSize(1000, 50, 1000);

// The renderer's value of the property, null when the block has none.
const float* Find(const MaterialPropertyBlockData* block, const char* name)
{
    if (block == nullptr)
        return nullptr;
    const uint32_t id = static_cast<uint32_t>(FastPropertyName(name).index);
    for (const MaterialPropertyBlockData::Entry& entry : block->entries)
        if (entry.nameID == id)
            return block->values.data() + entry.offset;
    return nullptr;
}

class TerrainTreeRendererTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(false);
        data = MakeFlatTerrainData(kSize);
        shader = MakeShader(ColourShaderText());
        // Kind 0: two materials over two sub-meshes; kind 1: one material.
        AddPrototype(2, ColorRGBAf(1, 1, 1, 1), 0.5F);
        AddPrototype(1, ColorRGBAf(0.5F, 1, 1, 1), 1.0F);
        camera = SceneDrawing::AddCamera(Vector3f(500, 10, 100), ColorRGBAf(0, 0, 0, 1));
        camera->SetFar(10000);
        // Fixed, so the planes a test extracts are those the renderer culled with.
        camera->SetAspect(1.5F);
    }
    void TearDown() override
    {
        renderer.reset();
        ClearAllIntermediateRenderers();
        // The asset destroys the material copies its prototypes own.
        DestroyObjectNow(data);
        RenderTexture::SetEnabled(true);
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    void AddPrototype(int materials, const ColorRGBAf& colour, float cutoff)
    {
        TreeDatabase::Prototype prototype = PrototypeOfBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        prototype.mesh = PPtr<Mesh>(MakeQuadMesh(-0.5F, 0.5F, 0.0F, 4.0F, materials));
        for (int i = 0; i < materials; ++i)
        {
            prototype.materials.push_back(Material::CreateMaterial(shader, 0));
            prototype.imposterMaterials.push_back(Material::CreateMaterial(shader, 0));
            prototype.materialColors.push_back(colour);
            prototype.inverseAlphaCutoff.push_back(0.5F / cutoff);
        }
        prototype.bendFactor = 2.0F;
        Database().GetPrototypes().push_back(prototype);
        // The stored kind the run-time record stands for: validation keeps indices within these.
        Database().GetTreePrototypes().push_back(TreePrototype());
    }
    TreeDatabase& Database() { return data->GetTreeDatabase(); }
    std::vector<TreeInstance>& Trees() { return Database().GetInstances(); }
    // A tree at world (x, z), kind as given.
    void Plant(float x, float z, int kind = 1, float y = 0.0F)
    {
        Trees().push_back(Tree(x / kSize.x, y / kSize.y, z / kSize.z, kind));
    }
    TerrainTreeRenderer& Make()
    {
        renderer = std::make_unique<TerrainTreeRenderer>(Database(), Vector3f(0, 0, 0), -1);
        return *renderer;
    }
    void Render(float billboard, float tree, float crossFade, const std::vector<Light*>& lights = {})
    {
        ClearAllIntermediateRenderers();
        renderer->Render(*camera, lights, billboard, tree, crossFade, 50, 0);
    }
    const MaterialPropertyBlockData* BlockOfTree(int tree, int subMesh = 0)
    {
        const TreeRendererRange& range = renderer->GetTreeRanges()[tree];
        TreeMeshIntermediateRenderer* r = renderer->GetTreeRenderer(static_cast<size_t>(range.first + subMesh));
        return r != nullptr ? r->GetPropertyBlock() : nullptr;
    }
    TreeMeshIntermediateRenderer* RendererOfTree(int tree, int subMesh = 0)
    {
        return renderer->GetTreeRenderer(static_cast<size_t>(renderer->GetTreeRanges()[tree].first + subMesh));
    }
    static TreeMeshIntermediateRenderer* RendererOfTreeIn(const TerrainTreeRenderer& trees, int tree)
    {
        return trees.GetTreeRenderer(static_cast<size_t>(trees.GetTreeRanges()[tree].first));
    }
    static std::vector<int> Sorted(std::vector<int> values)
    {
        std::sort(values.begin(), values.end());
        return values;
    }

    TerrainData* data = nullptr;
    Shader* shader = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<TerrainTreeRenderer> renderer;
};

TEST_F(TerrainTreeRendererTest, TheDistanceBandsSortTreesIntoMeshesBillboardsAndNothing)
{
    // In front of the camera (looking along +z) at these horizontal distances.
    const float distances[] = {30.0F, 52.5F, 61.0F, 4000.0F, 6000.0F};
    struct Case
    {
        const char* name;
        float billboard, tree, crossFade;
        bool renderTextures;
        std::vector<int> meshes, billboards;
        float squash[2];
    };
    const Case cases[] = {
        {"50 / 5000 / 5", 50, 5000, 5, true, {0, 1}, {3, 2}, {1.0F, 0.52F}},
        {"billboards beyond the tree distance", 80, 60, 5, true, {0, 1}, {}, {1.0F, 1.0F}},
        {"negative cross-fade", 50, 5000, -3, true, {0}, {3, 2, 1}, {1.0F, 0.0F}},
        {"no render textures", 50, 5000, 5, false, {0}, {}, {1.0F, 0.0F}},
    };
    for (float d : distances)
        Plant(500, 100 + d);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderTexture::SetEnabled(c.renderTextures);
        Make();
        Render(c.billboard, c.tree, c.crossFade);
        EXPECT_EQ(renderer->GetImposter()->IsValid(), c.renderTextures);
        EXPECT_EQ(renderer->GetMeshTrees(), c.meshes);
        EXPECT_EQ(renderer->GetSingleBillboards(), c.billboards) << "farthest first";
        EXPECT_TRUE(renderer->GetLeaves().empty());
        for (size_t i = 0; i < c.meshes.size(); ++i)
        {
            const float* squash = Find(BlockOfTree(c.meshes[i]), "_SquashAmount");
            ASSERT_NE(squash, nullptr);
            EXPECT_NEAR(*squash, c.squash[i], 1e-4F);
            // Shadows only for whole trees.
            EXPECT_EQ(RendererOfTree(c.meshes[i])->GetCastShadows(), c.squash[i] >= 1.0F);
            EXPECT_EQ(RendererOfTree(c.meshes[i])->GetReceiveShadows(), c.squash[i] >= 1.0F);
        }
        // The billboards reach the camera in one mesh of four vertices each, with the camera
        // properties only when there are imposters.
        const size_t queued = camera->GetIntermediateRenderers().size();
        EXPECT_EQ(queued, c.billboards.empty() ? 0U : 1U);
        if (!c.billboards.empty())
        {
            EXPECT_EQ(renderer->GetBillboardMeshes()[0]->GetVertexCount(), 4 * c.billboards.size());
            auto* queuedRenderer = static_cast<BaseRenderer*>(camera->GetIntermediateRenderers().GetNodes()[0].renderer);
            const float* distancesVector = Find(queuedRenderer->GetPropertyBlock(), "_TreeBillboardDistances");
            ASSERT_NE(distancesVector, nullptr);
            EXPECT_EQ(distancesVector[0], c.tree * c.tree);
        }
        dynamic_array<SceneNode> nodes;
        dynamic_array<AABB> bounds;
        renderer->CollectTreeRenderers(nodes, bounds);
        // Kind 1 has one sub-mesh renderer a tree.
        EXPECT_EQ(nodes.size(), c.meshes.size());
        EXPECT_EQ(bounds.size(), nodes.size());
    }
}

// A tree whose distance cannot be measured (a NaN coordinate from a script or a damaged file)
// counts as beyond the tree distance: it is drawn in no band, and the billboards stay farthest
// first.
TEST_F(TerrainTreeRendererTest, ATreeAtANaNCoordinateIsDrawnInNoBandAndTheBillboardsStayInOrder)
{
    for (float d : {52.5F, 4000.0F, 61.0F, 3000.0F})
        Plant(500, 100 + d);
    Plant(500, std::numeric_limits<float>::quiet_NaN());
    Plant(500, 100 + 30.0F);
    Make();
    Render(50, 5000, 5);
    EXPECT_EQ(renderer->GetMeshTrees(), (std::vector<int>{0, 5}));
    EXPECT_EQ(renderer->GetSingleBillboards(), (std::vector<int>{1, 3, 2})) << "farthest first";
}

TEST_F(TerrainTreeRendererTest, HeightDoesNotCountAndACulledLeafGivesAllItsTreesAsMeshes)
{
    // 40 units away but 1000 below (the terrain's own y range is 50, so the camera rises).
    Plant(500, 140);
    camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(500, 1000, 100));
    Make();
    Render(50, 5000, 5);
    EXPECT_EQ(renderer->GetMeshTrees(), std::vector<int>{0});
    EXPECT_NEAR(*Find(BlockOfTree(0), "_SquashAmount"), 1.0F, 1e-6F);

    // 400 trees 200 to 290 units behind the camera and 400 as far in front of it, a leaf each.
    // The one behind lies outside the view: all its trees come back as meshes for the camera's
    // own culling, although they lie beyond the billboard band; the one in front is a leaf
    // billboard.
    Trees().clear();
    camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(500, 10, 600));
    for (int i = 0; i < 800; ++i)
    {
        const float row = static_cast<float>((i / 40) % 10) * 10;
        Plant(300 + static_cast<float>(i % 40) * 10, i < 400 ? 400 - row : 800 + row, i % 2);
    }
    Make();
    Render(50, 5000, 5);
    ASSERT_FALSE(renderer->GetRoot()->IsLeaf());
    ASSERT_EQ(renderer->GetLeaves().size(), 1U);
    EXPECT_EQ(renderer->GetLeaves()[0]->trees.front(), 400);
    EXPECT_EQ(renderer->GetLeaves()[0]->sector, 4 - 3 + 6) << "camera over the leaf in x, below it in z";
    EXPECT_TRUE(renderer->GetSingleBillboards().empty());
    std::vector<int> behind(400);
    for (int i = 0; i < 400; ++i)
        behind[i] = i;
    EXPECT_EQ(Sorted(renderer->GetMeshTrees()), behind);
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
    renderer->CollectTreeRenderers(nodes, bounds);
    // Kind 0 (even trees) has two sub-mesh renderers, kind 1 one.
    EXPECT_EQ(nodes.size(), 200U * 2 + 200U);
    // The renderers live in 8192-byte blocks, made once.
    EXPECT_EQ(renderer->GetRendererPool().GetBlockSize(), 8192U);
    EXPECT_GT(renderer->GetRendererPool().GetBlockCount(), 1U);
}

TEST_F(TerrainTreeRendererTest, TheFirstTwoLightsAreSetAndTheOtherColoursCleared)
{
    Plant(500, 130);
    Make();
    // Lights as the terrain hands them over; unattached, so their direction is the default
    // forward one (0, 0, 1).
    std::vector<Light*> lights;
    for (int i = 0; i < 2; ++i)
    {
        auto* light = CreateObjectFromCode<Light>();
        light->Reset();
        light->SetType(kDirectionalLight);
        light->SetColor(ColorRGBAf(0.5F, 0.25F * static_cast<float>(i + 1), 1.0F, 1.0F));
        light->SetIntensity(0.5F);
        lights.push_back(light);
    }
    Glyphon::PropertySheet& sheet = Glyphon::GetGlobalPropertySheet();
    for (const char* name : {"_TerrainTreeLightColors2", "_TerrainTreeLightColors3"})
        sheet.SetVectorValues(FastPropertyName(name), 9, 9, 9, 9);
    Render(50, 5000, 5, lights);
    const float* direction = sheet.GetVector(FastPropertyName("_TerrainTreeLightDirections0"));
    ASSERT_NE(direction, nullptr);
    // The vector towards the light: against its forward direction.
    EXPECT_EQ(direction[0], 0.0F);
    EXPECT_EQ(direction[1], 0.0F);
    EXPECT_EQ(direction[2], -1.0F);
    EXPECT_EQ(direction[3], 0.0F);
    const float* second = sheet.GetVector(FastPropertyName("_TerrainTreeLightColors1"));
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second[0], 0.25F);
    EXPECT_FLOAT_EQ(second[1], 0.25F);
    EXPECT_FLOAT_EQ(second[2], 0.5F);
    for (const char* name : {"_TerrainTreeLightColors2", "_TerrainTreeLightColors3"})
    {
        const float* colour = sheet.GetVector(FastPropertyName(name));
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 0.0F) << name;
    }
    for (Light* light : lights)
        DestroyObjectNow(light);
}

TEST_F(TerrainTreeRendererTest, MeshTreesCarryTheirTintScaleCutoffAndWind)
{
    struct Case
    {
        ColorRGBA32 color, lightmap;
        int expected[4];
    };
    const Case cases[] = {
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), {255, 255, 255, 255}},
        {ColorRGBA32(255, 100, 1, 200), ColorRGBA32(128, 0, 255, 100), {128, 0, 1, 78}},
    };
    for (const Case& c : cases)
    {
        Plant(500, 120, 1);
        Trees().back().color = c.color;
        Trees().back().lightmapColor = c.lightmap;
        Trees().back().widthScale = 1.5F;
        Trees().back().heightScale = 0.75F;
    }
    Make();
    Render(50, 5000, 5);
    ASSERT_EQ(renderer->GetMeshTrees().size(), 2U);
    for (int tree = 0; tree < 2; ++tree)
    {
        SCOPED_TRACE(tree);
        const MaterialPropertyBlockData* block = BlockOfTree(tree);
        const float* colour = Find(block, "_Color");
        ASSERT_NE(colour, nullptr);
        // Kind 1's material colour halves the red.
        EXPECT_FLOAT_EQ(colour[0], 0.5F * static_cast<float>(cases[tree].expected[0]) / 255.0F);
        for (int i = 1; i < 4; ++i)
            EXPECT_FLOAT_EQ(colour[i], static_cast<float>(cases[tree].expected[i]) / 255.0F) << i;
        EXPECT_FLOAT_EQ(*Find(block, "_Cutoff"), 1.0F);
        const float* scale = Find(block, "_Scale");
        EXPECT_EQ(scale[0], 1.5F);
        EXPECT_EQ(scale[1], 0.75F);
        EXPECT_EQ(scale[3], 1.0F);
        const float* squashPlane = Find(block, "_SquashPlaneNormal");
        EXPECT_NEAR(squashPlane[2], 1.0F, 1e-6F);
        // 0.5 x width 1.9 x 1.5 x k2, the camera level (k2 = 0.1).
        EXPECT_NEAR(squashPlane[3], 0.5F * 1.9F * 1.5F * 0.1F, 1e-5F);
        // No wind zone: no wind and no bending.
        const float* wind = Find(block, "_Wind");
        EXPECT_EQ(wind[0] + wind[1] + wind[2] + wind[3], 0.0F);
        const float* bend = Find(block, "_TerrainEngineBendTree");
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(bend[i], i % 5 == 0 ? 1.0F : 0.0F, 1e-6F);
    }
    // Kind 0's cut-off is its own material's, sub-mesh by sub-mesh.
    Trees().clear();
    Plant(500, 120, 0);
    Make();
    Render(50, 5000, 5);
    EXPECT_FLOAT_EQ(*Find(BlockOfTree(0, 1), "_Cutoff"), 0.5F);
    EXPECT_EQ(renderer->GetTreeRanges()[0].count, 2);
}

// A mesh tree's block is re-hashed only when its values change: the hash the render loop batches
// by must still be that of the values after every kind of change.
TEST_F(TerrainTreeRendererTest, AMeshTreesBlockHashFollowsItsValuesFromFrameToFrame)
{
    // A whole tree 20 units in front of the camera and one in the cross-fade band at 52.5.
    Plant(500, 120, 1);
    Plant(500, 152.5F, 1);
    Make();
    Render(50, 5000, 5);
    ASSERT_EQ(Sorted(renderer->GetMeshTrees()), (std::vector<int>{0, 1}));
    Transform& cameraTransform = *camera->GetGameObject()->GetTransform();
    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool valuesChange[2];
    };
    const Step steps[] = {
        {"nothing changed", [] {}, {false, false}},
        {"the camera a unit nearer: only the band tree fades otherwise",
         [&] { cameraTransform.SetPosition(Vector3f(500, 10, 101)); }, {false, true}},
        {"the camera turned: every squash plane turns",
         [&] { cameraTransform.SetRotation(EulerToQuaternion(Vector3f(0, 5 * kDegree, 0))); }, {true, true}},
        // Both come back as they were, hashed anew.
        {"the block dropped from outside", [&] { RendererOfTree(0)->SetPropertyBlock(nullptr); }, {false, false}},
        {"the values zeroed from outside",
         [&] {
             MaterialPropertyBlockData zeroed = *BlockOfTree(1);
             std::fill(zeroed.values.begin(), zeroed.values.end(), 0.0F);
             RendererOfTree(1)->SetPropertyBlock(&zeroed);
         },
         {false, false}},
        {"a wind zone: every tree bends",
         [&] {
             auto* zone = static_cast<WindZone*>(AddComponentByClassName(*MakeGameObject("Wind"), "WindZone", nullptr));
             zone->SetMode(0);
             zone->SetWindMain(2);
         },
         {true, true}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        std::vector<float> before[2];
        uint32_t hashBefore[2];
        for (int tree = 0; tree < 2; ++tree)
        {
            before[tree] = BlockOfTree(tree)->values;
            hashBefore[tree] = RendererOfTree(tree)->GetPropertyBlockHash();
        }
        step.change();
        Render(50, 5000, 5);
        for (int tree = 0; tree < 2; ++tree)
        {
            SCOPED_TRACE(tree);
            TreeMeshIntermediateRenderer& r = *RendererOfTree(tree);
            ASSERT_NE(r.GetPropertyBlock(), nullptr);
            EXPECT_EQ(r.GetPropertyBlock()->values != before[tree], step.valuesChange[tree]);
            const uint32_t kept = r.GetPropertyBlockHash();
            EXPECT_EQ(kept != hashBefore[tree], step.valuesChange[tree]);
            r.HashPropertyBlock();
            EXPECT_EQ(kept, r.GetPropertyBlockHash()) << "the kept hash is not that of the values";
        }
    }
}

TEST_F(TerrainTreeRendererTest, WindBendsAndFluttersTheTreeAsTheRotationProduct)
{
    Vorta::GameObject* zoneObject = MakeGameObject("Wind");
    zoneObject->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 30 * kDegree, 0)));
    auto* zone = static_cast<WindZone*>(AddComponentByClassName(*zoneObject, "WindZone", nullptr));
    ASSERT_NE(zone, nullptr);
    zone->SetMode(0);
    zone->SetWindMain(2);
    Plant(500, 120, 1);
    Plant(500, 152.5F, 1);
    Make();
    Render(50, 5000, 5);
    ASSERT_EQ(renderer->GetMeshTrees().size(), 2U);

    ReferenceScene scene(Database(), Vector3f(0, 0, 0), kSize);
    std::vector<const float*> bends;
    for (int tree = 0; tree < 2; ++tree)
    {
        const TreeInstance& t = Trees()[tree];
        const Vector3f world = Scale(kSize, t.position);
        const MaterialPropertyBlockData* block = BlockOfTree(tree);
        const float* w = Find(block, "_Wind");
        ASSERT_NE(w, nullptr);
        const Vector4f expectedWind =
            ComputeTotalWind(GetWindZoneList(), AABB(world, Vector3f(1, 2, 1)));
        EXPECT_EQ(Vector4f(w[0], w[1], w[2], w[3]), expectedWind);
        ASSERT_GT(std::sqrt(w[0] * w[0] + w[2] * w[2]), 0.1F);
        const float fade = (*Find(block, "_SquashAmount") - 0.04F) / 0.96F;
        const float m = std::sqrt(w[0] * w[0] + w[2] * w[2]);
        const float angle = fade * 2.0F * 7.0F * kDegree * m;
        const float nx = PerlinNoise2D(world.x * 0.22F, world.x * 9.005F);
        const float nz = PerlinNoise2D(world.z * 0.22F, world.z * 9.005F);
        const float k = fade * 2.0F * kDegree * w[3];
        scene.Append() << "bend " << Hex(angle) << ' ' << Hex(w[2] / m) << " 0x0p+0 " << Hex(-w[0] / m) << ' '
                       << Hex(0.7F * (nx + 0.69F) / 1.483F * k) << ' ' << Hex(0.5F * (nz + 0.69F) / 1.483F * k)
                       << '\n';
        bends.push_back(Find(block, "_TerrainEngineBendTree"));
    }
    std::istringstream expected(scene.Run("bend"));
    for (const float* bend : bends)
    {
        // The block holds the matrix column by column; the reference prints rows.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                float value = 0;
                expected >> value;
                EXPECT_NEAR(bend[column * 4 + row], value, 2e-6F) << row << ',' << column;
            }
        EXPECT_EQ(bend[15], 1.0F);
        EXPECT_EQ(bend[12] + bend[13] + bend[14], 0.0F);
    }
}

TEST_F(TerrainTreeRendererTest, TwoThousandTreesAreClassifiedAsTheTranscriptionDoesForEveryPose)
{
    Trees() = SeededTrees(2027, 2000, 2);
    for (TreeInstance& tree : Trees())
        tree.position.y = 0.0F;
    Make();
    ReferenceScene scene(Database(), Vector3f(0, 0, 0), kSize);
    std::ostringstream actual;
    Seeded random(99);
    for (int pose = 0; pose < 20; ++pose)
    {
        const Vector3f position(random.Next() * 1000.0F, 5.0F + random.Next() * 100.0F, random.Next() * 1000.0F);
        camera->GetGameObject()->GetTransform()->SetPositionAndRotation(
            position, EulerToQuaternion(Vector3f((random.Next() * 40.0F - 5.0F) * kDegree, random.Next() * 6.2831F, 0)));
        camera->SetFar(400.0F + random.Next() * 2000.0F);
        const float billboard = 20.0F + random.Next() * 100.0F;
        const float tree = 150.0F + random.Next() * 600.0F;
        const float crossFade = random.Next() * 30.0F - 5.0F;
        Render(billboard, tree, crossFade);
        Plane planes[6];
        ExtractFrustumPlanes(camera->GetWorldToClipMatrix(), planes);
        scene.AddPose(position, billboard, tree, crossFade, planes);

        actual << "mesh";
        for (int k : renderer->GetMeshTrees())
            actual << ' ' << k;
        actual << "\nsingle";
        for (int k : renderer->GetSingleBillboards())
            actual << ' ' << k;
        actual << "\nsingledistances";
        for (int k : renderer->GetSingleBillboards())
            actual << ' ' << Bits(Trees()[k].distance);
        actual << '\n';
        for (const TreeBinaryTree* leaf : renderer->GetLeaves())
        {
            actual << "leaf " << leaf->sector;
            for (int k : leaf->trees)
                actual << ' ' << k;
            actual << '\n';
            EXPECT_NE(leaf->leafMesh, nullptr);
        }
        actual << "end\n";
    }
    // Single billboards with equal distances may come in either order; both sides sort them by
    // distance, so the lists are compared with ties broken by index.
    const auto normalised = [](const std::string& text) {
        std::istringstream lines(text);
        std::string line, out, singles;
        while (std::getline(lines, line))
        {
            if (line.rfind("single ", 0) == 0 || line == "single")
            {
                singles = line;
                continue;
            }
            if (line.rfind("singledistances", 0) == 0)
            {
                std::istringstream k(singles.substr(6)), d(line.substr(15));
                std::vector<std::pair<std::string, int>> pairs;
                int index;
                std::string bits;
                while (k >> index && d >> bits)
                    pairs.emplace_back(bits, index);
                // Already farthest first: only runs of equal distances are put in index order.
                for (size_t run = 0; run < pairs.size();)
                {
                    size_t end = run;
                    while (end < pairs.size() && pairs[end].first == pairs[run].first)
                        ++end;
                    std::sort(pairs.begin() + run, pairs.begin() + end);
                    run = end;
                }
                out += line + "\nsingle";
                for (const auto& pair : pairs)
                    out += ' ' + std::to_string(pair.second);
                out += '\n';
                continue;
            }
            out += line + '\n';
        }
        return out;
    };
    const std::string expected = scene.Run("classify");
    std::istringstream ours(normalised(actual.str())), theirs(normalised(expected));
    std::string a, b;
    int line = 0;
    while (std::getline(theirs, b))
    {
        ++line;
        ASSERT_TRUE(std::getline(ours, a)) << "missing line " << line;
        ASSERT_EQ(a, b) << "line " << line;
    }
    EXPECT_FALSE(std::getline(ours, a)) << "extra line " << a.substr(0, 80);
    // The poses reach every kind.
    EXPECT_NE(expected.find("\nleaf "), std::string::npos);
    EXPECT_NE(expected.find("single "), std::string::npos);
}

TEST_F(TerrainTreeRendererTest, TwentyThousandBillboardsAreDrawnInMeshesOfAtMost16384Quads)
{
    // One near tree and 20,000 far ones at one place, in one leaf (made with room for all), so
    // each far tree is a single billboard.
    Plant(500, 110, 1);
    for (int i = 0; i < 20000; ++i)
        Plant(500.0F + static_cast<float>(i % 100) * 0.1F, 300.0F + static_cast<float>(i / 100) * 0.1F, i % 2);
    Make();
    renderer->Rebuild(30000);
    Render(50, 5000, 5);
    ASSERT_EQ(renderer->GetSingleBillboards().size(), 20000U);
    ASSERT_EQ(renderer->GetUsedBillboardMeshCount(), 2U);
    size_t quads = 0;
    std::set<int> drawn;
    for (size_t m = 0; m < renderer->GetUsedBillboardMeshCount(); ++m)
    {
        const Mesh& mesh = *renderer->GetBillboardMeshes()[m];
        const uint32_t vertices = mesh.GetVertexCount();
        EXPECT_LE(vertices, 4U * 16384U);
        std::vector<uint32_t> triangles;
        mesh.GetTriangles(triangles, 0);
        ASSERT_EQ(triangles.size(), vertices / 4 * 6);
        // No index wraps: quad k uses vertices 4k ... 4k + 3.
        for (size_t k = 0; k < vertices / 4; ++k)
            ASSERT_EQ(triangles[6 * k + 5], 4 * k + 3) << m << ' ' << k;
        quads += vertices / 4;
    }
    EXPECT_EQ(quads, 20000U);
    EXPECT_EQ(camera->GetIntermediateRenderers().size(), 2U);
    // Far to near across the meshes: the first mesh's last tree is no nearer than the second's first.
    const std::vector<int>& singles = renderer->GetSingleBillboards();
    for (size_t i = 1; i < singles.size(); ++i)
        ASSERT_GE(Trees()[singles[i - 1]].distance, Trees()[singles[i]].distance);
}

TEST_F(TerrainTreeRendererTest, AddedAndRemovedTreesKeepTheRenderersInStep)
{
    // A leaf holding 999 trees at one place takes one more tree, then rebuilds.
    for (int i = 0; i < 999; ++i)
        Plant(700, 700, 1);
    Make();
    const TreeBinaryTree* root = renderer->GetRoot();
    Plant(700, 700, 0);
    renderer->InjectTree();
    EXPECT_EQ(renderer->GetRoot(), root);
    EXPECT_EQ(renderer->GetRoot()->trees.back(), 999);
    EXPECT_EQ(renderer->GetTreeRanges().size(), 1000U);
    EXPECT_EQ(renderer->GetTreeRanges()[999].count, 2);
    Plant(200, 700, 1);
    renderer->InjectTree();
    EXPECT_NE(renderer->GetRoot(), root) << "the full leaf made the split tree be rebuilt";
    EXPECT_FALSE(renderer->GetRoot()->IsLeaf());
    EXPECT_EQ(renderer->GetTreeRanges().size(), 1001U);

    // Through the terrain: added trees are taken in, removals rebuild.
    Vorta::GameObject* terrainObject = MakeGameObject("Terrain");
    TerrainInstance terrain(terrainObject);
    terrain.SetTerrainData(PPtr<TerrainData>(data));
    GetCameraManager().SetCurrentCamera(camera);
    TerrainRendererSet* set = terrain.GetRendererSet();
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->treeRenderer, nullptr);
    terrain.AddTreeInstance(Tree(0.3F, 0.0F, 0.3F, 1));
    EXPECT_EQ(set->treeRenderer->GetTreeRanges().size(), 1002U);
    terrain.RemoveTrees(Vector2f(0.7F, 0.7F), 0.01F, -1);
    EXPECT_EQ(Trees().size(), 2U);
    EXPECT_EQ(set->treeRenderer->GetTreeRanges().size(), 2U);
    EXPECT_EQ(set->treeRenderer->GetSceneNodes().size(), 2U);

    // A moved terrain builds its tree renderer again at the new place.
    const float x = RendererOfTreeIn(*set->treeRenderer, 0)->GetWorldBounds().m_Center.x;
    terrain.PrepareCameraPass(*camera);
    terrainObject->GetTransform()->SetPosition(Vector3f(25, 0, 0));
    ASSERT_TRUE(terrain.PrepareCameraPass(*camera));
    ASSERT_EQ(terrain.GetRendererSets().size(), 1U);
    const TerrainTreeRenderer* after = terrain.GetRendererSets()[0].treeRenderer;
    EXPECT_FLOAT_EQ(RendererOfTreeIn(*after, 0)->GetWorldBounds().m_Center.x, x + 25.0F);
    terrain.Flush();
    GetCameraManager().SetCurrentCamera(nullptr);
}

TEST_F(TerrainTreeRendererTest, WithoutMaterialsNothingIsMadeAndAMissingShaderIsReported)
{
    Plant(500, 120, 1);
    std::vector<TreeDatabase::Prototype> kept = Database().GetPrototypes();
    for (TreeDatabase::Prototype& prototype : Database().GetPrototypes())
        prototype.materials.clear();
    Make();
    EXPECT_EQ(renderer->GetDatabase(), nullptr);
    EXPECT_EQ(renderer->GetImposter(), nullptr);
    Render(50, 5000, 5);
    EXPECT_TRUE(renderer->GetMeshTrees().empty());
    Database().GetPrototypes() = kept;

    LogCapture log;
    Make();
    EXPECT_NE(log.Text().find("Unable to find shaders used for the terrain engine."), std::string::npos) << log.Text();
    EXPECT_NE(renderer->GetBillboardMaterial(), nullptr);
}
} // namespace

namespace
{
// A terrain's trees drawn by a camera's own render with the project's tree shaders: a near tree as
// its mesh (reaching the camera through its terrain culling category), a far one as a billboard
// showing the imposter's picture of it.
class TerrainTreeDrawingTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(false);
        ASSERT_NE(GetITerrainManager(), nullptr);
        InstallRenderSettings()->SetAmbientLight(ColorRGBAf(1, 1, 1, 1));
        auto* mapper = CreateObjectFromCode<ScriptMapper>();
        InstallManager(kScriptMapperSlot, mapper);
        const auto load = [&](const char* file) {
            std::ifstream in(std::string(ShaderCorpusFolder()) + "/" + file);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Shader* shader = MakeShader(text);
            mapper->AddShader(shader, shader->GetName());
            return shader;
        };
        Shader* billboard = load("TerrainEngine-BillboardTree.shader");
        Shader* imposterShader = load("TerrainEngine-SoftOcclusionImposter.shader");
        Shader* bark = load("Nature-SoftOcclusionBark.shader");
        ASSERT_NE(mapper->FindShader("Hidden/TerrainEngine/BillboardTree"), nullptr);
        ASSERT_EQ(bark->GetDependency("BillboardShader"), imposterShader);
        (void)billboard;

        data = MakeFlatTerrainData(Vector3f(1000, 50, 1000));
        Texture2D* white = SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1));
        TreeDatabase::Prototype prototype = PrototypeOfBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        Mesh* mesh = MakeQuadMesh(-1.0F, 1.0F, 0.0F, 4.0F);
        const ColorRGBA32 opaque[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                       ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
        mesh->SetColors32(opaque, 4);
        std::vector<Vector3f> normals(4, Vector3f(0, 0, -1));
        mesh->SetNormals(normals.data(), 4);
        prototype.mesh = PPtr<Mesh>(mesh);
        for (Shader* shader : {bark, imposterShader})
        {
            Material* material = Material::CreateMaterial(shader, 0);
            material->SetTexture(FastPropertyName("_MainTex"), white);
            material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
            (shader == bark ? prototype.materials : prototype.imposterMaterials).push_back(material);
        }
        prototype.materialColors.push_back(ColorRGBAf(1, 0, 0, 1));
        prototype.inverseAlphaCutoff.push_back(1.0F);
        data->GetTreeDatabase().GetPrototypes().push_back(prototype);
        data->GetTreeDatabase().GetTreePrototypes().push_back(TreePrototype());

        terrainObject = MakeGameObject("Terrain");
        terrain = std::make_unique<TerrainInstance>(terrainObject);
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        terrain->OnEnable();
        GetITerrainManager()->AddTerrainAndSetActive(*terrain);
    }
    void TearDown() override
    {
        if (terrain != nullptr)
        {
            GetITerrainManager()->RemoveTerrain(*terrain);
            terrain->OnDisable();
            terrain.reset();
        }
        ClearAllIntermediateRenderers();
        DestroyObjectNow(data);
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // The tree at the world point, a camera 2 units up looking at it from the distance along -z.
    Pixel DrawTreeAt(float distance)
    {
        TreeInstance tree = Tree(0.5F, 0.0F, 0.5F, 0, 2.0F, 2.0F);
        data->GetTreeDatabase().GetInstances().assign(1, tree);
        terrain->Flush();
        Camera* camera = SceneDrawing::AddCamera(Vector3f(500, 4, 500 - distance), ColorRGBAf(0, 0, 1, 1));
        camera->SetFar(1000);
        camera->SetFieldOfView(distance > 100 ? 5.0F : 40.0F);
        FlushRendererUpdates();
        RenderAllCameras();
        const Pixel centre = ReadPixel(kWidth / 2, kHeight / 2);
        EXPECT_EQ(terrain->GetRendererSets().size(), 1U);
        if (!terrain->GetRendererSets().empty())
        {
            const TerrainTreeRenderer& trees = *terrain->GetRendererSets()[0].treeRenderer;
            drawnAsMesh = trees.GetMeshTrees().size();
            drawnAsBillboard = trees.GetSingleBillboards().size() + trees.GetLeaves().size();
        }
        ClearAllIntermediateRenderers();
        DestroyGameObjectHierarchy(*camera->GetGameObject());
        return centre;
    }

    TerrainData* data = nullptr;
    size_t drawnAsMesh = 0;
    size_t drawnAsBillboard = 0;
    Vorta::GameObject* terrainObject = nullptr;
    std::unique_ptr<TerrainInstance> terrain;
};

TEST_F(TerrainTreeDrawingTest, ANearTreeShowsItsMeshAndAFarOneItsImposterPicture)
{
    // Near: the red bark under white ambient light (half, doubled by the shader).
    const Pixel near = DrawTreeAt(20);
    EXPECT_GT(near[0], 200);
    EXPECT_LT(near[1], 40);
    EXPECT_LT(near[2], 40);
    EXPECT_EQ(drawnAsMesh, 1U);
    EXPECT_EQ(drawnAsBillboard, 0U);
    // Far, beyond the billboard band: the billboard shows the red picture painted into the
    // imposter; the background stays blue elsewhere.
    const Pixel far = DrawTreeAt(300);
    EXPECT_GT(far[0], 200);
    EXPECT_LT(far[1], 40);
    EXPECT_LT(far[2], 40);
    EXPECT_EQ(drawnAsMesh, 0U);
    EXPECT_EQ(drawnAsBillboard, 1U);
}
} // namespace
