#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <vector>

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

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }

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
    // A grid that is not patch count x patch count patches, or whose sizes lie outside 0 ...
    // 10000 patches of 1 ... 1000 samples, is emptied; a patch whose counts are not one block of
    // samples x samples per layer is emptied alone. One error names the asset.
    void ValidateLoadedPatches();

    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    // Stored; not used at run time.
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7F, 0.6F, 0.5F, 0.0F);
    float m_WavingGrassStrength = 0.5F;
    float m_WavingGrassAmount = 0.5F;
    float m_WavingGrassSpeed = 0.5F;
    // The textures the atlas is packed from while the asset loads, one per prototype.
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
};
