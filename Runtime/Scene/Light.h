#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class Texture;

enum LightType
{
    kSpotLight = 0,
    kDirectionalLight = 1,
    kPointLight = 2,
    kAreaLight = 3,
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

// How world positions map into the light texture's coordinates.
enum LightTextureMapping
{
    kLightMappingSpot = 0,
    kLightMappingByRange = 1,
    kLightMappingDirectionalCookie = 2,
    kLightMappingNone = 3,
};

// The light keywords hold the first five places of the global keyword table.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordCount = 5,
};

// What a fixed-function device needs of one light.
struct VertexLightRecord
{
    // Direction for a directional light, else the position.
    float position[4] = {0, 0, 0, 0};
    float spotDirection[4] = {0, 0, 0, 0};
    float color[4] = {0, 0, 0, 0};
    float range = 0.0F;
    float quadAtten = 0.0F;
    // Degrees; -1 for a light that is no spot.
    float spotAngle = 0.0F;
    int type = 0;
};

struct ShadowSettings
{
    static const char* GetTypeString() { return "ShadowSettings"; }

    int m_Type = 0;
    // -1: the current quality level's shadow resolution.
    int m_Resolution = -1;
    float m_Strength = 1.0F;
    float m_Bias = 0.05F;
    float m_Softness = 4.0F;
    float m_SoftnessFade = 1.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};

// A scene light. While enabled on an active game object it is linked into the light manager's
// list, in the order lights were enabled; the active-light gathering and the per-object light
// selection read it from there. The derived values (final colour, spot terms, light texture and
// keyword) follow every setter; the cached world-to-light matrix and position follow transform
// changes while the light is registered.
class Light : public Behaviour
{
public:
    static constexpr int kClassID = 108;

    Light(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in; after the core classes are enrolled.
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    int GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int type) { m_Shadows.m_Type = type; }
    float GetShadowStrength() const { return m_Shadows.m_Strength; }
    void SetShadowStrength(float value) { m_Shadows.m_Strength = value; }
    float GetShadowBias() const { return m_Shadows.m_Bias; }
    void SetShadowBias(float value) { m_Shadows.m_Bias = value; }
    float GetShadowSoftness() const { return m_Shadows.m_Softness; }
    void SetShadowSoftness(float value) { m_Shadows.m_Softness = value; }
    float GetShadowSoftnessFade() const { return m_Shadows.m_SoftnessFade; }
    void SetShadowSoftnessFade(float value) { m_Shadows.m_SoftnessFade = value; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    // Null when none is set or the reference no longer resolves.
    Texture* GetCookie() const;
    int GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    void SetCookie(Texture* cookie);
    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    void SetFlareInstanceID(int instanceID);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool lightmapped);
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    // Registers or removes the light's halo at once.
    void SetDrawHalo(bool draw);

    int GetShadowResolution() const;
    bool HasVisibleEffect() const;

    // Derived values.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int GetLightTextureInstanceID() const { return m_LightTexture; }
    int GetTextureMapping() const { return m_TextureMapping; }
    int GetKeyword() const { return m_Keyword; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform's world direction of (0, 0, 1); (0, 0, 1) without a transform.
    Vector3f GetWorldForward() const;
    bool IsVertexLightValid() const { return m_VertexLightValid; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    void UpdateDerivedData();
    // Maps world positions into the light texture by the mapping kind; kind 3 leaves out as it is.
    void GetLightMatrix(Matrix4x4f& out) const;
    // Disables the five light keywords in the global set and enables the light's own.
    void SetLightKeyword() const;
    // "_LightColor0" = final colour x scale.
    void SetPropsToShader(float scale) const;
    // The fixed-function record of the light, colour rgb times scale; false (and "Unsupported
    // light type") for a type outside 0..3.
    bool ComputeVertexLightData(VertexLightRecord& out, float scale);
    void SetupVertexLight(int index, float scale);

    // Registered lights of the type whose culling mask holds the layer, in registration order.
    static std::vector<Light*> GetLights(int type, int layer);

    ListNode<Light>& GetListNode() { return m_ListNode; }

protected:
    ~Light() override;

private:
    static void OnTransformChanged(Object* receiver, int messageID, MessageData& data);
    void RefreshCachedTransform();
    void UpdateHalo();
    void UpdateFlare();
    void InvalidateVertexLight() { m_VertexLightValid = false; }

    int m_Type = kPointLight;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    float m_Intensity = 1.0F;
    float m_Range = 10.0F;
    float m_SpotAngle = 30.0F;
    float m_CookieSize = 10.0F;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<Object> m_Flare;
    int m_RenderMode = kLightRenderModeAuto;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int m_Lightmapping = 1;

    ListNode<Light> m_ListNode;
    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition = Vector3f::zero;
    ColorRGBAf m_FinalColor = ColorRGBAf(1, 1, 1, 1);
    float m_CotanHalfSpotAngle = 3.7320507F;
    float m_InvCosHalfSpotAngle = 1.0352762F;
    int m_LightTexture = 0;
    int m_TextureMapping = kLightMappingByRange;
    int m_Keyword = kLightKeywordPoint;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    VertexLightRecord m_VertexLight;
    bool m_VertexLightValid = false;
};

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

// The registered lights, in registration order. Lives from the render settings' class
// initialisation to its cleanup, which unlinks every light. Main thread only.
class LightManager
{
public:
    ~LightManager();
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    List<Light>& GetAllLights() { return m_Lights; }

private:
    List<Light> m_Lights;
};

// Null outside the render settings' class lifetime.
LightManager* GetLightManagerPtr();
void CreateLightManager();
void DestroyLightManager();

// r, g and b linearised when the project renders in linear colour space; alpha unchanged.
ColorRGBAf ColorInActiveColorSpace(const ColorRGBAf& color);
// 1/(d2 x 25/r^2 + 1).
float LightAttenuateNormalized(float squaredDistance, float range);
// The falloff the built-in attenuation texture holds at coordinate x (0..1).
float LightAttenuationFalloff(float x);
