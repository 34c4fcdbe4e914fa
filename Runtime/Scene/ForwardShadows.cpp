/*
 * Decides whether shadows are drawn, draws one light's shadow map and publishes it to the shaders
 * that receive it. The quality values feed both the yes-or-no test and the fade of a light.
 * RenderForwardShadowMap leaves the map and its matrix in the entry; SetShadowMapForLight writes a
 * map and matrix to global shader values, so it must run after the map is drawn and before its
 * receivers.
 */
#include "Runtime/Scene/ForwardShadows.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/ShadowKeywords.h"
#include "Runtime/Scene/ShadowMaps.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"

ShadowDeviceInfo GetShadowDeviceInfo()
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    ShadowDeviceInfo info;
    info.softShadowsRestricted = true;
    info.hasRenderTextures = caps.hasRenderTextures;
    info.hasRenderToCubemap = caps.hasRenderToCubemap;
    info.shaderLevel = caps.shaderLevel;
    info.hasDepthTextures = caps.hasNativeDepthTexture;
    info.hasNonPowerOfTwoTextures = caps.npotSupport != 0;
    return info;
}

ShadowQualityInfo GetShadowQualityInfo()
{
    ShadowQualityInfo info;
    const QualitySettings* settings = GetQualitySettingsPtr();
    // GetCurrent is reached only when there is at least one level.
    if (settings == nullptr || settings->GetLevelCount() == 0)
        return info;
    const QualitySetting& level = settings->GetCurrent();
    info.shadows = level.shadows;
    info.shadowProjection = level.shadowProjection;
    info.shadowDistance = level.shadowDistance;
    return info;
}

bool AreShadowsWanted()
{
    if (GetGfxDevicePtr() == nullptr || !AreShadowsSupported(GetShadowDeviceInfo()))
        return false;
    const ShadowQualityInfo quality = GetShadowQualityInfo();
    return quality.shadows != 0 && quality.shadowDistance > 0.0F;
}

void MergeShadowBounds(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

void RenderForwardShadowMap(const CullResults& results, ShadowCascadeData& cascades, ShadowLightEntry& entry,
                            const Matrix4x4f& worldToCamera, bool softShadows, bool dualLightmapsInForward)
{
    // Cleared before the early returns, so a reused entry cannot hand out the map of an earlier
    // draw. The old pointer is dropped, not released: the caller must have released that map
    // already.
    entry.map = nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || entry.light == nullptr || entry.light->light == nullptr)
        return;
    const Light& light = *entry.light->light;
    SetShadowsKeywords(light.GetType(), light.GetShadows(), false, softShadows);
    device->SetViewMatrix(worldToCamera.m_Data);
    Matrix4x4f matrices[4];
    entry.map = RenderShadowMap(results, cascades, *entry.light, entry.receiverBounds, !dualLightmapsInForward,
                                matrices);
    // Copied whether or not a map was made, so the matrix has a meaning only while entry.map is
    // not null.
    entry.worldToShadow = matrices[0];
    // This renderer never collects directional shadows on the screen: the receivers read the
    // map itself.
    SetNoShadowsKeywords();
}

void SetShadowMapForLight(const ShadowCullData& camera, const ActiveLight& active, RenderTexture* map,
                          const Matrix4x4f* matrices, bool zeroFade)
{
    // Without a light or a map nothing is written, and the globals keep their earlier values.
    if (active.light == nullptr || map == nullptr)
        return;
    const Light& light = *active.light;
    SetBuiltinMatrix("_World2Shadow", matrices[0]);
    static const FastPropertyName kShadowMapTexture("_ShadowMapTexture");
    Glyphon::GetGlobalPropertySheet().SetTexture(kShadowMapTexture, map);
    if (light.GetType() == kPointLight)
    {
        const Vector3f& p = light.GetWorldPosition();
        const float range = light.GetRange();
        // w is the reciprocal range: 10 gives 0.1, and a range of 0 gives 0 instead of an
        // infinity.
        SetBuiltinVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, range != 0.0F ? 1.0F / range : 0.0F));
    }
    Vector4f fade;
    Vector4f centerAndType;
    CalculateLightShadowFade(camera.camera, GetShadowQualityInfo(), light.GetShadowStrength(), fade, centerAndType);
    SetBuiltinVector("vorta_LightmapFade", fade);
    // Only this copy loses z and w under zeroFade; vorta_LightmapFade keeps the full fade.
    SetBuiltinVector("_LightShadowData", zeroFade ? Vector4f(fade.x, fade.y, 0.0F, 0.0F) : fade);
    SetBuiltinVector("vorta_ShadowFadeCenterAndType", centerAndType);
    // Half a texel in texture coordinates: a map 1024 wide gives 0.5 / 1024 = 0.00048828125. With
    // the signs below, the offsets are the corners of a one-texel square round the sampled point.
    const float w = map->GetWidth() > 0 ? 0.5F / static_cast<float>(map->GetWidth()) : 0.0F;
    const float h = map->GetHeight() > 0 ? 0.5F / static_cast<float>(map->GetHeight()) : 0.0F;
    SetBuiltinVector("_ShadowOffsets0", Vector4f(-w, -h, 0, 0));
    SetBuiltinVector("_ShadowOffsets1", Vector4f(w, -h, 0, 0));
    SetBuiltinVector("_ShadowOffsets2", Vector4f(-w, h, 0, 0));
    SetBuiltinVector("_ShadowOffsets3", Vector4f(w, h, 0, 0));
}
