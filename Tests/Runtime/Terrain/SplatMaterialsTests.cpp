// The materials a terrain's patches are drawn with: one pass material per four splat layers and a
// base-map material, from the project's terrain shaders or a template's, set up for the layers;
// and what they draw on the real device, read back.
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The camera looks straight down.
constexpr float kLookDown = 1.5707963F;

// A terrain of 16 x 8 world units seen from above by an orthographic camera, a pixel a unit, under
// a white ambient light and no other: a lit colour is the colour itself.
class SplatMaterialsTest : public SceneDrawingTest
{
protected:
    // Starts from GLES20DeviceTest's SetUp and opens the scene itself, and TearDown mirrors that
    // by closing the scene before the device's own teardown. The script mapper is installed empty,
    // so each test decides which shaders can be found by name.
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before anything uses the device.
        if (HasFatalFailure())
            return;
        OpenScene(false);
        mapper = CreateObjectFromCode<ScriptMapper>();
        InstallManager(kScriptMapperSlot, mapper);
        InstallRenderSettings()->SetAmbientLight(ColorRGBAf(1, 1, 1, 1));
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        ASSERT_TRUE(data->GetHeightmap().SetResolution(33));
        data->GetHeightmap().SetSize(Vector3f(16, 1, 8));
        // Over the middle of the 16 x 8 ground. At height 20 above a terrain at most 1 high, every
        // surface point is 19 to 20 units away, well inside the near and far planes set below.
        camera = SceneDrawing::AddCamera(Vector3f(8, 20, 4), ColorRGBAf(0, 0, 0, 1),
                                         EulerToQuaternion(Vector3f(kLookDown, 0, 0)));
        camera->SetOrthographic(true);
        // Half the height of the view: 4 units either side of z = 4 cover the terrain's 8 units
        // from edge to edge.
        camera->SetOrthographicSize(4);
        camera->SetNear(0.3F);
        camera->SetFar(100);
    }

    void TearDown() override
    {
        ClearAllIntermediateRenderers();
        DestroyObjectNow(data);
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // The project's shader of the file, listed under its name.
    Shader* LoadShader(const char* file)
    {
        // The key in the mapper is the name declared inside the shader's text, not the file's
        // name, so tests look shaders up by names such as
        // "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass".
        Shader* shader = MakeShader(ReadProjectFile(std::string("Content/Shaders/") + file));
        mapper->AddShader(shader, shader->GetShaderName());
        return shader;
    }
    void LoadTerrainShaders()
    {
        for (const char* file : {"Diffuse.shader", "TerrainFirstPass.shader", "TerrainAddPass.shader", "TerrainDiffuse.shader"})
            LoadShader(file);
    }

    // A texture of one colour, RGBA32 with mips, on the device.
    static Texture2D* SolidTexture(const ColorRGBA32& colour)
    {
        auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipMap));
        // 4 x 4 = 16 texels, which fill level 0, the only level written here.
        std::vector<ColorRGBA32> texels(16, colour);
        texture->SetPixels32(0, texels.data(), 16);
        texture->UpdateImageData();
        return texture;
    }

    // Layers of solid textures, each tiled once over the terrain except as given.
    void MakeLayers(int count)
    {
        std::vector<SplatPrototype> layers(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // The red value wraps at 256: layer 7 gets 280 - 256 = 24, and layer 129 gets 40, the
            // same as layer 1. Tests with many layers therefore tell them apart by texture object,
            // not by colour.
            layers[i].texture = PPtr<Texture2D>(SolidTexture(ColorRGBA32(uint8_t(40 * i), 0, 0, 255)));
            layers[i].tileSize = Vector2f(16, 8);
        }
        data->GetSplatDatabase().SetAlphamapResolutionForBuilding(16);
        data->GetSplatDatabase().SetSplatPrototypes(layers);
    }

    ScriptMapper* mapper = nullptr;
    TerrainData* data = nullptr;
    Camera* camera = nullptr;
};

Texture* TextureOf(Material* material, const char* property)
{
    return material->GetTexture(FastPropertyName(property));
}

