/*
 * Drives a height map through its public calls and compares samples, tables, messages and
 * notifications with numbers worked out by hand. Heights go in as fractions of the full height,
 * are stored as integers from 0 to 32766 and come out as fractions or scaled by the terrain's
 * size. Most tests set the resolution first, then the size, then the heights, because a rectangle
 * is checked against the grid in place. Recording owners and log captures show what a call
 * reported. The last test puts the map's physics field into a scene and casts rays at it, so that
 * physics and interpolation can be compared.
 */
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Keeps the flags of each notification in the order they came. The map holds a pointer to its
// owner, so tests declare the owner first and it outlives the map.
struct RecordingOwner : HeightmapOwner
{
    void NotifyUsers(int flags) override { flags_.push_back(flags); }
    std::vector<int> flags_;
};

// A block of width x height normalised values, all the same.
std::vector<float> Filled(int width, int height, float value)
{
    return std::vector<float>(static_cast<size_t>(width) * height, value);
}

TEST(Heightmap, AdjustedSizesArePatchMultiplesPlusOneWithAtLeastOneCoarseLevel)
{
    struct Case
    {
        int requested;
        int side;
    };
    // The sides have the form 16 * 2^n + 1, with 33 the smallest, also for zero and negative
    // requests. A request between two sizes is not simply rounded up: 48 goes down to 33, while
    // 100 goes up to 129.
    const Case cases[] = {{0, 33},   {1, 33},    {16, 33},   {17, 33},   {33, 33},  {48, 33},   {64, 65},
                          {65, 65},  {100, 129}, {129, 129}, {257, 257}, {513, 513}, {1025, 1025}, {-40, 33}};
    for (const Case& c : cases)
        EXPECT_EQ(Heightmap::GetAdjustedSize(c.requested), c.side) << c.requested;
}

TEST(Heightmap, SetResolutionMakesZeroedSamplesAndTablesForEveryPatch)
{
    RecordingOwner owner;
    Heightmap map(&owner);
    ASSERT_TRUE(map.SetResolution(513));
    // The level count leaves out level 0, so 5 stands for the six levels 0 to 5.
    EXPECT_EQ(map.GetLevels(), 5);
    EXPECT_EQ(map.GetWidth(), 513);
    EXPECT_EQ(map.GetHeight(), 513);
    EXPECT_EQ(map.GetRawHeights().size(), 263169u);
    // Level 0 has 512 / 16 = 32 patches a side, and each level halves that: 1024 + 256 + 64 + 16 +
    // 4 + 1 = 1365. The next table holds a minimum and a maximum for each, hence 2730.
    EXPECT_EQ(map.GetPrecomputedErrors().size(), 1365u);
    EXPECT_EQ(map.GetMinMaxPatchHeights().size(), 2730u);
    EXPECT_EQ(map.GetPatchCount(), 1365);
    for (int16_t raw : map.GetRawHeights())
        ASSERT_EQ(raw, 0);
    for (float value : map.GetMinMaxPatchHeights())
        ASSERT_EQ(value, 0.0F);
    // The whole change is reported once, not once for each level or table.
    EXPECT_EQ(owner.flags_, std::vector<int>{kTerrainHeightsChanged});
    // The last patch index of each level sits right before the next level's first.
    EXPECT_EQ(map.GetPatchIndex(31, 31, 0), 1023);
    EXPECT_EQ(map.GetPatchIndex(0, 0, 1), 1024);
    // The single patch of the coarsest level comes last, after 1024 + 256 + 64 + 16 + 4 = 1364
    // others.
    EXPECT_EQ(map.GetPatchIndex(0, 0, 5), 1364);

    ASSERT_TRUE(map.SetResolution(0));
    EXPECT_EQ(map.GetWidth(), 33);
    EXPECT_EQ(map.GetLevels(), 1);
    // Four patches at level 0 and one at level 1.
    EXPECT_EQ(map.GetPatchCount(), 5);
}

