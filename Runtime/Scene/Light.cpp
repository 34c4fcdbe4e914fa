/*
 * Holds a light's settings and derives from them what rendering needs: final colour, texture,
 * keyword, texture matrix and a cached vertex-light record. Setters store a value, mark the record
 * stale and call UpdateDerivedData, which also refreshes the halo and flare. Membership in the
 * light manager's list stands for "enabled on an active game object", so halo and flare handles
 * are taken and released according to it. The record is rebuilt only when next asked for, so it
 * picks up the derived colour of the latest change.
 */
#include "Runtime/Scene/Light.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/GlobalShaderTextures.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/FlareManager.h"
#include "Runtime/Scene/HaloManager.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Shading/VortaPropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979F;
constexpr int kColorSpaceLinear = 1;
constexpr int kAwakeFromFileBit = 1;

LightManager* s_LightManager = nullptr;

bool OwnerActive(const Light& light)
{
    Vorta::GameObject* gameObject = light.GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

const Transform* TransformOf(const Light& light)
{
    Vorta::GameObject* gameObject = light.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}
} // namespace

// In linear space the three colour channels are converted and alpha is passed through; in any
// other colour space the colour is returned unchanged.
ColorRGBAf ColorInActiveColorSpace(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != kColorSpaceLinear)
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

// Falls from 1 at the light to 1/26, about 0.04, at the full range; at half the range it is 1 /
// 7.25, about 0.14. The range must not be zero. The vertex-light record carries the same 25 /
// range squared as quadAtten.
float LightAttenuateNormalized(float squaredDistance, float range)
{
    return 1.0F / (squaredDistance * 25.0F / (range * range) + 1.0F);
}

float LightAttenuationFalloff(float x)
{
    return LightAttenuation(x);
}

Light::Light(MemLabelId label, int mode) : Behaviour(label, mode), m_ListNode(this)
{
}

Light::~Light()
{
    // The list links nodes that live inside the lights, so a destroyed light must unlink itself or
    // the list would run into freed memory.
    m_ListNode.RemoveFromList();
}

void Light::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Light", sizeof(Light), ProduceObject<Light>, false);
    ::RegisterTransferFunctions<Light>();
}

void Light::InitializeClass()
{
    if (MessageDispatchTable* table = GetMessageDispatchTablePtr(); table != nullptr && !table->IsFinalized())
        table->RegisterClassHandler(kClassID, kOnTransformChanged, OnTransformChanged, kMessageParameterInt);
}

void Light::CleanupClass()
{
}

void Light::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void Light::Reset()
{
    Behaviour::Reset();
    m_Type = kPointLight;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0F;
    m_Range = 10.0F;
    m_SpotAngle = 30.0F;
    m_CookieSize = 10.0F;
    m_Shadows = ShadowSettings();
    m_Cookie = PPtr<Texture>();
    m_DrawHalo = false;
    m_Flare = PPtr<Object>();
    m_RenderMode = kLightRenderModeAuto;
    m_CullingMask = 0xFFFFFFFFu;
    m_Lightmapping = 1;
    // These two belong to the 30 degree spot angle above: the cotangent of 15 degrees and 1 over
    // its cosine. Change them together with the default angle.
    m_CotanHalfSpotAngle = 3.7320507F;
    m_InvCosHalfSpotAngle = 1.0352762F;
}

void Light::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // With the from-file bit set this part is skipped; AddToManager does the same work when the
    // light registers.
    if ((awakeMode & kAwakeFromFileBit) == 0 && GetEnabled() && OwnerActive(*this))
    {
        RefreshCachedTransform();
        UpdateHalo();
        UpdateFlare();
    }
    InvalidateVertexLight();
    // Runs for disabled lights too, so texture, keyword and final colour are ready before the
    // light is registered.
    UpdateDerivedData();
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // A cookie has to fit the light type: a cubemap for a point light, a non-cube texture for the
    // others, and a square one for a spot light. A cookie that does not fit is dropped.
    if (Texture* cookie = GetCookie())
    {
        const bool isCube = cookie->IsDerivedFromClass(Cubemap::kClassID);
        if (m_Type == kPointLight && !isCube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type != kPointLight && isCube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kSpotLight && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            m_Cookie = PPtr<Texture>();
            VORTA_ERROR_OBJECT(GetInstanceID(), "Spotlight cookies must be square (width and height must be equal)");
        }
    }
    m_Range = std::max(m_Range, 0.0F);
    // Keeping the angle between 1 and 179 degrees keeps the half angle off 0 and 90, where
    // UpdateDerivedData would divide by a sine or cosine of zero.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0F, 179.0F);
    m_CookieSize = std::max(m_CookieSize, 0.0F);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0F, 10.0F);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0F, 8.0F);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1F, 5.0F);
}

