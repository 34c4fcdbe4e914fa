#include "Runtime/Scene/ObjectRenderSetup.h"

#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Shading/ShaderKeywords.h"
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
} // namespace

void ApplyObjectTransform(const Matrix4x4f& worldMatrix, int transformType)
{
    DeviceSetWorldMatrix(worldMatrix, transformType);
}

bool IsSoftVegetationEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().softVegetation;
}

bool IsPassEnabledByRequiredOptions(uint32_t requiredOptions)
{
    const uint32_t available = IsSoftVegetationEnabled() ? kSoftVegetationOption : 0u;
    return (requiredOptions & 0xFFFFu & ~available) == 0;
}

bool SetupObjectLightmaps(const LightmapSettings* settings, int lightmapIndex, const float tilingOffset[4],
                          bool setMatrix)
{
    static const LightmapKeywords kKeywords;
    const bool hasLightmap = settings != nullptr && lightmapIndex >= 0 &&
                             static_cast<size_t>(lightmapIndex) < settings->GetLightmaps().size() &&
                             settings->GetLightmaps()[static_cast<size_t>(lightmapIndex)].m_Lightmap.Deref() != nullptr;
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