TEST(Heightmap, AResolutionThatCannotBeHeldChangesNothing)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(65));
    const std::vector<float> bump = Filled(1, 1, 0.25F);
    // One sample that is not zero, so that a map that was cleared or made anew can be told from
    // one left alone.
    ASSERT_TRUE(map.SetHeights(3, 4, 1, 1, bump.data(), 0));
    auto expectUnchanged = [&map](const char* what) {
        EXPECT_EQ(map.GetWidth(), 65) << what;
        EXPECT_EQ(map.GetLevels(), 2) << what;
        EXPECT_EQ(map.GetRawHeights().size(), 65u * 65u) << what;
        EXPECT_EQ(map.GetPrecomputedErrors().size(), 21u) << what;
        // Samples are stored with y running fastest, so (3, 4) is at 4 + 3 * 65. The stored value
        // is 0.25 * 32766 = 8191.5, rounded up to 8192.
        EXPECT_EQ(map.GetRawHeights()[4 + 3 * 65], 8192) << what;
    };
    {
        LogCapture log;
        // This request fails on its numbers alone, before memory comes into it; the second block
        // takes a size that can be counted but not allocated.
        EXPECT_FALSE(map.SetResolution(1 << 30));
        EXPECT_TRUE(log.Contains("do not fit 32-bit counts")) << log.Text();
        expectUnchanged("2^30");
    }
    {
        LogCapture log;
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemTerrain);
        ASSERT_NE(allocator, nullptr);
        // Makes the next request for system memory fail. 2049 x 2049 samples of two bytes need
        // about 8.4 MB, so the new resolution has to ask for some.
        allocator->FailNextSystemRequests(1);
        EXPECT_FALSE(map.SetResolution(2049));
        EXPECT_TRUE(log.Contains("needs more memory")) << log.Text();
        // The old samples and tables survive the failed allocation, so the map can still be used
        // at its former size.
        expectUnchanged("failing allocator");
    }
}

TEST(Heightmap, NormalisedHeightsQuantiseToNearestAndClampToTheFullRange)
{
    struct Case
    {
        float value;
        int16_t raw;
    };
    // The stored value is the fraction times 32766, rounded: 0.5 gives 16383 and 1e-5 gives 0.33,
    // thus 0. Values outside 0 ... 1 go to the nearer end, and a NaN becomes 0.
    const Case cases[] = {{1.0F, 32766},  {-0.1F, 0}, {1.5F, 32766}, {0.5F, 16383},
                          {0.0F, 0},      {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1e-5F, 0},     {2.0F / 32766.0F, 2}};
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(0));
    map.SetSize(Vector3f(32, 10, 32));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(map.SetHeights(5, 6, 1, 1, &c.value, 0));
        EXPECT_EQ(map.GetRawHeights()[6 + 5 * 33], c.raw) << c.value;
        float back = -1.0F;
        ASSERT_TRUE(map.GetHeights(5, 6, 1, 1, &back));
        // Reading gives back the quantised value, not the one written: 1e-5 comes back as 0.
        EXPECT_FLOAT_EQ(back, c.raw / 32766.0F) << c.value;
        // This getter scales by the terrain's height of 10: raw 16383 is 16383 * 10 / 32766 = 5.
        EXPECT_FLOAT_EQ(map.GetHeight(5, 6), c.raw * 10.0F / 32766.0F) << c.value;
    }
    const float full = 1.0F;
    ASSERT_TRUE(map.SetHeights(5, 6, 1, 1, &full, 0));
    float back = 0.0F;
    ASSERT_TRUE(map.GetHeights(5, 6, 1, 1, &back));
    // Compared exactly: full height must come back as 1 itself, not as something just below it.
    EXPECT_EQ(back, 1.0F);
}

