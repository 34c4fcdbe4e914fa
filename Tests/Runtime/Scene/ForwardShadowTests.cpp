// VORTA_OWN_UNIT: its fixture and helper names are shared with the other drawing tests here.
// Shadows on screen through the forward loop on the real device: a box standing on a plane, lit
// by the project's lit shader under a directional, spot or point light that casts, drawn by the
// cameras' render sequence into a target texture and read back against a ray cast of the same
// scene (shadowed where the way to the light meets a solid, darkened there by the strength).
#include "Tests/Runtime/Scene/ShadowSceneTest.h"

#include <GLES2/gl2.h>

namespace
{
using namespace ShadowSceneTesting;

class ForwardShadowTest : public ShadowSceneTest
{
};

TEST_F(ForwardShadowTest, ADirectionalLightsShadowDarkensTheFloorByItsStrengthUnderCloseAndStableFit)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    AddLight(kSun);
    for (int projection : {0, 1})
    {
        SCOPED_TRACE(projection == 0 ? "close fit" : "stable fit");
        quality->m_QualitySettings[0].shadowProjection = projection;
        ExpectPicture(Render(), Model(kSun), kTolerance, 100);
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U) << "the map goes back to the pool";
    }
}

TEST_F(ForwardShadowTest, ASpotLightCastsThroughTheAdditivePassWithItsPerspectiveMap)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    const LightDesc spot{kSpotLight, {2.0F, 4.0F, 2.5F}, {-0.3F, -1.0F, -0.5F}, 1.0F, 15, 90, 0.8F};
    AddLight(spot);
    ExpectPicture(Render(), Model(spot), kTolerance, 100);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
}

TEST_F(ForwardShadowTest, APointLightCastsThroughItsCubeOfDistances)
{
    const LightDesc point{kPointLight, {1.5F, 3.0F, 2.0F}, {0, -1, 0}, 1.0F, 9, 30, 0.75F};
    AddLight(point);    ExpectPicture(Render(), Model(point), kTolerance, 100);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
}
} // namespace

namespace
{
TEST_F(ForwardShadowTest, TheMainLightAndEachAdditiveLightShadowThroughTheirOwnMaps)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    // The brighter sun is the main light of the base pass; the second sun and the point light
    // each add a pass with a map of their own (the second sun's read as a directional map).
    const std::vector<LightDesc> lights = {
        {kDirectionalLight, {0, 10, 0}, {0.6F, -0.8F, -0.9F}, 0.6F, 10, 30, 0.7F},
        {kDirectionalLight, {0, 10, 0}, {-0.7F, -1.0F, -0.4F}, 0.3F, 10, 30, 0.5F},
        {kPointLight, {1.5F, 3.0F, 2.0F}, {0, -1, 0}, 0.5F, 9, 30, 0.75F},
    };
    for (const LightDesc& light : lights)
        AddLight(light);
    const size_t pooled = GetTempRenderTexturePool()->GetFreeCount();
    // Rounded to 8 bits once per pass.
    ExpectPicture(Render(), Model(lights), kTolerance + 1, 100);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
    EXPECT_EQ(GetTempRenderTexturePool()->GetFreeCount(), pooled + 3) << "three maps were drawn and given back";
}

TEST_F(ForwardShadowTest, NothingIsShadowedWhereTheLevelTheLightOrTheReceiversHaveNoShadows)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    Light* sun = AddLight(kSun);
    QualitySetting& level = quality->m_QualitySettings[0];
    struct Case
    {
        const char* what;
        std::function<void(bool)> set;
        // Whether a map is drawn all the same (the box still receives).
        bool mapDrawn;
    };
    const Case cases[] = {
        {"the level's shadows off", [&](bool on) { level.shadows = on ? 0 : 1; }, false},
        {"a shadow distance of 0", [&](bool on) { level.shadowDistance = on ? 0.0F : 50.0F; }, false},
        {"the light casts none", [&](bool on) { sun->SetShadows(on ? 0 : 1); }, false},
        {"the floor receives none", [&](bool on) { floor->SetReceiveShadows(!on); }, true},
        {"in the transparent list", [&](bool on) { material->SetCustomRenderQueue(on ? 3000 : -1); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set(true);
        ResetShadowCasterDrawCount();
        ExpectPicture(Render(), Model(kUnshadowedSun), kTolerance, 0);
        EXPECT_EQ(GetShadowCasterDrawCount() > 0, c.mapDrawn);
        c.set(false);
    }
    // And back: the shadow is there again.
    ResetShadowCasterDrawCount();
    ExpectPicture(Render(), Model(kSun), kTolerance,
                  100);
    EXPECT_GT(GetShadowCasterDrawCount(), 0U);
}

TEST_F(ForwardShadowTest, WithoutDepthTexturesNoShadowMapIsMadeAndThePictureIsTheUnshadowedOne)
{
    Light* sun = AddLight(kSun);
    sun->SetShadows(0);
    const std::vector<Pixel> unshadowed = Render();

    ReopenWithoutDepthTextures();
    if (HasFatalFailure())
        return;
    const std::vector<Pixel> pixels = RenderTheSunWithoutAMap();
    EXPECT_TRUE(pixels == unshadowed) << "the picture is the one without shadows";
    ExpectPicture(pixels, Model(kUnshadowedSun), kTolerance, 0);
}
} // namespace
