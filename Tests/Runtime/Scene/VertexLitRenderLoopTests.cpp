// The vertex-lit path on the real device: surfaces lit by the device's fixed-function lights,
// read back against the lighting model of the generated fixed-function programs.
#include "Runtime/Scene/VertexLitRenderLoop.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Scene/RenderPathTest.h"

#include <cstdio>

namespace
{
using namespace RenderPathTesting;

constexpr Rgb kDiffuse{0.8F, 0.6F, 1.0F};
// Set as the scene's ambient light and used by the model too. With white material ambient and
// texel the halving and the final doubling cancel, so an unlit surface shows exactly (0.1, 0.2,
// 0.3).
constexpr Rgb kAmbient{0.1F, 0.2F, 0.3F};

// The fixed-function lighting of one vertex of the surface (normal -z), in the camera's space as
// the device's lights are given: the scene's ambient at half times the material's ambient, then
// per light its clamped share of the material's diffuse; the pass's combiner doubles it and
// multiplies it by the texture's colour.
struct LightModel
{
    struct DeviceLight
    {
        int type;
        Vector3f position;  // eye space; the direction towards a directional light
        // Points back towards the light, opposite to the light's forward axis, so its dot product
        // with toLight is 1 on the cone's axis and shrinks away from it.
        Vector3f spotDirection;
        float cosHalf, falloff, quadratic;
        Rgb color;
    };
    std::vector<DeviceLight> lights;
    Rgb materialAmbient{1, 1, 1};
    Rgb materialDiffuse = kDiffuse;
    Rgb texel{1, 1, 1};

    Rgb At(const Matrix4x4f& view, const Vector3f& world) const
    {
        const Vector3f eye = view.MultiplyPoint3(world);
        const Vector3f normal = Normalize(view.MultiplyVector3(Vector3f(0, 0, -1)));
        float rgb[3] = {kAmbient.r * 0.5F * materialAmbient.r, kAmbient.g * 0.5F * materialAmbient.g,
                        kAmbient.b * 0.5F * materialAmbient.b};
        const float diffuse[3] = {materialDiffuse.r, materialDiffuse.g, materialDiffuse.b};
        for (const DeviceLight& light : lights)
        {
            // A directional light stores the unit direction itself, so it is used as it stands,
            // without attenuation.
            Vector3f toLight = light.position;
            float attenuation = 1.0F;
            if (light.type != kDirectionalLight)
            {
                toLight = light.position - eye;
                const float distSqr = Dot(toLight, toLight);
                // With quadratic at 25 / range^2 a light at half its range keeps 1 / 7.25, about
                // 0.14, and at its full range 1 / 26, about 0.04; the model has no cut-off at the
                // range.
                attenuation = 1.0F / (1.0F + light.quadratic * distSqr);
                toLight = toLight / std::sqrt(distSqr);
                if (light.type == kSpotLight)
                {
                    const float rho = std::max(Dot(toLight, light.spotDirection), 0.0F);
                    // Ramps from 0 at the cone's edge to 1 at half that angle. For a 50 degree
                    // cone the cosines are 0.906 at 25 degrees and 0.976 at 12.5, so falloff is
                    // about 14.3 and a rho of 0.941 gives about 0.5.
                    attenuation *= std::clamp((rho - light.cosHalf) * light.falloff, 0.0F, 1.0F);
                }
            }
            const float ndotl = std::max(Dot(normal, toLight), 0.0F);
            const float color[3] = {light.color.r, light.color.g, light.color.b};
            // The clamp acts per light and channel, before the sum and the doubling, so one strong
            // light adds at most 1 here while several together may go beyond it.
            for (int c = 0; c < 3; ++c)
                rgb[c] += std::clamp(attenuation * ndotl * diffuse[c] * color[c], 0.0F, 1.0F);
        }
        return Rgb{2 * rgb[0] * texel.r, 2 * rgb[1] * texel.g, 2 * rgb[2] * texel.b};
    }
};

class VertexLitRenderLoopTest : public RenderPathTest
{
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this check
        // the set-up would go on with a camera that may not exist.
        if (HasFatalFailure())
            return;
        // Path 0 is the vertex-lit one; the forward test below switches to 1. The path in effect
        // is asserted because the tests would otherwise measure another render loop.
        camera->SetRenderingPath(0);
        ASSERT_EQ(camera->GetActualRenderingPath(), 0);
    }

