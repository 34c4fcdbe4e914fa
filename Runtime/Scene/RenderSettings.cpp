/*
 * Keeps the level's fog, ambient, halo, flare and spot cookie values and pushes changes outward.
 * Fog setters store and then republish the whole fog state through ApplyFog, while halo and flare
 * setters store and then update the loaded lights. The class callbacks also own wider state: the
 * light manager, the built-in textures and the cached cookie lookup, set up in InitializeClass and
 * PostInitializeClass and undone in CleanupClass. The free functions near the end find the current
 * level's settings through the manager table and fall back to 0 when there are none.
 */
#include "Runtime/Scene/RenderSettings.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/GlobalShaderTextures.h"
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kAwakeFromFileBit = 1;
// The built-in spot cookie, found once by name and remembered by instance ID.
int s_BuiltinSpotCookie = 0;
// Separate from the ID because 0 is also the result of a failed lookup, which must not be repeated
// on every call.
bool s_BuiltinSpotCookieLookedUp = false;

// Puts a scalar in all four components, so a shader reads the same value from whichever one it
// uses.
Vector4f Splat(float value)
{
    return Vector4f(value, value, value, value);
}
} // namespace

void RenderSettings::RegisterClass()
{
    Object::RegisterClassType(kClassID, LevelGameManager::kClassID, "RenderSettings", sizeof(RenderSettings),
                              ProduceObject<RenderSettings>, false);
    ::RegisterTransferFunctions<RenderSettings>();
}

void RenderSettings::InitializeClass()
{
    // Lets data saved with the field name m_Ambient load into m_AmbientLight, the only name
    // Transfer knows.
    if (SerializationRenames::Get() != nullptr)
        RegisterFieldNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    CreateLightManager();
}

void RenderSettings::PostInitializeClass()
{
    // The built-in textures are sized and formatted for the device's capabilities, so they wait
    // for one.
    if (IsGfxDevicePresent())
    {
        // Must come before the binding below, which publishes the textures made here.
        InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
        // Shader properties named after them ("white", "bump", ...) draw with them from now on.
        Glyphon::BindBuiltinTexEnvTextures();
    }
}

void RenderSettings::CleanupClass()
{
    CleanupBuiltinTextures();
    DestroyLightManager();
    // Forgets the cookie together with its flag, so that a later start of the class looks it up
    // afresh instead of keeping an ID from the previous run.
    s_BuiltinSpotCookie = 0;
    s_BuiltinSpotCookieLookedUp = false;
    Glyphon::SetGlobalFogMode(kFogDisabled);
}

void RenderSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, PostInitializeClass, CleanupClass);
}

// The values repeat the member initialisers in the header; change both together, or a reset object
// will differ from a new one.
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    m_FogMode = kFogExp2;
    m_FogDensity = 0.01F;
    m_LinearFogStart = 0.0F;
    m_LinearFogEnd = 300.0F;
    m_AmbientLight = ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
    m_SkyboxMaterial = PPtr<Object>();
    m_HaloStrength = 0.5F;
    m_FlareStrength = 1.0F;
    m_FlareFadeSpeed = 3.0F;
    m_HaloTexture = PPtr<Texture2D>();
    m_SpotCookie = PPtr<Texture2D>();
}

void RenderSettings::CheckConsistency()
{
    // The setters store unchecked, so a density of 3 set by a caller stays 3 until this runs and
    // makes it 1.
    m_FogDensity = std::clamp(m_FogDensity, 0.0F, 1.0F);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0F, 1.0F);
}

void RenderSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    SetGlobalShaderTexture("_LightTextureB0", attenuation != nullptr ? attenuation->GetInstanceID() : 0);
    ApplyFog();
    // The halo falloff: the scene's texture (the engine makes no built-in halo texture).
    SetGlobalShaderTexture("_HaloFalloff", m_HaloTexture.Deref() != nullptr ? m_HaloTexture.GetInstanceID() : 0);
    DeviceDisableLights(0);
    // The setters refresh the lights themselves; this covers values that changed without them,
    // except when the object was awakened from a file.
    if ((awakeMode & kAwakeFromFileBit) == 0)
        RefreshLightHalosAndFlares();
}