TEST(Heightmap, RectanglesAreRowsOfColumnsAndThoseOutsideTheGridAreRefused)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(0));
    // Two rows of three: row j, column i goes to sample (2 + i, 7 + j).
    const float values[6] = {0.0F, 0.25F, 0.5F, 0.75F, 1.0F, 0.125F};
    ASSERT_TRUE(map.SetHeights(2, 7, 3, 2, values, 0));
    // Sample (3, 7) takes values[1], as the input runs along x first while the storage runs along
    // y first. 0.25 is stored as 8192.
    EXPECT_EQ(map.GetRawHeights()[7 + 3 * 33], 8192);
    // Sample (2, 8) is the start of the second row, values[3]: 0.75 * 32766 = 24574.5 is rounded
    // up to 24575.
    EXPECT_EQ(map.GetRawHeights()[8 + 2 * 33], 24575);
    float out[6] = {};
    ASSERT_TRUE(map.GetHeights(2, 7, 3, 2, out));
    EXPECT_FLOAT_EQ(out[4], 1.0F);
    EXPECT_FLOAT_EQ(out[5], 4096.0F / 32766.0F);

    struct Case
    {
        const char* name;
        int xBase, yBase, width, height;
        bool accepted;
    };
    const int kMax = std::numeric_limits<int>::max();
    // The edges of the rule: 30 + 4 reaches column 34 of 33, and 5 plus the largest int does not
    // fit an int, yet must be refused like the others. An empty rectangle may start at 33, just
    // past the last sample.
    const Case cases[] = {
        {"negative x base", -1, 0, 1, 1, false},
        {"negative y base", 0, -1, 1, 1, false},
        {"negative width", 0, 0, -1, 1, false},
        {"overflowing sum", 5, 0, kMax, 1, false},
        {"one past the x edge", 30, 0, 4, 1, false},
        {"one past the y edge", 0, 33, 1, 1, false},
        {"the whole grid", 0, 0, 33, 33, true},
        {"empty at the far corner", 33, 33, 0, 0, true},
    };
    const std::vector<float> block = Filled(33, 33, 0.5F);
    for (const Case& c : cases)
    {
        RecordingOwner owner;
        Heightmap probe(&owner);
        ASSERT_TRUE(probe.SetResolution(0));
        // SetResolution has already notified the owner; without clearing, a refused write would
        // look like an accepted one.
        owner.flags_.clear();
        LogCapture log;
        // Reads never yield -1, so a buffer still holding it was not touched.
        std::vector<float> read(33 * 33, -1.0F);
        EXPECT_EQ(probe.GetHeights(c.xBase, c.yBase, c.width, c.height, read.data()), c.accepted) << c.name;
        EXPECT_EQ(probe.SetHeights(c.xBase, c.yBase, c.width, c.height, block.data(), 0), c.accepted) << c.name;
        // The owner hears of every accepted write, even the empty one, and of no refused one.
        EXPECT_EQ(owner.flags_.empty(), !c.accepted) << c.name;
        if (!c.accepted)
        {
            EXPECT_TRUE(log.Contains("lies outside the 33 x 33 height map")) << c.name << ": " << log.Text();
            EXPECT_EQ(read[0], -1.0F) << c.name;
            for (int16_t raw : probe.GetRawHeights())
                ASSERT_EQ(raw, 0) << c.name;
        }
    }
}

TEST(Heightmap, InterpolationSplitsCellsAlongTheDiagonalAndATieTakesTheFarYSide)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(0));
    // With 32 cells over 32 units a cell is one unit wide. The interpolating calls take fractions
    // of the whole map, hence the divisions by 32 below.
    map.SetSize(Vector3f(32, 1, 32));
    // Only (x0, y0 + 1) of cell (4, 4) is raised: off the diagonal just the a <= b triangle sees it.
    const float one = 1.0F;
    ASSERT_TRUE(map.SetHeights(4, 5, 1, 1, &one, 0));
    // At (0.5, 0.25) within the cell the point is in the triangle that does not touch the raised
    // corner, so it reads 0.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(4.5F / 32.0F, 4.25F / 32.0F), 0.0F);
    // At (0.25, 0.5) it is in the other triangle, where the raised corner has the weight 0.5 -
    // 0.25 = 0.25.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(4.25F / 32.0F, 4.5F / 32.0F), 0.25F);
    // On the diagonal both triangles agree but for rounding; with (x0, y0) at raw 1 the two
    // formulas round differently in float32 (values from the float32 model), and a tie takes the
    // (x0, y0 + 1) triangle.
    const float tiny = 1.0F / 32766.0F;
    ASSERT_TRUE(map.SetHeights(4, 4, 1, 1, &tiny, 0));
    const float u = 4.25F / 32.0F;
    // Compared exactly on purpose: the two triangles differ here only in the last digits, which a
    // tolerance would hide.
    EXPECT_EQ(map.GetInterpolatedHeight(u, u), 2.2888184e-05F);
    EXPECT_NE(map.GetInterpolatedHeight(u, u), 2.288958e-05F);
    // The far edge reads clamped samples.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.0F, 1.0F), 0.0F);
}