    // A material of one shader; passes are given whole.
    Material* MaterialOf(const std::string& subShaders)
    {
        // Fallback Off keeps a shader without a suitable subshader from borrowing another shader's
        // passes, which the forward-only test depends on.
        return Material::CreateMaterial(MakeShader("Shader \"Test/VertexLit\" { " + subShaders + " Fallback Off }"), 0);
    }

    // Builds a pass whose colour ignores lights and textures, so the picture tells which passes
    // ran. The extra text goes in as further render state, such as a Blend command.
    static std::string ConstantPass(const char* lightMode, const Rgb& c, const char* extra = "")
    {
        char combiner[120];
        std::snprintf(combiner, sizeof(combiner), "SetTexture [_Dummy] { constantColor (%g,%g,%g,1) combine constant }",
                      c.r, c.g, c.b);
        return std::string("Pass { Tags { \"LightMode\" = \"") + lightMode + "\" } Cull Off " + extra + " " +
               combiner + " }";
    }

    // Draws the surface under each case's lights and reads it back against the model (lights
    // filled in per case).
    void ExpectLitAsTheFixedFunctionFormulaSays(LightModel base)
    {
        settings->SetAmbientLight(ColorRGBAf(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        // 60 degrees about x turns the forward axis to (0, -0.87, 0.5), so the surface's normal
        // and the direction to the light have a dot product of 0.5. In the directional case red
        // comes to 2 * (0.05 + 0.5 * 0.8 * 0.5) = 0.5 with the default model.
        const Quaternionf tilted = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F);
        struct Case
        {
            const char* what;
            std::vector<LightDesc> lights;
        };
        const Case cases[] = {
            {"ambient only", {}},
            {"a directional light at 60 degrees",
             {{kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F}, 0.5F, 10, 30, tilted}}},
            {"a point light near the surface", {{kPointLight, {-1.5F, 0.5F, -1}, {1, 0.8F, 0.2F}, 0.9F, 4}}},
            {"a spot light whose cone edge crosses the view",
             {{kSpotLight, {1.5F, -0.5F, -3}, {0.3F, 0.9F, 0.6F}, 1.0F, 8, 50}}},
            {"four lights of every type",
             {{kDirectionalLight, {0, 0, -5}, {0.2F, 0.2F, 0.5F}, 0.5F, 10, 30, tilted},
              {kPointLight, {-2.5F, -1, -0.5F}, {1, 0, 0}, 1.0F, 3},
              {kPointLight, {2.5F, 1, -0.7F}, {0, 1, 0}, 0.7F, 3.5F},
              {kSpotLight, {0, 0, -2}, {0.5F, 0.5F, 1}, 0.8F, 6, 70}}},
        };
        // Kept outside the loop so that a case can remove the lights of the one before; left in
        // the scene they would light the next picture but be absent from its model.
        std::vector<Light*> made;
        for (const Case& c : cases)
        {
            for (Light* light : made)
                DestroyObjectImmediateChecked(light->GetGameObject(), true);
            made.clear();
            LightModel model = base;
            const Matrix4x4f view = camera->GetWorldToCameraMatrix();
            for (const LightDesc& desc : c.lights)
            {
                made.push_back(AddLight(desc));
                // What the device's light set-up gives the generated program for the light.
                const Vector3f forward = RotateVectorByQuat(desc.rotation, Vector3f(0, 0, 1));
                LightModel::DeviceLight light;
                light.type = desc.type;
                light.color = {desc.color.r * desc.intensity, desc.color.g * desc.intensity,
                               desc.color.b * desc.intensity};
                // Directions go through MultiplyVector3, which leaves out the view's translation;
                // positions need the whole transform. The sign is turned because the model wants
                // the way towards the light.
                light.position = desc.type == kDirectionalLight ? -view.MultiplyVector3(forward)
                                                                : view.MultiplyPoint3(desc.position);
                light.spotDirection = -view.MultiplyVector3(forward);
                const float angle = desc.spotAngle * 3.14159265F / 180.0F;
                light.cosHalf = std::cos(angle / 2);
                // The inverse of the ramp's width in cosines. A spot needs an angle above 0, or
                // the two cosines would be equal and the divisor 0.
                light.falloff = 1.0F / (std::cos(angle / 4) - std::cos(angle / 2));
                light.quadratic = 25.0F / (desc.range * desc.range);
                model.lights.push_back(light);
            }
            EXPECT_EQ(Render(), 1) << c.what << ": one pass, every light in it";
            ExpectPicture(c.what, [&](const Vector3f& p) { return model.At(view, p); }, 2);
        }
    }
};

