// The detail layers of a terrain asset: the patch grid and its resolution, counts written and read
// by rectangle, the prototypes' prepared geometry and their texture atlas.
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Gives each test a fresh terrain asset with one user object, whose recorder logs the messages the
// asset sends to its users. Tests act on the asset's detail database and then compare its state,
// the logged messages and any errors. Textures, meshes, materials and the shader made along the
// way are listed in one place and destroyed after the asset that refers to them.
class DetailDatabaseTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        savedMaximumTextureSize = g_DeviceCaps.maxTextureSize;
        // The device record is global, so the old limit is kept and put back in TearDown. A fixed
        // limit keeps the record's own value out of the tests.
        g_DeviceCaps.maxTextureSize = 4096;
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        GameObject* user = MakeObject("User", Vector3f(0, 0, 0), kStatic);
        data->AddUser(user);
        recorder = RecorderOf(*user);
    }
    void TearDown() override
    {
        // The asset goes before the objects its prototypes refer to. The pointer is null here when
        // a test has already destroyed the asset itself.
        DestroyObjectNow(data);
        for (Object* object : made)
            DestroyObjectNow(object);
        g_DeviceCaps.maxTextureSize = savedMaximumTextureSize;
        PhysicsTest::TearDown();
    }

    DetailDatabase& Details() { return data->GetDetailDatabase(); }
    // Resizes the list in place, so the users get no message, unlike with SetDetailPrototypes.
    // Tests that expect an empty log rely on this.
    void SetPrototypeCount(int count) { Details().GetDetailPrototypes().resize(static_cast<size_t>(count)); }
    std::vector<std::string> Told()
    {
        // Reading also empties the log, so each call returns only what was sent since the previous
        // one.
        std::vector<std::string> told = recorder->received;
        recorder->received.clear();
        return told;
    }
    // Every count of one prototype over the whole grid, row by row.
    std::vector<int> Layer(int layer)
    {
        const int side = Details().GetWidth();
        // Starts at zero so that a sample GetLayer leaves alone reads as empty. Sample (x, y) is
        // at y * side + x.
        std::vector<int> out(static_cast<size_t>(side) * side, 0);
        Details().GetLayer(0, 0, side, side, layer, out.data());
        return out;
    }
    // Every byte of the image is 0x40; the tests look at the size and the colour space of a
    // texture, not at its picture.
    Texture2D* MakeTexture(int side, int colorSpace = 0)
    {
        auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(side, side, kTexFormatARGB32, 0));
        std::memset(texture->GetRawImageData(), 0x40, static_cast<size_t>(texture->GetCompleteImageSize()));
        texture->SetStoredColorSpaceNoApply(colorSpace);
        made.push_back(texture);
        return texture;
    }
    DetailPrototype TexturePrototype(Texture2D* texture)
    {
        DetailPrototype prototype;
        prototype.prototypeTexture = PPtr<Texture2D>(texture);
        return prototype;
    }
    // Made on first use and then shared by all materials of a test, so it enters the list of
    // objects to destroy only once.
    Shader* TexturedShader()
    {
        if (texturedShader == nullptr)
        {
            texturedShader = CreateObjectFromCode<Shader>(kMemShader);
            texturedShader->Reset();
            // The _MainTex property gives the materials a slot for the texture that the atlas
            // takes from a mesh prototype.
            EXPECT_TRUE(texturedShader->SetScript(LabeledString(
                "Shader \"Test/DetailStone\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }")));
            made.push_back(texturedShader);
        }
        return texturedShader;
    }
    // A game object with a two-triangle mesh (uvs, no colours, no normals) and a renderer with
    // the given number of materials, the first showing the texture.
    GameObject* MakeMeshObject(int materials, Texture2D* texture)
    {
        GameObject* object = MakeGameObject("Stone");
        auto* mesh = CreateObjectFromCode<Mesh>(kMemGeometry);
        mesh->Reset();
        const Vector3f vertices[] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
        const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        mesh->SetVertices(vertices, 4);
        mesh->SetUV(0, uvs, 4);
        // Two triangles sharing the diagonal from vertex 0 to vertex 2.
        const int32_t triangles[] = {0, 1, 2, 2, 3, 0};
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        made.push_back(mesh);
        Add<MeshFilter>(*object, "MeshFilter")->SetMesh(mesh);
        auto* renderer = Add<MeshRenderer>(*object, "MeshRenderer");
        renderer->SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
        {
            // Materials after the first get no texture. They exist to raise the material count,
            // which decides whether the object can serve as a detail mesh.
            Material* material = Material::CreateMaterial(TexturedShader(), 0);
            if (i == 0)
                material->SetTexture(FastPropertyName("_MainTex"), texture);
            made.push_back(material);
            renderer->SetMaterial(material->GetInstanceID(), i);
        }
        return object;
    }

    TerrainData* data = nullptr;
    PhysicsMessageRecorder* recorder = nullptr;
    // Raw pointers that TearDown destroys, so an object must be added once and not destroyed by
    // the test.
    std::vector<Object*> made;
    Shader* texturedShader = nullptr;
    int savedMaximumTextureSize = 0;
};

