#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"

#include <string>

namespace
{
const ColorRGBAf kFirstLayerWeights(1.0F, 0.0F, 0.0F, 0.0F);
const ColorRGBAf kNoWeights(0.0F, 0.0F, 0.0F, 0.0F);
} // namespace

int SplatDatabase::OwnerInstanceID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

void SplatDatabase::FillAlphamap(Texture2D& texture, int resolution, const ColorRGBAf& weights)
{
    if (!texture.InitTexture(resolution, resolution, kTexFormatARGB32, kTextureInitMipMap))
        return;
    texture.SetWrapMode(kTexWrapClamp);
    for (int y = 0; y < resolution; ++y)
        for (int x = 0; x < resolution; ++x)
            texture.SetPixel(0, x, y, weights);
    texture.UpdateImageData();
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& weights) const
{
    auto* texture = ObjectCast<Texture2D>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    FillAlphamap(*texture, m_AlphamapResolution, weights);
    const std::string name = "SplatAlpha " + std::to_string(m_AlphaTextures.size());
    texture->SetName(name.c_str());
    return texture;
}

void SplatDatabase::AwakeFromLoad(int awakeMode)
{
    if ((awakeMode & kAwakeReadThreaded) != 0)
        return;
    const size_t needed = static_cast<size_t>(AlphamapCountForLayers());
    for (size_t k = 0; k < needed && k < m_AlphaTextures.size(); ++k)
    {
        if (m_AlphaTextures[k].Deref() != nullptr)
            continue;
        if (Texture2D* texture = AllocateAlphamap(k == 0 ? kFirstLayerWeights : kNoWeights))
            m_AlphaTextures[k] = PPtr<Texture2D>(texture);
    }
    // A stored list shorter than its layers need is lengthened, so that every layer has a texture
    // whatever the file held.
    while (m_AlphaTextures.size() < needed)
    {
        Texture2D* texture = AllocateAlphamap(m_AlphaTextures.empty() ? kFirstLayerWeights : kNoWeights);
        if (texture == nullptr)
            break;
        m_AlphaTextures.emplace_back(texture);
    }
    m_BasemapDirty = true;
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_AlphaTextures.size() ? m_AlphaTextures[index].Deref() : nullptr;
}

void SplatDatabase::ClampLoadedResolutions()
{
    const int alphamap = ClampResolution(m_AlphamapResolution);
    const int basemap = ClampResolution(m_BaseMapResolution);
    if (alphamap == m_AlphamapResolution && basemap == m_BaseMapResolution)
        return;
    VORTA_ERROR_OBJECT(OwnerInstanceID(),
                       "Terrain data \"%s\": the stored alphamap resolution %d and base-map resolution %d must lie "
                       "within 16 ... 2048; %d and %d are used.",
                       m_TerrainData != nullptr ? m_TerrainData->GetName() : "", m_AlphamapResolution,
                       m_BaseMapResolution, alphamap, basemap);
    m_AlphamapResolution = alphamap;
    m_BaseMapResolution = basemap;
}

bool SplatDatabase::IsRectangleInside(int x, int y, int width, int height, const char* operation) const
{
    const int64_t right = int64_t(x) + width, top = int64_t(y) + height;
    if (x < 0 || y < 0 || width < 0 || height < 0 || right > m_AlphamapResolution || top > m_AlphamapResolution)
    {
        VORTA_ERROR_OBJECT(OwnerInstanceID(),
                           "%s: the rectangle at (%d, %d) of %d x %d texels lies outside the %d x %d alphamap.",
                           operation, x, y, width, height, m_AlphamapResolution, m_AlphamapResolution);
        return false;
    }
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        const Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr || (right <= texture->GetDataWidth() && top <= texture->GetDataHeight()))
            continue;
        VORTA_ERROR_OBJECT(OwnerInstanceID(),
                           "%s: the rectangle at (%d, %d) of %d x %d texels lies outside alphamap texture %d, which "
                           "is %d x %d; nothing is read or written.",
                           operation, x, y, width, height, static_cast<int>(k), texture->GetDataWidth(),
                           texture->GetDataHeight());
        return false;
    }
    return true;
}

bool SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out) const
{
    if (!IsRectangleInside(x, y, width, height, "GetAlphamaps"))
        return false;
    const size_t layers = m_Splats.size();
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr)
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "splatdatabase alphamap %d is null", static_cast<int>(k));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const ColorRGBAf texel = texture != nullptr ? texture->GetPixel(0, x + column, y + row) : kNoWeights;
                const float channels[4] = {texel.r, texel.g, texel.b, texel.a};
                for (size_t j = 0; j < 4 && 4 * k + j < layers; ++j)
                    out[(static_cast<size_t>(row) * width + column) * layers + 4 * k + j] = channels[j];
            }
    }
    return true;
}

bool SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* weights)
{
    if (!IsRectangleInside(x, y, width, height, "SetAlphamaps"))
        return false;
    const size_t layers = m_Splats.size();
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr)
        {
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "splatdatabase alphamap %d is null", static_cast<int>(k));
            continue;
        }
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                float channels[4] = {0.0F, 0.0F, 0.0F, 0.0F};
                for (size_t j = 0; j < 4 && 4 * k + j < layers; ++j)
                    channels[j] = weights[(static_cast<size_t>(row) * width + column) * layers + 4 * k + j];
                texture->SetPixel(0, x + column, y + row, ColorRGBAf(channels[0], channels[1], channels[2], channels[3]));
            }
        texture->UpdateImageData();
    }
    m_BasemapDirty = true;
    return true;
}

void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = ClampResolution(resolution);
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
        if (Texture2D* texture = m_AlphaTextures[k].Deref())
            FillAlphamap(*texture, m_AlphamapResolution, k == 0 ? kFirstLayerWeights : kNoWeights);
    m_BasemapDirty = true;
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = ClampResolution(resolution);
    m_BasemapDirty = true;
}

void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    const size_t needed = (prototypes.size() + 3) / 4;
    while (m_AlphaTextures.size() < needed)
    {
        Texture2D* texture = AllocateAlphamap(m_AlphaTextures.empty() ? kFirstLayerWeights : kNoWeights);
        if (texture == nullptr)
            break;
        m_AlphaTextures.emplace_back(texture);
    }
    while (m_AlphaTextures.size() > needed)
    {
        DestroyObjectNow(m_AlphaTextures.back().Deref());
        m_AlphaTextures.pop_back();
    }
    m_Splats = prototypes;
    m_BasemapDirty = true;
}
