/*
 * Prepares the per-object state that a draw depends on: the world matrix, whether a pass may run
 * at the current quality level, and the lightmap keywords, textures and values. The pass check
 * runs as a chain, from the material's active subshader to the pass's option mask to the quality
 * settings, and a missing link ends it early. Lightmap setup writes to the global keyword set and
 * the built-in shader values, which outlast the call, so each object has to state its own lightmap
 * condition before it is drawn.
 */
#include "Runtime/Scene/ObjectRenderSetup.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr uint32_t kSoftVegetationOption = 1;

struct LightmapKeywords
{
    int on = GetShaderKeywordIndex("LIGHTMAP_ON");
    int off = GetShaderKeywordIndex("LIGHTMAP_OFF");
    int directionalOn = GetShaderKeywordIndex("DIRLIGHTMAP_ON");
    int directionalOff = GetShaderKeywordIndex("DIRLIGHTMAP_OFF");
};
// The shaders read a built-in texture through its environment; the device keeps its own entry.
void BindLightmapTexture(const char* name, Texture* texture)
{
    int index = -1;
    // An unknown name is dropped here, before either the environment or the device entry is
    // touched.
    if (!IsBuiltinTextureParam(name, index))
        return;
    if (Glyphon::TexEnv* env = Glyphon::GetBuiltinTexEnv(index))
        env->SetTextureObject(texture, nullptr, -1);
    SetBuiltinTextureProperty(name, texture);
}
} // namespace

void ApplyObjectTransform(const Matrix4x4f& worldMatrix, int transformType)
{
    DeviceSetWorldMatrix(worldMatrix, transformType);
}

bool IsSoftVegetationEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The level count is tested before GetCurrent, so a settings object with no levels gives false
    // without asking for a current level.
    return quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().softVegetation;
}

bool IsPassEnabledByRequiredOptions(uint32_t requiredOptions)
{
    const uint32_t available = IsSoftVegetationEnabled() ? kSoftVegetationOption : 0u;
    // A required mask of 0x10001 reduces to 1: with soft vegetation on, ~available clears that bit
    // and the pass runs; with it off, 1 remains and the pass is refused. A mask with bit 1 set is
    // refused at either setting, since only bit 0 can be available.
    return (requiredOptions & 0xFFFFu & ~available) == 0;
}

bool IsPassEnabledByQuality(int passIndex, const Material& material)
{
    const Shader* shader = material.GetShader();
    const Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return false;
    const Glyphon::SubShader& subShader = runtime->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= static_cast<int>(subShader.passes.size()))
        return false;
    return IsPassEnabledByRequiredOptions(subShader.passes[static_cast<size_t>(passIndex)]->lightModeAndOptions);
}

bool SetupObjectLightmaps(const LightmapSettings* settings, int lightmapIndex, const float tilingOffset[4],
                          bool setMatrix)
{
    // Built on the first call, so the keyword lookups happen once and not for each object.
    static const LightmapKeywords kKeywords;
    // The range tests must come before the indexing. An entry whose first texture is null counts
    // as no lightmap, even if its other textures are set.
    const bool hasLightmap = settings != nullptr && lightmapIndex >= 0 &&
                             static_cast<size_t>(lightmapIndex) < settings->GetLightmaps().size() &&
                             settings->GetLightmaps()[static_cast<size_t>(lightmapIndex)].m_Lightmap.Deref() != nullptr;
    // Only keywords change on this path; the lightmap textures and vectors keep their last values.
    if (!hasLightmap)
    {
        g_ShaderKeywords.Enable(kKeywords.off);
        g_ShaderKeywords.Enable(kKeywords.directionalOff);
        g_ShaderKeywords.Disable(kKeywords.on);
        g_ShaderKeywords.Disable(kKeywords.directionalOn);
        return false;
    }
    g_ShaderKeywords.Enable(kKeywords.on);
    g_ShaderKeywords.Disable(kKeywords.off);
    const LightmapData& entry = settings->GetLightmaps()[static_cast<size_t>(lightmapIndex)];
    Texture2D* indirect = entry.m_IndirectLightmap.Deref();
    Texture2D* third = entry.m_ThirdLightmap.Deref();
    BindLightmapTexture("vorta_Lightmap", entry.m_Lightmap.Deref());
    // Black stands in for a missing texture, so that one bound for an earlier object does not stay
    // in use.
    BindLightmapTexture("vorta_LightmapInd", indirect != nullptr ? indirect : GetBuiltinBlackTexture());
    BindLightmapTexture("vorta_LightmapThird", third != nullptr ? third : GetBuiltinBlackTexture());
    // Both keywords of the pair are set in either branch, because the previous object may have
    // left the opposite state.
    if (settings->GetLightmapsMode() == kDirectionalLightmapsMode)
    {
        g_ShaderKeywords.Enable(kKeywords.directionalOn);
        g_ShaderKeywords.Disable(kKeywords.directionalOff);
    }
    else
    {
        g_ShaderKeywords.Enable(kKeywords.directionalOff);
        g_ShaderKeywords.Disable(kKeywords.directionalOn);
    }
    SetBuiltinVector("vorta_LightmapST", Vector4f(tilingOffset[0], tilingOffset[1], tilingOffset[2], tilingOffset[3]));
    if (setMatrix)
    {
        Matrix4x4f matrix;
        matrix.Get(0, 0) = tilingOffset[0];
        matrix.Get(1, 1) = tilingOffset[1];
        matrix.Get(0, 3) = tilingOffset[2];
        matrix.Get(1, 3) = tilingOffset[3];
        SetBuiltinMatrix("vorta_LightmapMatrix", matrix);
    }
    return true;
}