TEST_F(DetailDatabaseTest, TheResolutionSetsPatchesAndSamplesWithinTheirLimitsAndAPatchSizeBelowOneIsRefused)
{
    struct Case
    {
        int resolution, perPatch;
        bool accepted;
        int patches, samples;
    };
    // The patch count comes from the patch size as asked, and the size is limited to 8 ... 1000
    // separately: {1024, 4} gives 1024 / 4 = 256 patches, not 1024 / 8 = 128. {100, 2000} divides
    // to 0 patches, and a negative resolution also gives 0. The order of the rows matters: the two
    // refused rows expect the 0 and 1000 left by the row before them.
    const Case cases[] = {
        {1024, 16, true, 64, 16}, {1024, 4, true, 256, 8}, {100, 2000, true, 0, 1000}, {512, 0, false, 0, 1000},
        {512, -8, false, 0, 1000}, {-64, 8, true, 0, 8}, {80, 8, true, 10, 8},
    };
    for (const Case& c : cases)
    {
        ObjectLog log;
        EXPECT_EQ(Details().SetDetailResolution(c.resolution, c.perPatch), c.accepted) << c.resolution << ", " << c.perPatch;
        EXPECT_EQ(Details().GetPatchCount(), c.patches) << c.resolution << ", " << c.perPatch;
        EXPECT_EQ(Details().GetPatchSamples(), c.samples) << c.resolution << ", " << c.perPatch;
        // The grid is square, so 10 patches a side make 100.
        EXPECT_EQ(Details().GetPatches().size(), static_cast<size_t>(c.patches) * c.patches);
        EXPECT_EQ(log.Contains("resolution per patch must be positive"), !c.accepted) << c.perPatch;
    }
    // Left by the last row: 10 patches of 8 samples.
    EXPECT_EQ(Details().GetWidth(), 80);
    // A resolution of 0 is accepted and leaves a grid without patches.
    ASSERT_TRUE(Details().SetDetailResolution(0, 8));

    // With no patches, every layer call says so and changes nothing.
    SetPrototypeCount(1);
    ObjectLog log;
    int value = 3;
    Details().SetLayers(0, 0, 1, 1, 0, &value);
    // With a null buffer the call only returns the number of layers.
    EXPECT_EQ(Details().GetSupportedLayers(0, 0, 1, 1, nullptr), 0);
    Details().GetLayer(0, 0, 1, 1, 0, &value);
    EXPECT_EQ(value, 3);
    // One error each from SetLayers, GetSupportedLayers and GetLayer.
    EXPECT_EQ(log.Texts(kLogTypeError), std::vector<std::string>(3, "Terrain has zero detail resolution"));
    // Neither the resolution changes nor the rejected SetLayers call sent a message.
    EXPECT_TRUE(Told().empty());
}