// Coordinates from scripts may lie anywhere: however far outside the map, they read what a point
// just outside the same edge reads (a NaN what one before the first edge reads).
TEST(Heightmap, CoordinatesFarOutsideTheMapReadAsJustOutsideTheSameEdge)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(0));
    map.SetSize(Vector3f(32, 10, 32));
    std::vector<float> ramp(33 * 33);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            ramp[static_cast<size_t>(y) * 33 + x] = (x * 3 + y * y % 7) / 128.0F;
    ASSERT_TRUE(map.SetHeights(0, 0, 33, 33, ramp.data(), 0));
    struct Case
    {
        float u, v;
        float nearU, nearV;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair replaces one far coordinate with one just outside the same edge: 3 for the high
    // side, -0.5 for the low side and for NaN. 1e10 cannot be held by a 32-bit int, so it has to
    // be limited before it becomes a sample index.
    for (const Case& c : {Case{1e10F, 0.3F, 3.0F, 0.3F}, Case{-1e10F, 0.3F, -0.5F, 0.3F}, Case{0.3F, 1e10F, 0.3F, 3.0F},
                          Case{0.3F, -1e10F, 0.3F, -0.5F}, Case{nan, 0.7F, -0.5F, 0.7F}, Case{0.7F, nan, 0.7F, -0.5F}})
    {
        EXPECT_EQ(map.GetInterpolatedHeight(c.u, c.v), map.GetInterpolatedHeight(c.nearU, c.nearV)) << c.u << ", " << c.v;
        EXPECT_EQ(map.GetInterpolatedNormal(c.u, c.v), map.GetInterpolatedNormal(c.nearU, c.nearV)) << c.u << ", " << c.v;
    }
    // Shows that the nearby points read the edge itself, so that the pairs above cannot agree on
    // something else.
    EXPECT_EQ(map.GetInterpolatedHeight(3.0F, 0.3F), map.GetInterpolatedHeight(1.0F, 0.3F));
}

TEST(Heightmap, FlatGridsHaveNoErrorAtAnyLevelAndLevelZeroNeverHasOne)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(129));
    map.SetSize(Vector3f(100, 40, 100));
    const std::vector<float> flat = Filled(129, 129, 0.375F);
    ASSERT_TRUE(map.SetHeights(0, 0, 129, 129, flat.data(), 0));
    for (int index = 0; index < map.GetPatchCount(); ++index)
    {
        ASSERT_EQ(map.GetPrecomputedErrors()[index], 0.0F) << index;
        // Minimum and maximum of a patch lie next to each other, at 2 * index and 2 * index + 1.
        ASSERT_EQ(map.GetMinMaxPatchHeights()[2 * index], map.GetMinMaxPatchHeights()[2 * index + 1]) << index;
    }
    // A single spike: level 0 still has no error, the coarser levels over it do.
    const float spike = 1.0F;
    // Both coordinates are odd, so level 1, which takes every second sample, leaves the spike out.
    // The ground is at 0.375 * 40 = 15 and the spike at 40, which makes an error of about 25.
    ASSERT_TRUE(map.SetHeights(9, 9, 1, 1, &spike, 0));
    EXPECT_EQ(map.GetMaximumHeightError(0, 0, 0), 0.0F);
    EXPECT_GT(map.GetMaximumHeightError(0, 0, 1), 20.0F);
    // This patch covers samples 32 to 64 and does not reach the spike at 9.
    EXPECT_EQ(map.GetMaximumHeightError(1, 1, 1), 0.0F);
    const AABB bounds = map.GetPatchBounds(0, 0, 0);
    EXPECT_FLOAT_EQ(bounds.GetMax().y, 40.0F);
    // A level 0 patch spans 16 cells of 100 / 128 units, so its far side is at 12.5.
    EXPECT_FLOAT_EQ(bounds.GetMax().x, 16 * 100.0F / 128.0F);
}

