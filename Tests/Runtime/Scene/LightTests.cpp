/*
 * Checks the Light component through its public interface: property limits, cookies, the per-type
 * light list, cached transforms, the data handed to vertex lighting and shaders, falloff, and
 * serialization. The fixture attaches lights to game objects by class name, and tests change them
 * through setters or the transform and then read results from the light, a log or an engine
 * global. The light list, the shader keyword mask and the global shader textures are shared state
 * outside any one light, so what one step leaves there can affect the next.
 */
#include "Runtime/Scene/Light.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Scene/GlobalShaderTextures.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Shading/VortaPropertySheet.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Vorta::GameObject;

namespace
{
class LightTest : public ObjectTest
{
protected:
    // The type goes in through SetType after the component is attached, so a light changes kind
    // while already on its object. Plain int lets a test pass a value that names no kind of light,
    // such as 7.
    Light* MakeLight(const char* name = "Lamp", int type = kPointLight)
    {
        GameObject* gameObject = MakeGameObject(name);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(type);
        return light;
    }
    // Only size and format are set, no pixels: the cookie tests depend on the texture's kind and
    // shape, not its contents.
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->InitTexture(width, height, kTexFormatRGBA32);
        return texture;
    }
};

TEST_F(LightTest, NewLightIsAWhitePointLightWithTheDocumentedDefaults)
{
    Light* light = MakeLight();
    EXPECT_EQ(light->GetType(), kPointLight);
    EXPECT_EQ(light->GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(light->GetIntensity(), 1.0F);
    EXPECT_EQ(light->GetRange(), 10.0F);
    EXPECT_EQ(light->GetSpotAngle(), 30.0F);
    EXPECT_EQ(light->GetCookieSize(), 10.0F);
    EXPECT_EQ(light->GetShadowBias(), 0.05F);
    EXPECT_EQ(light->GetShadowSoftness(), 4.0F);
    EXPECT_EQ(light->GetShadowSoftnessFade(), 1.0F);
    EXPECT_EQ(light->GetShadowSettings().m_Resolution, -1);
    // All 32 layer bits are set, so a new light matches layers 0 to 31.
    EXPECT_EQ(light->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light->GetLightmappingMode(), 1);
    // Both derived values come from half the 30 degree spot angle: cot(15°) = 3.73205 and 1 /
    // cos(15°) = 1.03528. They must be valid even on a point light whose angle was never set.
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 3.7320507F, 1e-5F);
    EXPECT_NEAR(light->GetInvCosHalfSpotAngle(), 1.0352762F, 1e-5F);
}

TEST_F(LightTest, SettersClampWhereTheyShould)
{
    struct Case
    {
        const char* what;
        void (Light::*set)(float);
        float (Light::*get)() const;
        float value;
        float expected;
    };
    // Intensity is held to 0..8 and spot angle to 1..179, while range and cookie size only have a
    // floor of 0. The last two rows expect the raw value back, since those setters do not clamp.
    const Case cases[] = {
        {"intensity above 8", &Light::SetIntensity, &Light::GetIntensity, 9.0F, 8.0F},
        {"negative intensity", &Light::SetIntensity, &Light::GetIntensity, -1.0F, 0.0F},
        {"negative range", &Light::SetRange, &Light::GetRange, -3.0F, 0.0F},
        {"spot angle above 179", &Light::SetSpotAngle, &Light::GetSpotAngle, 200.0F, 179.0F},
        {"spot angle below 1", &Light::SetSpotAngle, &Light::GetSpotAngle, 0.5F, 1.0F},
        {"negative cookie size", &Light::SetCookieSize, &Light::GetCookieSize, -2.0F, 0.0F},
        {"shadow strength unclamped", &Light::SetShadowStrength, &Light::GetShadowStrength, 5.0F, 5.0F},
        {"shadow bias unclamped until checked", &Light::SetShadowBias, &Light::GetShadowBias, 20.0F, 20.0F},
    };
    for (const Case& c : cases)
    {
        // A fresh light for each row keeps one setter's result from influencing the next.
        Light* light = MakeLight();
        (light->*c.set)(c.value);
        EXPECT_EQ((light->*c.get)(), c.expected) << c.what;
    }
    // Shadow bias and softness are limited only by CheckConsistency: bias 20 comes down to 10 and
    // softness 0 goes up to 1. Code reading them earlier sees the raw values.
    Light* light = MakeLight();
    light->SetShadowBias(20.0F);
    light->SetShadowSoftness(0.0F);
    light->CheckConsistency();
    EXPECT_EQ(light->GetShadowBias(), 10.0F);
    EXPECT_EQ(light->GetShadowSoftness(), 1.0F);
}