void Light::AddToManager()
{
    // Transform changes are not cached while the light is outside the list, so position and matrix
    // have to be read again here.
    RefreshCachedTransform();
    if (s_LightManager != nullptr)
        s_LightManager->AddLight(*this);
    // Both test list membership, so they must come after AddLight to create the halo and flare.
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (s_LightManager != nullptr)
        s_LightManager->RemoveLight(*this);
    else
        m_ListNode.RemoveFromList();
    // By now the light is out of the list, so these two calls release its halo and flare handles.
    UpdateHalo();
    UpdateFlare();
}

void Light::OnTransformChanged(Object* receiver, int, MessageData&)
{
    auto* light = static_cast<Light*>(receiver);
    // An unlisted light skips the refresh, since AddToManager repeats it. The vertex record is
    // marked stale in either case because it holds the position and direction.
    if (light->m_ListNode.IsInList())
    {
        light->RefreshCachedTransform();
        light->UpdateDerivedData();
    }
    light->InvalidateVertexLight();
}

void Light::RefreshCachedTransform()
{
    const Transform* transform = TransformOf(*this);
    // Without a transform the last cached position and matrix are kept.
    if (transform == nullptr)
        return;
    m_WorldPosition = transform->GetPosition();
    // The matrix leaves out the object's scale, so GetLightMatrix applies just the range or the
    // cookie size.
    m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
}

Vector3f Light::GetWorldForward() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformDirection(Vector3f::zAxis) : Vector3f::zAxis;
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Deref();
}

void Light::SetType(int type)
{
    m_Type = type;
    InvalidateVertexLight();
    UpdateDerivedData();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    InvalidateVertexLight();
    UpdateDerivedData();
}

void Light::SetIntensity(float intensity)
{
    // Intensity is held to 0..8; a request for 10 stores 8.
    m_Intensity = std::clamp(intensity, 0.0F, 8.0F);
    InvalidateVertexLight();
    UpdateDerivedData();
}

void Light::SetRange(float range)
{
    // Written as a comparison so that NaN, like a negative range, becomes 0.
    m_Range = range > 0.0F ? range : 0.0F;
    InvalidateVertexLight();
    UpdateDerivedData();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    // The raw angle is stored first and clamped here, before anything is derived from it: 200
    // becomes 179.
    CheckConsistency();
    InvalidateVertexLight();
    UpdateDerivedData();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    CheckConsistency();
    InvalidateVertexLight();
    UpdateDerivedData();
}

void Light::SetCookie(Texture* cookie)
{
    const int instanceID = cookie != nullptr ? cookie->GetInstanceID() : 0;
    // Compared by instance ID, with 0 for no cookie, so setting the same cookie again costs
    // nothing.
    if (instanceID == m_Cookie.GetInstanceID())
        return;
    m_Cookie.SetInstanceID(instanceID);
    // Drops the new cookie at once if it does not fit the light type. The vertex record holds no
    // cookie data, so it stays valid.
    CheckConsistency();
    UpdateDerivedData();
}

void Light::SetFlareInstanceID(int instanceID)
{
    if (instanceID == m_Flare.GetInstanceID())
        return;
    m_Flare.SetInstanceID(instanceID);
    // An inactive light only stores the ID; its flare is created when AddToManager runs.
    if (GetEnabled() && OwnerActive(*this))
        UpdateFlare();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    InvalidateVertexLight();
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    if (lightmapped == m_ActuallyLightmapped)
        return;
    m_ActuallyLightmapped = lightmapped;
    InvalidateVertexLight();
}