TEST(Heightmap, DelayedErrorsWaitAsInfinityAndComeBackFinestLevelFirst)
{
    RecordingOwner owner;
    Heightmap map(&owner);
    ASSERT_TRUE(map.SetResolution(65));
    map.SetSize(Vector3f(64, 8, 64));
    // Drops what the set-up reported, so the list holds only the flag of the write under test.
    owner.flags_.clear();
    // One sample at x = 17: level-0 patches 0 and 1 along x (patch 0 reaches sample 17 in its
    // test), level 1 only patch 0, and the single level-2 patch.
    const float value = 0.75F;
    // The last argument of 1 puts off the error computation: the patches concerned are only
    // marked, and the owner gets another flag than after an immediate write.
    ASSERT_TRUE(map.SetHeights(17, 0, 1, 1, &value, 1));
    EXPECT_EQ(owner.flags_, std::vector<int>{kTerrainHeightsChangedDelayed});
    const std::vector<int> touched = {map.GetPatchIndex(0, 0, 0), map.GetPatchIndex(1, 0, 0),
                                      map.GetPatchIndex(0, 0, 1), map.GetPatchIndex(0, 0, 2)};
    for (int index = 0; index < map.GetPatchCount(); ++index)
    {
        const bool isTouched = std::find(touched.begin(), touched.end(), index) != touched.end();
        // Infinity serves as the mark for an error still to be computed. Exactly the four patches
        // listed carry it; the other seventeen keep their value.
        EXPECT_EQ(std::isinf(map.GetPrecomputedErrors()[index]), isTouched) << index;
    }
    // Min and max are never deferred.
    EXPECT_FLOAT_EQ(map.GetMinMaxPatchHeights()[2 * map.GetPatchIndex(1, 0, 0) + 1], 24575.0F / 32766.0F);
    // Patch 0 ends at sample 16, so its maximum stays 0 although its error was marked too.
    EXPECT_EQ(map.GetMinMaxPatchHeights()[2 * map.GetPatchIndex(0, 0, 0) + 1], 0.0F);

    dynamic_array<int> recomputed(kMemTerrain);
    // A leftover entry, to show that the call empties the list before it fills it.
    recomputed.push_back(99);
    map.RecomputeInvalidPatches(recomputed);
    // Compares the order as well as the members: touched lists level 0, then 1, then 2.
    EXPECT_EQ(std::vector<int>(recomputed.begin(), recomputed.end()), touched);
    for (float error : map.GetPrecomputedErrors())
        ASSERT_FALSE(std::isinf(error));
    // Level 1 takes every second sample, so its patch interpolates over sample 17.
    EXPECT_GT(map.GetMaximumHeightError(0, 0, 1), 0.0F);
    // Nothing is marked any more, so a second call computes nothing and returns an empty list.
    map.RecomputeInvalidPatches(recomputed);
    EXPECT_TRUE(recomputed.empty());

    ASSERT_TRUE(map.SetHeights(17, 0, 1, 1, &value, 0));
    EXPECT_EQ(owner.flags_.back(), kTerrainHeightsChanged);
}

TEST(Heightmap, LoadedDataThatPatchReadsWouldRunPastBecomesAFlatMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int width, height, levels;
        size_t samples, errors;
        Vector3f scale;
        const char* fault;
    };
    // Each faulty row breaks one rule and names part of the message it must cause. 1088 is one
    // short of 33 * 33, and a table of 4 misses the fifth patch. The row with a side of 32769 has
    // no samples either, yet the message about the side is the one looked for.
    const Case cases[] = {
        {"as written", 65, 33, 1, 65 * 33, 5, Vector3f(2, 30, 2), nullptr},
        {"1088 heights for 33 x 33", 33, 33, 1, 1088, 5, Vector3f(1, 1, 1), "sample count is not width x height"},
        {"9 levels on 33 x 33", 33, 33, 9, 33 * 33, 5, Vector3f(1, 1, 1), "sides do not hold the patches"},
        {"negative levels", 33, 33, -1, 33 * 33, 5, Vector3f(1, 1, 1), "level count is outside"},
        {"a side past the kit's limit", 32769, 33, 1, 0, 5, Vector3f(1, 1, 1), "within 32768 samples"},
        {"a short error table", 33, 33, 1, 33 * 33, 4, Vector3f(1, 1, 1), "does not match its patch count"},
        {"NaN scale", 33, 33, 1, 33 * 33, 5, Vector3f(1, nan, 1), "scale is not finite and positive"},
        {"zero scale", 33, 33, 1, 33 * 33, 5, Vector3f(0, 1, 1), "scale is not finite and positive"},
    };
    for (const Case& c : cases)
    {
        Heightmap map;
        // The three tables are filled directly, as a loader would do it, with no check until
        // ValidateLoadedData. The marker values 7, 0.5 and 0.25 show later whether the loaded
        // tables were kept or replaced.
        ASSERT_TRUE(map.GetRawHeightsForLoading().resize_initialized(c.samples, 7)) << c.name;
        ASSERT_TRUE(map.GetPrecomputedErrorsForLoading().resize_initialized(c.errors, 0.5F)) << c.name;
        ASSERT_TRUE(map.GetMinMaxPatchHeightsForLoading().resize_initialized(2 * c.errors, 0.25F)) << c.name;
        map.SetDimensionsForLoading(c.width, c.height, c.levels, c.scale);
        LogCapture log;
        EXPECT_EQ(map.ValidateLoadedData("Hills"), c.fault == nullptr) << c.name;
        if (c.fault == nullptr)
        {
            EXPECT_TRUE(log.Text().empty()) << c.name << ": " << log.Text();
            EXPECT_EQ(map.GetWidth(), c.width) << c.name;
            // The marker is still there: accepted data is left as loaded, not computed again.
            EXPECT_EQ(map.GetPrecomputedErrors()[0], 0.5F) << c.name;
            continue;
        }
        EXPECT_TRUE(log.Contains("Terrain data \"Hills\"")) << c.name << ": " << log.Text();
        EXPECT_TRUE(log.Contains(c.fault)) << c.name << ": " << log.Text();
        // Whatever the fault was, the map ends up as the smallest flat one, with samples and
        // tables that fit each other, so later reads stay inside them.
        EXPECT_EQ(map.GetWidth(), 33) << c.name;
        EXPECT_EQ(map.GetHeight(), 33) << c.name;
        EXPECT_EQ(map.GetLevels(), 1) << c.name;
        EXPECT_EQ(map.GetRawHeights().size(), 33u * 33u) << c.name;
        EXPECT_EQ(map.GetPrecomputedErrors().size(), 5u) << c.name;
        EXPECT_EQ(map.GetMinMaxPatchHeights().size(), 10u) << c.name;
        EXPECT_EQ(map.GetRawHeights()[0], 0) << c.name;
        // Checked for every row because two of them load a NaN or a zero scale, which must not
        // survive the reset.
        EXPECT_TRUE(std::isfinite(map.GetScale().y) && map.GetScale().x > 0) << c.name;
        EXPECT_EQ(map.GetInterpolatedHeight(0.5F, 0.5F), 0.0F) << c.name;
    }
}