// Double in the combiner is the model's factor of 2, and the Material colours repeat its default
// ambient and kDiffuse. A change to one of these must be made in both places.
const char kFixedFunctionLit[] =
    "SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off Lighting On "
    "Material { Ambient (1,1,1,1) Diffuse (0.8,0.6,1,1) } SetTexture [_Dummy] { combine primary Double } } }";

TEST_F(VertexLitRenderLoopTest, TheDevicesLightsLightEachVertexAsTheFixedFunctionFormulaSays)
{
    AddSurface("surface", MaterialOf(kFixedFunctionLit));
    ExpectLitAsTheFixedFunctionFormulaSays(LightModel());
}

// Runs the same light cases through the shader of MakeLitMaterial. With ambient alone the expected
// colour is (0.07, 0.144, 0.09), which is ambient times albedo times texel.
TEST_F(VertexLitRenderLoopTest, TheProjectsLitShaderDrawsItsVertexPassByTheSameFormula)
{
    // Its colour is both the material's ambient and diffuse; the texture's colour multiplies.
    const Rgb albedo{0.7F, 0.9F, 0.5F};
    const Rgb texel{1.0F, 0.8F, 0.6F};
    AddSurface("surface", MakeLitMaterial(albedo, texel), 0, 0, 0, 8.5F, 4.5F, MakeGrid(true));
    LightModel model;
    model.materialAmbient = albedo;
    model.materialDiffuse = albedo;
    model.texel = texel;
    ExpectLitAsTheFixedFunctionFormulaSays(model);
}

