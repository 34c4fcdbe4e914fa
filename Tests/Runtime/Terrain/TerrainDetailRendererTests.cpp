// The per-camera renderer of a terrain's detail objects on the real device: the patch window and
// its culling, the cached meshes and what drops them, the waving properties per mode, the
// materials' lifetime, grass drawn inside the detail distance only, the waving seen between two
// frames, and billboard grass left out where the device cannot run its shader.
#include "Runtime/Terrain/TerrainDetailRenderer.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Runtime/Terrain/TreeTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Shared by Render, the terrain's game object and the culling-mask test, which hides the terrain
// by clearing this one bit in the camera's mask.
constexpr int kDetailLayer = 5;
// 8 x 8 patches of 16 samples over 800 x 800: a patch is 100 units wide.
const Vector3f kDetailTerrainSize(800, 20, 800);

// Turned 60 degrees about x, looking down.
Quaternionf LookingDown()
{
    // A quaternion stores the sine and cosine of half the angle: pi / 6 is 30 degrees, which turns
    // by 60.
    const float half = std::numbers::pi_v<float> / 6.0F;
    return Quaternionf(std::sin(half), 0, 0, std::cos(half));
}

// Finds a property by its name ID and gives its first float, or null when the block has no such
// property. The pointer leads into the block's own storage, so it holds only until the block
// changes.
const float* DetailProperty(const MaterialPropertyBlockData& block, const char* name)
{
    const uint32_t id = static_cast<uint32_t>(FastPropertyName(name).index);
    for (const MaterialPropertyBlockData::Entry& entry : block.entries)
        if (entry.nameID == id)
            return block.values.data() + entry.offset;
    return nullptr;
}

