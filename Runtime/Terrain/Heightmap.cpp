/*
 * Stores a terrain as a grid of raw 16-bit heights, keeps an error and a height range for each
 * patch of a quadtree over it, and mirrors the grid into the physics kit. The setters change
 * samples, scale or material first, then bring the kit's field up to date before the colliders
 * rebuild, and those that change the shape tell the owner last. Queries and patch vertices read
 * the raw samples, while patch bounds and errors come from the tables, so an edit has to refresh
 * both. The kit's field is created on request; until then updates to it do nothing.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/PatchIndices.h"
#include "Runtime/Terrain/QuadTreeNode.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Raw sample times this is the height from 0 to 1; a further factor of m_Scale.y puts it in
// terrain units.
constexpr float kInverseMaxRawHeight = 1.0F / Heightmap::kMaxRawHeight;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kMaxLevelsForIntTables = 15;

// Levels of a requested side: the power of two at or above side / 17, at least 1. The
// arithmetic wraps in 32 bits, so a side that gives 0 (or wraps to 0) yields 1 level.
int LevelsForRequestedSide(int requested)
{
    // Smearing the top bit downwards and adding 1 rounds up to a power of two. A request of 513
    // gives 30, then 29, 31 and 32, so 5 levels; 600 gives 35, then 34, 63 and 64, so 6.
    uint32_t p = static_cast<uint32_t>(requested / Heightmap::kPatchSamples) - 1U;
    p |= p >> 1;
    p |= p >> 2;
    p |= p >> 4;
    p |= p >> 8;
    p |= p >> 16;
    p += 1U;
    int highestBit = -1;
    for (uint32_t rest = p; rest != 0; rest >>= 1)
        ++highestBit;
    return std::max(highestBit, 1);
}

// 4^levels + 4^(levels - 1) + ... + 1.
uint64_t PatchCountForLevels(int levels)
{
    return ((uint64_t(1) << (2 * (levels + 1))) - 1) / 3;
}
} // namespace

Heightmap::Heightmap(HeightmapOwner* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain)
{
}

Heightmap::~Heightmap()
{
    ReleaseNxHeightField();
    m_Colliders.Clear();
}

int Heightmap::GetAdjustedSize(int requested)
{
    const int levels = LevelsForRequestedSide(requested);
    // 26 levels give 16 * 2^26 + 1, about 1.07 billion, which fits an int; 27 would pass the
    // largest int, which is returned instead. A request of 600 is adjusted to 16 * 64 + 1 = 1025.
    if (levels > 26)
        return std::numeric_limits<int>::max();
    return kPatchCells * (1 << levels) + 1;
}

// New tables are built aside and swapped in only once the three of them exist, so a failed
// allocation leaves the map unchanged. Nobody is told here: updating the kit, colliders and owner
// is left to the caller. m_Scale is kept.
bool Heightmap::ResetToFlat(int levels)
{
    const size_t side = (size_t(kPatchCells) << levels) + 1;
    const size_t patches = static_cast<size_t>(PatchCountForLevels(levels));
    dynamic_array<int16_t> heights(kMemTerrain);
    dynamic_array<float> errors(kMemTerrain);
    dynamic_array<float> minMax(kMemTerrain);
    if (!heights.resize_initialized(side * side, 0) || !errors.resize_initialized(patches, 0.0F) ||
        !minMax.resize_initialized(patches * 2, 0.0F))
        return false;
    m_Heights.swap(heights);
    m_PrecomputedError.swap(errors);
    m_MinMaxPatchHeights.swap(minMax);
    m_Levels = levels;
    m_Width = static_cast<int>(side);
    m_Height = static_cast<int>(side);
    return true;
}

// Discards the current heights. The scale per cell is kept, so the terrain's extent in x and z
// changes with the sample count until SetSize is called.
bool Heightmap::SetResolution(int requested)
{
    const int levels = LevelsForRequestedSide(requested);
    const uint64_t side = (uint64_t(kPatchCells) << std::min(levels, 40)) + 1;
    // Counts must fit signed 32 bits: 11 levels give 32769 squared, about 1.07 billion, and pass;
    // 12 give 65537 squared, about 4.29 billion, and are refused before anything is touched.
    if (levels > kMaxLevelsForIntTables || side * side > uint64_t(std::numeric_limits<int32_t>::max()) ||
        2 * PatchCountForLevels(levels) > uint64_t(std::numeric_limits<int32_t>::max()))
    {
        VORTA_ERROR("Heightmap resolution %d is too large: its samples and patch tables do not fit 32-bit counts.",
                    requested);
        return false;
    }
    if (!ResetToFlat(levels))
    {
        VORTA_ERROR("Heightmap resolution %d needs more memory than is available; the height map is unchanged.",
                    requested);
        return false;
    }
    UpdateNxHeightField();
    NotifyColliders();
    NotifyOwner(kTerrainHeightsChanged);
    return true;
}

// Returns null for usable data, else the end of a sentence for the error message. The level count
// is checked first because it is used as a shift below. Sides may exceed the patch area; 1 level
// needs at least 33 samples a side, 5 errors and 10 height limits.
const char* Heightmap::FindLoadedDataFault() const
{
    if (m_Levels < 0 || m_Levels > 10)
        return "its level count is outside 0 ... 10";
    const int64_t smallest = (int64_t(kPatchCells) << m_Levels) + 1;
    if (m_Width < smallest || m_Height < smallest || m_Width > kMaxSamplesPerSide || m_Height > kMaxSamplesPerSide)
        return "its sides do not hold the patches of its levels within 32768 samples";
    if (m_Heights.size() != static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height))
        return "its sample count is not width x height";
    const size_t patches = static_cast<size_t>(PatchCountForLevels(m_Levels));
    if (m_PrecomputedError.size() != patches || m_MinMaxPatchHeights.size() != 2 * patches)
        return "its error or min/max table does not match its patch count";
    return nullptr;
}

// True means the loaded data is kept as it is, false that it was replaced. A zero scale must not
// get through, since normals and the height limits divide by it.
bool Heightmap::ValidateLoadedData(const char* assetName)
{
    const bool scaleValid = std::isfinite(m_Scale.x) && std::isfinite(m_Scale.y) && std::isfinite(m_Scale.z) &&
                            m_Scale.x > 0.0F && m_Scale.y > 0.0F && m_Scale.z > 0.0F;
    const char* fault = scaleValid ? FindLoadedDataFault() : "its scale is not finite and positive";
    if (fault == nullptr)
        return true;
    VORTA_ERROR("Terrain data \"%s\": the height map is %d x %d samples with %d levels and %zu samples stored, "
                "and %s; it is replaced by a flat 33 x 33 map.",
                assetName != nullptr ? assetName : "", m_Width, m_Height, m_Levels, m_Heights.size(), fault);
    if (!scaleValid)
        m_Scale = Vector3f(1.0F, 1.0F, 1.0F);
    if (!ResetToFlat(1))
    {
        // Without memory even for the flat map it is left empty, 0 x 0.
        m_Heights.clear();
        m_PrecomputedError.clear();
        m_MinMaxPatchHeights.clear();
        m_Width = m_Height = m_Levels = 0;
    }
    return false;
}

// Stores the values unchecked; ValidateLoadedData is what compares them with the tables.
void Heightmap::SetDimensionsForLoading(int width, int height, int levels, const Vector3f& scale)
{
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Scale = scale;
}

// Coordinates outside the grid read the nearest edge sample, which lets the interpolation and
// normals ask for x + 1 or y - 1 at the border.
float Heightmap::GetHeight(int x, int y) const
{
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return static_cast<float>(RawAt(x, y)) * m_Scale.y * kInverseMaxRawHeight;
}

bool Heightmap::IsRectangleInside(int xBase, int yBase, int width, int height, const char* operation) const
{
    // Summed in 64 bits, because a base near the largest int plus a width would overflow. A
    // rectangle of zero size passes.
    const int64_t xEnd = int64_t(xBase) + width;
    const int64_t yEnd = int64_t(yBase) + height;
    VORTA_FAIL_COND_V(xBase < 0 || yBase < 0 || width < 0 || height < 0 || xEnd > m_Width || yEnd > m_Height, false,
                      "%s: the rectangle of %d x %d samples from (%d, %d) lies outside the %d x %d height map.",
                      operation, width, height, xBase, yBase, m_Width, m_Height);
    return true;
}

// Values are from 0 to 1 without m_Scale.y, unlike GetHeight. out is filled with x varying
// fastest, while m_Heights has y varying fastest.
bool Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (!IsRectangleInside(xBase, yBase, width, height, "Reading heights"))
        return false;
    for (int j = 0; j < height; ++j)
    {
        for (int i = 0; i < width; ++i)
            out[static_cast<size_t>(j) * width + i] = static_cast<float>(RawAt(xBase + i, yBase + j)) *
                                                      kInverseMaxRawHeight;
    }
    return true;
}

uint8_t Heightmap::KitMaterialByte() const
{
    return static_cast<uint8_t>(GetMaterialIndex() & 0x7F);
}

// The scratch arrays are allocated before the first sample is written, so running out of memory
// changes nothing. values is read with x fastest, whereas m_Heights and the kit's block are laid
// out with y fastest. A delayLOD of 1 postpones the patch errors until RecomputeInvalidPatches.
bool Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* values, int delayLOD)
{
    if (!IsRectangleInside(xBase, yBase, width, height, "Writing heights"))
        return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    dynamic_array<int16_t> kitHeights(kMemTerrain);
    dynamic_array<uint8_t> kitMaterials(kMemTerrain);
    if (!kitHeights.resize_uninitialized(count) || !kitMaterials.resize_uninitialized(count * 2))
        return false;

    // The kit's sample bytes: bit 7 of the first is its split flag (set: the cell is split the
    // way GetInterpolatedHeight splits it), the low 7 bits of both the material.
    const uint8_t material = KitMaterialByte();
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
        {
            // Rounded to nearest; values below 0 (and NaN) store 0, above 1 full height.
            const float f = values[static_cast<size_t>(j) * width + i] * kMaxRawHeight + 0.5F;
            const int16_t raw = f >= kMaxRawHeight ? int16_t(32766) : f >= 0.0F ? static_cast<int16_t>(f) : int16_t(0);
            m_Heights[static_cast<size_t>(yBase + j) + static_cast<size_t>(xBase + i) * m_Height] = raw;
            const size_t kitSample = static_cast<size_t>(i) * height + j;
            kitHeights[kitSample] = raw;
            kitMaterials[kitSample * 2] = material | 0x80;
            kitMaterials[kitSample * 2 + 1] = material & 0x7F;
        }
    }

    // An empty rectangle changes no sample: the kit is not asked to copy nothing.
    IPhysics* physics = GetIPhysics();
    if (m_HeightField != nullptr && physics != nullptr && count != 0)
    {
        physics->ModifyHeightFieldSamples(*m_HeightField, xBase, yBase, width, height, kitHeights.data(),
                                          kitMaterials.data());
        NotifyColliders();
    }
    UpdatePatches(xBase, yBase, width, height, delayLOD);
    NotifyOwner(delayLOD != 0 ? kTerrainHeightsChangedDelayed : kTerrainHeightsChanged);
    return true;
}

namespace
{
// The sample coordinate of u along a side of the given samples, kept within two samples beyond
// either edge: every read there clamps to the edge as it would further out, and the truncation to
// int stays defined for any u (a NaN reads as beyond the first edge).
float SampleCoordinate(float u, int samples)
{
    const float f = u * static_cast<float>(samples - 1);
    return f > -2.0F ? std::min(f, static_cast<float>(samples + 1)) : -2.0F;
}
} // namespace

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = SampleCoordinate(u, m_Width);
    const float fy = SampleCoordinate(v, m_Height);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float a = fx - static_cast<float>(x0);
    const float b = fy - static_cast<float>(y0);
    // The three corners of the triangle define the plane. With a 0.75, b 0.25, h00 0, h10 4 and
    // h11 8 the first branch gives 0.75 * 4 + 0.25 * 4 = 4; h01 is not used there.
    const float h00 = GetHeight(x0, y0);
    const float h10 = GetHeight(x0 + 1, y0);
    const float h01 = GetHeight(x0, y0 + 1);
    const float h11 = GetHeight(x0 + 1, y0 + 1);
    // The diagonal from (x0, y0) to (x0 + 1, y0 + 1) splits the cell; a tie takes the (x0, y0 + 1) side.
    if (a > b)
        return h00 + a * (h10 - h00) + b * (h11 - h10);
    return h00 + b * (h01 - h00) + a * (h11 - h01);
}

// Blended over the four corners, not over the triangle that gives the height, so the normal has no
// crease along the diagonal. Blending unit vectors can shorten them, hence the division; a zero
// blend returns zero instead of dividing by zero.
Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = SampleCoordinate(u, m_Width);
    const float fy = SampleCoordinate(v, m_Height);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float a = fx - static_cast<float>(x0);
    const float b = fy - static_cast<float>(y0);
    const Vector3f n00 = ComputeNormal(x0, y0);
    const Vector3f n10 = ComputeNormal(x0 + 1, y0);
    const Vector3f n01 = ComputeNormal(x0, y0 + 1);
    const Vector3f n11 = ComputeNormal(x0 + 1, y0 + 1);
    const Vector3f alongX0 = Lerp(n00, n10, a);
    const Vector3f alongX1 = Lerp(n01, n11, a);
    const Vector3f blend = Lerp(alongX0, alongX1, b);
    const float length = Magnitude(blend);
    if (length == 0.0F)
        return Vector3f::zero;
    return blend / length;
}

float Heightmap::GetSteepness(float u, float v) const
{
    const Vector3f n = GetInterpolatedNormal(u, v);
    // Radians to degrees: 0.5 / pi * 360 is 180 / pi. Flat ground has n.y 1 and gives 0, n.y 0.5
    // gives 60.
    return std::acos(n.y) * 0.5F / 3.1415927F * 360.0F;
}

namespace
{
// Sobel normal over a height lookup; the length is at least 8, so the division is safe.
template <typename HeightAt>
Vector3f SobelNormal(int x, int y, const Vector3f& scale, HeightAt h)
{
    const float dx = (h(x + 1, y + 1) + 2.0F * h(x + 1, y) + h(x + 1, y - 1) - h(x - 1, y + 1) - 2.0F * h(x - 1, y) -
                      h(x - 1, y - 1)) /
                     scale.x;
    const float dz = (h(x + 1, y + 1) + 2.0F * h(x, y + 1) + h(x - 1, y + 1) - h(x + 1, y - 1) - 2.0F * h(x, y - 1) -
                      h(x - 1, y - 1)) /
                     scale.z;
    // The weights add up to 4 on each side and the sides are two samples apart, so dx is 8 times
    // the slope; the 8 here matches that. A rise of 1 per unit along x gives (-8, 8, 0), a 45
    // degree slope.
    const Vector3f n(-dx, 8.0F, -dz);
    return n / Magnitude(n);
}
} // namespace

// Reads beyond the border repeat the edge, so a steady slope running across it comes out at half
// there. ComputeNormalWithNeighbors reads the adjacent terrain instead.
Vector3f Heightmap::ComputeNormal(int x, int y) const
{
    return SobelNormal(x, y, m_Scale, [this](int sx, int sy) { return GetHeight(sx, sy); });
}

Vector3f Heightmap::ComputeNormalWithNeighbors(int x, int y, const TerrainNeighborhood* neighborhood) const
{
    return SobelNormal(x, y, m_Scale,
                       [this, neighborhood](int sx, int sy) { return GetHeightWithNeighbors(sx, sy, neighborhood); });
}

float Heightmap::GetHeightWithNeighbors(int x, int y, const TerrainNeighborhood* neighborhood) const
{
    using Side = TerrainNeighborhood::Side;
    const Heightmap* map = this;
    // Moves a coordinate beyond one side onto the adjacent terrain when it resolves. Adjacent
    // terrains share their border samples: sample -1 here is sample width - 2 there.
    auto cross = [&](Side side, bool beyond, int& coordinate, auto shift) {
        // Without a neighbour the coordinate stays outside and the final GetHeight clamps it to
        // the edge of the map reached so far.
        if (!beyond || neighborhood == nullptr)
            return;
        const TerrainNeighborhood* next = neighborhood->GetNeighbor(side);
        const Heightmap* nextMap = next != nullptr ? next->GetNeighborhoodHeightmap() : nullptr;
        if (nextMap == nullptr)
            return;
        // The shift puts the coordinate in the next map's own grid: -1 with 33 samples there
        // becomes 31, and 33 beyond 33 samples here becomes 1.
        coordinate += shift(*map, *nextMap);
        map = nextMap;
        neighborhood = next;
    };
    // x is crossed first and y then starts from the terrain reached, so a diagonal sample is found
    // through the x neighbour's own y neighbour. The final read uses that terrain's scale.
    cross(Side::kNegativeX, x < 0, x, [](const Heightmap&, const Heightmap& next) { return next.m_Width - 1; });
    cross(Side::kPositiveX, x >= map->m_Width, x, [](const Heightmap& here, const Heightmap&) { return 1 - here.m_Width; });
    cross(Side::kNegativeY, y < 0, y, [](const Heightmap&, const Heightmap& next) { return next.m_Height - 1; });
    cross(Side::kPositiveY, y >= map->m_Height, y, [](const Heightmap& here, const Heightmap&) { return 1 - here.m_Height; });
    return map->GetHeight(x, y);
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * static_cast<float>(m_Width - 1), m_Scale.y, m_Scale.z * static_cast<float>(m_Height - 1));
}

void Heightmap::SetSize(const Vector3f& size)
{
    // Scale is per cell, and a side has one cell fewer than samples: 64 units over 33 samples make
    // 2 per cell. Patch errors are kept in scaled units, so the full table is rebuilt before the
    // owner is told.
    m_Scale = Vector3f(size.x / static_cast<float>(m_Width - 1), size.y, size.z / static_cast<float>(m_Height - 1));
    UpdatePatches(0, 0, m_Width, m_Height, 0);
    UpdateNxHeightField();
    NotifyColliders();
    NotifyOwner(kTerrainHeightsChanged);
}

// Finest level first, then each coarser one, row by row. With 2 levels, patch (1, 0) of level 1
// follows the 16 fine patches at index 17, and the single patch of level 2 is 20.
int Heightmap::GetPatchIndex(int px, int py, int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return px + py * (1 << (m_Levels - level)) + offset;
}

int Heightmap::GetPatchCount() const
{
    return static_cast<int>(PatchCountForLevels(m_Levels));
}

// Infinite while the error is postponed, until RecomputeInvalidPatches has run.
float Heightmap::GetMaximumHeightError(int px, int py, int level) const
{
    return m_PrecomputedError[GetPatchIndex(px, py, level)];
}

AABB Heightmap::GetPatchBounds(int px, int py, int level) const
{
    const float cells = static_cast<float>(kPatchCells * (1 << level));
    const int index = GetPatchIndex(px, py, level);
    // The table holds heights from 0 to 1, so the vertical scale is applied here. At level 1 a
    // patch is 32 cells wide and patch 1 runs from 32 to 64 cells.
    const Vector3f low(cells * static_cast<float>(px) * m_Scale.x, m_MinMaxPatchHeights[2 * index] * m_Scale.y,
                       cells * static_cast<float>(py) * m_Scale.z);
    const Vector3f high(cells * static_cast<float>(px + 1) * m_Scale.x, m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y,
                        cells * static_cast<float>(py + 1) * m_Scale.z);
    return AABB((low + high) * 0.5F, (high - low) * 0.5F);
}

void Heightmap::SamplePatch(int px, int py, int level, PatchBlock& block) const
{
    // Neighbouring patches share their border: at level 1, i 16 of patch 0 and i 0 of patch 1 both
    // read sample 32. The highest coordinate read is 16 * 2^m_Levels, which must lie inside the
    // grid.
    const int step = 1 << level;
    for (int i = 0; i < kPatchSamples; ++i)
    {
        for (int j = 0; j < kPatchSamples; ++j)
            block[i][j] = static_cast<float>(RawAt((kPatchCells * px + i) * step, (kPatchCells * py + j) * step)) *
                          m_Scale.y * kInverseMaxRawHeight;
    }
}

Heightmap::PatchLookup Heightmap::PatchLookupAt(float s)
{
    // The block is 17 samples wide but the lookup scales by 17, not 16: coordinate 1 reads the
    // last sample, as the stored tables were computed.
    const float a = s * static_cast<float>(kPatchSamples);
    const int i = static_cast<int>(a);
    // ComputePatchError passes at most 16/17, which gives index 16; its neighbour would be 17 and
    // is held at 16. At level 1, sample 3 becomes 3/34 and then 1.5, halfway between block samples
    // 1 and 2.
    return PatchLookup{i, std::min(i + 1, kPatchCells), a - static_cast<float>(i)};
}

float Heightmap::InterpolatePatchSample(const PatchBlock& block, const PatchLookup& s, const PatchLookup& t)
{
    const float fa = s.fraction;
    const float fb = t.fraction;
    return (1.0F - fb) * ((1.0F - fa) * block[s.index][t.index] + fa * block[s.next][t.index]) +
           fb * (fa * block[s.next][t.next] + (1.0F - fa) * block[s.index][t.next]);
}

// Largest vertical gap between the full-resolution samples and the surface interpolated from the
// patch's 17 x 17 block. Level 0 uses the samples themselves, so it has none. The work grows about
// fourfold per level: level 5 visits 513 x 513 samples.
float Heightmap::ComputePatchError(const PatchBlock& block, int px, int py, int level) const
{
    if (level == 0)
        return 0.0F;
    const int cells = kPatchCells << level;
    const float c = 1.0F / static_cast<float>(kPatchSamples << level);
    const int x0 = px * cells;
    const int y0 = py * cells;
    float largest = 0.0F;
    for (int i = 0; i <= cells; ++i)
    {
        const PatchLookup s = PatchLookupAt(static_cast<float>(i) * c);
        // Every sample under a patch lies inside the grid: the column is read without clamping.
        const int16_t* column = &m_Heights[static_cast<size_t>(y0) + static_cast<size_t>(x0 + i) * m_Height];
        for (int j = 0; j <= cells; ++j)
        {
            const float sample = static_cast<float>(column[j]) * m_Scale.y * kInverseMaxRawHeight;
            const float e =
                std::fabs(sample - InterpolatePatchSample(block, s, PatchLookupAt(static_cast<float>(j) * c)));
            largest = std::max(largest, e);
        }
    }
    return largest;
}

void Heightmap::UpdatePatchMinMax(const PatchBlock& block, int px, int py, int level)
{
    float low = kInfinity;
    float high = -kInfinity;
    for (const auto& row : block)
    {
        for (float value : row)
        {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    const int index = GetPatchIndex(px, py, level);
    // Divided out so the table stays valid when the vertical scale changes; GetPatchBounds
    // multiplies it back.
    m_MinMaxPatchHeights[2 * index] = low / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = high / m_Scale.y;
}

void Heightmap::UpdatePatch(int px, int py, int level, bool deferError)
{
    PatchBlock block;
    SamplePatch(px, py, level, block);
    // Infinity marks the error as postponed and is what RecomputeInvalidPatches looks for. The
    // height limits are refreshed at once either way, so they do not wait for that later pass.
    m_PrecomputedError[GetPatchIndex(px, py, level)] =
        deferError ? kInfinity : ComputePatchError(block, px, py, level);
    UpdatePatchMinMax(block, px, py, level);
}

void Heightmap::UpdatePatches(int x, int y, int width, int height, int delay)
{
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int patches = 1 << (m_Levels - level);
        const int cells = kPatchCells << level;
        // One sample step beyond the patch and inclusive at both ends, so an edit on a patch's
        // border also reaches the patch whose interpolation reads it.
        const int reach = kPatchSamples << level;
        for (int py = 0; py < patches; ++py)
        {
            const int t = py * cells;
            if (t + reach < y || t > y + height)
                continue;
            for (int px = 0; px < patches; ++px)
            {
                const int s = px * cells;
                if (s + reach < x || s > x + width)
                    continue;
                UpdatePatch(px, py, level, delay == 1);
            }
        }
    }
}

// Finishes what a delayed SetHeights left open. out is emptied first and then lists the patches
// recomputed now, as GetPatchIndex numbers; it stays empty if none was pending.
void Heightmap::RecomputeInvalidPatches(dynamic_array<int>& out)
{
    out.clear();
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int patches = 1 << (m_Levels - level);
        for (int py = 0; py < patches; ++py)
        {
            for (int px = 0; px < patches; ++px)
            {
                const int index = GetPatchIndex(px, py, level);
                if (m_PrecomputedError[index] != kInfinity)
                    continue;
                UpdatePatch(px, py, level, false);
                out.push_back(index);
            }
        }
    }
}

// Writes 289 vertices with y varying fastest, an order the index lists have to follow. Strides are
// in bytes and the three pointers may lie in one interleaved block. Normals use the samples next
// to the vertex whatever the level, so a vertex keeps its normal when the level changes.
void Heightmap::FillPatchVertices(uint8_t* positions, int positionStride, uint8_t* normals, int normalStride,
                                  uint8_t* texCoords, int texCoordStride, int px, int py, int level,
                                  const TerrainNeighborhood* neighborhood) const
{
    const int step = 1 << level;
    const float stepF = static_cast<float>(step);
    const float inverseWidth = 1.0F / static_cast<float>(m_Width - 1);
    const float inverseHeight = 1.0F / static_cast<float>(m_Height - 1);
    const float uBase = static_cast<float>(kPatchCells * px * step) * inverseWidth;
    const float vBase = static_cast<float>(kPatchCells * py * step) * inverseHeight;
    for (int i = 0; i < kPatchSamples; ++i)
    {
        for (int j = 0; j < kPatchSamples; ++j)
        {
            const int sx = (kPatchCells * px + i) * step;
            const int sy = (kPatchCells * py + j) * step;
            const Vector3f position(static_cast<float>(kPatchCells * px + i) * m_Scale.x * stepF,
                                    static_cast<float>(RawAt(sx, sy)) * m_Scale.y * kInverseMaxRawHeight,
                                    static_cast<float>(kPatchCells * py + j) * m_Scale.z * stepF);
            const Vector3f normal = ComputeNormalWithNeighbors(sx, sy, neighborhood);
            const float uv[2] = {static_cast<float>(i * step) * inverseWidth + uBase,
                                 static_cast<float>(j * step) * inverseHeight + vBase};
            std::memcpy(positions, &position, sizeof(position));
            std::memcpy(normals, &normal, sizeof(normal));
            std::memcpy(texCoords, uv, sizeof(uv));
            positions += positionStride;
            normals += normalStride;
            texCoords += texCoordStride;
        }
    }
}

// No material, or one with a negative index, counts as material 0.
int Heightmap::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Deref();
    if (material == nullptr)
        return 0;
    return std::max(material->GetMaterialIndex(), 0);
}

void Heightmap::SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material)
{
    m_DefaultPhysicMaterial = material;
    // The material is stored with each sample in the kit's field, so the entire field is reloaded.
    UpdateNxHeightField();
    NotifyColliders();
}

// desc only points at m_Heights and at the caller's materials, so both must outlive the kit call
// that reads it. On false desc is not filled in and must not be used.
bool Heightmap::BuildHeightFieldDesc(PhysicsKit::HeightFieldDesc& desc, dynamic_array<uint8_t>& materials) const
{
    const size_t count = m_Heights.size();
    if (count != static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) || !materials.resize_uninitialized(count * 2))
        return false;
    const uint8_t material = KitMaterialByte();
    for (size_t sample = 0; sample < count; ++sample)
    {
        materials[sample * 2] = material | 0x80;
        materials[sample * 2 + 1] = material & 0x7F;
    }
    // Rows run along x, so the kit's heights[row * columns + column] is m_Heights as it is.
    desc.rows = static_cast<uint32_t>(m_Width);
    desc.columns = static_cast<uint32_t>(m_Height);
    desc.heights = m_Heights.data();
    desc.materials = materials.data();
    return true;
}

PhysicsKit::HeightField* Heightmap::GetNxHeightField()
{
    // May still be null afterwards, without physics or when the description could not be built;
    // the next call tries again.
    if (m_HeightField == nullptr)
        CreateOrUpdateNxHeightField();
    return m_HeightField;
}

void Heightmap::CreateOrUpdateNxHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if (m_HeightField != nullptr)
    {
        // Reloading in place keeps the pointer already handed out by GetNxHeightField.
        UpdateNxHeightField();
        return;
    }
    PhysicsKit::HeightFieldDesc desc;
    dynamic_array<uint8_t> materials(kMemTerrain);
    if (BuildHeightFieldDesc(desc, materials))
        m_HeightField = physics->CreateHeightField(desc);
}

void Heightmap::UpdateNxHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (m_HeightField == nullptr || physics == nullptr)
        return;
    PhysicsKit::HeightFieldDesc desc;
    dynamic_array<uint8_t> materials(kMemTerrain);
    if (BuildHeightFieldDesc(desc, materials))
        physics->ReloadHeightField(*m_HeightField, desc);
}

void Heightmap::ReleaseNxHeightField()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = nullptr;
}

void Heightmap::RefreshPhysics()
{
    CreateOrUpdateNxHeightField();
    NotifyColliders();
}

void Heightmap::NotifyColliders()
{
    // A collider unlinks itself while it rebuilds and links itself again at the end: the list is
    // walked as it was, each collider told once.
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    for (ListNode<Collider>* node = m_Colliders.Begin(); node != m_Colliders.End(); node = node->GetNext())
        if (Collider* collider = node->GetOwner())
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->Create(nullptr);
}

void Heightmap::NotifyOwner(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

void Heightmap::BuildPatchMesh(VBO& vertexBuffer, QuadTreeNode& node, int px, int py, int level,
                               const TerrainNeighborhood* neighborhood) const
{
    constexpr uint32_t kVertexCount = kPatchSamples * kPatchSamples;
    constexpr uint8_t kNormalOffset = 12;
    constexpr uint8_t kTexCoordOffset = 24;
    constexpr uint8_t kStride = 32;
    VertexBufferData data;
    data.channels[kGfxChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kGfxChannelNormal] = {0, kNormalOffset, kChannelFormatFloat, 3};
    data.channels[kGfxChannelTexCoord0] = {0, kTexCoordOffset, kChannelFormatFloat, 2};
    // Both texture channels read the same two floats at offset 24: 12 bytes of position, 12 of
    // normal and 8 of coordinates make up the stride of 32.
    data.channels[kGfxChannelTexCoord1] = {0, kTexCoordOffset, kChannelFormatFloat, 2};
    data.streams[0].channelMask = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelNormal) |
                                  GfxChannelBit(kGfxChannelTexCoord0) | GfxChannelBit(kGfxChannelTexCoord1);
    data.streams[0].stride = kStride;
    data.vertexCount = kVertexCount;
    const size_t size = (kVertexCount * kStride + 15U) & ~size_t(15);
    auto* bytes = static_cast<uint8_t*>(VORTA_MALLOC_ALIGNED(kMemTempAlloc, size, 32));
    VORTA_FAIL_COND(bytes == nullptr, "A terrain patch's vertices need more memory than is available.");
    FillPatchVertices(bytes, kStride, bytes + kNormalOffset, kStride, bytes + kTexCoordOffset, kStride, px, py, level,
                      neighborhood);
    data.data = bytes;
    vertexBuffer.UpdateVertexData(data);
    // Freed right after the upload, so the vertex buffer must be done with the bytes when
    // UpdateVertexData returns.
    FreeWithLabel(bytes, kMemTempAlloc);
    node.drawRange.firstVertex = 0;
    node.drawRange.vertexCount = static_cast<int>(kVertexCount);
    node.localBounds = GetPatchBounds(px, py, level);
}

void Heightmap::BuildPatchIndices(VBO& vertexBuffer, QuadTreeNode& node, int edgeMask) const
{
    int count = 0;
    // Patch vertices are in the same order everywhere, so the list depends on edgeMask alone and
    // not on the patch or its level. It is not freed here.
    const uint16_t* indices = GetPatchIndices(edgeMask, count);
    IndexBufferData data;
    data.indices = indices;
    data.count = static_cast<uint32_t>(count);
    vertexBuffer.UpdateIndexData(data);
    node.drawRange.firstIndex = 0;
    node.drawRange.indexCount = count;
    node.drawRange.topology = kTopologyTriangleStrip;
}
