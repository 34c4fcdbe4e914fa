// The patch quadtree of a terrain: the level-of-detail choice for a camera, the one-level limit
// across neighbouring terrains, the edge masks, the near and far materials, and the patches drawn
// on the real device and read back.
#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265F;

// A height map of the side whose normalised height at sample (x, y) is f(x, y).
void FillHeights(Heightmap& map, int side, const Vector3f& size, const std::function<float(int, int)>& f)
{
    ASSERT_TRUE(map.SetResolution(side));
    map.SetSize(size);
    std::vector<float> values(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            values[static_cast<size_t>(y) * side + x] = f(x, y);
    ASSERT_TRUE(map.SetHeights(0, 0, side, side, values.data(), 0));
}

// Rough hills: every patch above level 0 has an error.
float Hills(int x, int y)
{
    return 0.5F + 0.3F * std::sin(0.37F * static_cast<float>(x)) * std::cos(0.23F * static_cast<float>(y)) +
           0.05F * static_cast<float>((x * 7 + y * 13) % 5);
}

TerrainLODView ViewAt(const Vector3f& position, float fieldOfView = 60.0F, float pixelHeight = 600.0F)
{
    TerrainLODView view;
    view.position = position;
    view.fieldOfView = fieldOfView;
    view.nearClip = 0.3F;
    view.pixelHeight = pixelHeight;
    return view;
}

std::vector<const QuadTreeNode*> DrawnNodes(const TerrainPatchRenderer& renderer)
{
    std::vector<const QuadTreeNode*> drawn;
    for (const QuadTreeNode& node : renderer.GetNodes())
        if (node.state == QuadTreeNode::kStateDrawn)
            drawn.push_back(&node);
    return drawn;
}

// The states of all nodes, for comparing two choices.
std::vector<int> States(const TerrainPatchRenderer& renderer)
{
    std::vector<int> states;
    for (const QuadTreeNode& node : renderer.GetNodes())
        states.push_back(node.state);
    return states;
}

TEST(TerrainPatchRenderer, TheErrorScaleTurnsAPatchErrorIntoPixels)
{
    struct Case
    {
        float fieldOfView;
        float nearClip;
        float pixelHeight;
        float pixelError;
    };
    const Case cases[] = {{60, 0.3F, 600, 5}, {90, 1, 1080, 1}, {30, 0.01F, 8, 2.5F}, {120, 100, 720, 0.25F}};
    Heightmap map;
    FillHeights(map, 33, Vector3f(100, 10, 100), Hills);
    TerrainPatchRenderer renderer(map, Vector3f(0, 0, 0), -1);
    for (const Case& c : cases)
    {
        TerrainLODView view = ViewAt(Vector3f(50, 200, 50), c.fieldOfView, c.pixelHeight);
        view.nearClip = c.nearClip;
        renderer.UpdateLOD(view, 0, c.pixelError, 1000);
        const double want = c.pixelHeight / (2.0 * c.pixelError * std::fabs(std::tan(c.fieldOfView * kPi / 360.0)));
        EXPECT_NEAR(renderer.GetErrorScale(), want, want * 1e-6) << c.fieldOfView << " " << c.pixelError;
    }
}

TEST(TerrainPatchRenderer, TheChoiceFollowsTheMaximumLevelThePixelErrorAndTheCamera)
{
    Heightmap oneLevel;
    FillHeights(oneLevel, 33, Vector3f(100, 10, 100), Hills);
    Heightmap hills;
    FillHeights(hills, 129, Vector3f(100, 10, 100), Hills);
    Heightmap flat;
    FillHeights(flat, 129, Vector3f(100, 0, 100), [](int, int) { return 0.0F; });
    const Vector3f inside(37, 0, 61);
    const Vector3f far(1e5F, 1e4F, 1e5F);
    struct Case
    {
        const char* what;
        Heightmap* map;
        Vector3f camera;
        int maximumLevel;
        float pixelError;
        // Every drawn node is at this level; -1: only the node over the camera is, at the maximum
        // level, and the nodes above it are split.
        int drawnLevel;
    };
    const Case cases[] = {
        {"one level, camera inside, maximum level 1", &oneLevel, Vector3f(50, 5, 50), 1, 0.0F, 1},
        {"one level, maximum level beyond the levels", &oneLevel, Vector3f(50, 5, 50), 7, 5.0F, 1},
        {"pixel error 0 splits down to the maximum level", &hills, far, 0, 0.0F, 0},
        {"pixel error 0 with maximum level 2", &hills, far, 2, 0.0F, 2},
        {"pixel error 0 on flat ground", &flat, far, 1, 0.0F, 1},
        {"a camera far away draws the root", &hills, far, 0, 5.0F, 3},
        {"the patches around the camera split whatever their error", &flat, inside, 0, 1e9F, -1},
        {"and stop at the maximum level", &flat, inside, 2, 1e9F, -1},
    };
    for (const Case& c : cases)
    {
        TerrainPatchRenderer renderer(*c.map, Vector3f(0, 0, 0), -1);
        renderer.UpdateLOD(ViewAt(c.camera), c.maximumLevel, c.pixelError, 1000);
        const std::vector<const QuadTreeNode*> drawn = DrawnNodes(renderer);
        ASSERT_FALSE(drawn.empty()) << c.what;
        if (c.drawnLevel >= 0)
        {
            for (const QuadTreeNode* node : drawn)
                EXPECT_EQ(node->level, c.drawnLevel) << c.what;
            continue;
        }
        // On flat ground every error is 0, so only a patch at distance 0 splits.
        const int top = renderer.GetMaximumLevel();
        for (int level = renderer.GetLevels(); level >= top; --level)
        {
            const float cells = 16.0F * static_cast<float>(1 << level) * c.map->GetScale().x;
            const QuadTreeNode& node = renderer.GetNode(static_cast<int>(c.camera.x / cells),
                                                        static_cast<int>(c.camera.z / cells), level);
            EXPECT_EQ(node.state, level == top ? QuadTreeNode::kStateDrawn : QuadTreeNode::kStateSplit)
                << c.what << " level " << level;
        }
        for (const QuadTreeNode* node : drawn)
            EXPECT_GE(node->level, top) << c.what;
    }
    EXPECT_EQ(TerrainPatchRenderer(oneLevel, Vector3f(0, 0, 0), -1).GetNodes().size(), 5U);

    // A negative maximum level is level 0.
    TerrainPatchRenderer negative(hills, Vector3f(0, 0, 0), -1);
    TerrainPatchRenderer zero(hills, Vector3f(0, 0, 0), -1);
    negative.UpdateLOD(ViewAt(inside), -3, 5, 1000);
    zero.UpdateLOD(ViewAt(inside), 0, 5, 1000);
    EXPECT_EQ(negative.GetMaximumLevel(), 0);
    EXPECT_EQ(States(negative), States(zero));
    EXPECT_NE(DrawnNodes(zero).size(), 1U) << "the camera inside makes some patches split";
}

// A terrain drawn finely beside one drawn as its root: the limit splits the coarse side down to
// one level above the fine one, whose patches along the seam are stitched; the outer borders are
// never stitched.
TEST(TerrainPatchRenderer, NeighbouringTerrainsMeetWithinOneLevelAndTheFineSideIsStitched)
{
    Heightmap fineMap;
    FillHeights(fineMap, 65, Vector3f(100, 10, 100), Hills);
    Heightmap coarseMap;
    FillHeights(coarseMap, 65, Vector3f(100, 10, 100), Hills);
    TerrainPatchRenderer fine(fineMap, Vector3f(0, 0, 0), -1);
    TerrainPatchRenderer coarse(coarseMap, Vector3f(100, 0, 0), -1);
    fine.SetNeighbors(nullptr, nullptr, &coarse, nullptr);
    coarse.SetNeighbors(&fine, nullptr, nullptr, nullptr);
    const TerrainLODView view = ViewAt(Vector3f(99, 20, 50));
    fine.UpdateLOD(view, 0, 0.0F, 1000);
    coarse.UpdateLOD(view, 0, 1e9F, 1000);
    ASSERT_EQ(coarse.GetNode(0, 0, 2).state, QuadTreeNode::kStateDrawn) << "the root alone before the limit";
    fine.EnforceNeighborLimit();
    coarse.EnforceNeighborLimit();
    const TerrainPatchMaterials none;
    fine.Render(nullptr, 0, true, none);
    coarse.Render(nullptr, 0, true, none);
    GetCullingScene().GetIntermediateRenderers().Clear();

    for (int z = 0; z < 2; ++z)
        EXPECT_EQ(coarse.GetNode(0, z, 1).state, QuadTreeNode::kStateDrawn) << "seam patch " << z;
    for (const QuadTreeNode* node : DrawnNodes(fine))
    {
        ASSERT_EQ(node->level, 0);
        const bool onSeam = node->x == 3;
        EXPECT_EQ(node->edgeMask, onSeam ? 15 & ~2 : 15) << node->x << ", " << node->z;
    }
    for (const QuadTreeNode* node : DrawnNodes(coarse))
        EXPECT_EQ(node->edgeMask, 15) << "a coarser patch stitches nothing: " << node->x << ", " << node->z;

    // Without neighbours the same choice stitches nothing and keeps the root.
    TerrainPatchRenderer alone(coarseMap, Vector3f(100, 0, 0), -1);
    alone.UpdateLOD(view, 0, 1e9F, 1000);
    alone.EnforceNeighborLimit();
    EXPECT_EQ(DrawnNodes(alone).size(), 1U);
}

// Near patches get one renderer per splat pass, far ones one with the base map, each with the
// terrain's lightmap index and the render's layer and shadow flag.
TEST(TerrainPatchRenderer, NearPatchesDrawEverySplatPassAndFarOnesTheBaseMap)
{
    Heightmap map;
    FillHeights(map, 65, Vector3f(100, 10, 100), Hills);
    TerrainPatchRenderer renderer(map, Vector3f(5, 0, 5), 3);
    const int splats[2] = {101, 102};
    TerrainPatchMaterials materials;
    materials.splatMaterialIDs = splats;
    materials.splatPassCount = 2;
    materials.basemapMaterialID = 200;
    struct Case
    {
        float basemapDistance;
        std::vector<int> materialsPerPatch;
    };
    const Case cases[] = {{std::numeric_limits<float>::max(), {101, 102}}, {0.0F, {200}}};
    IntermediateRendererList& list = GetCullingScene().GetIntermediateRenderers();
    for (const Case& c : cases)
    {
        renderer.UpdateLOD(ViewAt(Vector3f(30, 15, 30)), 0, 5, c.basemapDistance);
        renderer.Render(nullptr, 9, false, materials);
        const size_t drawn = DrawnNodes(renderer).size();
        ASSERT_GT(drawn, 1U);
        ASSERT_EQ(list.size(), drawn * c.materialsPerPatch.size()) << c.basemapDistance;
        for (size_t i = 0; i < list.size(); ++i)
        {
            auto* queued = static_cast<BaseRenderer*>(list.GetNodes()[i].renderer);
            EXPECT_EQ(queued->GetMaterialInstanceID(0), c.materialsPerPatch[i % c.materialsPerPatch.size()]);
            EXPECT_EQ(queued->GetLayer(), 9);
            EXPECT_FALSE(queued->GetCastShadows());
            EXPECT_EQ(queued->GetLightmapIndexInt(), 3);
        }
        list.Clear();
    }
}

// Two terrains side by side under a camera looking straight down, each pixel one world unit:
// the fragment shows the texture coordinate in red and green and the height in blue. The heights
// rise along x across both terrains, so every colour is linear over the patches.
class TerrainPatchDrawingTest : public SceneDrawingTest
{
protected:
    static constexpr float kSide = 8.0F;
    static constexpr float kHeightScale = 10.0F;

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(false);
        const Vector3f size(kSide, kHeightScale, kSide);
        FillHeights(maps[0], 33, size, [](int x, int) { return static_cast<float>(x) / 64.0F; });
        FillHeights(maps[1], 33, size, [](int x, int) { return 0.5F + static_cast<float>(x) / 64.0F; });
        camera = SceneDrawing::AddCamera(Vector3f(kSide, 20, kSide / 2), ColorRGBAf(0, 0, 0, 1),
                                         EulerToQuaternion(Vector3f(kPi / 2, 0, 0)));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kSide / 2);
        camera->SetNear(0.3F);
        camera->SetFar(100);
        coordinates = Material::CreateMaterial(
            MakeShader("Shader \"Test/PatchCoordinates\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" "
                       "{ \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\n"
                       "varying lowp vec4 v_Color;\nuniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = "
                       "glstate_matrix_mvp * _glesVertex; v_Color = vec4(_glesMultiTexCoord0.xy, _glesVertex.y / "
                       "10.0, 1.0); }\n#endif\n#ifdef FRAGMENT\nvarying lowp vec4 v_Color;\nvoid main() { "
                       "gl_FragColor = v_Color; }\n#endif\n\" } } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" "
                       "} } } } }"),
            0);
        basemap = Material::CreateMaterial(
            MakeShader("Shader \"Test/PatchBasemap\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                       "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid "
                       "main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\nvoid "
                       "main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n#endif\n\" } } Program \"fp\" { "
                       "SubProgram \"gles \" { \"!!GLES\" } } } } }"),
            0);
        splatIDs[0] = coordinates->GetInstanceID();
        materials.splatMaterialIDs = splatIDs;
        materials.splatPassCount = 1;
        materials.basemapMaterialID = basemap->GetInstanceID();
        for (int i = 0; i < 2; ++i)
            renderers[i] = std::make_unique<TerrainPatchRenderer>(maps[i], Vector3f(kSide * i, 0, 0), -1);
        renderers[0]->SetNeighbors(nullptr, nullptr, renderers[1].get(), nullptr);
        renderers[1]->SetNeighbors(renderers[0].get(), nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        ClearAllIntermediateRenderers();
        for (auto& renderer : renderers)
            renderer.reset();
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // One camera pass of both terrains, then the frame. The ramps have no error at any level, so
    // a pixel error of 0 is what splits them.
    void Draw(int maximumLevel, float basemapDistance, float pixelError)
    {
        for (auto& renderer : renderers)
            renderer->UpdateLOD(*camera, maximumLevel, pixelError, basemapDistance);
        for (auto& renderer : renderers)
            renderer->EnforceNeighborLimit();
        for (auto& renderer : renderers)
            renderer->Render(camera, 0, false, materials);
        FlushRendererUpdates();
        RenderAllCameras();
        ClearAllIntermediateRenderers();
    }

    // Every pixel shows the coordinates and height of the terrain under its centre.
    void ExpectCoordinates(const char* what)
    {
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        int wrong = 0;
        for (int j = 0; j < kHeight; ++j)
        {
            for (int i = 0; i < kWidth; ++i)
            {
                const float x = static_cast<float>(i) + 0.5F;
                const float z = static_cast<float>(j) + 0.5F;
                const float want[3] = {std::fmod(x, kSide) / kSide, z / kSide, x / (2 * kSide)};
                const Pixel& got = pixels[static_cast<size_t>(j) * kWidth + i];
                for (int channel = 0; channel < 3; ++channel)
                {
                    if (std::fabs(got[channel] - want[channel] * 255.0F) > 2.5F && wrong++ < 5)
                        ADD_FAILURE() << what << ": pixel (" << i << ", " << j << ") channel " << channel << " is "
                                      << int(got[channel]) << ", expected " << want[channel] * 255.0F;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << what;
    }

    Heightmap maps[2];
    std::unique_ptr<TerrainPatchRenderer> renderers[2];
    Camera* camera = nullptr;
    Material* coordinates = nullptr;
    Material* basemap = nullptr;
    int splatIDs[1] = {};
    TerrainPatchMaterials materials;
};

TEST_F(TerrainPatchDrawingTest, PatchesShowTheirCoordinatesAndHeightsAndReuseTheirBuffers)
{
    Draw(0, 1000, 5.0F);
    const double want = kHeight / (2.0 * 5.0 * std::tan(camera->GetFieldOfView() * kPi / 360.0));
    EXPECT_NEAR(renderers[0]->GetErrorScale(), want, want * 1e-6) << "the camera's pixel height and field of view";
    ExpectCoordinates("roots, the error being 0");
    Draw(0, 1000, 0.0F);
    EXPECT_TRUE(std::isinf(renderers[0]->GetErrorScale()));
    ExpectCoordinates("finest patches");
    const size_t finest = DrawnNodes(*renderers[0]).size() + DrawnNodes(*renderers[1]).size();
    ASSERT_EQ(finest, 8U);
    for (auto& renderer : renderers)
        for (const QuadTreeNode* node : DrawnNodes(*renderer))
        {
            EXPECT_NE(node->vertexBuffer, nullptr);
            EXPECT_EQ(node->drawRange.vertexCount, 289);
            EXPECT_EQ(node->flags & (QuadTreeNode::kFlagRebuildVertices | QuadTreeNode::kFlagRebuildIndices), 0);
        }

    // Only the roots: the four buffers of each terrain go back to its pool and the root takes one.
    Draw(1, 1000, 0.0F);
    ExpectCoordinates("roots");
    for (auto& renderer : renderers)
    {
        EXPECT_EQ(renderer->GetPooledBufferCount(), 3U);
        EXPECT_NE(renderer->GetNode(0, 0, 1).vertexBuffer, nullptr);
    }

    // Unloaded buffers are rebuilt at the next draw.
    for (auto& renderer : renderers)
    {
        renderer->UnloadVertexBuffers();
        EXPECT_EQ(renderer->GetPooledBufferCount(), 0U);
    }
    Draw(0, 1000, 0.0F);
    ExpectCoordinates("after unloading");
}

TEST_F(TerrainPatchDrawingTest, FarPatchesShowTheBaseMap)
{
    Draw(0, 0, 0.0F);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{255, 0, 255, 255})));
}
// Two neighbouring terrains, side by side along x and then along z, a rough one beside a gentle one,
// seen from 20 seeded camera positions as the terrain instance sees them: every level-of-detail
// update first, then the neighbours and the one-level limit, then the render that sets the masks.
// The drawn patches and masks of each case go to a Python check that works from the squares they
// cover alone (patch_seam_check.py): both terrains covered once, every side meeting patches at
// most one level apart, within a terrain and across the border, and stitched exactly where the
// patches beyond are coarser.
TEST(TerrainPatchRenderer, NeighbouringTerrainsSeenFromSeededCamerasMeetWithinOneLevelStitchedOnTheFineSide)
{
    Heightmap rough;
    FillHeights(rough, 129, Vector3f(100, 10, 100), Hills);
    Heightmap gentle;
    FillHeights(gentle, 129, Vector3f(100, 10, 100), [](int x, int y) {
        return 0.3F + 0.05F * std::sin(0.05F * static_cast<float>(x + y));
    });
    TemporaryFolder folder;
    const std::string dump = folder / "patches.txt";
    std::ofstream out(dump);
    std::mt19937 random(112);
    const auto between = [&random](float low, float high) {
        return low + (high - low) * static_cast<float>(random() >> 8) / static_cast<float>(1 << 24);
    };
    const TerrainPatchMaterials none;
    for (int camera = 0; camera < 20; ++camera)
    {
        const Vector3f position(between(-60, 260), between(1, 80), between(-60, 260));
        for (const bool alongX : {true, false})
        {
            // The rough terrain at the origin, the gentle one beyond it along x or z; in patch units
            // of level 0 (8 a side) the second begins at 8.
            const Vector3f offset = alongX ? Vector3f(100, 0, 0) : Vector3f(0, 0, 100);
            TerrainPatchRenderer first(rough, Vector3f(0, 0, 0), -1);
            TerrainPatchRenderer second(gentle, offset, -1);
            const TerrainLODView view = ViewAt(position);
            first.UpdateLOD(view, 0, 5.0F, 1000);
            second.UpdateLOD(view, 0, 5.0F, 1000);
            if (alongX)
            {
                first.SetNeighbors(nullptr, nullptr, &second, nullptr);
                second.SetNeighbors(&first, nullptr, nullptr, nullptr);
            }
            else
            {
                first.SetNeighbors(nullptr, &second, nullptr, nullptr);
                second.SetNeighbors(nullptr, nullptr, nullptr, &first);
            }
            first.EnforceNeighborLimit();
            second.EnforceNeighborLimit();
            first.Render(nullptr, 0, true, none);
            second.Render(nullptr, 0, true, none);
            GetCullingScene().GetIntermediateRenderers().Clear();

            out << "case camera " << camera << (alongX ? " along x" : " along z") << " at " << position.x << ' '
                << position.y << ' ' << position.z << '\n';
            out << "terrain 0 0 0 " << first.GetLevels() << '\n';
            out << "terrain 1 " << (alongX ? 8 : 0) << ' ' << (alongX ? 0 : 8) << ' ' << second.GetLevels() << '\n';
            for (int terrain = 0; terrain < 2; ++terrain)
                for (const QuadTreeNode* node : DrawnNodes(terrain == 0 ? first : second))
                    out << "node " << terrain << ' ' << node->x << ' ' << node->z << ' ' << node->level << ' '
                        << node->edgeMask << '\n';
        }
    }
    out.close();
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Terrain/patch_seam_check.py " + dump;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
} // namespace