TEST_F(DetailDatabaseTest, CountsAreClampedClippedToTheGridAndALayerLeftEmptyIsRemoved)
{
    ASSERT_TRUE(Details().SetDetailResolution(16, 8)); // 2 x 2 patches of 8 x 8
    SetPrototypeCount(2);
    const int side = 16;
    struct Case
    {
        const char* what;
        // The rectangle and the value as passed to SetLayers, which may reach outside the grid or
        // the range of a byte.
        int xBase, yBase, width, height, value;
        // Grid samples expected non-zero afterwards and their value; the rest 0.
        int x0, y0, x1, y1, stored;
        std::vector<uint8_t> patchLayers; // layer counts of patches 0 ... 3
    };
    // Patches meet at sample 8, so a 4 x 4 rectangle at 6 touches all four. One at 12 with width
    // 10 would end at 22 and is cut to 16. One at -3 with width 5 ends at 2, leaving samples 0 and
    // 1 on each axis.
    const Case cases[] = {
        {"300 is stored as 255", 2, 3, 2, 1, 300, 2, 3, 4, 4, 255, {1, 0, 0, 0}},
        {"across all four patches", 6, 6, 4, 4, 9, 6, 6, 10, 10, 9, {1, 1, 1, 1}},
        {"reaching past the grid's edge", 12, 12, 10, 10, 1, 12, 12, 16, 16, 1, {0, 0, 0, 1}},
        {"negative base", -3, -3, 5, 5, 4, 0, 0, 2, 2, 4, {1, 0, 0, 0}},
        {"-5 is stored as 0: nothing", 2, 3, 2, 1, -5, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"width 0", 4, 4, 0, 3, 7, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"beginning past the grid", 16, 3, 4, 4, 7, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Setting the resolution again drops all counts, even at the same size, so no row sees
        // what an earlier one stored.
        Details().SetDetailResolution(16, 8);
        // Values with a guard all round: only the rectangle's own cells may be read.
        const std::vector<int> values(static_cast<size_t>(std::max(c.width, 1)) * std::max(c.height, 1), c.value);
        Details().SetLayers(c.xBase, c.yBase, c.width, c.height, 1, values.data());
        // Exactly one message, even for the rows that store nothing.
        EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 16"}) << c.what;
        std::vector<int> expected(side * side, 0);
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x)
                expected[y * side + x] = c.stored;
        EXPECT_EQ(Layer(1), expected) << c.what;
        for (size_t p = 0; p < 4; ++p)
        {
            const DetailPatch& patch = Details().GetPatches()[p];
            EXPECT_EQ(patch.layerIndices.size(), c.patchLayers[p]) << c.what << ", patch " << p;
            // The two lists run in parallel: each entry of layerIndices owns a block of 8 x 8 = 64
            // counts.
            EXPECT_EQ(patch.numberOfObjects.size(), patch.layerIndices.size() * 64) << c.what;
            EXPECT_FALSE(patch.dirty) << c.what << ": clean again once the users were told";
            // Patches are stored row by row, so patch 3 of this 2 x 2 grid is at (1, 1).
            EXPECT_EQ(Details().IsPatchEmpty(static_cast<int>(p % 2), static_cast<int>(p / 2)), c.patchLayers[p] == 0);
        }
        EXPECT_EQ(Layer(0), std::vector<int>(side * side, 0)) << c.what << ": the other prototype untouched";
    }

    // A read of a rectangle starting past the grid writes nothing outside the caller's buffer.
    Details().SetDetailResolution(16, 8);
    const std::vector<int> ones(side * side, 1);
    Details().SetLayers(0, 0, side, side, 1, ones.data());
    // The 4 x 4 target takes 16 cells, with 16 guard cells before it and 24 after it. Column 20 is
    // past the 16 samples of the grid, so even the target keeps its -1.
    std::vector<int> guarded(3 * 16 + 8, -1);
    Details().GetLayer(20, 0, 4, 4, 1, guarded.data() + 16);
    EXPECT_EQ(guarded, std::vector<int>(3 * 16 + 8, -1));
}

