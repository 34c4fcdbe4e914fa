#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Terrain/OwnedTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

class TerrainData;

// One splat layer: a texture tiled over the terrain.
struct SplatPrototype
{
    static const char* GetTypeString() { return "SplatPrototype"; }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    // World units per repetition of the texture.
    Vector2f tileSize = Vector2f(15.0F, 15.0F);
    // Shifts the texture, in world units.
    Vector2f tileOffset = Vector2f(0.0F, 0.0F);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(tileOffset, "tileOffset");
    }
};

// The splat layers of a terrain asset and the alphamap textures that blend them, four layers a
// texture (layer 4k + j in channel j of texture k). Part of its TerrainData.
class SplatDatabase
{
public:
    static const char* GetTypeString() { return "SplatDatabase"; }
    static constexpr int kDefaultResolution = 512;

    // The owner is not owned.
    explicit SplatDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    // Destroys the base map; the alphamap textures are assets and stay.
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    // Resolutions stay within 16 ... 2048.
    static int ClampResolution(int resolution) { return resolution < 16 ? 16 : resolution > 2048 ? 2048 : resolution; }
    // Stores the clamped resolution and remakes every alphamap texture at it, the weights reset to
    // layer 0; the base map is to be made again.
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    // Sets the resolution alone (the data builder, before it makes the textures).
    void SetAlphamapResolutionForBuilding(int resolution) { m_AlphamapResolution = ClampResolution(resolution); }

    // After loading or creation (not on the loading thread): every alphamap entry a layer needs
    // that does not resolve gets a new texture (layer 0 full weight in the first, nothing in the
    // others); a list shorter than the layers need is lengthened. The base map is to be made again.
    void AwakeFromLoad(int awakeMode);
    // Weights of the rectangle of alphamap texels, [(row * width + column) * layers + layer]. A
    // rectangle outside the alphamap is refused (logged, nothing written): false.
    bool GetAlphamaps(int x, int y, int width, int height, float* out) const;
    bool SetAlphamaps(int x, int y, int width, int height, const float* weights);
    // Replaces the layers; the alphamap textures follow: one per started group of four layers.
    void SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes);
    // Null for an index without a texture.
    Texture2D* GetAlphamapTexture(int index) const;
    bool IsBasemapDirty() const { return m_BasemapDirty; }
    // Scripts mark the base map stale, or fresh, by hand.
    void SetBasemapDirty(bool dirty) { m_BasemapDirty = dirty; }

    // Blends every layer into the base map (R x R, RGBA32 with mips, the base-map resolution R)
    // in 16.16 fixed point: per base-map texel the nearest alphamap weight of each layer times
    // the nearest texel of the layer's texture, at the mip level whose density is closest to the
    // base map's. Made on first use; uploaded when asked. Runs on the loading thread after a
    // threaded load (without upload), touching only the database's own textures.
    void RecalculateBasemap(bool upload);
    // RecalculateBasemap(true) when the weights or layers changed since: true; else false.
    bool RecalculateBasemapIfDirty();
    // The base map gets a run-time instance ID, hide flags 13 and clamp wrapping the first time;
    // then it goes to the device.
    void UploadBasemap();
    // Owned by the database; null before the first RecalculateBasemap.
    Texture2D* GetBasemap() const { return m_Basemap.Get(); }
    // All weights as bytes, [(row * A + column) * layers + layer] with A the alphamap resolution.
    // A first alphamap texture of another width makes its width the resolution (a warning); a
    // texture that is missing or of another size contributes zeros (an error). False, with an
    // error, when the weights do not fit in memory.
    bool GetSplatWeights(dynamic_array<uint8_t>& weights);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
        // Textures are made at these sizes: a stored value is held to the setters' range.
        if (transfer.IsReading())
            ClampLoadedResolutions();
    }

private:
    int AlphamapCountForLayers() const { return (static_cast<int>(m_Splats.size()) + 3) / 4; }
    // A new alphamap texture of the resolution filled with the weights, named after the entries
    // held now. Owned by the object model.
    Texture2D* AllocateAlphamap(const ColorRGBAf& weights) const;
    static void FillAlphamap(Texture2D& texture, int resolution, const ColorRGBAf& weights);
    void ClampLoadedResolutions();
    // Inside the alphamap resolution and inside every alphamap texture held (a loaded texture
    // may be smaller than the stored resolution).
    bool IsRectangleInside(int x, int y, int width, int height, const char* operation) const;
    int OwnerInstanceID() const;

    // Step 1 of RecalculateBasemap: the base map at the resolution, RGBA32 with mips.
    bool PrepareBasemap();
    // Steps 2 to 4: every layer's texture blended into level 0 of the base map by its weights.
    void BlendBasemap(uint32_t* pixels);

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    // Made by RecalculateBasemap without an instance ID (it may run on the loading thread);
    // UploadBasemap gives it one.
    OwnedTexture m_Basemap;
    TerrainData* m_TerrainData;
    int m_AlphamapResolution = kDefaultResolution;
    int m_BaseMapResolution = kDefaultResolution;
    bool m_BasemapDirty = true;
};
