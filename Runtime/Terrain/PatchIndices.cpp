/*
 * Builds the index data for drawing a terrain patch, one variant per edge mask, and caches it as
 * triangle strips. GetPatchIndices looks the mask up in a process-wide cache; on a mask's first
 * request BuildStrip gets a triangle list from BuildPatchIndexList, turns it into one strip and
 * keeps a 16-bit copy. The list is assembled from stitched sides, corner pieces and plain cells,
 * three sets that must tile the patch without gap or overlap. Nothing locks the cache, so calls
 * must not overlap.
 */
#include "Runtime/Terrain/PatchIndices.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Stripify.h"
#include "Runtime/Core/MemoryManager.h"

namespace
{
// The values are the edge mask's own bits, so a side is tested with a plain AND; renumbering one
// would change which mask stitches which side.
enum PatchSide
{
    kSideNegativeX = 1,
    kSidePositiveX = 2,
    kSidePositiveZ = 4,
    kSideNegativeZ = 8,
};

// Mask 15's 512 triangles are the most; the buffer has room to spare.
constexpr int kMaxListIndices = 1734;

struct PatchVertex
{
    int x;
    int z;
};
using PatchTriangle = PatchVertex[3];

// Appends without a bounds check, so the array passed in must hold every triangle added: mask 15
// needs 512 * 3 = 1536 entries.
class TriangleWriter
{
public:
    explicit TriangleWriter(uint32_t* indices) : m_Indices(indices) {}

    void Add(const PatchTriangle& triangle)
    {
        // x is the slow coordinate: (1, 3) becomes 1 * 17 + 3 = 20. The vertex order of the
        // triangle is kept, and with it the winding.
        for (const PatchVertex& vertex : triangle)
            m_Indices[m_Count++] = static_cast<uint32_t>(vertex.x * 17 + vertex.z);
    }
    template <int N>
    void Add(const PatchTriangle (&triangles)[N])
    {
        for (const PatchTriangle& triangle : triangles)
            Add(triangle);
    }
    int GetCount() const { return m_Count; }

private:
    uint32_t* m_Indices;
    int m_Count = 0;
};

// One stitched side: six segments of two cells each, leaving the side's corner cells to the
// corner pieces.
void AddStitchedSide(TriangleWriter& writer, int side)
{
    // For the -x side, t = 2 joins (0, 2) straight to (0, 4) through the inner vertex (1, 3), so
    // the odd vertex (0, 3) is never used. The last segment, t = 12, ends at 14, where the corner
    // piece starts.
    for (int t = 2; t <= 12; t += 2)
    {
        if (side == kSideNegativeX)
            writer.Add({{{1, t}, {0, t}, {1, t + 1}}, {{0, t}, {0, t + 2}, {1, t + 1}}, {{0, t + 2}, {1, t + 2}, {1, t + 1}}});
        else if (side == kSidePositiveX)
            writer.Add({{{15, t}, {15, t + 1}, {16, t}},
                        {{16, t}, {15, t + 1}, {16, t + 2}},
                        {{16, t + 2}, {15, t + 1}, {15, t + 2}}});
        else if (side == kSidePositiveZ)
            writer.Add({{{t, 16}, {t + 1, 15}, {t, 15}},
                        {{t + 1, 15}, {t, 16}, {t + 2, 16}},
                        {{t + 2, 16}, {t + 2, 15}, {t + 1, 15}}});
        else
            writer.Add({{{t, 0}, {t, 1}, {t + 1, 1}}, {{t + 1, 1}, {t + 2, 0}, {t, 0}}, {{t + 2, 0}, {t + 1, 1}, {t + 2, 1}}});
    }
}

// The 2 x 2 cells of a corner where at least one of its sides is stitched: three triangles when
// only one side is, four when both are.
struct CornerPieces
{
    int xSide;
    int zSide;
    PatchTriangle zStitched[3];
    PatchTriangle xStitched[3];
    PatchTriangle bothStitched[4];
};

// Stitched sides skip their odd vertex here too: at the first corner zStitched leaves out (1, 16),
// xStitched (0, 15) and bothStitched both. The two three-triangle pieces fill only the two cells
// along their stitched side, bothStitched three; the cell loop draws the rest.
const CornerPieces kCorners[] = {
    {kSideNegativeX,
     kSidePositiveZ,
     {{{0, 16}, {1, 15}, {0, 15}}, {{1, 15}, {2, 16}, {2, 15}}, {{2, 16}, {1, 15}, {0, 16}}},
     {{{1, 15}, {1, 14}, {0, 14}}, {{0, 16}, {1, 15}, {0, 14}}, {{1, 15}, {0, 16}, {1, 16}}},
     {{{0, 14}, {1, 15}, {1, 14}}, {{1, 15}, {2, 16}, {2, 15}}, {{0, 16}, {1, 15}, {0, 14}}, {{2, 16}, {1, 15}, {0, 16}}}},
    {kSidePositiveX,
     kSidePositiveZ,
     {{{15, 15}, {16, 16}, {16, 15}}, {{14, 16}, {15, 15}, {14, 15}}, {{15, 15}, {14, 16}, {16, 16}}},
     {{{15, 14}, {15, 15}, {16, 14}}, {{15, 15}, {16, 16}, {16, 14}}, {{16, 16}, {15, 15}, {15, 16}}},
     {{{15, 15}, {16, 14}, {15, 14}},
      {{14, 16}, {15, 15}, {14, 15}},
      {{15, 15}, {16, 16}, {16, 14}},
      {{15, 15}, {14, 16}, {16, 16}}}},
    {kSideNegativeX,
     kSideNegativeZ,
     {{{1, 1}, {0, 0}, {0, 1}}, {{2, 0}, {1, 1}, {2, 1}}, {{1, 1}, {2, 0}, {0, 0}}},
     {{{1, 2}, {1, 1}, {0, 2}}, {{1, 1}, {0, 0}, {0, 2}}, {{0, 0}, {1, 1}, {1, 0}}},
     {{{1, 1}, {0, 2}, {1, 2}}, {{2, 0}, {1, 1}, {2, 1}}, {{1, 1}, {0, 0}, {0, 2}}, {{1, 1}, {2, 0}, {0, 0}}}},
    {kSidePositiveX,
     kSideNegativeZ,
     {{{16, 0}, {15, 1}, {16, 1}}, {{15, 1}, {14, 0}, {14, 1}}, {{14, 0}, {15, 1}, {16, 0}}},
     {{{15, 1}, {15, 2}, {16, 2}}, {{16, 0}, {15, 1}, {16, 2}}, {{15, 1}, {16, 0}, {15, 0}}},
     {{{16, 2}, {15, 1}, {15, 2}},
      {{15, 1}, {14, 0}, {14, 1}},
      {{16, 0}, {15, 1}, {16, 2}},
      {{14, 0}, {15, 1}, {16, 0}}}},
};

struct PatchIndexCache
{
    struct Entry
    {
        // Owned by the cache; stays null, with count 0, until a strip has been completed.
        uint16_t* indices;
        int count;
        // Set once the strip was attempted, so that a mask that cannot be stripped is not
        // retried (and logged) at every draw.
        bool built;
    };
    Entry entries[kPatchIndexMaskCount];