TEST_F(DetailDatabaseTest, WritingCountsMarksOnlyTheChangedPatchesWhileTheUsersAreTold)
{
    ASSERT_TRUE(Details().SetDetailResolution(16, 8));
    SetPrototypeCount(1);
    const int one = 1;
    // Sample (9, 1) is in column 9 / 8 = 1 and row 0, hence patch 1. This first write adds the
    // layer before the callback is installed, so the later writes differ only in the count.
    Details().SetLayers(9, 1, 1, 1, 0, &one);
    // The users hear of the change with the patch still marked, so that they drop its meshes.
    std::vector<bool> dirtyWhenTold;
    // Runs inside SetLayers, at the moment the users are told. The marks are cleared before
    // SetLayers returns, so looking afterwards would show nothing.
    recorder->onMessage = [&](const std::string&) {
        for (const DetailPatch& patch : Details().GetPatches())
            dirtyWhenTold.push_back(patch.dirty);
    };
    const int two = 2;
    Details().SetLayers(9, 1, 1, 1, 0, &two);
    EXPECT_EQ(dirtyWhenTold, (std::vector<bool>{false, true, false, false}));
    dirtyWhenTold.clear();
    Details().SetLayers(9, 1, 1, 1, 0, &two);
    EXPECT_EQ(dirtyWhenTold, (std::vector<bool>(4, false))) << "an unchanged count marks nothing";
    // The callback refers to a local vector, so it must be removed before the vector goes; a
    // message during TearDown would otherwise reach it.
    recorder->onMessage = nullptr;
}

TEST_F(DetailDatabaseTest, LayerIndicesOutOfRangeOrAboveAByteAreRefused)
{
    ASSERT_TRUE(Details().SetDetailResolution(16, 8));
    struct Case
    {
        int prototypes, layer;
    };
    // The first three rows are outside the prototype list. The last two are inside a list of 300
    // but do not fit the byte in which a patch stores a layer index.
    const Case cases[] = {{3, 3}, {3, -1}, {0, 0}, {300, 256}, {300, 299}};
    const int value = 5;
    for (const Case& c : cases)
    {
        SetPrototypeCount(c.prototypes);
        ObjectLog log;
        Details().SetLayers(0, 0, 1, 1, c.layer, &value);
        EXPECT_EQ(log.Texts(kLogTypeError), std::vector<std::string>{"Detail index out of bounds in DetailDatabase.SetLayers"})
            << c.layer << " of " << c.prototypes;
        EXPECT_TRUE(Told().empty());
        // A narrowed index would show up here: 256 cut to a byte is 0, and 299 is 43.
        for (const DetailPatch& patch : Details().GetPatches())
            EXPECT_TRUE(patch.layerIndices.empty()) << c.layer;
    }
    // 255 is the last index a patch can hold.
    SetPrototypeCount(300);
    Details().SetLayers(0, 0, 1, 1, 255, &value);
    EXPECT_EQ(Details().GetPatches()[0].layerIndices, std::vector<uint8_t>{255});
}