int Light::GetShadowResolution() const
{
    int resolution = m_Shadows.m_Resolution;
    // -1 means that the light follows the current quality level; with no quality settings or no
    // levels the result is 0.
    if (resolution == -1)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        resolution = quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().shadowResolution : 0;
    }
    // Shadow maps are sized by 3 - resolution: a stored value outside 0..3 (from a file) would
    // shift the size far beyond the four map sizes.
    return std::clamp(resolution, 0, 3);
}

// Point and spot lights need a range above a small threshold, and spots an angle too; other types
// always count as visible.
bool Light::HasVisibleEffect() const
{
    if (m_Type == kPointLight)
        return m_Range >= 1e-8F;
    if (m_Type == kSpotLight)
        return m_Range >= 0.001F && m_SpotAngle >= 0.001F;
    return true;
}

// Derives texture, mapping and keyword from type and cookie, then the colour and spot terms. Call
// it after any change to those inputs, because GetLightMatrix, SetLightKeyword and
// SetPropsToShader read only the results. A type without a case keeps its earlier texture, mapping
// and keyword.
void Light::UpdateDerivedData()
{
    Texture* cookie = GetCookie();
    switch (m_Type)
    {
    case kSpotLight:
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : GetSpotCookieInstanceID();
        m_TextureMapping = kLightMappingSpot;
        m_Keyword = kLightKeywordSpot;
        break;
    case kDirectionalLight:
        // 0 means no texture, and SetPropsToShader then binds none.
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_TextureMapping = cookie != nullptr ? kLightMappingDirectionalCookie : kLightMappingNone;
        m_Keyword = cookie != nullptr ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kPointLight:
        if (cookie != nullptr)
            m_LightTexture = cookie->GetInstanceID();
        else
        {
            Texture2D* attenuation = GetBuiltinAttenuationTexture();
            m_LightTexture = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
        }
        m_TextureMapping = kLightMappingByRange;
        m_Keyword = cookie != nullptr ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    default:
        break;
    }

    const ColorRGBAf color = ColorInActiveColorSpace(m_Color);
    // Intensity is applied after the colour space conversion, and to alpha as well.
    m_FinalColor = ColorRGBAf(color.r * m_Intensity, color.g * m_Intensity, color.b * m_Intensity, color.a * m_Intensity);

    // Half the spot angle in radians: 30 degrees give 0.2618, which is 15 degrees.
    const float half = m_SpotAngle * 0.5F / 360.0F * 2.0F * kPi;
    m_CotanHalfSpotAngle = std::cos(half) / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0F / std::cos(half);

    // These come last because the flare is sent with the final colour computed above.
    UpdateHalo();
    UpdateFlare();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    UpdateHalo();
}

// A light in the light manager's list is enabled on an active game object.
void Light::UpdateHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    Vorta::GameObject* gameObject = GetGameObject();
    if (m_DrawHalo && manager != nullptr && gameObject != nullptr && m_ListNode.IsInList())
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5F;
        // A halo handle of 0 means none. If AddHalo returns 0 the light stays without a halo, and
        // the next update tries again.
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = manager->AddHalo();
            if (m_HaloHandle == 0)
                return;
            GetHaloMaterial(false);
        }
        // The scale already contains alpha, so the halo's own alpha carries it twice: strength
        // 0.5, intensity 1 and alpha 0.5 give a scale of 0.25 and a halo alpha of 0.125.
        const float scale = strength * m_Intensity * m_Color.a;
        const ColorRGBA32 color(UnitFloatToByte(m_Color.r * scale), UnitFloatToByte(m_Color.g * scale),
                                UnitFloatToByte(m_Color.b * scale), UnitFloatToByte(m_Color.a * scale));
        const Transform* transform = TransformOf(*this);
        const uint32_t layer = gameObject->GetLayer();
        manager->UpdateHalo(m_HaloHandle, transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), color,
                            strength * m_Range, layer < 32 ? static_cast<int>(1U << layer) : 0);
        return;
    }
    // Reached when the halo is switched off, the light leaves the list or the game object is
    // missing. The handle is cleared even without a manager.
    if (m_HaloHandle != 0 && manager != nullptr)
        manager->RemoveHalo(m_HaloHandle);
    m_HaloHandle = 0;
}