TEST_F(LightTest, CookiesOfTheWrongKindAreDropped)
{
    // Not square on purpose: the same texture is refused by the spot light and accepted by the
    // directional one.
    Texture2D* flat = MakeTexture(256, 128);
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kMemTexture);
    cube->InitCubemap(16, 16, kTexFormatRGBA32, 0);

    Light* point = MakeLight("Point", kPointLight);
    point->SetCookie(flat);
    EXPECT_EQ(point->GetCookie(), nullptr) << "a point light takes only cube maps";
    point->SetCookie(cube);
    EXPECT_EQ(point->GetCookie(), cube);
    EXPECT_EQ(point->GetKeyword(), kLightKeywordPointCookie);

    Light* spot = MakeLight("Spot", kSpotLight);
    {
        ObjectLog log;
        spot->SetCookie(flat);
        EXPECT_EQ(spot->GetCookie(), nullptr);
        EXPECT_TRUE(log.Contains("Spotlight cookies must be square (width and height must be equal)"));
    }
    spot->SetCookie(cube);
    EXPECT_EQ(spot->GetCookie(), nullptr) << "a cube map on a spot light";

    // For a directional light the keyword and texture mapping depend on whether a cookie is set.
    // Setting or clearing the cookie must update them at once, with no other call in between.
    Light* directional = MakeLight("Sun", kDirectionalLight);
    EXPECT_EQ(directional->GetKeyword(), kLightKeywordDirectional);
    EXPECT_EQ(directional->GetTextureMapping(), kLightMappingNone);
    directional->SetCookie(flat);
    EXPECT_EQ(directional->GetCookie(), flat);
    EXPECT_EQ(directional->GetKeyword(), kLightKeywordDirectionalCookie);
    EXPECT_EQ(directional->GetTextureMapping(), kLightMappingDirectionalCookie);
    EXPECT_EQ(directional->GetLightTextureInstanceID(), flat->GetInstanceID());
    directional->SetCookie(nullptr);
    EXPECT_EQ(directional->GetKeyword(), kLightKeywordDirectional);
}

TEST_F(LightTest, FinalColourCarriesTheIntensityOnEveryChannel)
{
    Light* light = MakeLight();
    // Alpha is multiplied like the other channels, 0.5 * 2 = 1, and nothing is clamped to 1: blue
    // comes out as 2.
    light->SetColor(ColorRGBAf(0.5F, 0.25F, 1.0F, 0.5F));
    light->SetIntensity(2.0F);
    EXPECT_EQ(light->GetFinalColor(), ColorRGBAf(1.0F, 0.5F, 2.0F, 1.0F));
}

TEST_F(LightTest, GammaToLinearMatchesTheStandardCurve)
{
    // The three inputs hit three branches. 0.5 uses ((x + 0.055) / 1.055)^2.4, and 0.04 lies on
    // the straight part near black. Above 1 a plain x^2.4 is expected, about 5.278 for 2, where
    // the offset formula would give about 4.954.
    EXPECT_NEAR(GammaToLinearSpace(0.5F), 0.214F, 0.001F);
    EXPECT_NEAR(GammaToLinearSpace(0.04F), 0.04F / 12.92F, 1e-7F);
    EXPECT_NEAR(GammaToLinearSpace(2.0F), std::pow(2.0F, 2.4F), 1e-4F);
}

