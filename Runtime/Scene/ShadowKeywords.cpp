/*
 * Sets the global shadow keywords for the passes about to draw, and runs the full-screen blur over
 * a screen-space shadow texture. Both keyword setters share one set of indices resolved on first
 * use and write each of the seven shadow keywords, so no state leaks from one light to the next.
 * The blur picks a kept material, fills its offsets from the tap table and draws one quad into a
 * pooled target. Ownership then swaps: the source goes back to the pool and the caller holds the
 * target.
 */
#include "Runtime/Scene/ShadowKeywords.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>

// Not unit vectors: the longest is about 1.24. BlurScreenShadowMap multiplies them by the spread
// and by the size of one source texel.
const float kShadowBlurOffsets[8][2] = {
    {-0.957152F, -0.387798F}, {-0.799006F, 0.953368F},   {0.940856F, 0.726248F}, {0.59923F, -0.8810998F},
    {-0.288248F, -0.8555254F}, {0.038728F, 0.890072F}, {0.9541F, -0.130284F},  {-0.455428F, 0.317178F},
};

namespace
{
struct ShadowKeywordIndices
{
    int off = GetShaderKeywordIndex("SHADOWS_OFF");
    int depth = GetShaderKeywordIndex("SHADOWS_DEPTH");
    int screen = GetShaderKeywordIndex("SHADOWS_SCREEN");
    int cube = GetShaderKeywordIndex("SHADOWS_CUBE");
    int soft = GetShaderKeywordIndex("SHADOWS_SOFT");
    int splitSpheres = GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES");
    int native = GetShaderKeywordIndex("SHADOWS_NATIVE");
};

// The function-local static delays the name lookups until the first call and does them once.
const ShadowKeywordIndices& Keywords()
{
    static const ShadowKeywordIndices s_Indices;
    return s_Indices;
}

void SetKeyword(int index, bool on)
{
    if (on)
        g_ShaderKeywords.Enable(index);
    else
        g_ShaderKeywords.Disable(index);
}

// Made on first use and kept for the process (hidden, not saved, not unloaded).
Material* BlurMaterial(const char* shaderName)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    return shader != nullptr ? Material::CreateMaterial(shader, 13) : nullptr;
}

// The blur material whose instance ID is kept, made (and its ID kept) when there is none.
Material* KeptBlurMaterial(int& instanceID, const char* shaderName)
{
    // An ID of 0 means no material yet. A failed lookup or an object of another type gives null
    // and leads to a new material; a failed creation stores 0 again, so the next call retries.
    Material* material = instanceID != 0 ? dynamic_cast<Material*>(Object::FindLoaded(instanceID)) : nullptr;
    if (material == nullptr)
    {
        material = BlurMaterial(shaderName);
        instanceID = material != nullptr ? material->GetInstanceID() : 0;
    }
    return material;
}
} // namespace

void SetNoShadowsKeywords()
{
    const ShadowKeywordIndices& k = Keywords();
    SetKeyword(k.off, true);
    for (int index : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native})
        SetKeyword(index, false);
}

void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const ShadowKeywordIndices& k = Keywords();
    const DeviceCapabilities& caps = GetGraphicsCaps();
    SetKeyword(k.off, false);
    // Cleared up front because the point light branch below does not touch it; the other two
    // branches may turn it on again.
    SetKeyword(k.native, false);
    SetKeyword(k.soft, shadowType == 2 && softAllowed);
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality levels this falls back to 1, the same default RenderShadowMap uses, so the
    // split-sphere keyword and the rendered map agree on the fit.
    const int projection =
        quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().shadowProjection : 1;
    SetKeyword(k.splitSpheres, shadowType != 0 && lightType == 1 && projection == 1);
    if (screenSpace)
    {
        SetKeyword(k.screen, true);
        SetKeyword(k.depth, false);
        SetKeyword(k.cube, false);
        SetKeyword(k.native, caps.hasShadowSamplers && !caps.collectsShadowsInScreenSpace);
    }
    else if (lightType == 2)
    {
        SetKeyword(k.cube, true);
        SetKeyword(k.depth, false);
        SetKeyword(k.screen, false);
    }
    else
    {
        SetKeyword(k.depth, true);
        SetKeyword(k.cube, false);
        SetKeyword(k.screen, false);
        // This device has no restriction on native maps for spot lights.
        SetKeyword(k.native, caps.hasShadowSamplers);
    }
}

float ShadowBlurScale(float windowWidth, float windowHeight)
{
    // The area ratio is held between 1 and 2: 320 x 240 gives 0.25 and so 1, 800 x 600 gives
    // 1.5625, and 1280 x 720 gives 3 and so 2.
    const float area = (windowWidth / 640.0F) * (windowHeight / 480.0F);
    return area < 1.0F ? 1.0F : std::min(2.0F, area);
}