// A patch renderer's view of its terrain and its neighbours.
struct Neighborhood : TerrainNeighborhood
{
    // Null stands for a neighbour that is present but has no height data.
    const Heightmap* map = nullptr;
    // Indexed by Side, with null where there is no neighbour. The pointers are not owned; they
    // refer to other locals of the test.
    const Neighborhood* sides[4] = {};
    const Heightmap* GetNeighborhoodHeightmap() const override { return map; }
    const TerrainNeighborhood* GetNeighbor(Side side) const override { return sides[side]; }
};

TEST(Heightmap, NormalsAcrossATerrainSeamAgreeAndAMissingNeighbourClamps)
{
    // One slope cut in two along x: the left map's last column is the right map's first.
    Heightmap left;
    Heightmap right;
    for (Heightmap* map : {&left, &right})
    {
        ASSERT_TRUE(map->SetResolution(0));
        map->SetSize(Vector3f(32, 16, 32));
    }
    std::vector<float> leftValues(33 * 33);
    std::vector<float> rightValues(33 * 33);
    for (int j = 0; j < 33; ++j)
        for (int i = 0; i < 33; ++i)
        {
            // x counts across both maps, so 33 is the right map's column 1, just past the left
            // map's edge. The extra 0.05 there can only reach the left map's normal through the
            // neighbour.
            auto slope = [j](int x) { return 0.01F * x + 0.002F * j * j / 33.0F + (x == 33 ? 0.05F : 0.0F); };
            leftValues[j * 33 + i] = slope(i);
            rightValues[j * 33 + i] = slope(i + 32);
        }
    ASSERT_TRUE(left.SetHeights(0, 0, 33, 33, leftValues.data(), 0));
    ASSERT_TRUE(right.SetHeights(0, 0, 33, 33, rightValues.data(), 0));
    Neighborhood leftSide;
    Neighborhood rightSide;
    leftSide.map = &left;
    rightSide.map = &right;
    // Each side has to know the other: the left map looks up along positive x, the right one along
    // negative x.
    leftSide.sides[TerrainNeighborhood::kPositiveX] = &rightSide;
    rightSide.sides[TerrainNeighborhood::kNegativeX] = &leftSide;

    // Rows 0 and 32 are corners of the grid, where reads along y run off the map as well; row 7 is
    // an ordinary one.
    for (int y : {0, 7, 32})
    {
        const Vector3f fromLeft = left.ComputeNormalWithNeighbors(32, y, &leftSide);
        const Vector3f fromRight = right.ComputeNormalWithNeighbors(0, y, &rightSide);
        EXPECT_EQ(fromLeft, fromRight) << y;
        // Clamped reads see a flatter edge than the neighbour's real samples.
        EXPECT_NE(left.ComputeNormal(32, y), fromLeft) << y;
    }
    // The maps share a column, so the offset is 32, not 33: column 34 of the left map is column 2
    // of the right one, and column -1 of the right one is column 31 of the left.
    EXPECT_FLOAT_EQ(left.GetHeightWithNeighbors(34, 3, &leftSide), right.GetHeight(2, 3));
    EXPECT_FLOAT_EQ(right.GetHeightWithNeighbors(-1, 3, &rightSide), left.GetHeight(31, 3));
    // No neighbour along y, and a neighbour whose data is gone: both clamp.
    EXPECT_FLOAT_EQ(left.GetHeightWithNeighbors(3, -4, &leftSide), left.GetHeight(3, 0));
    rightSide.map = nullptr;
    EXPECT_FLOAT_EQ(left.GetHeightWithNeighbors(34, 3, &leftSide), left.GetHeight(32, 3));
    // Without any neighbourhood the result is that of the plain call.
    EXPECT_EQ(left.ComputeNormalWithNeighbors(32, 3, nullptr), left.ComputeNormal(32, 3));
}

