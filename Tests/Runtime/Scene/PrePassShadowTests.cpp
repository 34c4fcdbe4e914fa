// VORTA_OWN_UNIT: its fixture and helper names are shared with the other drawing tests here.
// Shadows on the pre-pass path on the real device: the box on a plane of the forward shadow
// tests, drawn by a camera on the pre-pass path with the project's lit shader (its pre-pass
// passes; the lighting pass compares against each light's map, the main directional light's
// shadows collected on the screen first) and read back against the same ray cast, with the
// pre-pass lighting's falloff.
#include "Runtime/Scene/PrePassRenderLoop.h"

#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Runtime/Scene/ShadowSceneTest.h"

#include <GLES2/gl2.h>

namespace
{
using namespace ShadowSceneTesting;

// Draws like the lit shader on the forward path only: an object the pre-pass hands back. Its
// render type lets the depth texture's shader draw it.
const char kForwardOnlyLit[] = R"shader(Shader "Test/ForwardOnlyLit" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    UsePass "Vorta/Lit/FORWARD"
    UsePass "Vorta/Lit/SHADOWCASTER"
}
Fallback Off
})shader";

class PrePassShadowTest : public ShadowSceneTest
{
protected:
    void SetUp() override
    {
        ShadowSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        PreparePrePass();
    }
    void TearDown() override
    {
        CleanupBuiltinTextures();
        ShadowSceneTest::TearDown();
    }

    // The pre-pass's built-in shaders and textures, the camera on the pre-pass path.
    void PreparePrePass()
    {
        falloff = Falloff::PrePass;
        InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
        auto* mapper = CreateObjectFromCode<ScriptMapper>();
        InstallManager(kScriptMapperSlot, mapper);
        for (const char* file : {"Content/Shaders/Internal-PrePassLighting.shader",
                                 "Content/Shaders/Internal-PrePassCollectShadows.shader",
                                 "Content/Shaders/Camera-DepthTexture.shader"})
        {
            Shader* shader = MakeShader(ReadProjectFile(file));
            ASSERT_TRUE(shader->IsSupported()) << file;
            mapper->AddShader(shader, shader->GetShaderName());
        }
        // For the forward-only shader's passes.
        mapper->AddShader(lit, lit->GetShaderName());
        camera->SetRenderingPath(2);
    }

    // The floor drawn forward, over the pre-pass picture.
    void MakeFloorForward()
    {
        Material* forward = MakeMaterial(*MakeShader(kForwardOnlyLit));
        floor->SetMaterial(forward->GetInstanceID(), 0);
    }

    // Each light's share is rounded to 8 bits in the light buffer (exp2 of minus the light) and
    // again in the picture.
    static constexpr int kPrePassTolerance = 4;
};

TEST_F(PrePassShadowTest, ADirectionalLightsShadowIsCollectedOnTheScreenUnderCloseAndStableFit)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    ASSERT_EQ(camera->GetActualRenderingPath(), 2);
    AddLight(kSun);
    struct Case
    {
        const char* what;
        int projection;
        bool hdr;
    };
    for (const Case& c : {Case{"close fit", 0, false}, Case{"stable fit", 1, false}, Case{"stable fit, HDR", 1, true}})
    {
        SCOPED_TRACE(c.what);
        quality->m_QualitySettings[0].shadowProjection = c.projection;
        camera->SetHDR(c.hdr);
        ResetShadowCasterDrawCount();
        ExpectPicture(Render(), Model(kSun), kPrePassTolerance, 100);
        ASSERT_EQ(camera->GetUsingHDR(), c.hdr) << "the device renders HDR";
        EXPECT_GT(GetShadowCasterDrawCount(), 0U);
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U)
            << "the map and the screen-space texture go back to the pool";
    }
}

TEST_F(PrePassShadowTest, AShadowFadesOutTowardsTheShadowDistance)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    AddLight(kSun);
    QualitySetting& level = quality->m_QualitySettings[0];
    level.shadowProjection = 0;
    // The box's shadow lies about 7 to 8 units ahead of the camera.
    level.shadowDistance = 8.5F;
    const std::vector<Pixel> pixels = Render();
    const std::vector<ModelPixel> unfaded = Model(kSun);
    fadeDistance = level.shadowDistance;
    const std::vector<ModelPixel> faded = Model(kSun);
    ExpectPicture(pixels, faded, kPrePassTolerance, 100);
    int fadedPixels = 0;
    for (size_t i = 0; i < faded.size(); ++i)
        fadedPixels += std::abs(ToByte(faded[i].color.r) - ToByte(unfaded[i].color.r)) > kPrePassTolerance ? 1 : 0;
    EXPECT_GE(fadedPixels, 100) << "the fade shows";
}