// The two passes differ in colour, so red means the surface was treated as not lightmapped and
// green that its lightmap was found.
TEST_F(VertexLitRenderLoopTest, ALightmapIndexCountsOnlyWhenItsLightmapHasATexture)
{
    // One subshader for both: its VERTEX pass draws red, its VERTEXLM pass green.
    const std::string shader = "SubShader { " + ConstantPass("Vertex", {1, 0, 0}) + " " +
                               ConstantPass("VertexLM", {0, 1, 0}) + " }";
    MeshRenderer* renderer = AddSurface("surface", MaterialOf(shader));
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
    texture->Apply(false, false);
    LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
    InstallManager(kLightmapSettingsSlot, lightmaps);
    struct Case
    {
        const char* what;
        int lightmapIndex;
        int entries;
        bool withTexture;
        Rgb expected;
    };
    const Case cases[] = {
        {"no lightmap index", 255, 1, true, {1, 0, 0}},
        {"an index beyond the lightmaps", 1, 1, true, {1, 0, 0}},
        {"an entry without its texture", 0, 1, false, {1, 0, 0}},
        {"an entry with its texture", 0, 1, true, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // Built anew per case so that a texture from an earlier one cannot linger. withTexture
        // writes entry 0 and so needs at least one entry.
        std::vector<LightmapData> entries(static_cast<size_t>(c.entries));
        if (c.withTexture)
            entries[0].m_Lightmap = PPtr<Texture2D>(texture->GetInstanceID());
        lightmaps->SetLightmaps(entries);
        renderer->SetLightmapIndex(c.lightmapIndex);
        EXPECT_EQ(Render(), 1) << c.what;
        ExpectPicture(c.what, [&](const Vector3f&) { return c.expected; }, 1);
    }
}

TEST_F(VertexLitRenderLoopTest, AShaderWithOnlyForwardPassesDrawsNothing)
{
    AddSurface("surface", MaterialOf("SubShader { " + ConstantPass("ForwardBase", {1, 1, 0}) + " }"));
    EXPECT_EQ(Render(), 0) << "no vertex-lit subshader";
    ExpectPicture("vertex-lit", [](const Vector3f&) { return kBackground; }, 1);

    // The same surface and shader now draw, which shows that the 0 above came from the path and
    // not from a shader that cannot draw.
    camera->SetRenderingPath(1);
    EXPECT_EQ(Render(), 1) << "the forward path draws it";
    ExpectPicture("forward", [](const Vector3f&) { return Rgb{1, 1, 0}; }, 1);
}

TEST_F(VertexLitRenderLoopTest, EachPassOfATwoPassObjectIsAppliedAgainEvenWhenItsStateIsUnchanged)
{
    // Two surfaces of one material side by side: one pass batches them into one draw; with two
    // passes each object's passes are applied one by one (the second pass adds its colour).
    struct Case
    {
        const char* what;
        std::string shader;
        int draws;
        Rgb expected;
    };
    // Blend One One adds the second colour to the first: 0.25 + 0.5 = 0.75 red, 0.5 green, 0.25
    // blue. A second pass left out would show as (0.25, 0.5, 0). The 4 draws are two surfaces
    // times two passes.
    const Case cases[] = {
        {"one pass", "SubShader { " + ConstantPass("Vertex", {0.25F, 0.5F, 0}) + " }", 1, {0.25F, 0.5F, 0}},
        {"two passes",
         "SubShader { " + ConstantPass("Vertex", {0.25F, 0.5F, 0}) + " " +
             ConstantPass("Always", {0.5F, 0, 0.25F}, "Blend One One") + " }",
         4, {0.75F, 0.5F, 0.25F}},
    };
    for (const Case& c : cases)
    {
        Material* material = MaterialOf(c.shader);
        MeshRenderer* left = AddSurface("left", material, -2, 0, 0, 4.25F, 4.5F);
        MeshRenderer* right = AddSurface("right", material, 2, 0, 0, 4.25F, 4.5F);
        EXPECT_EQ(Render(), c.draws) << c.what;
        ExpectPicture(c.what, [&](const Vector3f&) { return c.expected; }, 1);
        // The next case adds its own pair in the same places, so surfaces left behind would change
        // its draw count.
        DestroyObjectImmediateChecked(left->GetGameObject(), true);
        DestroyObjectImmediateChecked(right->GetGameObject(), true);
    }
}

TEST(VertexLitPassChoiceTest, EachLightModeDrawsForItsLightmapState)
{
    using namespace Glyphon;
    struct Case
    {
        int lightMode;
        bool lightmapped, rgbm;
        // Bits the pass requires, then bits that are switched on.
        uint32_t passOptions, enabled;
        bool drawn;
    };
    // Always ignores the lightmap state, Vertex wants no lightmap, VertexLM a lightmap without
    // rgbm and VertexLMRGBM one with it. The forward, prepass and shadow caster modes are refused
    // even without a lightmap.
    const Case cases[] = {
        {kLightModeAlways, false, false, 0, 0, true},
        {kLightModeAlways, true, true, 0, 0, true},
        {kLightModeVertex, false, false, 0, 0, true},
        {kLightModeVertex, true, false, 0, 0, false},
        {kLightModeVertexLM, true, false, 0, 0, true},
        {kLightModeVertexLM, true, true, 0, 0, false},
        {kLightModeVertexLM, false, false, 0, 0, false},
        {kLightModeVertexLMRGBM, true, true, 0, 0, true},
        {kLightModeVertexLMRGBM, true, false, 0, 0, false},
        {kLightModeForwardBase, false, false, 0, 0, false},
        {kLightModePrePassBase, false, false, 0, 0, false},
        {kLightModeShadowCaster, false, false, 0, 0, false},
        // A pass needing soft vegetation draws only where the level enables it.
        {kLightModeVertex, false, false, 1, 0, false},
        {kLightModeVertex, false, false, 1, 1, true},
    };
    // The function takes enabled before passOptions, the reverse of the struct's order. Both are
    // uint32_t, so the compiler would not notice a swap.
    for (const Case& c : cases)
        EXPECT_EQ(ShouldDrawVertexLitPass(c.enabled, c.passOptions, c.lightMode, c.lightmapped, c.rgbm), c.drawn)
            << "mode " << c.lightMode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm << " options "
            << c.passOptions << "/" << c.enabled;
}
} // namespace