// The flare is drawn while the light is enabled on an active game object and its flare exists.
void Light::UpdateFlare()
{
    Vorta::GameObject* gameObject = GetGameObject();
    const Flare* flare = ObjectCast<Flare>(m_Flare.Deref());
    if (flare != nullptr && gameObject != nullptr && m_ListNode.IsInList())
    {
        FlareManager& manager = FlareManager::Get();
        // Flare handles use -1 for none, unlike halo handles, which use 0.
        if (m_FlareHandle == -1)
            m_FlareHandle = manager.AddFlare();
        const Transform* transform = TransformOf(*this);
        const bool directional = m_Type == kDirectionalLight;
        Vector3f source(0.0F, 0.0F, 0.0F);
        if (transform != nullptr)
            source = directional ? transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F)) : transform->GetPosition();
        const RenderSettings* settings = GetRenderSettingsPtr();
        const uint32_t layer = gameObject->GetLayer();
        // Intensity reaches the flare through the final colour; the brightness argument is the
        // scene's flare strength, or 1 without render settings. The last argument, 6, ignores
        // layers 1 and 2, as a LensFlare does by default.
        manager.UpdateFlare(m_FlareHandle, flare->GetInstanceID(), source, directional,
                            settings != nullptr ? settings->GetFlareStrength() : 1.0F, m_FinalColor,
                            settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0F, layer < 32 ? 1U << layer : 0U,
                            6U);
        return;
    }
    if (m_FlareHandle != -1)
        if (FlareManager* manager = FlareManager::GetPtr())
            manager->RemoveFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

// Builds the matrix from world space to the space of the light's texture. The factors apply from
// right to left, starting with world to light space. With no mapping, out is left as it was, so
// the caller must not rely on it then.
void Light::GetLightMatrix(Matrix4x4f& out) const
{
    switch (m_TextureMapping)
    {
    case kLightMappingDirectionalCookie:
    {
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
        // With a cookie size of 10, a local x of -5 maps to 0 and 5 maps to 1. A size of 0 gives a
        // scale of 0, which puts all points at the cookie's centre.
        const float inverse = m_CookieSize != 0.0F ? 1.0F / m_CookieSize : 0.0F;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, 0.0F));
        out = translate * scale * m_WorldToLocal;
        break;
    }
    case kLightMappingByRange:
    {
        // Distances become fractions of the range: with range 10, a point 5 units away ends up at
        // length 0.5.
        const float inverse = m_Range != 0.0F ? 1.0F / m_Range : 0.0F;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, inverse));
        out = scale * m_WorldToLocal;
        break;
    }
    case kLightMappingSpot:
    {
        const float inverse = m_Range != 0.0F ? 1.0F / m_Range : 0.0F;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, inverse));
        Matrix4x4f projection;
        // Makes w equal to 2 tan(half angle) times z. At the edge of the cone x is z tan(half
        // angle), so x / w is 0.5 there at any depth, and the cone spans -0.5 to 0.5.
        projection.Get(3, 2) = 2.0F / m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0F;
        out = projection * scale * m_WorldToLocal;
        break;
    }
    default:
        break;
    }
}

void Light::SetLightKeyword() const
{
    // All light keywords are switched off first, so the one from an earlier light cannot stay on
    // beside this one.
    for (int keyword = 0; keyword < kLightKeywordCount; ++keyword)
        g_ShaderKeywords.Disable(keyword);
    g_ShaderKeywords.Enable(m_Keyword);
}

void Light::SetPropsToShader(float scale) const
{
    SetBuiltinVector("_LightColor0", Vector4f(m_FinalColor.r * scale, m_FinalColor.g * scale, m_FinalColor.b * scale,
                                              m_FinalColor.a * scale));
    if (m_LightTexture != 0)
        SetGlobalShaderTexture("_LightTexture0", m_LightTexture);
}