TEST_F(PrePassShadowTest, SpotAndPointLightsShadowThroughTheirMapsInTheLightingPass)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    struct Case
    {
        const char* what;
        LightDesc light;
    };
    const Case cases[] = {
        {"a spot light's perspective map", {kSpotLight, {2.0F, 4.0F, 2.5F}, {-0.3F, -1.0F, -0.5F}, 1.0F, 15, 90, 0.8F}},
        {"a point light's cube of distances", {kPointLight, {1.5F, 3.0F, 2.0F}, {0, -1, 0}, 1.0F, 9, 30, 0.75F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* light = AddLight(c.light);
        ResetShadowCasterDrawCount();
        ExpectPicture(Render(), Model(c.light), kPrePassTolerance, 100);
        EXPECT_GT(GetShadowCasterDrawCount(), 0U);
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U) << "the map goes back to the pool";
        DestroyObjectImmediateChecked(light->GetGameObject(), true);
    }
}

TEST_F(PrePassShadowTest, TheMainLightAndAPointLightShadowThroughTheirOwnMapsInOneLightBuffer)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    // The point light draws first with its cube, the sun last with its screen-space texture.
    const std::vector<LightDesc> lights = {
        {kDirectionalLight, {0, 10, 0}, {0.6F, -0.8F, -0.9F}, 0.6F, 10, 30, 0.7F},
        {kPointLight, {1.5F, 3.0F, 2.0F}, {0, -1, 0}, 0.6F, 9, 30, 0.75F},
    };
    for (const LightDesc& light : lights)
        AddLight(light);
    ExpectPicture(Render(), Model(lights), kPrePassTolerance, 100);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U) << "both maps and the sun's texture go back";
}

TEST_F(PrePassShadowTest, AForwardObjectReceivesTheMainLightsShadowsFromTheScreenSpaceTexture)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    Light* sun = AddLight(kSun);
    ResetShadowCasterDrawCount();
    Render();
    const uint32_t oneMap = GetShadowCasterDrawCount();
    ASSERT_GT(oneMap, 0U);

    // The floor is drawn forward now; the box it shadows stays in the pre-pass. The floor's
    // depth reaches the target's depth first (for the collector), and its lit pass must meet it
    // there everywhere, stretched as the floor is.
    MakeFloorForward();
    ResetShadowCasterDrawCount();
    ExpectPicture(Render(), Model(kSun), kPrePassTolerance, 100);
    EXPECT_EQ(GetShadowCasterDrawCount(), oneMap) << "the forward floor draws no map of its own";
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);

    // Its depth is drawn first for a camera asking for the depth texture too.
    sun->SetShadows(0);
    camera->SetDepthTextureMode(1);
    ExpectPicture(Render(), Model(kUnshadowedSun), kPrePassTolerance, 0);
}

TEST_F(PrePassShadowTest, NothingIsShadowedWhereTheStrengthTheLevelTheLightOrTheForwardReceiverHaveNone)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    Light* sun = AddLight(kSun);
    // A light that casts none, under a level whose shadows are on.
    sun->SetShadows(0);
    const std::vector<Pixel> unshadowed = Render();
    ExpectPicture(unshadowed, Model(kUnshadowedSun), kPrePassTolerance, 0);
    sun->SetShadows(1);
    QualitySetting& level = quality->m_QualitySettings[0];
    struct Case
    {
        const char* what;
        std::function<void(bool)> set;
        // The picture is the one of the light without shadows, byte for byte (the same objects
        // drawn by the same passes).
        bool sameAsUnshadowed;
    };
    const Case cases[] = {
        {"a shadow strength of 0", [&](bool on) { sun->SetShadowStrength(on ? 0.0F : kSun.strength); }, true},
        {"the level's shadows off", [&](bool on) { level.shadows = on ? 0 : 1; }, true},
        {"a shadow distance of 0", [&](bool on) { level.shadowDistance = on ? 0.0F : 50.0F; }, true},
        {"a forward floor that receives none",
         [&](bool on) {
             if (on)
                 MakeFloorForward();
             else
                 floor->SetMaterial(material->GetInstanceID(), 0);
             floor->SetReceiveShadows(!on);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set(true);
        const std::vector<Pixel> pixels = Render();
        ExpectPicture(pixels, Model(kUnshadowedSun), kPrePassTolerance, 0);
        if (c.sameAsUnshadowed)
        {
            EXPECT_TRUE(pixels == unshadowed) << "the picture is the one without shadows";
        }
        c.set(false);
    }
    // And back: the shadow is there again.
    ExpectPicture(Render(), Model(kSun), kPrePassTolerance, 100);
}

TEST_F(PrePassShadowTest, WithoutDepthTexturesTheCameraDrawsForwardAndNoShadowMapIsMade)
{
    // The forward picture of the light without shadows.
    camera->SetRenderingPath(1);
    Light* sun = AddLight(kSun);
    sun->SetShadows(0);
    const std::vector<Pixel> unshadowed = Render();

    CleanupBuiltinTextures();
    ReopenWithoutDepthTextures();
    if (HasFatalFailure())
        return;
    PreparePrePass();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(camera->GetRenderingPath(), 2);
    EXPECT_EQ(camera->GetActualRenderingPath(), 1);
    const std::vector<Pixel> pixels = RenderTheSunWithoutAMap();
    EXPECT_TRUE(pixels == unshadowed) << "the picture is the forward one without shadows";
}
} // namespace