TEST_F(DetailDatabaseTest, SupportedLayersComeInPrototypeOrderOnceAndSkipPrototypesNoLongerListed)
{
    ASSERT_TRUE(Details().SetDetailResolution(16, 8));
    SetPrototypeCount(4);
    const int one = 1;
    // First used in patch 0: 3, then 1; in patch 3: 1, then 0.
    Details().SetLayers(1, 1, 1, 1, 3, &one);
    Details().SetLayers(2, 1, 1, 1, 1, &one);
    Details().SetLayers(12, 12, 1, 1, 1, &one);
    Details().SetLayers(13, 12, 1, 1, 0, &one);
    // A patch keeps its layers in the order of first use, not in prototype order.
    EXPECT_EQ(Details().GetPatches()[0].layerIndices, (std::vector<uint8_t>{3, 1}));
    // One slot more than needed; the -1 left in it shows that only three indices are written.
    int out[4] = {-1, -1, -1, -1};
    // Layer 1 is used in two patches but counted once.
    ASSERT_EQ(Details().GetSupportedLayers(0, 0, 16, 16, nullptr), 3);
    Details().GetSupportedLayers(0, 0, 16, 16, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 1, 3, -1}));
    // This rectangle covers patch 3 alone, which uses layers 1 and 0.
    EXPECT_EQ(Details().GetSupportedLayers(8, 8, 8, 8, nullptr), 2) << "only the patches the rectangle overlaps";

    // A shorter list leaves layer 3 in patch 0, kept but read by nobody.
    Details().SetDetailPrototypes(std::vector<DetailPrototype>(2));
    EXPECT_EQ(Details().GetPatches()[0].layerIndices, (std::vector<uint8_t>{3, 1}));
    // Usable means inside the current list, and index 3 is not inside a list of 2.
    EXPECT_FALSE(Details().IsLayerUsable(3));
    // The patches still hold 0, 1 and 3; with 3 hidden, two remain.
    EXPECT_EQ(Details().GetSupportedLayers(0, 0, 16, 16, nullptr), 2);
    EXPECT_EQ(Layer(3), std::vector<int>(256, 0));
    // It is writable again once the list grows back.
    Details().SetDetailPrototypes(std::vector<DetailPrototype>(4));
    EXPECT_EQ(Details().GetSupportedLayers(0, 0, 16, 16, nullptr), 3);
    // The count written at (1, 1) before the list shrank comes back without being written again.
    EXPECT_EQ(Layer(3)[1 * 16 + 1], 1);
}

TEST_F(DetailDatabaseTest, PrototypeChangesAreToldAndRemovingOneIsNotOffered)
{
    // Drops whatever the set-up logged, so that the next check sees one message only.
    Told();
    Details().SetDetailPrototypes(std::vector<DetailPrototype>(2));
    // A prototype change carries 8, where a change of counts carries 16.
    EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 8"});
    EXPECT_FALSE(Details().ArePrototypesDirty());
    ObjectLog log;
    Details().RemoveDetailPrototype(0);
    EXPECT_EQ(log.Texts(kLogTypeError), std::vector<std::string>{"only implemented in editor"});
    // The refused call leaves the list as it was and tells nobody.
    EXPECT_EQ(Details().GetDetailPrototypes().size(), 2U);
    EXPECT_TRUE(Told().empty());
}

