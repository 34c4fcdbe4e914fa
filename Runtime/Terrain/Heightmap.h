#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstdint>

class Collider;
class Heightmap;
class PhysicMaterial;
class VBO;
struct QuadTreeNode;
namespace PhysicsKit
{
class HeightField;
struct HeightFieldDesc;
}

// What a height map tells the asset that contains it: every change of heights, resolution or
// size, as TerrainChangedFlags bits, for the asset to pass on to its users.
class HeightmapOwner
{
public:
    virtual void NotifyUsers(int flags) = 0;

protected:
    ~HeightmapOwner() = default;
};

// What the normals along a terrain seam need of a terrain's patch renderer: the height map of
// its terrain (null once the terrain data no longer resolves) and the renderers of the adjacent
// terrains (null where there is none).
class TerrainNeighborhood
{
public:
    enum Side
    {
        kNegativeX,
        kPositiveX,
        kNegativeY,
        kPositiveY,
    };
    virtual const Heightmap* GetNeighborhoodHeightmap() const = 0;
    virtual const TerrainNeighborhood* GetNeighbor(Side side) const = 0;

protected:
    ~TerrainNeighborhood() = default;
};

// The square grid of 16-bit height samples of a terrain with its per-patch level-of-detail
// tables (the largest error of a patch drawn at a coarser level, the lowest and highest height
// inside it) and the physics kit's height field the terrain colliders share.
//
// Samples: (x, y) is stored at y + x * m_Height (x slowest), 0 ... 32766, 32766 being full height.
// Patches are 17 x 17 samples; at level L (0 finest, m_Levels coarsest) a patch takes every
// 2^L-th sample and there are 2^(m_Levels - L) of them along a side; both tables are indexed by
// GetPatchIndex. An error of +infinity marks a patch whose error waits for
// RecomputeInvalidPatches. Main thread only.
class Heightmap
{
public:
    static constexpr int kPatchSamples = 17;
    static constexpr int kPatchCells = 16;
    static constexpr float kMaxRawHeight = 32766.0F;
    // The kit's limit on samples along a side.
    static constexpr int kMaxSamplesPerSide = 32768;

    // The owner is not owned; it receives the change notifications and may be null.
    explicit Heightmap(HeightmapOwner* owner = nullptr);
    virtual ~Heightmap();
    // Reserved for the terrain asset; does nothing.
    virtual void OnOwnerEvent(int) {}

    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetRawHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    // The side SetResolution would give for a requested one: 16 * 2^levels + 1, levels at least 1.
    static int GetAdjustedSize(int requested);
    // Makes both sides GetAdjustedSize(requested) with every sample and table entry 0. A side
    // whose tables do not fit 32-bit counts, or storage that cannot be had, changes nothing and
    // logs; false then.
    bool SetResolution(int requested);

    // World height of a sample, the coordinates clamped to the grid.
    float GetHeight(int x, int y) const;
    // Normalised heights of a rectangle into out, height rows of width floats. A rectangle
    // outside the grid is refused with a log line and nothing written.
    bool GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    // Writes a rectangle from height rows of width normalised floats (clamped to 0 ... 1),
    // updates the kit height field, the colliders, the patch tables (the errors deferred when
    // delayLOD is non-zero) and tells the owner. A rectangle outside the grid is refused.
    bool SetHeights(int xBase, int yBase, int width, int height, const float* values, int delayLOD);

    // World height at normalised (u, v); each cell is split from (x0, y0) to (x0 + 1, y0 + 1).
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees between the interpolated normal and the up axis.
    float GetSteepness(float u, float v) const;
    // Sobel normal of a sample over clamped reads, or over the adjacent terrains' samples where
    // the neighbourhood has them (a null neighbourhood clamps).
    Vector3f ComputeNormal(int x, int y) const;
    Vector3f ComputeNormalWithNeighbors(int x, int y, const TerrainNeighborhood* neighborhood) const;
    float GetHeightWithNeighbors(int x, int y, const TerrainNeighborhood* neighborhood) const;

    Vector3f GetSize() const;
    // Scale from a world size; every patch table entry is recomputed at once.
    void SetSize(const Vector3f& size);

    int GetPatchIndex(int px, int py, int level) const;
    int GetPatchCount() const;
    float GetMaximumHeightError(int px, int py, int level) const;
    // Terrain-space box of the patch: its cells along x and z, its stored min and max along y.
    AABB GetPatchBounds(int px, int py, int level) const;
    // Patches touched by the sample rectangle, visited finest level first, rows then columns;
    // delay 1 marks their errors +infinity instead of computing them. Min and max always update.
    void UpdatePatches(int x, int y, int width, int height, int delay);
    // Computes every patch whose error is +infinity; out receives their indices in visiting order.
    void RecomputeInvalidPatches(dynamic_array<int>& out);