// The source changes hands only when a different texture comes back. If the result is null or the
// source itself, the caller still owns the source.
RenderTexture* BlurScreenShadowMap(RenderTexture* source, float farClip, float softness, float softnessFade)
{
    GfxDevice* device = GetGfxDevicePtr();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (source == nullptr || device == nullptr || pool == nullptr)
        return nullptr;
    // Kept for the process; made again only if something destroyed them. They are held by
    // instance ID: a pointer kept across a destroy could not even be asked for its ID.
    static int s_PlainID = 0;
    static int s_RotatedID = 0;
    Material* plain = KeptBlurMaterial(s_PlainID, "Hidden/Shadow-ScreenBlur");
    Material* rotated = KeptBlurMaterial(s_RotatedID, "Hidden/Shadow-ScreenBlurRotated");
    Material* material = plain;
    if (rotated != nullptr && rotated->GetShader() != nullptr && rotated->GetShader()->IsSupported())
    {
        material = rotated;
        // The rotated blur gets a narrower spread: a softness of 4 becomes 3.2.
        softness *= 0.8F;
    }
    // The built-in resources always carry the plain blur; a build without it draws hard edges.
    VORTA_FAIL_COND_V(material == nullptr, source, "Shadow blur: no \"Hidden/Shadow-ScreenBlur\" shader; the shadows stay unblurred");

    // Guards the two divisions below. With a far clip of 100 and a fade of 1 the parameters are
    // 0.002 and 0.04.
    const float far = farClip != 0.0F ? farClip : 1.0F;
    const float params[4] = {0.2F / far, (4.0F / far) * softnessFade, 0.0F, 0.0F};
    Glyphon::GetGlobalPropertySheet().SetVector(FastPropertyName("vorta_ShadowBlurParams"), params);
    // With nearest filtering a tap reads one texel's stored value, not a mix of neighbours from
    // different surfaces.
    source->SetFilterMode(kTexFilterNearest);

    const Rectf window = GetCameraManager().GetWindowRect();
    RenderTexture* target = pool->GetTemporary(static_cast<int>(window.width), static_cast<int>(window.height),
                                               kDepthFormatNone, kRTFormatARGB32, 0, 0, 1);
    if (target == nullptr)
        return nullptr;
    RenderTexture::SetActive(target);
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);

    const float s = softness * ShadowBlurScale(window.width, window.height);
    // Offsets are in texture coordinates, so texels are divided by the source's size, not the
    // target's. At a spread of 2 and a width of 1024 the first tap moves x by about -0.00187.
    const float texelX = source->GetWidth() > 0 ? 1.0F / static_cast<float>(source->GetWidth()) : 0.0F;
    const float texelY = source->GetHeight() > 0 ? 1.0F / static_cast<float>(source->GetHeight()) : 0.0F;
    static const char* const kOffsetNames[8] = {"_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2", "_BlurOffsets3",
                                                "_BlurOffsets4", "_BlurOffsets5", "_BlurOffsets6", "_BlurOffsets7"};
    for (int k = 0; k < 8; ++k)
        material->SetColor(FastPropertyName(kOffsetNames[k]),
                           ColorRGBAf(kShadowBlurOffsets[k][0] * s * texelX, kShadowBlurOffsets[k][1] * s * texelY, 0, 0));
    material->SetTexture(FastPropertyName("_MainTex"), source);

    {
        // Holds the device matrices while the full-screen projection is loaded; the quad's corners
        // serve as both position and texture coordinate.
        DeviceMVPMatricesState saved(*device);
        const float clearColor[4] = {1, 0, 1, 0};
        device->Clear(kClearAll, clearColor, 1.0F, 0);
        LoadFullScreenOrthoMatrix(*device, -1.0F, 100.0F, false);
        // If the pass cannot be applied, the target keeps its clear colour and is still returned.
        if (material->SetPass(0) != nullptr)
        {
            device->ImmediateBegin(kImmediateQuads);
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                device->ImmediateTexCoordAll(c[0], c[1], 0.0F);
                device->ImmediateVertex(c[0], c[1], 0.0F);
            }
            device->ImmediateEnd();
        }
        // The material outlives this call, so it must let go of the source before the pool can
        // hand that texture to another user.
        material->SetTexture(FastPropertyName("_MainTex"), nullptr);
        pool->ReleaseTemporary(source);
        saved.Restore();
    }
    device->SetWireframe(wireframe);
    return target;
}