// The first pass's shader under another name, its "SplatCount" tag 2.
std::string NotFourSplatsShader()
{
    // Changes the first match of each string. The new name keeps the shader distinct from the real
    // first pass when both are in the mapper. A string that is not found fails the test but still
    // returns the text, so the message names what was missing.
    std::string text = ReadProjectFile("Content/Shaders/TerrainFirstPass.shader");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"SplatCount\" = \"4\"", "\"SplatCount\" = \"2\""},
                                   {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Test/TwoSplats"}})
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

TEST_F(SplatMaterialsTest, PassMaterialsFollowTheLayersInGroupsOfFour)
{
    LoadTerrainShaders();
    struct Case
    {
        const char* what;
        int layers;
        const char* templateShader;
        int passes;
    };
    // Layers are divided by four and rounded up: 5 layers give 4 + 1, so two passes. No layers
    // still give one pass, a template with another SplatCount gets one pass whatever the layers,
    // and 130 layers would need 33 passes but stop at 32, which is 128 layers.
    const Case cases[] = {{"no layers", 0, nullptr, 1},
                          {"five layers", 5, nullptr, 2},
                          {"five layers under the terrain template", 5, "Nature/Terrain/Diffuse", 2},
                          {"a template whose SplatCount is not 4", 5, "Test/TwoSplats", 1},
                          {"130 layers: 32 passes", 130, nullptr, 32}};
    mapper->AddShader(MakeShader(NotFourSplatsShader()), "Test/TwoSplats");
    for (const Case& c : cases)
    {
        MakeLayers(c.layers);
        SplatDatabase& splats = data->GetSplatDatabase();
        Material* materialTemplate = nullptr;
        if (c.templateShader != nullptr)
        {
            Shader* shader = mapper->FindShader(c.templateShader);
            ASSERT_NE(shader, nullptr) << c.what;
            materialTemplate = Material::CreateMaterial(shader, 0);
        }
        // New for each case, so no material kept from the previous template or layer set can
        // satisfy the checks.
        SplatMaterials materials{PPtr<TerrainData>(data)};
        LogCapture log;
        int passes = 0;
        // The number of materials comes back through passes. The assertion on it must come before
        // made[1] is read, as a one-pass result has no second entry.
        Material* const* made = materials.GetSplatMaterials(materialTemplate, passes);
        ASSERT_EQ(passes, c.passes) << c.what;
        // The first pass carries the base map as its main texture in every case, even when it also
        // draws splat layers.
        EXPECT_EQ(TextureOf(made[0], "_MainTex"), splats.GetBasemap()) << c.what;
        EXPECT_EQ(made[0]->GetHideFlags(), 13) << c.what;
        // Only the two-splat template gets here: one pass although there are layers. The test for
        // layers also keeps the index [0] below within the prototypes.
        if (c.passes == 1 && c.layers != 0)
        {
            EXPECT_NE(TextureOf(made[0], "_Control"), splats.GetAlphamapTexture(0)) << c.what << ": only _MainTex is set";
            EXPECT_NE(TextureOf(made[0], "_Splat0"), splats.GetSplatPrototypes()[0].texture.Deref()) << c.what;
        }
        if (c.layers == 0)
        {
            EXPECT_EQ(TextureOf(made[0], "_Control"), nullptr) << c.what;
            EXPECT_EQ(TextureOf(made[0], "_Splat0"), nullptr) << c.what;
        }
        // Pass p takes alphamap p and layers 4p to 4p + 3, so _Splat0 of pass 1 is layer 4 and
        // _Splat3 of pass 0 is layer 3. The add pass has a render queue one higher, which places
        // it after the pass it adds to.
        if (c.passes >= 2)
        {
            EXPECT_EQ(TextureOf(made[1], "_Control"), splats.GetAlphamapTexture(1)) << c.what;
            EXPECT_EQ(TextureOf(made[1], "_Splat0"), splats.GetSplatPrototypes()[4].texture.Deref()) << c.what;
            EXPECT_EQ(TextureOf(made[0], "_Splat3"), splats.GetSplatPrototypes()[3].texture.Deref()) << c.what;
            EXPECT_EQ(made[1]->GetActualRenderQueue(), made[0]->GetActualRenderQueue() + 1) << c.what;
            EXPECT_EQ(made[1]->GetShader()->GetShaderName(), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
        }
        // Compared with a condition rather than expected outright, so the cases of 128 layers or
        // fewer also prove that the message stays away.
        EXPECT_EQ(log.Contains("splat layers; only the first 128 are drawn."), c.layers > 128) << c.what << log.Text();
        DestroyObjectNow(materialTemplate);
    }
}

// Each layer's texture repeats as often as its tile fits the terrain, shifted by its offset.
TEST_F(SplatMaterialsTest, ALayersTextureIsScaledAndOffsetByItsTile)
{
    LoadTerrainShaders();
    MakeLayers(2);
    // A copy is edited and handed back through SetSplatPrototypes, and the materials are made only
    // after that, so they are set up from the changed tiles.
    std::vector<SplatPrototype> layers = data->GetSplatDatabase().GetSplatPrototypes();
    layers[1].tileSize = Vector2f(4, 2);
    layers[1].tileOffset = Vector2f(1, 0.5F);
    layers[1].normalMap = layers[0].texture;
    data->GetSplatDatabase().SetSplatPrototypes(layers);
    SplatMaterials materials{PPtr<TerrainData>(data)};
    int passes = 0;
    Material* pass = materials.GetSplatMaterials(nullptr, passes)[0];
    // Scale is terrain size over tile size: 16 / 4 = 4 and 8 / 2 = 4. Offset is tile offset over
    // tile size: 1 / 4 and 0.5 / 2, both 0.25. Layer 0 keeps its 16 x 8 tile and so a scale of 1.
    EXPECT_EQ(pass->GetTextureScale(FastPropertyName("_Splat1")), Vector2f(4, 4));
    EXPECT_EQ(pass->GetTextureOffset(FastPropertyName("_Splat1")), Vector2f(0.25F, 0.25F));
    EXPECT_EQ(pass->GetTextureScale(FastPropertyName("_Splat0")), Vector2f(1, 1));
}

TEST_F(SplatMaterialsTest, ShadersComeFromTheTemplateOrByNameAndANewTemplateRemakesTheMaterials)
{
    MakeLayers(1);
    SplatMaterials materials{PPtr<TerrainData>(data)};
    int passes = 0;
    {
        // Only "Diffuse" is there: both splat passes take it, with one error.
        LoadShader("Diffuse.shader");
        LogCapture log;
        materials.GetSplatMaterials(nullptr, passes);
        // Two shaders fall back to "Diffuse" here, yet the message must appear exactly once, not
        // once per shader.
        EXPECT_EQ(log.Count("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                            "shader in Graphics settings."),
                  1);
        EXPECT_EQ(materials.GetFirstPassShader()->GetShaderName(), "Diffuse");
        EXPECT_EQ(materials.GetAddPassShader()->GetShaderName(), "Diffuse");
        // Materials are kept while the template stays the same, and the next call passes no
        // template again. Cleaning up first lets the first case below pick up the terrain shaders
        // loaded since.
        materials.Cleanup();
    }
    LoadTerrainShaders();
    struct Case
    {
        const char* templateShader;
        const char* firstPass;
    };
    // A template replaces only the first pass's shader. The add pass and the base map use the same
    // shaders in both cases.
    const Case cases[] = {{nullptr, "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"},
                          {"Nature/Terrain/Diffuse", "Nature/Terrain/Diffuse"}};
    int previousPass = 0;
    for (const Case& c : cases)
    {
        Material* materialTemplate =
            c.templateShader != nullptr ? Material::CreateMaterial(mapper->FindShader(c.templateShader), 0) : nullptr;
        Material* pass = materials.GetSplatMaterials(materialTemplate, passes)[0];
        Material* basemap = materials.GetBasemapMaterial(materialTemplate);
        EXPECT_EQ(materials.GetFirstPassShader()->GetShaderName(), c.firstPass);
        EXPECT_EQ(materials.GetAddPassShader()->GetShaderName(), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
        EXPECT_EQ(materials.GetBasemapShader()->GetShaderName(), "Diffuse");
        EXPECT_EQ(pass->GetShader()->GetShaderName(), c.firstPass);
        EXPECT_EQ(TextureOf(basemap, "_MainTex"), data->GetSplatDatabase().GetBasemap());
        EXPECT_EQ(materials.GetBasemapMaterial(materialTemplate), basemap) << "kept while it shows the base map";
        EXPECT_EQ(materials.GetSplatMaterials(materialTemplate, passes)[0], pass) << "kept for the same template";
        // The old material is looked up by instance ID because a pointer to a destroyed object
        // could not be examined. The ID is 0 in the first round, when there is no earlier material
        // to check.
        if (previousPass != 0)
            EXPECT_EQ(Object::FindLoaded(previousPass), nullptr) << "made for the last template: destroyed";
        previousPass = pass->GetInstanceID();
        DestroyObjectNow(materialTemplate);
    }
}

// Two layers, red where the first weighs 255 (x < 8) and green where the second does: near
// patches draw them through the splat passes, far ones through the base map, 254 for 255.
TEST_F(SplatMaterialsTest, NearPatchesShowEachLayersColourAndFarOnesTheBaseMap)
{
    LoadTerrainShaders();
    SplatDatabase& splats = data->GetSplatDatabase();
    std::vector<SplatPrototype> layers(2);
    layers[0].texture = PPtr<Texture2D>(SolidTexture(ColorRGBA32(255, 0, 0, 255)));
    layers[1].texture = PPtr<Texture2D>(SolidTexture(ColorRGBA32(0, 255, 0, 255)));
    for (SplatPrototype& layer : layers)
        layer.tileSize = Vector2f(16, 8);
    splats.SetAlphamapResolutionForBuilding(16);
    splats.SetSplatPrototypes(layers);
    std::vector<float> weights(16 * 16 * 2);
    // Two weights per texel, row by row, at index texel * 2 + layer. Texel 7 sets index 14, the
    // first layer; texel 8 sets index 17, the second. The other weight stays 0 from the vector's
    // construction, so each pair sums to 1.
    for (int texel = 0; texel < 16 * 16; ++texel)
        weights[texel * 2 + (texel % 16 < 8 ? 0 : 1)] = 1.0F;
    ASSERT_TRUE(splats.SetAlphamaps(0, 0, 16, 16, weights.data()));
    splats.SetBaseMapResolution(16);

    struct Case
    {
        const char* what;
        float basemapDistance;
        const char* templateShader;
        int full;
    };
    // The base map distance picks the path: the largest float keeps every patch near and drawn by
    // the splat passes, while 0 makes them all far.
    const Case cases[] = {{"near, the built-in shaders", std::numeric_limits<float>::max(), nullptr, 255},
                          {"near, the terrain template", std::numeric_limits<float>::max(), "Nature/Terrain/Diffuse", 255},
                          {"far: the base map", 0.0F, nullptr, 254}};
    for (const Case& c : cases)
    {
        Material* materialTemplate =
            c.templateShader != nullptr ? Material::CreateMaterial(mapper->FindShader(c.templateShader), 0) : nullptr;
        TerrainPatchRenderer renderer(data->GetHeightmap(), Vector3f(0, 0, 0), -1, PPtr<TerrainData>(data));
        // The level of detail is chosen and evened out between neighbours before Render submits
        // the patches, and the cameras draw only after that. The intermediate renderers are then
        // cleared so that the next case's picture holds its own patches alone.
        renderer.UpdateLOD(*camera, 0, 5, c.basemapDistance);
        renderer.EnforceNeighborLimit();
        renderer.Render(camera, 0, false, materialTemplate);
        FlushRendererUpdates();
        RenderAllCameras();
        ClearAllIntermediateRenderers();
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        int wrong = 0;
        for (int j = 0; j < kHeight; ++j)
            for (int i = 0; i < kWidth; ++i)
            {
                // The weights change between columns 7 and 8; the filtered alphamap blends them there.
                if (i >= 6 && i <= 9)
                    continue;
                // One channel is always full, so a pixel left at the camera's black background
                // fails too. Alpha is not compared.
                const Pixel want = i < 8 ? Pixel{uint8_t(c.full), 0, 0, 0} : Pixel{0, uint8_t(c.full), 0, 0};
                const Pixel& got = pixels[size_t(j) * kWidth + i];
                // A difference of 1 is allowed for rounding. The count rises only for channels
                // outside that, and the first five are reported singly, so a wholly wrong picture
                // does not flood the log.
                for (int channel = 0; channel < 3; ++channel)
                    if (std::abs(int(got[channel]) - int(want[channel])) > 1 && wrong++ < 5)
                        ADD_FAILURE() << c.what << ": pixel (" << i << ", " << j << ") channel " << channel << " is "
                                      << int(got[channel]) << ", expected " << int(want[channel]);
            }
        EXPECT_EQ(wrong, 0) << c.what;
        DestroyObjectNow(materialTemplate);
    }
}
} // namespace