    // The strips live until the process ends; freeing them here keeps leak checkers quiet.
    ~PatchIndexCache()
    {
        for (Entry& entry : entries)
            FreeWithLabel(entry.indices, kMemTerrain);
    }
};

PatchIndexCache g_PatchIndexCache = {};

bool BuildStrip(int mask, PatchIndexCache::Entry& entry)
{
    int listCount = 0;
    uint32_t* list = BuildPatchIndexList(mask, listCount);
    if (list == nullptr)
        return false;
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    const bool stripped = Stripify(list, static_cast<size_t>(listCount), strip);
    // Freed before the result is tested, so that success and failure both release the list.
    FreeWithLabel(list, kMemTerrain);
    if (!stripped)
    {
        VORTA_ERROR("The triangles of terrain patch edge mask %d do not form one strip; the patch draws nothing.", mask);
        return false;
    }
    auto* indices = static_cast<uint16_t*>(VORTA_MALLOC(kMemTerrain, strip.size() * sizeof(uint16_t)));
    if (indices == nullptr)
        return false;
    // The largest index is 16 * 17 + 16 = 288, so narrowing to 16 bits loses nothing.
    for (size_t i = 0; i < strip.size(); ++i)
        indices[i] = static_cast<uint16_t>(strip[i]);
    entry.indices = indices;
    entry.count = static_cast<int>(strip.size());
    return true;
}
} // namespace

uint32_t* BuildPatchIndexList(int mask, int& count)
{
    count = 0;
    auto* indices = static_cast<uint32_t*>(VORTA_MALLOC(kMemTerrain, kMaxListIndices * sizeof(uint32_t)));
    if (indices == nullptr)
        return nullptr;
    const int full = mask & 15;
    TriangleWriter writer(indices);
    for (int side : {kSideNegativeX, kSidePositiveX, kSidePositiveZ, kSideNegativeZ})
    {
        if ((full & side) == 0)
            AddStitchedSide(writer, side);
    }
    // A corner with both sides at full resolution adds nothing, because the cell loop below
    // reaches it.
    for (const CornerPieces& corner : kCorners)
    {
        const bool xFull = (full & corner.xSide) != 0;
        const bool zFull = (full & corner.zSide) != 0;
        if (xFull && !zFull)
            writer.Add(corner.zStitched);
        else if (!xFull && zFull)
            writer.Add(corner.xStitched);
        else if (!xFull && !zFull)
            writer.Add(corner.bothStitched);
    }
    // Each stitched side takes one row or column of cells from the loop. Mask 14 stitches only -x:
    // 15 * 16 cells give 480 triangles, the side 18 and its two corners 3 each, 504 in all.
    const int zBegin = (full & kSideNegativeZ) != 0 ? 0 : 1;
    const int zEnd = (full & kSidePositiveZ) != 0 ? 16 : 15;
    const int xBegin = (full & kSideNegativeX) != 0 ? 0 : 1;
    const int xEnd = (full & kSidePositiveX) != 0 ? 16 : 15;
    for (int z = zBegin; z < zEnd; ++z)
    {
        // The diagonal runs from (x, z) to (x + 1, z + 1), the same split the height map's
        // interpolation uses, so heights queried there agree with the drawn cells.
        for (int x = xBegin; x < xEnd; ++x)
            writer.Add({{{x, z}, {x, z + 1}, {x + 1, z + 1}}, {{x, z}, {x + 1, z + 1}, {x + 1, z}}});
    }
    count = writer.GetCount();
    return indices;
}

const uint16_t* GetPatchIndices(int mask, int& count)
{
    PatchIndexCache::Entry& entry = g_PatchIndexCache.entries[mask & 15];
    if (!entry.built)
    {
        // Set before the attempt and whatever its outcome: a failed mask, even one that ran out of
        // memory, keeps returning null and count 0.
        entry.built = true;
        BuildStrip(mask & 15, entry);
    }
    count = entry.count;
    return entry.indices;
}