TEST_F(DetailDatabaseTest, PrototypesGetTheirGeometryAndUVsInsideTheirAtlasRectangles)
{
    Texture2D* grass = MakeTexture(64);
    // The only texture here stored with colour space 1; it alone decides what is expected of the
    // atlas below.
    Texture2D* flower = MakeTexture(64, 1);
    Texture2D* stoneTexture = MakeTexture(32);
    DetailPrototype stone;
    stone.usePrototypeMesh = 1;
    stone.prototype = PPtr<GameObject>(MakeMeshObject(1, stoneTexture));
    DetailPrototype twoMaterials = stone;
    twoMaterials.prototype = PPtr<GameObject>(MakeMeshObject(2, stoneTexture));
    DetailPrototype nothing;
    // Normals set beforehand, to see whether preparing a prototype that shows nothing clears them.
    nothing.normals = {Vector3f(1, 2, 3)};
    Details().SetDetailPrototypes({TexturePrototype(grass), TexturePrototype(flower), TexturePrototype(grass), stone,
                                   twoMaterials, nothing});
    // A reference into the asset's own list, valid only until the asset is destroyed at the end of
    // the test.
    const std::vector<DetailPrototype>& prototypes = Details().GetDetailPrototypes();

    Texture2D* atlas = Details().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    EXPECT_EQ(atlas->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_EQ(atlas->GetStoredColorSpace(), 1) << "one prototype texture is in the other colour space";
    // UVs are fractions of the atlas, so multiplying by its size gives texels. The checks then
    // hold for whatever atlas size the packing arrives at.
    const float width = static_cast<float>(atlas->GetDataWidth());
    const float height = static_cast<float>(atlas->GetDataHeight());

    // The built-in quad: uvs (0, 0) ... (1, 1) land on its texture's rectangle corners.
    const DetailPrototype& quad = prototypes[0];
    // One unit wide and one high, centred on x = 0 and standing on y = 0.
    EXPECT_EQ(quad.vertices, (std::vector<Vector3f>{Vector3f(-0.5F, 0, 0), Vector3f(-0.5F, 1, 0), Vector3f(0.5F, 1, 0),
                                                    Vector3f(0.5F, 0, 0)}));
    EXPECT_EQ(quad.triangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(quad.normals.empty());
    // Vertex 0 is at the bottom and vertex 1 at the top, so colour and alpha both rise with
    // height.
    EXPECT_EQ(quad.colors[0], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(quad.colors[1], ColorRGBA32(255, 255, 255, 255));
    // Vertices 0 and 2 are opposite corners, so their difference is the full size of the
    // rectangle.
    const Vector2f low = quad.uvs[0];
    const Vector2f high = quad.uvs[2];
    EXPECT_NEAR((high.x - low.x) * width, 64, 1e-3) << "the quad spans its 64-texel texture";
    EXPECT_NEAR((high.y - low.y) * height, 64, 1e-3);
    EXPECT_EQ(prototypes[2].uvs, quad.uvs) << "two prototypes of one texture share its rectangle";
    EXPECT_NE(prototypes[1].uvs, quad.uvs);

    // The mesh prototype: white for the missing colours, up for the missing normals.
    const DetailPrototype& mesh = prototypes[3];
    ASSERT_EQ(mesh.vertices.size(), 4U);
    EXPECT_EQ(mesh.colors, std::vector<ColorRGBA32>(4, ColorRGBA32(255, 255, 255, 255)));
    EXPECT_EQ(mesh.normals, std::vector<Vector3f>(4, Vector3f(0, 1, 0)));
    EXPECT_EQ(mesh.triangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // 32 is the side of the stone texture, which is reached through the first material of the
    // prototype's renderer.
    EXPECT_NEAR((mesh.uvs[2].x - mesh.uvs[0].x) * width, 32, 1e-3) << "the material's main texture is packed";

    // A renderer with two materials, and a prototype with nothing to show, place nothing.
    for (size_t i : {size_t(4), size_t(5)})
    {
        EXPECT_TRUE(prototypes[i].vertices.empty()) << i;
        EXPECT_TRUE(prototypes[i].uvs.empty()) << i;
        EXPECT_TRUE(prototypes[i].colors.empty()) << i;
        EXPECT_TRUE(prototypes[i].triangles.empty()) << i;
    }
    EXPECT_EQ(prototypes[5].normals, std::vector<Vector3f>{Vector3f(1, 2, 3)}) << "normals are left as they were";

    // The atlas goes with its asset.
    const int atlasID = atlas->GetInstanceID();
    // The ID is read first because the atlas pointer is no longer usable after this.
    DestroyObjectNow(data);
    // Keeps TearDown from destroying the asset a second time.
    data = nullptr;
    EXPECT_EQ(Object::FindLoaded(atlasID), nullptr);
}

TEST_F(DetailDatabaseTest, AnAtlasPackedWhileLoadingIsFinishedWithItsStoredLayout)
{
    Texture2D* grass = MakeTexture(64);
    Texture2D* flower = MakeTexture(32);
    // Both lists are filled directly, without SetDetailPrototypes, so no atlas exists before the
    // loading steps run.
    Details().GetDetailPrototypes() = {TexturePrototype(grass), TexturePrototype(flower)};
    Details().GetPreloadTextureAtlasData() = {PPtr<Texture2D>(grass), PPtr<Texture2D>(flower)};

    // First step of loading: packs the preload textures and keeps their rectangles, but does not
    // register the atlas or prepare the prototypes, which stay dirty.
    data->AwakeAfterLoadThreaded();
    Texture2D* atlas = Details().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), 0) << "not registered off the main thread";
    // A copy, so the checks after the second step compare with what the first one stored, whatever
    // becomes of the member.
    const std::vector<Rectf> layout = Details().GetPreloadTextureAtlasUVLayout();
    ASSERT_EQ(layout.size(), 2U);
    EXPECT_TRUE(Details().ArePrototypesDirty());

    // Second step: registers the atlas already packed and gives the prototypes their UVs from the
    // stored rectangles.
    data->AwakeAfterLoad(kAwakeReadThreaded);
    EXPECT_EQ(Details().GetAtlasTexture(), atlas) << "the same atlas, not packed again";
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    EXPECT_FALSE(Details().ArePrototypesDirty());
    for (size_t i = 0; i < 2; ++i)
    {
        const std::vector<Vector2f>& uvs = Details().GetDetailPrototypes()[i].uvs;
        ASSERT_EQ(uvs.size(), 4U);
        // Corner 0 of the quad has UV (0, 0) and corner 2 has (1, 1), so they land on the
        // rectangle's origin and on origin plus size.
        EXPECT_EQ(uvs[0], Vector2f(layout[i].x, layout[i].y)) << i;
        EXPECT_EQ(uvs[2], Vector2f(layout[i].x + layout[i].width, layout[i].y + layout[i].height)) << i;
    }
}

TEST_F(DetailDatabaseTest, APreloadTextureThatIsMissingLeavesTheAtlasToTheMainThread)
{
    Texture2D* grass = MakeTexture(64);
    Details().GetDetailPrototypes() = {TexturePrototype(grass), TexturePrototype(grass)};
    // One missing texture is enough to give up the early packing, although the other one is there.
    Details().GetPreloadTextureAtlasData() = {PPtr<Texture2D>(grass), PPtr<Texture2D>(nullptr)};
    data->AwakeAfterLoadThreaded();
    EXPECT_EQ(Details().GetAtlasTexture(), nullptr);
    // With no atlas from the first step, this one makes and registers it. Both prototypes show the
    // same texture, so they end with equal UVs.
    data->AwakeAfterLoad(kAwakeReadThreaded);
    ASSERT_NE(Details().GetAtlasTexture(), nullptr);
    EXPECT_NE(Details().GetAtlasTexture()->GetInstanceID(), 0);
    EXPECT_EQ(Details().GetDetailPrototypes()[0].uvs, Details().GetDetailPrototypes()[1].uvs);
}

TEST(Xorshift128RandomTest, SeedsAndDrawsAsThePublishedGenerator)
{
    Xorshift128Random random;
    // Each word is the previous one times 0x6C078965 plus 1, modulo 2^32. Seed 0 gives 1, then
    // 0x6C078966, then 0x714ACB3F.
    EXPECT_EQ((std::vector<uint32_t>{random.x, random.y, random.z, random.w}),
              (std::vector<uint32_t>{0, 1, 0x6C078966u, 0x714ACB3Fu}));
    // The first draws from seed 0, from a Python transcription of the published generator.
    const uint32_t draws[] = {0x714AC516u, 0x714AC336u, 0x215638C0u, 0x06621CE6u};
    // These match the low 23 bits of the draws above divided by 2^23 - 1: 0x714AC516 keeps
    // 0x4AC516 = 4900118, and 4900118 / 8388607 is about 0.58414.
    const float units[] = {0.5841396450996399F, 0.5840824246406555F, 0.6736069321632385F, 0.7665070295333862F};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(random.Get(), draws[i]) << i;
    // Seeding again restarts the sequence, so the floats come from the same four draws.
    random.SetSeed(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(random.GetFloat(), units[i]) << i;
    random.SetSeed(1013);
    EXPECT_EQ(random.w, 0xAFF10F80u);
}
} // namespace
