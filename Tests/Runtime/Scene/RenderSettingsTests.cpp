/*
 * Checks the scene render settings against a null graphics device: the built-in textures made at
 * start-up, the fog values handed to shaders, clamping, defaults and serialisation, and the choice
 * of skybox material. The fixture installs a device and one settings object in global slots; the
 * tests then change that object and read the result back through global getters or the device's
 * own table. The built-in textures are global too and are not part of the fixture, so the tests
 * that make them begin and end with their clean-up.
 */
#include "Runtime/Scene/RenderSettings.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Vorta::GameObject;

namespace
{
class RenderSettingsTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The device goes in before the settings object is made, so it is there for whatever the
        // settings publish. The manager slot comes last, once there is an object to put in it.
        ObjectTest::SetUp();
        m_Device = std::make_unique<NullGfxDevice>(4, 4);
        SetGfxDevice(m_Device.get());
        m_Settings = CreateObjectFromCode<RenderSettings>();
        ManagerTable::SetManager(kRenderSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // Undone in reverse: the slot is emptied before the object dies so that it never holds a
        // dangling pointer, and the device is uninstalled here because m_Device frees it only when
        // the fixture itself is destroyed.
        ManagerTable::SetManager(kRenderSettingsSlot, nullptr);
        DestroyObjectImmediateChecked(m_Settings, false);
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }

    std::unique_ptr<NullGfxDevice> m_Device;
    // Not owned through this pointer: TearDown destroys the object explicitly.
    RenderSettings* m_Settings = nullptr;
};

// Reads the device's entry for a built-in texture name. An unknown name fails the test but does
// not stop it, since gtest's fatal assertions need a void function; the index check then returns
// an empty entry instead of reading the table at -1.
BuiltinTextureEntry DeviceBuiltinTexture(const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsBuiltinTextureParam(name, index)) << name;
    return index >= 0 ? GetGfxDevice().GetBuiltinParamValues().textures[index] : BuiltinTextureEntry();
}

// Graphics start-up (the class post-initialisers) makes the built-in textures and publishes them
// in the device's table, where shaders naming "white", "bump", ... find them.
TEST_F(RenderSettingsTest, GraphicsStartUpPublishesTheBuiltinTexturesInTheDeviceTable)
{
    CleanupBuiltinTextures();
    // Texture ID 0 means nothing is published, so the non-zero IDs found below must come from the
    // start-up call.
    ASSERT_EQ(DeviceBuiltinTexture("white").textureID, 0);

    RenderSettings::PostInitializeClass();
    // The getters run while this array is initialised, so it has to stay below the start-up call;
    // above it they would yield the state after clean-up.
    const struct
    {
        const char* name;
        Texture2D* texture;
    } cases[] = {{"white", GetBuiltinWhiteTexture()},
                 {"black", GetBuiltinBlackTexture()},
                 {"bump", GetBuiltinNormalTexture()},
                 {"grey", GetBuiltinGreyTexture()},
                 {"vorta_RandomRotation16", GetBuiltinRandomRotationTexture()}};
    for (const auto& c : cases)
    {
        ASSERT_NE(c.texture, nullptr) << c.name;
        EXPECT_NE(c.texture->GetTextureID(), 0) << c.name;
        EXPECT_EQ(DeviceBuiltinTexture(c.name).textureID, c.texture->GetTextureID()) << c.name;
        EXPECT_EQ(DeviceBuiltinTexture(c.name).dimension, c.texture->GetDimension()) << c.name;
    }
    // Their environments are bound at start-up, before any shader looks a name up: each
    // texture already has its environments as users ("white" one, "black" five with the four
    // lightmap names).
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetUserCount(), 1);
    EXPECT_EQ(GetBuiltinBlackTexture()->GetUserCount(), 5);
    int index = -1;
    ASSERT_TRUE(IsBuiltinTextureParam("vorta_LightmapInd", index));
    EXPECT_EQ(Glyphon::GetBuiltinTexEnv(index)->GetTexture(), GetBuiltinBlackTexture());
    // Once made, a second start-up keeps the same textures.
    const TextureID white = GetBuiltinWhiteTexture()->GetTextureID();
    RenderSettings::PostInitializeClass();
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetTextureID(), white);
    CleanupBuiltinTextures();
}

TEST_F(RenderSettingsTest, WithoutADeviceNoBuiltinTexturesAreMade)
{
    CleanupBuiltinTextures();
    // This only uninstalls the device. m_Device still owns it, which is why the same one can be
    // put back below.
    SetGfxDevice(nullptr);
    RenderSettings::PostInitializeClass();
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
    SetGfxDevice(m_Device.get());
    // The device arriving later still gets them at its start-up.
    RenderSettings::PostInitializeClass();
    EXPECT_NE(GetBuiltinWhiteTexture(), nullptr);
    CleanupBuiltinTextures();
}

