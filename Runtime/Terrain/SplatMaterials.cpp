/*
 * Chooses terrain shaders for a material template, builds hidden materials from them and fills
 * those with the terrain's splat textures. Both material getters begin with LoadSplatShaders,
 * which discards the old materials when the template's instance ID differs and leaves three shader
 * references to create new ones from. Pass materials are then reused from call to call while their
 * textures are set again; the base-map material is returned untouched as long as it still has a
 * texture. Cleanup is the common teardown for a template change and for destruction.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>

namespace
{
// Made for the renderer's own use: hidden and never saved.
constexpr int kHideAndDontSave = 13;
// The property lists, the channel arithmetic and the test of "SplatCount" against "4" in
// GetSplatMaterials all rest on this width, so they must change together.
constexpr int kLayersPerPass = 4;

const char* const kSplatProperties[kLayersPerPass] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
const char* const kNormalProperties[kLayersPerPass] = {"_Normal0", "_Normal1", "_Normal2", "_Normal3"};

// Null means either no script mapper or no such shader; LoadSplatShaders treats both alike and
// goes on to its next fallback.
Shader* FindShaderNamed(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// The layer's texture and normal map on the channel's properties, the texture tiled as often as
// the layer repeats over the terrain; none for a layer beyond the prototypes.
void SetSplatTextures(Material& material, int channel, const SplatPrototype* splat, const Vector3f& terrainSize)
{
    const FastPropertyName texture(kSplatProperties[channel]);
    if (material.HasProperty(texture))
    {
        // A null splat still writes null, which clears a texture left on a reused material, while
        // the scale and offset keep their old values.
        material.SetTexture(texture, splat != nullptr ? splat->texture.Deref() : nullptr);
        if (splat != nullptr)
        {
            const Vector2f& tile = splat->tileSize;
            // A terrain 1000 wide with a tile 10 wide gets scale 100, and a tile offset of 5
            // becomes 0.5. The tile's y runs along the terrain's z.
            material.SetTextureScale(texture, Vector2f(terrainSize.x / tile.x, terrainSize.z / tile.y));
            material.SetTextureOffset(texture, Vector2f(splat->tileOffset.x / tile.x, splat->tileOffset.y / tile.y));
        }
    }
    const FastPropertyName normal(kNormalProperties[channel]);
    if (material.HasProperty(normal))
        material.SetTexture(normal, splat != nullptr ? splat->normalMap.Deref() : nullptr);
}
} // namespace

Shader* SplatMaterials::GetFirstPassShader() const
{
    return m_FirstPassShader.Deref();
}

Shader* SplatMaterials::GetAddPassShader() const
{
    return m_AddPassShader.Deref();
}

Shader* SplatMaterials::GetBasemapShader() const
{
    return m_BasemapShader.Deref();
}

// The materials are destroyed because this object made them, whereas the shader references are
// merely dropped. An ID of 0 also matches a null template, so it is the emptied base-map shader
// reference that makes the next LoadSplatShaders search again.
void SplatMaterials::Cleanup()
{
    m_BasemapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    for (PPtr<Material>& material : m_PassMaterials)
    {
        DestroyObjectNow(material.Deref());
        material = PPtr<Material>();
    }
    DestroyObjectNow(m_BasemapMaterial.Deref());
    m_BasemapMaterial = PPtr<Material>();
    m_TemplateID = 0;
}

void SplatMaterials::LoadSplatShaders(Material* materialTemplate)
{
    const int templateID = materialTemplate != nullptr ? materialTemplate->GetInstanceID() : 0;
    // When the base-map shader no longer resolves, the search runs again even for the same
    // template. The materials already made are kept in that case, since Cleanup depends on a
    // changed ID.
    if (templateID == m_TemplateID && m_BasemapShader.Deref() != nullptr)
        return;
    if (templateID != m_TemplateID)
    {
        Cleanup();
        // Set after Cleanup, which resets the ID to 0. In the other order the next call would see
        // a change again and destroy the new materials.
        m_TemplateID = templateID;
    }
    Shader* firstPass = nullptr;
    Shader* addPass = nullptr;
    Shader* basemap = nullptr;
    if (materialTemplate != nullptr)
    {
        firstPass = materialTemplate->GetShader();
        if (firstPass != nullptr)
        {
            addPass = firstPass->GetDependency("AddPassShader");
            basemap = firstPass->GetDependency("BaseMapShader");
        }
    }
    // The three fallbacks are independent: a template whose shader names no "AddPassShader"
    // dependency keeps its own first pass and gets the built-in add pass.
    if (basemap == nullptr)
        basemap = FindShaderNamed("Diffuse");
    if (firstPass == nullptr)
        firstPass = FindShaderNamed("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (addPass == nullptr)
        addPass = FindShaderNamed("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    if (firstPass == nullptr || addPass == nullptr)
    {
        // A pass shader that was found is kept and a missing one becomes "Diffuse", which may
        // itself be null if the mapper does not find it.
        Shader* diffuse = FindShaderNamed("Diffuse");
        firstPass = firstPass != nullptr ? firstPass : diffuse;
        addPass = addPass != nullptr ? addPass : diffuse;
        VORTA_ERROR("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                    "Graphics settings.");
    }
    m_FirstPassShader = PPtr<Shader>(firstPass);
    m_AddPassShader = PPtr<Shader>(addPass);
    m_BasemapShader = PPtr<Shader>(basemap);
}

Material* SplatMaterials::MakeMaterial(Shader* shader, Material* materialTemplate, Texture2D* basemap) const
{
    Material* material = Material::CreateMaterial(shader, kHideAndDontSave);
    if (material == nullptr)
        return nullptr;
    // The copy comes before the base map is set, since a template with its own "_MainTex" would
    // otherwise replace it.
    if (materialTemplate != nullptr)
        material->CopyPropertiesFromMaterial(*materialTemplate);
    const FastPropertyName mainTexture("_MainTex");
    if (material->HasProperty(mainTexture))
        material->SetTexture(mainTexture, basemap);
    return material;
}

// Walks the layers in order and moves to the next pass material at channel 0. The returned array
// is not cleared between calls, so entries from passCount on may date from an earlier call and
// must not be read.
Material* const* SplatMaterials::GetSplatMaterials(Material* materialTemplate, int& passCount)
{
    LoadSplatShaders(materialTemplate);
    TerrainData* data = m_TerrainData.Deref();
    const std::vector<SplatPrototype>* splats = data != nullptr ? &data->GetSplatDatabase().GetSplatPrototypes() : nullptr;
    const int layers = splats != nullptr ? static_cast<int>(splats->size()) : 0;
    const Vector3f size = data != nullptr ? data->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    // No layers still gives one pass, with empty textures; 5 layers give two passes, and 130 are
    // cut to 128, which fills the 32 slots.
    const int drawn = std::min(std::max(layers, 1), kMaximumPasses * kLayersPerPass);
    if (layers > drawn && !m_ReportedTooManyLayers)
    {
        VORTA_ERROR_OBJECT(data->GetInstanceID(), "Terrain data \"%s\" has %d splat layers; only the first %d are drawn.",
                           data->GetName(), layers, drawn);
        m_ReportedTooManyLayers = true;
    }
    int passes = 0;
    Material* material = nullptr;
    for (int layer = 0; layer < drawn; ++layer)
    {
        const int pass = layer / kLayersPerPass;
        // Layer 6, for instance, is channel 2 of pass 1.
        const int channel = layer - pass * kLayersPerPass;
        if (channel == 0)
        {
            material = m_PassMaterials[pass].Deref();
            if (material == nullptr)
            {
                // Add passes draw after the first, in pass order.
                material = MakeMaterial(pass == 0 ? m_FirstPassShader.Deref() : m_AddPassShader.Deref(), materialTemplate,
                                        basemap);
                // The passes set up so far are still returned; if the first one fails, passCount
                // is 0.
                if (material == nullptr)
                    break;
                // Done on creation alone, so a reused material is not shifted again: from a queue
                // of 2000, pass 2 gets 2002.
                material->SetCustomRenderQueue(material->GetActualRenderQueue() + pass);
                m_PassMaterials[pass] = PPtr<Material>(material);
            }
            else if (material->HasProperty(FastPropertyName("_MainTex")))
                material->SetTexture(FastPropertyName("_MainTex"), basemap);
            m_Materials[pass] = material;
            passes = pass + 1;
            // The pass is already counted here, so a shader with another tag value is still
            // returned, but without control or layer textures from this call.
            if (material->GetTag("SplatCount", false, "") != "4")
                break;
            material->SetTexture(FastPropertyName("_Control"),
                                 layers != 0 ? data->GetSplatDatabase().GetAlphamapTexture(pass) : nullptr);
        }
        SetSplatTextures(*material, channel, layer < layers ? &(*splats)[layer] : nullptr, size);
    }
    passCount = passes;
    return m_Materials;
}

Material* SplatMaterials::GetBasemapMaterial(Material* materialTemplate)
{
    LoadSplatShaders(materialTemplate);
    const FastPropertyName mainTexture("_MainTex");
    Material* material = m_BasemapMaterial.Deref();
    if (material != nullptr && material->GetTexture(mainTexture) != nullptr)
        return material;
    DestroyObjectNow(material);
    TerrainData* data = m_TerrainData.Deref();
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    material = Material::CreateMaterial(m_BasemapShader.Deref(), kHideAndDontSave);
    if (material == nullptr)
        return nullptr;
    material->SetTexture(mainTexture, basemap);
    if (materialTemplate != nullptr)
    {
        material->CopyPropertiesFromMaterial(*materialTemplate);
        // Set again because the copy may have brought in the template's own texture.
        material->SetTexture(mainTexture, basemap);
    }
    m_BasemapMaterial = PPtr<Material>(material);
    return material;
}