TEST_F(LightTest, TheListHoldsEnabledLightsOnActiveObjectsInEnableOrder)
{
    ASSERT_NE(GetLightManagerPtr(), nullptr);
    Light* first = MakeLight("A", kDirectionalLight);
    Light* second = MakeLight("B", kDirectionalLight);
    Light* point = MakeLight("C", kPointLight);
    Light* masked = MakeLight("D", kDirectionalLight);
    // Clears bit 5 alone, so this light is enabled and of the right type yet missing from queries
    // for layer 5.
    masked->SetCullingMask(~(1u << 5));
    EXPECT_EQ(Light::GetLights(kDirectionalLight, 5), (std::vector<Light*>{first, second}));

    first->SetEnabled(false);
    EXPECT_EQ(Light::GetLights(kDirectionalLight, 5), (std::vector<Light*>{second}));
    // Enabling again appends the light at the end instead of restoring its old place, so the order
    // becomes second, first.
    first->SetEnabled(true);
    EXPECT_EQ(Light::GetLights(kDirectionalLight, 5), (std::vector<Light*>{second, first}));
    // Deactivating the object takes the light off the list although the component itself stays
    // enabled.
    second->GetGameObject()->SetActive(false);
    EXPECT_EQ(Light::GetLights(kDirectionalLight, 5), (std::vector<Light*>{first}));
    EXPECT_TRUE(Light::GetLights(kDirectionalLight, 32).empty()) << "layers of 32 or more match nothing";
    EXPECT_TRUE(Light::GetLights(kSpotLight, 0).empty());
    EXPECT_EQ(Light::GetLights(kPointLight, 0), (std::vector<Light*>{point}));
    DestroyObjectImmediateChecked(point->GetGameObject(), false);
    EXPECT_TRUE(Light::GetLights(kPointLight, 0).empty());
}

TEST_F(LightTest, MovingARegisteredLightRefreshesItsCachedPosition)
{
    Light* light = MakeLight();
    light->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(light->GetWorldPosition(), Vector3f(1, 2, 3));
    // With no rotation, a point one unit beyond the light along z must map to local z = 1, so the
    // cached matrix has to follow the move as well as the position.
    const Vector3f local = light->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(1, 2, 4));
    EXPECT_NEAR(local.z, 1.0F, 1e-5F);
}

TEST_F(LightTest, VertexLightRecordFollowsTheLightType)
{
    Light* point = MakeLight("Point", kPointLight);
    point->SetRange(5.0F);
    point->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    VertexLightRecord record;
    // The second argument scales red, green and blue, here from 1 to 0.5. The fourth position
    // component is 1 for a point light's location and 0 for a directional light's direction.
    ASSERT_TRUE(point->ComputeVertexLightData(record, 0.5F));
    EXPECT_EQ(record.position[0], 1.0F);
    EXPECT_EQ(record.position[3], 1.0F);
    EXPECT_EQ(record.quadAtten, 1.0F);
    EXPECT_EQ(record.spotAngle, -1.0F);
    EXPECT_EQ(record.color[0], 0.5F);
    EXPECT_EQ(record.color[3], 1.0F) << "alpha is not scaled";

    Light* sun = MakeLight("Sun", kDirectionalLight);
    // A quarter turn about y carries +z onto +x, so the record is expected to hold the direction
    // the light faces, not its reverse.
    sun->GetGameObject()->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 3.14159265F / 2.0F));
    ASSERT_TRUE(sun->ComputeVertexLightData(record, 1.0F));
    EXPECT_NEAR(record.position[0], 1.0F, 1e-5F);
    EXPECT_EQ(record.position[3], 0.0F);
    EXPECT_EQ(record.quadAtten, 0.0F);
    EXPECT_EQ(record.type, kDirectionalLight);

    // SetType accepts 7, so the unknown type is caught only when the record is computed, which
    // returns false and logs a message.
    Light* odd = MakeLight("Odd", 7);
    ObjectLog log;
    EXPECT_FALSE(odd->ComputeVertexLightData(record, 1.0F));
    EXPECT_TRUE(log.Contains("Unsupported light type"));
}

TEST_F(LightTest, LightMatrixByMappingKind)
{
    Light* point = MakeLight("Point", kPointLight);
    point->SetRange(4.0F);
    point->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 2));
    Matrix4x4f m;
    // The light sits at z = 2 with range 4, so the point at z = 6 lands at (6 - 2) / 4 = 1, the
    // edge of its reach.
    point->GetLightMatrix(m);
    EXPECT_NEAR(m.MultiplyPoint3(Vector3f(0, 0, 6)).z, 1.0F, 1e-5F) << "scaled by 1/range";

    Light* spot = MakeLight("Spot", kSpotLight);
    spot->SetSpotAngle(90.0F);
    spot->GetLightMatrix(m);
    // Half of 90 degrees has a cotangent of 1 and the range is still the default 10, so the
    // expected entry is 2 / 1 / 10 = 0.2.
    EXPECT_NEAR(m.Get(3, 2), 2.0F / spot->GetCotanHalfSpotAngle() / spot->GetRange(), 1e-5F) << "w' = 2 tan(half angle) z";
    EXPECT_EQ(m.Get(3, 3), 0.0F);

    Light* sun = MakeLight("Sun", kDirectionalLight);
    // The scale of 7 is a marker that shows whether GetLightMatrix wrote anything. Callers must
    // therefore initialise the matrix themselves for a directional light without a cookie.
    Matrix4x4f untouched;
    untouched.SetScale(Vector3f(7, 7, 7));
    sun->GetLightMatrix(untouched);
    EXPECT_EQ(untouched.Get(0, 0), 7.0F) << "a directional light without a cookie leaves the matrix";
}

