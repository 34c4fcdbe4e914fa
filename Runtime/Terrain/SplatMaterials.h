#pragma once

#include "Runtime/Core/PPtr.h"

class Material;
class Shader;
class TerrainData;
class Texture2D;

// The materials one patch renderer draws a terrain with: a pass material per four splat layers
// for near patches (pass p draws layers 4p ... 4p + 3 from alphamap texture p, the first from the
// first-pass shader, the others from the add-pass shader, drawn after it) and one base-map
// material for far patches. Made from the material template's shader and its dependencies
// "AddPassShader" and "BaseMapShader", or from the built-in terrain shaders without one; made
// again when the template changes. Owns its materials (hide flags 13). Main thread only.
class SplatMaterials
{
public:
    static constexpr int kMaximumPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}
    ~SplatMaterials() { Cleanup(); }
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // The pass materials set up for the layers (at least one pass, at most 32: layers past 128
    // are not drawn) and their count. A pass shader whose "SplatCount" tag is not "4" ends the
    // set-up at that pass. The array stays owned here.
    Material* const* GetSplatMaterials(Material* materialTemplate, int& passCount);
    // Kept while its "_MainTex" is still set, else made again showing the base map.
    Material* GetBasemapMaterial(Material* materialTemplate);
    // Forgets the shaders and the template and destroys every material at once.
    void Cleanup();

    Shader* GetFirstPassShader() const;
    Shader* GetAddPassShader() const;
    Shader* GetBasemapShader() const;

private:
    // Picks the three shaders for the template, or the defaults; a changed template first
    // destroys what was made for the last one.
    void LoadSplatShaders(Material* materialTemplate);
    // With the template's properties, and the base map on "_MainTex" when it has one.
    Material* MakeMaterial(Shader* shader, Material* materialTemplate, Texture2D* basemap) const;

    // Everything is held by instance ID: the object system may unload a shader or a material.
    PPtr<TerrainData> m_TerrainData;
    PPtr<Shader> m_BasemapShader;
    PPtr<Shader> m_FirstPassShader;
    PPtr<Shader> m_AddPassShader;
    PPtr<Material> m_PassMaterials[kMaximumPasses];
    PPtr<Material> m_BasemapMaterial;
    // What the last GetSplatMaterials returned.
    Material* m_Materials[kMaximumPasses] = {};
    // The template the materials were made for, by instance ID (0: none).
    int m_TemplateID = 0;
    bool m_ReportedTooManyLayers = false;
};