// Tests reach a renderer in two ways. Make builds one directly, which Render then drives;
// MakeTerrain builds a TerrainInstance that makes its own when the terrains are culled, reached
// through InstanceRenderer. The two are independent, and both read the same terrain data.
class TerrainDetailRendererTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        // Goes straight to the device fixture's SetUp and opens the scene itself, as TearDown
        // mirrors at its end.
        GLES20DeviceTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failed device setup has to
        // be noticed here before anything uses the device.
        if (HasFatalFailure())
            return;
        OpenScene(false);
        InstallRenderSettings()->SetAmbientLight(ColorRGBAf(1, 1, 1, 1));
        time = CreateObjectFromCode<TimeManager>();
        InstallManager(kTimeManagerSlot, time);
        // Installed before the shaders are loaded, because LoadShader registers each of them with
        // this mapper.
        mapper = CreateObjectFromCode<ScriptMapper>();
        InstallManager(kScriptMapperSlot, mapper);
        for (const char* file : {"TerrainEngine-Details-BillboardWavingDoublePass.shader",
                                 "TerrainEngine-Details-Vertexlit.shader", "TerrainEngine-Details-WavingDoublePass.shader"})
            LoadShader(file);
        data = TreeTesting::MakeFlatTerrainData(kDetailTerrainSize);
        // 128 samples in patches of 16 give the 8 x 8 grid that patch keys rely on: key = z * 8 +
        // x.
        EXPECT_TRUE(Details().SetDetailResolution(128, 16));
        // x and z of 150 are the middle of patch (1, 1), whose key is 9.
        camera = SceneDrawing::AddCamera(Vector3f(150, 2, 150), ColorRGBAf(0, 0, 0, 1));
        // The terrain's diagonal is about 1131 units, so the detail distance and not the far plane
        // limits what is drawn.
        camera->SetFar(2000);
        GetCameraManager().SetCurrentCamera(camera);
    }
    // Takes things down from user to used: the renderer and the terrain go while the terrain data,
    // the camera and the managers they work with still exist.
    void TearDown() override
    {
        renderer.reset();
        // Null when the test made no terrain or has already released it itself.
        if (terrain != nullptr)
        {
            GetITerrainManager()->RemoveTerrain(*terrain);
            terrain->OnDisable();
            terrain.reset();
        }
        // Empties the camera's queue of draws before the terrain data is destroyed.
        ClearAllIntermediateRenderers();
        GetCameraManager().SetCurrentCamera(nullptr);
        DestroyObjectNow(data);
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // Registers the shader under the name in its own text, the name by which it is later looked
    // up. It goes into whatever mapper currently points to, so a test that swaps the mapper must
    // assign that member first.
    Shader* LoadShader(const std::string& file)
    {
        std::ifstream in(std::string(ShaderCorpusFolder()) + "/" + file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Shader* shader = MakeShader(text);
        mapper->AddShader(shader, shader->GetName());
        return shader;
    }
    DetailDatabase& Details() { return data->GetDetailDatabase(); }
    // One grass prototype (the built-in quad of a one-colour texture) in the given mode, count
    // per sample as given over the whole grid.
    void Grass(int mode, int count, const ColorRGBAf& colour = ColorRGBAf(0, 1, 0, 1))
    {
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<Texture2D>(SceneDrawing::MakeOneColourTexture(colour));
        grass.renderMode = mode;
        // Both colours are white, so the texture's colour is not tinted differently from one plant
        // to the next.
        grass.healthyColor = grass.dryColor = ColorRGBAf(1, 1, 1, 1);
        // The prototype comes before the counts, because SetLayers addresses layer 0, which is
        // this prototype's index.
        Details().SetDetailPrototypes({grass});
        std::vector<int> counts(128 * 128, count);
        Details().SetLayers(0, 0, 128, 128, 0, counts.data());
    }
    TerrainDetailRenderer& Make()
    {
        // The new renderer is built before the assignment destroys the old one, so both exist for
        // a moment. References and mesh pointers taken from the old one are invalid afterwards.
        renderer = std::make_unique<TerrainDetailRenderer>(PPtr<TerrainData>(data), Vector3f(0, 0, 0), 3);
        return *renderer;
    }
    void Render(float distance, float density = 1.0F)
    {
        // Clearing first makes the camera's queue hold this frame's draws alone, so tests can
        // compare its size with the visible patches. The time update gives the waves a new delta
        // to advance by.
        ClearAllIntermediateRenderers();
        time->Update();
        renderer->Render(*camera, distance, kDetailLayer, density);
    }
    // Leaving out the rotation levels the camera again; it does not keep the previous one.
    void MoveCamera(const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity())
    {
        camera->GetGameObject()->GetTransform()->SetPosition(position);
        camera->GetGameObject()->GetTransform()->SetRotation(rotation);
    }
    // Patch (x, z) of every entry the mode's map holds, with its mesh.
    std::map<int, Mesh*> Entries(int mode) const
    {
        // The meshes still belong to the renderer. A later Render may drop patches, so these
        // pointers should not be followed after it.
        std::map<int, Mesh*> out;
        for (const auto& [key, entry] : renderer->GetPatchMeshes(mode))
            out[key] = entry.mesh;
        return out;
    }
    // Visible patches are a subset of the cached ones: an entry can stay in the map with its mesh
    // built and still be culled.
    int Visible(int mode) const
    {
        int count = 0;
        for (const auto& [key, entry] : renderer->GetPatchMeshes(mode))
            count += entry.isVisible ? 1 : 0;
        return count;
    }
    // The data is set before OnEnable, and the terrain is registered only once it is enabled. A
    // test that calls this repeatedly must remove, disable and reset the terrain each time.
    TerrainInstance& MakeTerrain()
    {
        Vorta::GameObject* object = MakeGameObject("Terrain");
        object->SetLayer(kDetailLayer);
        terrain = std::make_unique<TerrainInstance>(object);
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        terrain->OnEnable();
        GetITerrainManager()->AddTerrainAndSetActive(*terrain);
        return *terrain;
    }
    TerrainDetailRenderer* InstanceRenderer()
    {
        // Null until a cull has made a renderer set, and null again once an unused set has been
        // dropped. The first set is enough because the fixture has one camera.
        return terrain->GetRendererSets().empty() ? nullptr : terrain->GetRendererSets()[0].detailRenderer;
    }

    TimeManager* time = nullptr;
    ScriptMapper* mapper = nullptr;
    TerrainData* data = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<TerrainDetailRenderer> renderer;
    std::unique_ptr<TerrainInstance> terrain;
};

TEST_F(TerrainDetailRendererTest, EachModeGetsTheCameraTheWavesAndTheDistanceModeOneWithoutAmplitude)
{
    Grass(2, 1);
    Details().SetWavingGrassSpeed(0.75F);
    Details().SetWavingGrassAmount(0.25F);
    Details().SetWavingGrassStrength(2.0F);
    Details().SetWavingGrassTint(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    struct Case
    {
        Quaternionf rotation;
        Vector3f right, up;
    };
    // 15 degrees in radians, half of the 30 degree pitch. The expected up vector uses the whole
    // angle: (0, cos 30, sin 30), about (0, 0.866, 0.5).
    const float half = 0.5F * 30.0F * std::numbers::pi_v<float> / 180.0F;
    // Level, and pitched 30 degrees about x: the world up projected into the view plane.
    const Case cases[] = {{Quaternionf::identity(), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                          {Quaternionf(std::sin(half), 0, 0, std::cos(half)), Vector3f(1, 0, 0),
                           Vector3f(0, std::cos(2 * half), std::sin(2 * half))}};
    Make();
    float waveTime = 0.0F;
    for (const Case& test : cases)
    {
        MoveCamera(Vector3f(150, 7, 260), test.rotation);
        Render(40.0F);
        // The wave time is a running sum over the renderer's frames: delta time by the strength of
        // 2 by 0.05. Both poses use one renderer, so the test adds up in the same way and does not
        // start again for the second pose.
        waveTime += time->GetDeltaTime() * 2.0F * 0.05F;
        for (int mode = 0; mode < 3; ++mode)
        {
            const MaterialPropertyBlockData& block = renderer->GetPropertyBlock(mode);
            // An exact count, so a property added to one mode alone would be noticed.
            ASSERT_EQ(block.entries.size(), 6U) << "mode " << mode;
            const float* distance = DetailProperty(block, "_maxDistanceSqr");
            const float* position = DetailProperty(block, "_CameraPosition");
            const float* wave = DetailProperty(block, "_WaveAndDistance");
            const float* tint = DetailProperty(block, "_WavingTint");
            const float* right = DetailProperty(block, "_CameraRight");
            const float* up = DetailProperty(block, "_CameraUp");
            ASSERT_TRUE(distance && position && wave && tint && right && up);
            // The square of the detail distance, 40 x 40; the camera position carries its
            // reciprocal in w.
            EXPECT_FLOAT_EQ(distance[0], 1600.0F);
            EXPECT_EQ(Vector3f(position[0], position[1], position[2]), Vector3f(150, 7, 260));
            EXPECT_FLOAT_EQ(position[3], 1.0F / 1600.0F);
            EXPECT_FLOAT_EQ(wave[0], waveTime);
            EXPECT_FLOAT_EQ(wave[1], 0.75F * 0.4F);
            // 0.25 x 6 gives 1.5 for the two grass modes. Mode 1 gets 0 here but shares every
            // other value.
            EXPECT_FLOAT_EQ(wave[2], mode == 1 ? 0.0F : 0.25F * 6.0F) << "mode " << mode;
            EXPECT_FLOAT_EQ(wave[3], 1600.0F);
            EXPECT_EQ(Vector4f(tint[0], tint[1], tint[2], tint[3]), Vector4f(0.1F, 0.2F, 0.3F, 0.4F));
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR(right[i], test.right[i], 1e-5F) << "mode " << mode << " axis " << i;
                EXPECT_NEAR(up[i], test.up[i], 1e-5F) << "mode " << mode << " axis " << i;
            }
            EXPECT_EQ(right[3], 0.0F);
            EXPECT_EQ(up[3], 0.0F);
        }
    }
    // If time stood still, the comparisons above would only match 0 with 0.
    EXPECT_GT(waveTime, 0.0F);
}

// Runs fifty camera poses and writes, as JSON, the terrain, its empty patches, the mesh bounds and
// what the renderer cached and showed for each pose. A Python transcription then works out the
// window and culling on its own and compares.
TEST_F(TerrainDetailRendererTest, TheWindowAndCullingOfFiftyCameraPosesAreTheTranscribed)
{
    // Grass in two of every three patch diagonals, so some patches are empty.
    DetailPrototype grass;
    grass.prototypeTexture = PPtr<Texture2D>(SceneDrawing::MakeOneColourTexture(ColorRGBAf(0, 1, 0, 1)));
    grass.renderMode = 2;
    Details().SetDetailPrototypes({grass});
    std::vector<int> counts(128 * 128);
    // A patch is empty when the sum of its column and row divides by 3: (0, 0) and (1, 2) are, (1,
    // 1) is not. That leaves 21 of the 64 empty. The others get 1 to 3 plants per sample.
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            counts[z * 128 + x] = (x / 16 + z / 16) % 3 != 0 ? 1 + (x * z) % 3 : 0;
    Details().SetLayers(0, 0, 128, 128, 0, counts.data());
    // Away from zero on all three axes, so a window or culling step that ignored the terrain's
    // position would disagree. The JSON below repeats these numbers and must change with them.
    const Vector3f origin(-40, 3, 25);
    renderer = std::make_unique<TerrainDetailRenderer>(PPtr<TerrainData>(data), origin, 0);

    std::ostringstream json;
    json << "{\"patchCount\":8,\"size\":[800,20,800],\"position\":[-40,3,25],\"empty\":[";
    bool first = true;
    for (int key = 0; key < 64; ++key)
        if (Details().IsPatchEmpty(key % 8, key / 8))
        {
            json << (first ? "" : ",") << key;
            first = false;
        }
    // Each non-empty patch's mesh bounds, from meshes built the renderer's way.
    json << "],\"bounds\":{";
    first = true;
    for (int key = 0; key < 64; ++key)
    {
        if (Details().IsPatchEmpty(key % 8, key / 8))
            continue;
        // Built in mode 2 at density 1, as Render does by default, so the bounds match those of
        // the renderer's meshes. The mesh returned here is the test's to destroy, which it does
        // once the bounds are copied.
        Mesh* mesh = Details().BuildMesh(key % 8, key / 8, 800, 20, 800, 2, 1.0F);
        ASSERT_NE(mesh, nullptr);
        const AABB bounds = mesh->GetBounds();
        DestroyObjectNow(mesh);
        char text[200];
        // Nine significant digits carry a float through text and back without loss, so the script
        // works from the same values as the renderer.
        std::snprintf(text, sizeof(text), "%s\"%d\":[[%.9g,%.9g,%.9g],[%.9g,%.9g,%.9g]]", first ? "" : ",", key,
                      bounds.GetCenter().x, bounds.GetCenter().y, bounds.GetCenter().z, bounds.GetExtent().x,
                      bounds.GetExtent().y, bounds.GetExtent().z);
        json << text;
        first = false;
    }
    json << "},\"poses\":[";
    // A fixed seed gives the same sequence of numbers on every run, so a failure can be repeated.
    uint32_t seed = 113;
    auto next = [&seed](float lo, float hi) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The upper 24 bits
        // divided by 2 to the power 24 give a fraction from 0 up to but not including 1, and a
        // float holds 24 bits exactly.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0F;
    };
    for (int pose = 0; pose < 50; ++pose)
    {
        // The terrain covers -40 to 760 in x and 25 to 825 in z, so the range from -300 to 1100
        // also puts cameras outside it on every side.
        const Vector3f position(next(-300, 1100), next(1, 120), next(-300, 1100));
        const float yaw = next(0, 6.2831855F), pitch = next(-0.4F, 1.3F);
        const Quaternionf rotation = EulerToQuaternion(Vector3f(pitch, yaw, 0));
        // Poses 9, 19, 29, 39 and 49 use a tiny distance, where hardly anything but the patch at
        // the camera can pass.
        const float distance = pose % 10 == 9 ? 0.01F : next(5, 260);
        MoveCamera(position, rotation);
        Render(distance);
        const Matrix4x4f clip = camera->GetWorldToClipMatrix();
        char text[64];
        json << (pose ? "," : "") << "{\"camera\":[";
        for (int i = 0; i < 3; ++i)
        {
            std::snprintf(text, sizeof(text), "%s%.9g", i ? "," : "", position[i]);
            json << text;
        }
        std::snprintf(text, sizeof(text), "],\"distance\":%.9g,\"worldToClip\":[", distance);
        json << text;
        for (int i = 0; i < 16; ++i)
        {
            std::snprintf(text, sizeof(text), "%s%.9g", i ? "," : "", clip.m_Data[i]);
            json << text;
        }
        json << "],\"entries\":[";
        std::string visible;
        first = true;
        // One renderer serves all the poses, so a patch left over from an earlier window would
        // appear in this list and fail the comparison.
        for (const auto& [key, entry] : renderer->GetPatchMeshes(2))
        {
            json << (first ? "" : ",") << key;
            first = false;
            if (entry.isVisible)
                visible += (visible.empty() ? "" : ",") + std::to_string(key);
        }
        json << "],\"visible\":[" << visible << "]}";
    }
    json << "]}";
    TemporaryFolder folder;
    const std::string input = folder / "window.json", output = folder / "window.out";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the script opens it.
    std::ofstream(input) << json.str();
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Terrain/detail_window_transcription.py " + input + " > " + output;
    const int status = std::system(command.c_str());
    std::ifstream result(output);
    const std::string report((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    // The script reports a mismatch through its exit status; what it printed went to the output
    // file and is shown as the failure text.
    EXPECT_EQ(status, 0) << report;
}

TEST_F(TerrainDetailRendererTest, AFarCameraCachesTheEdgePatchesButDrawsNothing)
{
    Grass(2, 1);
    Make();
    // Far off the low x side, so the window is held to the grid's edge and does not become empty.
    // Column 0 is still cached with meshes, and culling alone keeps it from being drawn.
    MoveCamera(Vector3f(-5000, 2, 150));
    Render(40.0F);
    const std::map<int, Mesh*> entries = Entries(2);
    ASSERT_FALSE(entries.empty());
    for (const auto& [key, mesh] : entries)
    {
        // The remainder by 8 is the column of the patch, the quotient its row.
        EXPECT_EQ(key % 8, 0) << "only the first column";
        EXPECT_NE(mesh, nullptr);
    }
    EXPECT_EQ(Visible(2), 0);
    EXPECT_EQ(camera->GetIntermediateRenderers().size(), 0U);
}

TEST_F(TerrainDetailRendererTest, DensityIsLimitedToZeroToOne)
{
    // Two plants on each of a patch's 256 samples, with four vertices per quad, make 4 x 2 x 256 =
    // 2048 vertices at full density.
    Grass(2, 2);
    MoveCamera(Vector3f(150, 30, 150), LookingDown());
    struct Case
    {
        float density;
        uint32_t verticesPerPatch;
    };
    for (const Case& test : {Case{-2.0F, 0}, Case{0.0F, 0}, Case{1.0F, 4 * 2 * 256}, Case{7.0F, 4 * 2 * 256}})
    {
        // A new renderer for each case, since meshes cached at the previous density would
        // otherwise be met again.
        Make();
        Render(60.0F, test.density);
        const auto& entries = renderer->GetPatchMeshes(2);
        ASSERT_FALSE(entries.empty());
        for (const auto& [key, entry] : entries)
        {
            EXPECT_EQ(entry.isEmpty, test.verticesPerPatch == 0) << test.density;
            // An entry without plants may have no mesh at all, so the vertex count is read only
            // where there is one.
            if (entry.mesh != nullptr)
                EXPECT_EQ(entry.mesh->GetVertexCount(), test.verticesPerPatch) << test.density;
        }
        EXPECT_EQ(camera->GetIntermediateRenderers().size() == 0, test.verticesPerPatch == 0) << test.density;
    }
}

TEST_F(TerrainDetailRendererTest, PatchesLeavingTheWindowAreDroppedAndRebuiltTheSame)
{
    Grass(0, 1);
    Make();
    MoveCamera(Vector3f(50, 2, 50));
    Render(10.0F);
    // These mesh pointers are followed only before the camera moves. The vertices are copied out
    // because the meshes are dropped with their patches.
    const std::map<int, Mesh*> first = Entries(0);
    std::map<int, std::vector<Vector3f>> vertices;
    for (const auto& [key, mesh] : first)
    {
        ASSERT_NE(mesh, nullptr);
        vertices[key].resize(mesh->GetVertexCount());
        mesh->GetVertices(vertices[key].data());
    }
    // Window around patch (1, 1) after the +0.5 rounding: columns and rows 0 ... 3.
    EXPECT_EQ(first.size(), 16U);
    // Key 27, patch (3, 3), is the far corner of the window; together with the 16 entries it fixes
    // the window's extent.
    EXPECT_EQ(first.count(3 * 8 + 3), 1U);
    MoveCamera(Vector3f(650, 2, 650));
    Render(10.0F);
    // Patches 0 to 3 must have left the map, not just become invisible, or they would not be
    // rebuilt when the camera returns.
    for (const auto& [key, mesh] : Entries(0))
        EXPECT_TRUE(key % 8 >= 5 && key / 8 >= 5) << key;
    MoveCamera(Vector3f(50, 2, 50));
    Render(10.0F);
    const std::map<int, Mesh*> again = Entries(0);
    ASSERT_EQ(again.size(), first.size());
    // Compares vertices and not pointers: a rebuilt mesh may or may not land at its old address,
    // so equal addresses would prove nothing.
    for (const auto& [key, mesh] : again)
    {
        std::vector<Vector3f> rebuilt(mesh->GetVertexCount());
        mesh->GetVertices(rebuilt.data());
        EXPECT_EQ(rebuilt, vertices[key]) << key;
    }
}

TEST_F(TerrainDetailRendererTest, WithATinyDistanceOnlyThePatchAroundTheCameraPasses)
{
    Grass(2, 1);
    Make();
    // Inside patch (1, 1)'s grass, looking along -z over it.
    MoveCamera(Vector3f(150, 0.5F, 150));
    // Neighbouring patches are inside the window and stay cached, but only key 9, the patch
    // holding the camera, lies within 0.002 units of it.
    Render(0.002F);
    for (const auto& [key, entry] : renderer->GetPatchMeshes(2))
        EXPECT_EQ(entry.isVisible, key == 1 * 8 + 1) << key;
}

TEST_F(TerrainDetailRendererTest, ChangingOneLayerRebuildsOnlyTheChangedPatch)
{
    Grass(2, 1);
    MakeTerrain();
    terrain->detailObjectDistance = 120.0F;
    MoveCamera(Vector3f(150, 30, 150), LookingDown());
    // The first cull makes the renderer set for the camera and builds the patch meshes in range.
    GetITerrainManager()->CullAllTerrains(~0U);
    ASSERT_NE(InstanceRenderer(), nullptr);
    renderer.reset();
    // IDs and not pointers, because a rebuilt mesh could be given the address of the one it
    // replaces.
    std::map<int, int> before;
    for (const auto& [key, entry] : InstanceRenderer()->GetPatchMeshes(2))
        before[key] = entry.mesh != nullptr ? entry.mesh->GetInstanceID() : 0;
    // Without several cached patches, the check that the others are reused would have little to
    // look at.
    ASSERT_GT(before.size(), 4U);
    // Samples 20 ... 23 along x, 18 along z: inside patch (1, 1) only. The database tells its
    // users and clears the marks at once; the terrain's script component passes the message on
    // to the instance while the marks stand. Without that component here, the mark is set again
    // and the message given as it would.
    const int counts[4] = {3, 3, 3, 3};
    Details().SetLayers(20, 18, 4, 1, 0, counts);
    Details().GetPatches()[1 * 8 + 1].dirty = true;
    // Must run between setting the mark and clearing it: the drop picks the patches by their dirty
    // marks.
    terrain->OnTerrainChanged(kTerrainDropDirtyDetails);
    Details().ResetDirtyDetails();
    ClearAllIntermediateRenderers();
    GetITerrainManager()->CullAllTerrains(~0U);
    for (const auto& [key, entry] : InstanceRenderer()->GetPatchMeshes(2))
    {
        ASSERT_NE(entry.mesh, nullptr);
        if (key == 1 * 8 + 1)
        {
            EXPECT_NE(entry.mesh->GetInstanceID(), before[key]) << "rebuilt";
            // The patch had one plant on each of 256 samples. Four samples went from 1 to 3,
            // adding 8, so 264 quads of four vertices make 1056.
            EXPECT_EQ(entry.mesh->GetVertexCount(), 4U * (256 + 4 * 2));
        }
        else
            EXPECT_EQ(entry.mesh->GetInstanceID(), before[key]) << "patch " << key << " reused";
    }
}

TEST_F(TerrainDetailRendererTest, MissingShadersFallBackToDiffuseWithOneErrorOrSkipTheirMode)
{
    // An empty mapper takes the place of the filled one, so neither the detail shaders nor the
    // Diffuse fallback can be found.
    ScriptMapper* bare = CreateObjectFromCode<ScriptMapper>();
    InstallManager(kScriptMapperSlot, bare);
    {
        LogCapture log;
        Make();
        // One message in total, although three modes lack their shader.
        EXPECT_EQ(log.Texts().size(), 1U);
        EXPECT_TRUE(log.Contains("Unable to find shaders used for the terrain engine. Please include "
                                 "Nature/Terrain/Diffuse shader in Graphics settings."));
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(renderer->GetMaterial(mode), nullptr) << "no Diffuse either";
        Grass(2, 1);
        // Modes without a material must be passed over: the call returns with nothing queued, even
        // though there is grass within the distance.
        Render(40.0F);
        EXPECT_EQ(camera->GetIntermediateRenderers().size(), 0U);
    }
    const std::string diffuse = "Shader \"Diffuse\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }";
    bare->AddShader(MakeShader(diffuse), "Diffuse");
    LogCapture log;
    // The shaders are looked up when a renderer is built, so the added Diffuse shader takes effect
    // only with a new one. The error still appears, because the detail shaders are still missing.
    Make();
    EXPECT_EQ(log.Texts().size(), 1U);
    for (int mode = 0; mode < 3; ++mode)
    {
        ASSERT_NE(renderer->GetMaterial(mode), nullptr);
        EXPECT_STREQ(renderer->GetMaterial(mode)->GetShader()->GetName(), "Diffuse");
        // The cutoff is set on the fallback materials too, though this shader's text declares only
        // _MainTex.
        EXPECT_FLOAT_EQ(renderer->GetMaterial(mode)->GetFloat(FastPropertyName("_Cutoff")), 0.375F);
    }
}

// Ten times over, the terrain is drawn once and then hidden until its renderer set is dropped. A
// material or mesh that outlived its set would make the loaded object count grow.
TEST_F(TerrainDetailRendererTest, RendererSetsMadeAndDroppedLeaveNoMaterialsBehind)
{
    Grass(2, 1);
    MakeTerrain();
    size_t afterFirstCycle = 0;
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        camera->SetCullingMask(~0U);
        GetITerrainManager()->CullAllTerrains(~0U);
        ASSERT_NE(InstanceRenderer(), nullptr);
        ClearAllIntermediateRenderers();
        // Clears only the terrain's layer, so the camera no longer draws it while the culling
        // calls go on.
        camera->SetCullingMask(~(1U << kDetailLayer));
        // A set is not dropped at once but after going unused for a while; 300 frames are enough
        // for that, as the check after the loop confirms.
        for (int frame = 0; frame < 300; ++frame)
        {
            time->Update();
            GetITerrainManager()->CullAllTerrains(~0U);
        }
        ASSERT_EQ(InstanceRenderer(), nullptr) << "the unused set is gone";
        // Taken after the first cycle and not before it, so objects made once and then kept do not
        // count as left behind.
        if (cycle == 0)
            afterFirstCycle = Object::LoadedObjectCount();
    }
    EXPECT_EQ(Object::LoadedObjectCount(), afterFirstCycle);
}

TEST_F(TerrainDetailRendererTest, AnUnsupportedBillboardShaderSkipsBillboardGrassAndTheOtherModesStillDraw)
{
    // Billboard grass and waving grass over the whole grid.
    DetailPrototype billboard, waving;
    billboard.prototypeTexture = waving.prototypeTexture =
        PPtr<Texture2D>(SceneDrawing::MakeOneColourTexture(ColorRGBAf(0, 1, 0, 1)));
    billboard.renderMode = 0;
    waving.renderMode = 2;
    // The order gives the layers: index 0 is billboard grass, index 1 waving grass, filled by the
    // two SetLayers calls below.
    Details().SetDetailPrototypes({billboard, waving});
    const std::vector<int> counts(128 * 128, 1);
    Details().SetLayers(0, 0, 128, 128, 0, counts.data());
    Details().SetLayers(0, 0, 128, 128, 1, counts.data());
    MoveCamera(Vector3f(150, 30, 150), LookingDown());

    for (const bool supported : {true, false})
    {
        if (!supported)
        {
            // Its text does not parse: the shader keeps its name, and the device cannot run it.
            Shader* broken = CreateObjectFromCode<Shader>(kMemShader);
            broken->Reset();
            LogCapture quiet;
            EXPECT_FALSE(broken->SetScript(LabeledString(
                "Shader \"Hidden/TerrainEngine/Details/BillboardWavingDoublePass\" { SubShader { Pass { Cull Sideways } } }")));
            // A fresh mapper, so a lookup of the billboard name can only find the broken shader
            // and not the working one loaded in SetUp.
            mapper = CreateObjectFromCode<ScriptMapper>();
            InstallManager(kScriptMapperSlot, mapper);
            mapper->AddShader(broken, "Hidden/TerrainEngine/Details/BillboardWavingDoublePass");
            LoadShader("TerrainEngine-Details-Vertexlit.shader");
            LoadShader("TerrainEngine-Details-WavingDoublePass.shader");
        }
        // Made after the mapper is swapped, since the renderer picks its shaders when it is built.
        Make();
        ASSERT_NE(renderer->GetMaterial(0), nullptr);
        EXPECT_EQ(renderer->GetMaterial(0)->GetShader()->IsSupported(), supported);
        Render(60.0F);
        // With the shader unsupported, the patches of this mode are not even cached, so no meshes
        // are built that could not be drawn.
        EXPECT_EQ(renderer->GetPatchMeshes(0).empty(), !supported) << "billboard patches built";
        EXPECT_GT(Visible(2), 0) << "waving grass drawn either way";
        const IntermediateRendererList& queued = camera->GetIntermediateRenderers();
        // Draws are told apart by their material: those carrying the mode 0 material are billboard
        // grass.
        size_t billboardDraws = 0;
        for (size_t i = 0; i < queued.size(); ++i)
            billboardDraws += static_cast<const BaseRenderer*>(queued.GetNodes()[i].renderer)->GetMaterialInstanceID(0) ==
                                      renderer->GetMaterial(0)->GetInstanceID()
                                  ? 1
                                  : 0;
        EXPECT_EQ(billboardDraws, supported ? static_cast<size_t>(Visible(0)) : 0U);
        // Visible billboard and waving patches account for the whole queue, so neither mode draws
        // a patch twice and nothing else is queued.
        EXPECT_EQ(camera->GetIntermediateRenderers().size(), billboardDraws + Visible(2));
    }
}

TEST_F(TerrainDetailRendererTest, FramesHalfASecondApartDifferInTheWavingModesOnly)
{
    // A tenth of the usual width: samples lie 0.625 units apart instead of 6.25, so the plants
    // fill enough of the view for the pixel counts below.
    data->GetHeightmap().SetSize(Vector3f(80, 20, 80));
    // Fast waves, so half a second moves every blade and changes its tint.
    Details().SetWavingGrassStrength(20.0F);
    Details().SetWavingGrassAmount(1.0F);
    Details().SetWavingGrassSpeed(1.0F);
    // Each time update now advances by exactly half a second, whatever the real time between
    // frames, so the difference between two frames can be repeated.
    time->SetCaptureFramerate(2);
    // The mode-1 detail is the mesh of a game object: a flat square facing up, both windings,
    // placed far out of view (its own renderer draws it there).
    Mesh* square = CreateObjectFromCode<Mesh>(kMemGeometry);
    square->Reset();
    const Vector3f corners[] = {Vector3f(-0.5F, 0.2F, -0.5F), Vector3f(-0.5F, 0.2F, 0.5F), Vector3f(0.5F, 0.2F, 0.5F),
                                Vector3f(0.5F, 0.2F, -0.5F)};
    const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    square->SetVertices(corners, 4);
    square->SetUV(0, uvs, 4);
    // The first six indices are the square's two triangles, the last six the same two with their
    // winding reversed, so it shows from either side.
    const int32_t triangles[] = {0, 1, 2, 2, 3, 0, 0, 2, 1, 2, 0, 3};
    ASSERT_TRUE(square->SetIndicesFromScript(triangles, 12, 0, kPrimitiveTriangles));
    Material* stoneMaterial = Material::CreateMaterial(mapper->FindShader("Hidden/TerrainEngine/Details/Vertexlit"), 0);
    stoneMaterial->SetTexture(FastPropertyName("_MainTex"), SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1)));
    Vorta::GameObject* stone =
        SceneDrawing::AddMeshRenderer("Stone", square, stoneMaterial, Vector3f(-1000, -1000, -1000))->GetGameObject();

    struct Case
    {
        int mode;
        bool moves;
    };
    for (const Case& test : {Case{0, true}, Case{1, false}, Case{2, true}})
    {
        DetailPrototype prototype;
        prototype.renderMode = test.mode;
        prototype.healthyColor = prototype.dryColor = ColorRGBAf(1, 1, 1, 1);
        if (test.mode == kVertexLitMesh)
        {
            // A mesh detail takes its shape from a game object, the two grass modes from a
            // texture; only the field for the chosen kind is set.
            prototype.usePrototypeMesh = 1;
            prototype.prototype = PPtr<Vorta::GameObject>(stone);
        }
        else
            prototype.prototypeTexture = PPtr<Texture2D>(SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1)));
        Details().SetDetailPrototypes({prototype});
        const std::vector<int> counts(128 * 128, 4);
        Details().SetLayers(0, 0, 128, 128, 0, counts.data());
        MakeTerrain();
        terrain->editorRenderFlags = 4;
        terrain->detailObjectDistance = 30.0F;
        MoveCamera(Vector3f(35, 6, 35), LookingDown());
        std::vector<std::vector<Pixel>> frames;
        // Two frames from a camera that does not move, so a pixel can change only through the
        // waves. The queue is emptied after each one, so no draw carries over.
        for (int frame = 0; frame < 2; ++frame)
        {
            time->Update();
            ASSERT_FLOAT_EQ(time->GetDeltaTime(), 0.5F);
            RenderAllCameras();
            frames.push_back(ReadPixels(0, 0, kWidth, kHeight));
            ClearAllIntermediateRenderers();
        }
        // Both frames must show plants. Two blank frames would be equal and let mode 1 pass
        // without drawing anything.
        for (const std::vector<Pixel>& pixels : frames)
        {
            int lit = 0;
            for (const Pixel& pixel : pixels)
                lit += pixel[0] > 60 || pixel[1] > 60 ? 1 : 0;
            EXPECT_GT(lit, kWidth * kHeight / 4) << "mode " << test.mode << " draws";
        }
        // Mode 1 gets no wave amplitude, so its frames must match pixel for pixel. The grass modes
        // must differ in more than an eighth of the view.
        int changed = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            changed += frames[0][i] != frames[1][i] ? 1 : 0;
        if (test.moves)
            EXPECT_GT(changed, kWidth * kHeight / 8) << "mode " << test.mode;
        else
            EXPECT_EQ(changed, 0) << "mode " << test.mode;
        // Released in each round, so the next MakeTerrain does not leave two terrains drawing the
        // same data.
        GetITerrainManager()->RemoveTerrain(*terrain);
        terrain->OnDisable();
        terrain.reset();
    }
}