TEST_F(LightTest, KeywordSwitchesOnlyTheLightsOwn)
{
    Light* spot = MakeLight("Spot", kSpotLight);
    // Turns on bits 0 to 4 and the unrelated bit 10. Setting the spot keyword must clear the other
    // low bits and leave bit 10 alone.
    g_ShaderKeywords.SetMask(0x1F | (1u << 10));
    spot->SetLightKeyword();
    EXPECT_EQ(g_ShaderKeywords.GetMask(), (1u << kLightKeywordSpot) | (1u << 10));
    // The keyword mask is global and outlives the light, so it is reset for whatever runs next.
    g_ShaderKeywords.SetMask(0);
}

TEST_F(LightTest, ShaderPropertiesPublishTheLightTexture)
{
    Light* sun = MakeLight("Sun", kDirectionalLight);
    sun->SetCookie(MakeTexture(8, 8));
    sun->SetPropsToShader(1.0F);
    EXPECT_TRUE(HasGlobalShaderTexture("_LightTexture0"));
}

TEST_F(LightTest, VisibleEffectNeedsRangeAndAngle)
{
    Light* point = MakeLight("Point", kPointLight);
    point->SetRange(0.0F);
    EXPECT_FALSE(point->HasVisibleEffect());
    point->SetRange(1.0F);
    EXPECT_TRUE(point->HasVisibleEffect());
    Light* sun = MakeLight("Sun", kDirectionalLight);
    // A range of 0 hides a point light but not a directional one, whose effect does not depend on
    // range.
    sun->SetRange(0.0F);
    EXPECT_TRUE(sun->HasVisibleEffect());
}

TEST_F(LightTest, AttenuationFalloffHasItsTwoSegments)
{
    // The first argument is a squared distance: 25 / 10² = 0.25, and 1 / (1 + 25 * 0.25) = 1 /
    // 7.25.
    EXPECT_NEAR(LightAttenuateNormalized(25.0F, 10.0F), 1.0F / 7.25F, 1e-6F);
    EXPECT_NEAR(LightAttenuationFalloff(0.2F), 1.0F / 6.0F, 1e-6F);
    // The base curve gives 1 / (1 + 25 * 0.82) = 1 / 21.5. The extra half fits a linear fade to
    // zero between 0.64 and 1, since (1 - 0.82) / 0.36 = 0.5.
    EXPECT_NEAR(LightAttenuationFalloff(0.82F), (1.0F / 21.5F) * 0.5F, 1e-6F);
    EXPECT_EQ(LightAttenuationFalloff(1.5F), 0.0F);
}

TEST_F(LightTest, SerializedFieldsRoundTrip)
{
    // The type, colour, range and culling mask differ from a new light's defaults, so a field
    // skipped by Transfer would show up in the copy.
    Light* light = MakeLight("Lamp", kSpotLight);
    light->SetColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    light->SetRange(7.0F);
    light->SetRenderMode(kLightRenderModeImportant);
    light->SetCullingMask(0x55u);
    light->SetShadows(2);
    Light* copy = CreateObjectFromCode<Light>();
    // Writing and reading go through the same Transfer method, which keeps field order and sizes
    // matched. Values are stored in binary, so exact float comparison is fine.
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& transfer) { light->Transfer(transfer); });
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& transfer) { copy->Transfer(transfer); }));
    EXPECT_EQ(copy->GetType(), kSpotLight);
    EXPECT_EQ(copy->GetColor(), ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    EXPECT_EQ(copy->GetRange(), 7.0F);
    EXPECT_EQ(copy->GetRenderMode(), kLightRenderModeImportant);
    EXPECT_EQ(copy->GetCullingMask(), 0x55u);
    EXPECT_EQ(copy->GetShadows(), 2);
    // The copy was created without a game object, so no object's destruction takes it along and
    // the test destroys it directly.
    DestroyObjectImmediateChecked(copy, false);
}
} // namespace