TEST(Heightmap, PatchVerticesCarryPositionsTextureCoordinatesAndSeamNormals)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(65));
    // 64 cells over 128 and 64 units give 2 units a sample along x and 1 along z, so swapped axes
    // change the expected positions.
    map.SetSize(Vector3f(128, 20, 64));
    const float value = 0.5F;
    ASSERT_TRUE(map.SetHeights(40, 48, 1, 1, &value, 0));
    // The members must follow each other without gaps: the call below is given the normal at byte
    // 12, the texture coordinates at byte 24 and the size of the struct as step.
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        float uv[2];
    };
    // A patch has 17 x 17 = 289 vertices at every level; a coarser one takes samples further
    // apart.
    std::vector<Vertex> vertices(289);
    auto* base = reinterpret_cast<uint8_t*>(vertices.data());
    map.FillPatchVertices(base, sizeof(Vertex), base + 12, sizeof(Vertex), base + 24, sizeof(Vertex), 1, 1, 1, nullptr);
    // Patch (1, 1) of level 1 starts at sample (32, 32); vertex 17 * 4 + 8 is sample (40, 48).
    const Vertex& v = vertices[17 * 4 + 8];
    EXPECT_FLOAT_EQ(v.position.x, 40 * 2.0F);
    EXPECT_FLOAT_EQ(v.position.y, 16383 * 20.0F / 32766.0F);
    EXPECT_FLOAT_EQ(v.position.z, 48 * 1.0F);
    EXPECT_FLOAT_EQ(v.uv[0], 40.0F / 64.0F);
    EXPECT_FLOAT_EQ(v.uv[1], 48.0F / 64.0F);
    EXPECT_EQ(v.normal, map.ComputeNormal(40, 48));
    // The last vertex is on the far corner of the map, where both texture coordinates reach 1.
    EXPECT_FLOAT_EQ(vertices[288].uv[0], 1.0F);
    EXPECT_FLOAT_EQ(vertices[288].position.z, 64.0F);
}

using HeightmapPhysicsTest = PhysicsTest;

// A static actor on the height map's kit field, at the origin.
PhysicsKit::Actor* MakeTerrainActor(Heightmap& map)
{
    PhysicsKit::ActorDesc actor;
    PhysicsKit::ShapeDesc shape;
    shape.type = PhysicsKit::kShapeHeightField;
    // The actor uses the map's own field, so heights written later show up in its ray casts.
    shape.heightField = map.GetNxHeightField();
    // Rows of the field run along x and its columns along z.
    shape.rowScale = map.GetScale().x;
    shape.columnScale = map.GetScale().z;
    // The field stores raw samples, so the scale includes the division: raw 16383 at a height of
    // 10 becomes 5.
    shape.heightScale = map.GetScale().y / 32766.0F;
    actor.shapes.push_back(shape);
    // The caller has to release the actor.
    return GetDynamicsScene()->CreateActor(actor);
}

