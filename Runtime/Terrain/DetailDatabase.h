#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Terrain/OwnedTexture.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/Xorshift128Random.h"

#include <cstdint>
#include <vector>

class Mesh;
class TerrainData;

// One square of the detail grid: for every prototype used in it, a block of instance counts.
struct DetailPatch
{
    static const char* GetTypeString() { return "DetailPatch"; }

    AABB bounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
    // Not stored: a count of the patch changed since its meshes were built.
    bool dirty = false;
    // Prototype indices present, in order of first use.
    std::vector<uint8_t> layerIndices;
    // One block of samples x samples counts per entry of layerIndices, sample (x, z) at z * samples + x.
    std::vector<uint8_t> numberOfObjects;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices", kAlignBytesMetaFlag);
        transfer.Transfer(numberOfObjects, "numberOfObjects", kAlignBytesMetaFlag);
    }
};

// What can be scattered as detail: a mesh prefab or a texture drawn as grass.
enum DetailRenderMode
{
    kBillboardGrass = 0,
    kVertexLitMesh = 1,
    kWavingGrassMesh = 2,
};

struct DetailPrototype
{
    static const char* GetTypeString() { return "DetailPrototype"; }

    PPtr<Vorta::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0F;
    float maxWidth = 2.0F;
    float minHeight = 1.0F;
    float maxHeight = 2.0F;
    float noiseSpread = 10.0F;
    float bendFactor = 1.0F;
    ColorRGBAf healthyColor = ColorRGBAf(67.0F / 255.0F, 249.0F / 255.0F, 42.0F / 255.0F, 1.0F);
    ColorRGBAf dryColor = ColorRGBAf(205.0F / 255.0F, 188.0F / 255.0F, 26.0F / 255.0F, 1.0F);
    float lightmapFactor = 1.0F;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    // Not stored: the geometry RefreshPrototypes prepares, its uvs already in the atlas. Empty
    // vertices mean the prototype places nothing.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor");
        transfer.Transfer(dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

// The detail layers of a terrain asset: prototypes and a square grid of patches of instance
// counts. Part of its TerrainData; its stored form also carries the tree database's two lists.
class DetailDatabase
{
public:
    static const char* GetTypeString() { return "DetailDatabase"; }

    // Neither is owned; the tree database is the owner's.
    DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase) : m_TerrainData(owner), m_TreeDatabase(treeDatabase) {}
    // Destroys the atlas at once.
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    // Detail samples per side of the whole grid.
    int GetWidth() const { return m_PatchCount * m_PatchSamples; }
    int GetHeight() const { return m_PatchCount * m_PatchSamples; }
    int GetResolutionPerPatch() const { return m_PatchSamples; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }
    // The generator the mesh builder re-seeds for every sample.
    Xorshift128Random& GetRandom() { return m_Random; }
    // Owned; null until the first RefreshPrototypes (or the load-time packing).
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture.Get(); }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    void SetWavingGrassStrength(float value) { m_WavingGrassStrength = value; }
    void SetWavingGrassAmount(float value) { m_WavingGrassAmount = value; }
    void SetWavingGrassSpeed(float value) { m_WavingGrassSpeed = value; }
    const std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() const { return m_PreloadTextureAtlasData; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const std::vector<Rectf>& GetPreloadTextureAtlasUVLayout() const { return m_PreloadTextureAtlasUVLayout; }

    // resolution / perPatch patches a side (0 ... 10000) of perPatch samples (8 ... 1000), all
    // empty; the prototypes stay. A perPatch of 0 or less is refused with an error (false) and
    // changes nothing. Sends nothing.
    bool SetDetailResolution(int resolution, int perPatch);

    // The prototypes with a layer in a patch the rectangle overlaps; their indices in ascending
    // order to out (when not null). A layer naming a prototype beyond the list is not counted.
    int GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight, int* out) const;
    // The prototype's counts inside the rectangle, row by row, to out[(y - yBase) * width + x -
    // xBase]; samples of patches without the layer are not written (the caller zeroes out).
    void GetLayer(int xBase, int yBase, int width, int height, int layer, int* out) const;
    // Writes the prototype's counts (each kept within 0 ... 255) from values laid out as GetLayer's
    // output; a layer left all zero in a patch is removed from it. The users are told (16), then
    // every patch is clean again. A layer not below the prototype count, or above 255 (a patch
    // stores indices in a byte), is refused with an error.
    void SetLayers(int xBase, int yBase, int width, int height, int layer, const int* values);
    void ResetDirtyDetails();
    bool IsPatchEmpty(int x, int z) const;
    bool IsPatchDirty(int x, int z) const;
    // False for an entry of a patch's layerIndices naming a prototype that no longer exists (the
    // prototype list was shortened): every reader skips it; it is kept for a list that grows back.
    bool IsLayerUsable(int prototypeIndex) const
    {
        return prototypeIndex >= 0 && static_cast<size_t>(prototypeIndex) < m_DetailPrototypes.size();
    }