TEST_F(RenderSettingsTest, FogValuesFollowTheFogSwitch)
{
    m_Settings->SetLinearFogStart(5.0F);
    m_Settings->SetLinearFogEnd(50.0F);
    m_Settings->SetFogDensity(0.3F);
    m_Settings->SetFogMode(kFogLinear);
    m_Settings->SetUseFog(true);
    EXPECT_EQ(GetGlobalFogMode(), kFogLinear);
    // Each check reads a different component (x, w, y), so a value written to x alone would not
    // pass.
    EXPECT_EQ(GetBuiltinVector("vorta_FogStart").x, 5.0F);
    EXPECT_EQ(GetBuiltinVector("vorta_FogEnd").w, 50.0F);
    EXPECT_EQ(GetBuiltinVector("vorta_FogDensity").y, 0.3F);

    m_Settings->SetUseFog(false);
    EXPECT_EQ(GetGlobalFogMode(), kFogDisabled);
    // With fog off the values themselves give none: a linear ramp from 10000 to 20000 leaves
    // nearer distances clear, and density 0 removes exponential fog.
    EXPECT_EQ(GetBuiltinVector("vorta_FogStart").x, 10000.0F);
    EXPECT_EQ(GetBuiltinVector("vorta_FogEnd").x, 20000.0F);
    EXPECT_EQ(GetBuiltinVector("vorta_FogDensity").x, 0.0F);

    // Set while fog is off: the colour must reach the shaders regardless of the switch.
    m_Settings->SetFogColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    const Vector4f color = GetBuiltinVector("vorta_FogColor");
    EXPECT_EQ(color.x, 0.1F);
    EXPECT_EQ(color.w, 0.4F);
}

TEST_F(RenderSettingsTest, FogFactorIsExponentialSquaredOfDistanceAndDensity)
{
    EXPECT_EQ(m_Settings->GetFogFactor(100.0F), 0.0F) << "fog off";
    m_Settings->SetUseFog(true);
    // Uses the defaults, squared exponential mode and density 0.01: 100 * 0.01 = 1, squared 1, so
    // the factor is 1 - exp(-1), about 0.632. 0 is no fog and 1 is full fog.
    EXPECT_NEAR(m_Settings->GetFogFactor(100.0F), 1.0F - std::exp(-1.0F), 1e-5F);
}

TEST_F(RenderSettingsTest, ConsistencyClampsStoredDensityButScriptValuesStay)
{
    // The setter keeps 2 as given; only CheckConsistency brings it down to 1.
    m_Settings->SetFogDensity(2.0F);
    EXPECT_EQ(m_Settings->GetFogDensity(), 2.0F);
    m_Settings->SetHaloStrength(3.0F);
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->GetFogDensity(), 1.0F);
    EXPECT_EQ(m_Settings->GetHaloStrength(), 1.0F);
}

TEST_F(RenderSettingsTest, NewSettingsHaveTheDocumentedDefaultsAndRoundTrip)
{
    EXPECT_FALSE(m_Settings->GetUseFog());
    EXPECT_EQ(m_Settings->GetFogMode(), kFogExp2);
    EXPECT_EQ(m_Settings->GetLinearFogEnd(), 300.0F);
    EXPECT_EQ(m_Settings->GetFogDensity(), 0.01F);
    EXPECT_EQ(m_Settings->GetAmbientLight(), ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F));
    EXPECT_EQ(m_Settings->GetFlareFadeSpeed(), 3.0F);
    // Both values differ from what a new object holds, so a field left out of the transfer would
    // show in the copy. The ID need not name a live object, as only the number is compared.
    m_Settings->SetAmbientLight(ColorRGBAf(0.3F, 0.4F, 0.5F, 1.0F));
    m_Settings->SetSkyboxMaterialInstanceID(1234);
    RenderSettings* copy = CreateObjectFromCode<RenderSettings>();
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { m_Settings->Transfer(t); });
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
    EXPECT_EQ(copy->GetAmbientLight(), ColorRGBAf(0.3F, 0.4F, 0.5F, 1.0F));
    EXPECT_EQ(copy->GetSkyboxMaterialInstanceID(), 1234);
    DestroyObjectImmediateChecked(copy, false);
}

TEST_F(RenderSettingsTest, CameraSkyboxComponentOverridesOnlyWhenEnabledWithAMaterial)
{
    Object* sceneMaterial = CreateObjectFromCode<RenderSettings>(); // any live object stands for a material
    Object* cameraMaterial = CreateObjectFromCode<RenderSettings>();
    m_Settings->SetSkyboxMaterialInstanceID(sceneMaterial->GetInstanceID());
    GameObject* camera = MakeGameObject("Camera");
    EXPECT_EQ(ChooseSkyboxMaterialInstanceID(camera), sceneMaterial->GetInstanceID()) << "no skybox component";
    auto* skybox = static_cast<Skybox*>(AddComponentByClassName(*camera, "Skybox", nullptr));
    ASSERT_NE(skybox, nullptr);
    EXPECT_EQ(ChooseSkyboxMaterialInstanceID(camera), sceneMaterial->GetInstanceID()) << "no material";
    skybox->SetMaterialInstanceID(cameraMaterial->GetInstanceID());
    EXPECT_EQ(ChooseSkyboxMaterialInstanceID(camera), cameraMaterial->GetInstanceID());
    skybox->SetEnabled(false);
    EXPECT_EQ(ChooseSkyboxMaterialInstanceID(camera), sceneMaterial->GetInstanceID()) << "disabled";
    // Enabled again so that the fallback checked next can only be due to the destroyed material,
    // whose ID the component still holds.
    skybox->SetEnabled(true);
    DestroyObjectImmediateChecked(cameraMaterial, false);
    EXPECT_EQ(ChooseSkyboxMaterialInstanceID(camera), sceneMaterial->GetInstanceID()) << "material gone";
    DestroyObjectImmediateChecked(sceneMaterial, false);
}

TEST_F(RenderSettingsTest, SpotLightsWithoutAnyCookieHaveNoLightTexture)
{
    GameObject* gameObject = MakeGameObject("Spot");
    auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
    light->SetType(kSpotLight);
    EXPECT_EQ(light->GetLightTextureInstanceID(), 0) << "no scene cookie and no built-in Soft.psd";
}

} // namespace