float HeightUnder(PhysicsKit::Actor& actor, float x, float z)
{
    // The ray starts at height 100 and runs 200 units straight down. A miss gives -1, which no
    // terrain here reaches, as heights start at 0.
    PhysicsKit::RaycastHit hit;
    if (!actor.GetShape(0)->Raycast(Vector3f(x, 100, z), Vector3f(0, -1, 0), 200, hit))
        return -1.0F;
    return hit.point.y;
}

TEST_F(HeightmapPhysicsTest, TheKitFieldFollowsHeightsAndResolution)
{
    Heightmap map;
    ASSERT_TRUE(map.SetResolution(0));
    map.SetSize(Vector3f(32, 10, 32));
    PhysicsKit::HeightField* field = map.GetNxHeightField();
    ASSERT_NE(field, nullptr);
    // The field is made once; a further call returns the same one.
    EXPECT_EQ(map.GetNxHeightField(), field);
    EXPECT_EQ(field->GetRows(), 33u);

    // A raised rectangle is written into the existing field in place, rows along x.
    const std::vector<float> raised = Filled(3, 2, 0.5F);
    ASSERT_TRUE(map.SetHeights(10, 20, 3, 2, raised.data(), 0));
    EXPECT_EQ(map.GetNxHeightField(), field);
    PhysicsKit::Actor* actor = MakeTerrainActor(map);
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR(HeightUnder(*actor, 11.0F, 20.5F), map.GetInterpolatedHeight(11.0F / 32, 20.5F / 32), 1e-4F);
    // The raised samples span x 10 to 12 and z 20 to 21, so this point is on the flat top at 16383
    // * 10 / 32766 = 5.
    EXPECT_NEAR(HeightUnder(*actor, 11.0F, 20.5F), 16383 * 10.0F / 32766.0F, 1e-4F);
    // The same point with its axes swapped hits flat ground, which rules out a field with rows and
    // columns exchanged.
    EXPECT_NEAR(HeightUnder(*actor, 20.5F, 11.0F), 0.0F, 1e-4F);
    // Every cell's split is the one GetInterpolatedHeight uses.
    for (float x = 8.3F; x < 14.0F; x += 0.7F)
        for (float z = 18.1F; z < 23.0F; z += 0.45F)
            ASSERT_NEAR(HeightUnder(*actor, x, z), map.GetInterpolatedHeight(x / 32, z / 32), 1e-4F) << x << ", " << z;

    // The kit field is written before the owner hears of the change.
    struct KitReadingOwner : HeightmapOwner
    {
        // Casts the ray from inside the notification, so it measures what the field holds at that
        // moment.
        void NotifyUsers(int) override { heardHeight = HeightUnder(*actor, 11.0F, 20.5F); }
        PhysicsKit::Actor* actor = nullptr;
        float heardHeight = -1.0F;
    };
    KitReadingOwner owner;
    // Setting the resolution and the first heights already notifies the owner, before the observed
    // map has an actor. The first map's actor stands in until then, as a null pointer would be
    // dereferenced.
    owner.actor = actor;
    Heightmap observed(&owner);
    ASSERT_TRUE(observed.SetResolution(0));
    observed.SetSize(Vector3f(32, 10, 32));
    ASSERT_TRUE(observed.SetHeights(10, 20, 3, 2, raised.data(), 0));
    PhysicsKit::Actor* observedActor = MakeTerrainActor(observed);
    ASSERT_NE(observedActor, nullptr);
    // From here on the notification measures the observed map itself.
    owner.actor = observedActor;
    const std::vector<float> lowered = Filled(3, 2, 0.25F);
    ASSERT_TRUE(observed.SetHeights(10, 20, 3, 2, lowered.data(), 0));
    // 0.25 is stored as 8192, a height of about 2.5. Had the owner been told first, the ray would
    // still have hit the former top at 5.
    EXPECT_NEAR(owner.heardHeight, 8192 * 10.0F / 32766.0F, 1e-4F);
    // Both actors go before the first map's field is loaded again at another size, so no shape is
    // left standing on it.
    GetDynamicsScene()->ReleaseActor(*observedActor);
    GetDynamicsScene()->ReleaseActor(*actor);

    // A new resolution reloads the same field at the new size.
    ASSERT_TRUE(map.SetResolution(65));
    // The same pointer with new dimensions, so whoever holds the field need not fetch it again.
    EXPECT_EQ(map.GetNxHeightField(), field);
    EXPECT_EQ(field->GetRows(), 65u);
    EXPECT_EQ(field->GetColumns(), 65u);
    map.ReleaseNxHeightField();
}
} // namespace