    // Replaces the prototypes, prepares them and tells the users (8).
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    // Logs "only implemented in editor"; nothing changes.
    void RemoveDetailPrototype(int index);
    // Prepares every prototype's geometry and packs their textures into the atlas, the uvs mapped
    // into each one's rectangle.
    void RefreshPrototypes();
    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    void UpdateDetailPrototypesIfDirty();
    // One mesh holding every instance of the prototypes of one render mode in patch (patchX,
    // patchZ), laid out the same whenever it is built; null when the patch places none of that
    // mode (or lies outside the grid). size is the terrain's (its y unused); density 0 ... 1. The
    // caller owns the mesh.
    Mesh* BuildMesh(int patchX, int patchZ, float sizeX, float sizeY, float sizeZ, int renderMode, float density);
    // Vertices and indices BuildMesh needs at most for the patch and mode.
    void ComputeVertexAndTriangleCount(const DetailPatch& patch, int renderMode, float density, int& vertexCount,
                                       int& indexCount) const;
    // Fills mesh with the patch's instances of the mode, writing no more than the capacities.
    void GenerateMesh(Mesh& mesh, int patchX, int patchZ, float sizeX, float sizeY, float sizeZ, int renderMode,
                      float density, int vertexCapacity, int indexCapacity);
    // A detail mesh never holds more vertices, so its 16-bit indices never wrap.
    static constexpr int kMaximumDetailMeshVertices = 50000;

    // On the loading thread: packs the preload textures into an atlas not yet registered, the
    // rectangles kept for RefreshPrototypes to finish on the main thread.
    void SetupPreloadTextureAtlas();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
        transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
        // Every reader indexes the patches by these sizes: what was read must fit them.
        if (transfer.IsReading())
            ValidateLoadedPatches();
    }

    // The largest grid the resolution setter makes.
    static constexpr int kMaximumPatchCount = 10000;
    static constexpr int kMaximumPatchSamples = 1000;

private:
    // The prototype of a layer entry when it can place instances of the mode, else null.
    const DetailPrototype* LayerPrototype(int layerIndex, int renderMode) const;

    // A grid that is not patch count x patch count patches, or whose sizes lie outside 0 ...
    // 10000 patches of 1 ... 1000 samples, is emptied; a patch whose counts are not one block of
    // samples x samples per layer is emptied alone. One error names the asset.
    void ValidateLoadedPatches();

    // The samples of one patch inside a rectangle, x0 ... x1 and z0 ... z1 exclusive, and where
    // the caller's row-by-row buffer for the rectangle holds each of them.
    struct LocalRange
    {
        int x0, x1, z0, z1;
        int64_t origin, stride;
        int64_t IndexOf(int x, int z) const { return origin + int64_t(z) * stride + x; }
    };
    // False, with an error, while the grid has no patches.
    bool HasPatches() const;
    // Calls visit(patch, range) for each patch the rectangle covers samples of, the rectangle
    // clipped to the grid.
    template <class Patches, class Visit>
    void ForEachPatchIn(Patches& patches, int xBase, int yBase, int width, int height, Visit visit) const;
    void PreparePrototype(DetailPrototype& prototype, Texture2D*& texture) const;
    void CreateAtlas();
    void MapUVsIntoAtlas(const std::vector<Rectf>& rects);
    int OwnerInstanceID() const;

    bool m_PrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    // Stored; not used at run time.
    std::vector<Vector3f> m_RandomRotations;
    OwnedTexture m_AtlasTexture;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7F, 0.6F, 0.5F, 0.0F);
    float m_WavingGrassStrength = 0.5F;
    float m_WavingGrassAmount = 0.5F;
    float m_WavingGrassSpeed = 0.5F;
    Xorshift128Random m_Random;
    // The textures the atlas is packed from while the asset loads, one per prototype.
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_PreloadTextureAtlasUVLayout;
};

// destination[offset + i] = source[i] x tint, each channel (source x (tint + 1)) >> 8.
void MultiplyColors(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 tint, int offset, int count);