// The record is cached unscaled and the scale is applied to the copy handed out, so calls with
// different scales share one cache. Unlike SetPropsToShader, this leaves alpha unscaled. On an
// unsupported type it returns false, and out is not written.
bool Light::ComputeVertexLightData(VertexLightRecord& out, float scale)
{
    if (!m_VertexLightValid)
    {
        const Vector3f forward = GetWorldForward();
        VertexLightRecord& record = m_VertexLight;
        switch (m_Type)
        {
        case kSpotLight:
            record.position[0] = m_WorldPosition.x;
            record.position[1] = m_WorldPosition.y;
            record.position[2] = m_WorldPosition.z;
            // The fourth component tells the two kinds apart: 1 for a position, 0 for the
            // direction of a directional light.
            record.position[3] = 1.0F;
            record.spotDirection[0] = forward.x;
            record.spotDirection[1] = forward.y;
            record.spotDirection[2] = forward.z;
            record.spotDirection[3] = 0.0F;
            // A range of 10 gives 0.25, so the falloff reaches 1/26 at the range.
            record.quadAtten = 25.0F / (m_Range * m_Range);
            record.spotAngle = m_SpotAngle;
            break;
        case kDirectionalLight:
            record.position[0] = forward.x;
            record.position[1] = forward.y;
            record.position[2] = forward.z;
            record.position[3] = 0.0F;
            record.spotDirection[0] = 1.0F;
            record.spotDirection[1] = record.spotDirection[2] = record.spotDirection[3] = 0.0F;
            record.quadAtten = 0.0F;
            // -1 marks a light without a cone; point lights store the same value.
            record.spotAngle = -1.0F;
            break;
        case kPointLight:
            record.position[0] = m_WorldPosition.x;
            record.position[1] = m_WorldPosition.y;
            record.position[2] = m_WorldPosition.z;
            record.position[3] = 1.0F;
            record.spotDirection[0] = 1.0F;
            record.spotDirection[1] = record.spotDirection[2] = record.spotDirection[3] = 0.0F;
            record.quadAtten = 25.0F / (m_Range * m_Range);
            record.spotAngle = -1.0F;
            break;
        case kAreaLight:
            break;
        default:
            VORTA_ERROR_OBJECT(GetInstanceID(), "Unsupported light type");
            return false;
        }
        record.color[0] = m_FinalColor.r;
        record.color[1] = m_FinalColor.g;
        record.color[2] = m_FinalColor.b;
        record.color[3] = m_FinalColor.a;
        record.range = m_Range;
        record.type = m_Type;
        m_VertexLightValid = true;
    }
    out = m_VertexLight;
    out.color[0] *= scale;
    out.color[1] *= scale;
    out.color[2] *= scale;
    return true;
}

void Light::SetupVertexLight(int index, float scale)
{
    VertexLightRecord record{};
    // On failure the device slot keeps what it held before.
    if (!ComputeVertexLightData(record, scale))
        return;
    DeviceSetLight(index, record);
}

// Returns the registered lights of one type that affect the layer, in the order they were added.
// The pointers are borrowed. The layer check keeps the shift below within 32 bits.
std::vector<Light*> Light::GetLights(int type, int layer)
{
    std::vector<Light*> lights;
    if (s_LightManager == nullptr || layer < 0 || layer >= 32)
        return lights;
    List<Light>& all = s_LightManager->GetAllLights();
    for (ListNode<Light>* node = all.Begin(); node != all.End(); node = node->GetNext())
    {
        Light* light = node->GetOwner();
        if (light->m_Type == type && (light->m_CullingMask & (1u << layer)) != 0)
            lights.push_back(light);
    }
    return lights;
}

LightManager::~LightManager()
{
    // The manager does not own the lights. Unlinking them lets lights that outlive it remove
    // themselves later without touching the dead list.
    while (m_Lights.Begin() != m_Lights.End())
        m_Lights.Begin()->RemoveFromList();
}

void LightManager::AddLight(Light& light)
{
    // Unlinking first means that adding a light twice moves it to the end instead of linking one
    // node twice.
    light.GetListNode().RemoveFromList();
    m_Lights.PushBack(light.GetListNode());
}

void LightManager::RemoveLight(Light& light)
{
    light.GetListNode().RemoveFromList();
}

LightManager* GetLightManagerPtr()
{
    return s_LightManager;
}

void CreateLightManager()
{
    if (s_LightManager == nullptr)
        s_LightManager = new LightManager();
}

void DestroyLightManager()
{
    delete s_LightManager;
    // Once this is null, RemoveFromManager unlinks the light's node directly and GetLights returns
    // an empty vector.
    s_LightManager = nullptr;
}