TEST_F(TerrainDetailRendererTest, GrassShowsInsideTheDetailDistanceAndNotBeyond)
{
    // White grass blades on a black background; the camera looks down onto the grass. A small
    // terrain, so the blades stand close enough to cover the view.
    data->GetHeightmap().SetSize(Vector3f(80, 20, 80));
    // The two grass modes only. Each gets its own terrain, so the renderer of the second mode
    // starts without anything cached for the first.
    for (const int mode : {0, 2})
    {
        Grass(mode, 4, ColorRGBAf(1, 1, 1, 1));
        MakeTerrain();
        terrain->editorRenderFlags = 4;
        struct Case
        {
            float height;
            bool shows;
        };
        // The detail distance is 30. From a height of 6, looking 60 degrees down, the middle of
        // the view meets ground at height 0 about 7 units away. From 60, even the point straight
        // below is too far, and not one pixel may be lit.
        for (const Case& test : {Case{6.0F, true}, Case{60.0F, false}})
        {
            terrain->detailObjectDistance = 30.0F;
            MoveCamera(Vector3f(35, test.height, 35), LookingDown());
            RenderAllCameras();
            int lit = 0;
            for (const Pixel& pixel : ReadPixels(0, 0, kWidth, kHeight))
                lit += pixel[0] > 60 && pixel[1] > 60 ? 1 : 0;
            if (test.shows)
                EXPECT_GT(lit, kWidth * kHeight / 4) << "mode " << mode << " at " << test.height;
            else
                EXPECT_EQ(lit, 0) << "mode " << mode << " at " << test.height;
            // Drops the draws of this height, so grass queued at 6 cannot appear in the frame from
            // 60.
            ClearAllIntermediateRenderers();
        }
        GetITerrainManager()->RemoveTerrain(*terrain);
        terrain->OnDisable();
        terrain.reset();
    }
}
} // namespace