void RenderSettings::ApplyFog() const
{
    // With fog off the mode is disabled and the values are neutral too. By the usual linear
    // formula a point at distance 500 gets (20000 - 500) / 10000 = 1.95, which clamps to fully
    // visible, and a density of 0 gives exp(0) = 1.
    Glyphon::SetGlobalFogMode(m_Fog ? m_FogMode : kFogDisabled);
    SetBuiltinVector("vorta_FogStart", Splat(m_Fog ? m_LinearFogStart : 10000.0F));
    SetBuiltinVector("vorta_FogEnd", Splat(m_Fog ? m_LinearFogEnd : 20000.0F));
    SetBuiltinVector("vorta_FogDensity", Splat(m_Fog ? m_FogDensity : 0.0F));
    const ColorRGBAf color = ColorInActiveColorSpace(m_FogColor);
    SetBuiltinVector("vorta_FogColor", Vector4f(color.r, color.g, color.b, color.a));
}

ColorRGBAf RenderSettings::GetAmbientInActiveColorSpace() const
{
    return ColorInActiveColorSpace(m_AmbientLight);
}

void RenderSettings::SetupAmbient() const
{
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();
    const float half[4] = {ambient.r * 0.5F, ambient.g * 0.5F, ambient.b * 0.5F, ambient.a * 0.5F};
    DeviceSetAmbient(half);
}

float RenderSettings::GetFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0F;
    // Uses the squared exponential without consulting m_FogMode. At the default density of 0.01, a
    // distance of 100 gives 1 - exp(-1), about 0.63.
    return 1.0F - std::exp(-(distance * distance * m_FogDensity * m_FogDensity));
}

void RenderSettings::RefreshLightHalosAndFlares()
{
    // Static and independent of any settings object. It walks every loaded light, so each halo or
    // flare setter costs a full search.
    std::vector<Object*> lights;
    Object::FindObjectsOfTypeArray(Light::kClassID, &lights, 0);
    for (Object* object : lights)
        static_cast<Light*>(object)->UpdateDerivedData();
}

int RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Deref())
        return cookie->GetInstanceID();
    if (!s_BuiltinSpotCookieLookedUp)
    {
        // Set before the search, so a missing resource is also remembered.
        s_BuiltinSpotCookieLookedUp = true;
        Object* resource = ResourceManager::GetBuiltinResource(Texture2D::kClassID, "Soft.psd");
        s_BuiltinSpotCookie = resource != nullptr ? resource->GetInstanceID() : 0;
    }
    // The texture may have been unloaded since the lookup, so the remembered ID is checked on each
    // call and 0 is returned while it is not loaded.
    return Object::FindLoaded(s_BuiltinSpotCookie) != nullptr ? s_BuiltinSpotCookie : 0;
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    // Stored even while fog is off; ApplyFog keeps publishing kFogDisabled until fog is switched
    // on, and then this mode takes effect.
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFog();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFog();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

void RenderSettings::SetHaloStrength(float strength)
{
    // Stored before the refresh, so that a light reading the strength during its update sees the
    // new value.
    m_HaloStrength = strength;
    RefreshLightHalosAndFlares();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    RefreshLightHalosAndFlares();
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    RefreshLightHalosAndFlares();
}

RenderSettings* GetRenderSettingsPtr()
{
    return ObjectCast<RenderSettings>(ManagerTable::GetManager(kRenderSettingsSlot));
}

int GetSpotCookieInstanceID()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSpotCookie() : 0;
}

int GetGlobalFogMode()
{
    // Reads back what ApplyFog last published, so it needs no settings object.
    return Glyphon::GetGlobalFogMode();
}

void Skybox::RegisterClass()
{
    // The base class has to be known before Skybox can name it as its parent, and it may already
    // have been registered elsewhere.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Skybox", sizeof(Skybox), ProduceObject<Skybox>, false);
    ::RegisterTransferFunctions<Skybox>();
}

void Skybox::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

int ChooseSkyboxMaterialInstanceID(Vorta::GameObject* cameraGameObject)
{
    if (cameraGameObject != nullptr)
    {
        // A component that is disabled, or whose material does not resolve, falls through to the
        // scene's skybox instead of leaving the camera without one.
        auto* skybox = static_cast<Skybox*>(cameraGameObject->FindComponentExact(Skybox::kClassID));
        if (skybox != nullptr && skybox->GetEnabled() && PPtr<Object>(skybox->GetMaterialInstanceID()).Deref() != nullptr)
            return skybox->GetMaterialInstanceID();
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Unlike the component's material, the scene's ID is returned without checking that it
    // resolves.
    return settings != nullptr ? settings->GetSkyboxMaterialInstanceID() : 0;
}
