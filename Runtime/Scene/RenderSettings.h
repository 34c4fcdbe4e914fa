#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/PPtr.h"

class Texture2D;

enum FogMode
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

// A level's fog, ambient light, skybox material, halo and flare strength, halo falloff texture
// and default spot cookie (manager slot 18). Fog changes go straight into the built-in shader
// values and the global fog mode; the render loops read the ambient colour each frame. The
// light manager lives and dies with this class.
class RenderSettings : public LevelGameManager
{
public:
    static constexpr int kClassID = 104;

    RenderSettings(MemLabelId label, int mode) : LevelGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    // At graphics start-up, with the device in place: makes the built-in textures and publishes
    // them in the device's built-in texture table.
    static void PostInitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        LevelGameManager::Transfer(transfer);
        transfer.Transfer(m_Fog, "m_Fog");
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor");
        transfer.Transfer(m_FogMode, "m_FogMode");
        transfer.Transfer(m_FogDensity, "m_FogDensity");
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
        transfer.Transfer(m_AmbientLight, "m_AmbientLight");
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    }

    // Fog mode into the global fog mode, fog values into the built-in shader values.
    void ApplyFog() const;
    ColorRGBAf GetAmbientInActiveColorSpace() const;
    // The device's fixed-function ambient: half the ambient in the active colour space.
    void SetupAmbient() const;
    // 0 with fog off, else 1 - exp(-(d^2 x density^2)).
    float GetFogFactor(float distance) const;
    // Runs the halo and flare update of every loaded light.
    static void RefreshLightHalosAndFlares();
    // m_SpotCookie when it resolves, else the built-in "Soft.psd" 2-D texture, else 0.
    int GetSpotCookie() const;

    // The stored values; the fog setters apply the fog, the halo and flare setters refresh the
    // lights (the managed setters store unchecked).
    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode);
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start);
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end);
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength);
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float speed);
    // The skybox material's instance ID (0 none); the setter stores only the ID.
    int GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.GetInstanceID(); }
    void SetSkyboxMaterialInstanceID(int instanceID) { m_SkyboxMaterial.SetInstanceID(instanceID); }
    int GetHaloTextureInstanceID() const { return m_HaloTexture.GetInstanceID(); }
    void SetHaloTextureInstanceID(int instanceID) { m_HaloTexture.SetInstanceID(instanceID); }
    int GetSpotCookieInstanceIDField() const { return m_SpotCookie.GetInstanceID(); }
    void SetSpotCookieInstanceID(int instanceID) { m_SpotCookie.SetInstanceID(instanceID); }

protected:
    ~RenderSettings() override = default;

private:
    bool m_Fog = false;
    ColorRGBAf m_FogColor = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    int m_FogMode = kFogExp2;
    float m_FogDensity = 0.01F;
    float m_LinearFogStart = 0.0F;
    float m_LinearFogEnd = 300.0F;
    ColorRGBAf m_AmbientLight = ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
    // A material; materials are reached by instance ID.
    PPtr<Object> m_SkyboxMaterial;
    float m_HaloStrength = 0.5F;
    float m_FlareStrength = 1.0F;
    float m_FlareFadeSpeed = 3.0F;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

// Null while the current level has none.
RenderSettings* GetRenderSettingsPtr();
// The current level's spot cookie (see RenderSettings::GetSpotCookie); 0 without render settings.
int GetSpotCookieInstanceID();
// The fog mode every material pass sets up fog with: m_FogMode with fog on, else 0.
int GetGlobalFogMode();

// Lets one camera use another skybox material than the scene's. No manager registration.
class Skybox : public Behaviour
{
public:
    static constexpr int kClassID = 45;

    Skybox(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
    }

    int GetMaterialInstanceID() const { return m_CustomSkybox.GetInstanceID(); }
    void SetMaterialInstanceID(int instanceID) { m_CustomSkybox.SetInstanceID(instanceID); }

protected:
    ~Skybox() override = default;

private:
    PPtr<Object> m_CustomSkybox;
};

// The skybox material a camera on this game object draws: its enabled Skybox component's
// material when that resolves, else the scene's; 0 for none.
int ChooseSkyboxMaterialInstanceID(Vorta::GameObject* cameraGameObject);