    // 289 vertices of a patch, k = 17 * i + j (i along x), each output a pointer advanced by its
    // stride per vertex: terrain-space position, seam-aware normal, normalised texture coordinate.
    void FillPatchVertices(uint8_t* positions, int positionStride, uint8_t* normals, int normalStride,
                           uint8_t* texCoords, int texCoordStride, int px, int py, int level,
                           const TerrainNeighborhood* neighborhood) const;
    // Uploads the patch's 289 interleaved vertices (position, normal, texture coordinate, the
    // second texture coordinate sharing the first's bytes) into the buffer and writes the node's
    // vertex count and local bounds.
    void BuildPatchMesh(VBO& vertexBuffer, QuadTreeNode& node, int px, int py, int level,
                        const TerrainNeighborhood* neighborhood) const;
    // Uploads the cached strip of the edge mask and writes the node's index count and topology.
    void BuildPatchIndices(VBO& vertexBuffer, QuadTreeNode& node, int edgeMask) const;

    // The kit height field, created when there is none; null without a physics module. Owned by
    // the height map.
    PhysicsKit::HeightField* GetNxHeightField();
    // The kit material index of the default material, 0 without one.
    int GetMaterialIndex() const;
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material);
    // After loading: the kit height field brought up to date, then the colliders rebuilt.
    void RefreshPhysics();
    void CreateOrUpdateNxHeightField();
    void UpdateNxHeightField();
    void ReleaseNxHeightField();

    // Colliders that built their shape from this height map link their node here and unlink it
    // themselves; NotifyColliders has each rebuild its shape.
    void AddCollider(ListNode<Collider>& node) { m_Colliders.PushBack(node); }
    void NotifyColliders();

    static const char* GetTypeString() { return "Heightmap"; }
    // The stored form, inside the terrain asset. Reading takes the tables as stored:
    // ValidateLoadedData must run before anything reads them.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Heights, "m_Heights", kAlignBytesMetaFlag);
        transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
        transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
        transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Levels, "m_Levels");
        transfer.Transfer(m_Scale, "m_Scale");
    }

    // Loading fills the fields as stored (the tables are used as they are).
    dynamic_array<int16_t>& GetRawHeightsForLoading() { return m_Heights; }
    dynamic_array<float>& GetPrecomputedErrorsForLoading() { return m_PrecomputedError; }
    dynamic_array<float>& GetMinMaxPatchHeightsForLoading() { return m_MinMaxPatchHeights; }
    void SetDimensionsForLoading(int width, int height, int levels, const Vector3f& scale);
    // Checks loaded fields before anything reads them (patch reads are not clamped): samples
    // width x height, each side from 16 * 2^levels + 1 to the kit's limit, one error and two
    // min/max values per patch, a finite positive scale. A map that fails is logged under the
    // asset's name and becomes 33 x 33 flat (its scale kept when valid); false then.
    bool ValidateLoadedData(const char* assetName);

private:
    using PatchBlock = float[kPatchSamples][kPatchSamples];

    int16_t RawAt(int x, int y) const { return m_Heights[static_cast<size_t>(y) + static_cast<size_t>(x) * m_Height]; }
    bool IsRectangleInside(int xBase, int yBase, int width, int height, const char* operation) const;
    void SamplePatch(int px, int py, int level, PatchBlock& block) const;
    // Where a normalised patch coordinate falls in a block: the sample below, the next one, and
    // the fraction between them.
    struct PatchLookup
    {
        int index;
        int next;
        float fraction;
    };
    static PatchLookup PatchLookupAt(float s);
    static float InterpolatePatchSample(const PatchBlock& block, const PatchLookup& s, const PatchLookup& t);
    float ComputePatchError(const PatchBlock& block, int px, int py, int level) const;
    void UpdatePatchMinMax(const PatchBlock& block, int px, int py, int level);
    // Error (or +infinity when deferred) and min/max of one patch from one sampling of its block.
    void UpdatePatch(int px, int py, int level, bool deferError);
    uint8_t KitMaterialByte() const;
    bool BuildHeightFieldDesc(PhysicsKit::HeightFieldDesc& desc, dynamic_array<uint8_t>& materials) const;
    void NotifyOwner(int flags);
    const char* FindLoadedDataFault() const;
    bool ResetToFlat(int levels);

    HeightmapOwner* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    List<Collider> m_Colliders;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    // x: world distance between samples along x; y: world height of normalised height 1; z: along y.
    Vector3f m_Scale = Vector3f(1.0F, 1.0F, 1.0F);
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    PhysicsKit::HeightField* m_HeightField = nullptr;
};
