/*
 * Pins down the cache that maps a voxel cell plus a dominant direction to a plane and two
 * integers. The static key function is checked first, against a key rebuilt from the hash alone,
 * and later tests go through Set and Find on a fresh cache. Those cover replacement, probing,
 * growth of the bucket table and the one key that cannot be stored. Find writes its three out
 * parameters only on a hit, so tests fill them with recognisable values beforehand.
 */
#include "Runtime/Core/CollisionPlaneCache.h"

#include "Runtime/Core/MurmurHash.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
Plane MakePlane(float nx, float ny, float nz, float d)
{
    return Plane(Vector3f(nx, ny, nz), d);
}

void ExpectSamePlane(const Plane& actual, const Plane& expected)
{
    // Compared with == and no tolerance: the cache must hand a plane back as stored, not
    // renormalised or rounded.
    EXPECT_EQ(actual.GetNormal(), expected.GetNormal());
    EXPECT_EQ(actual.GetDistance(), expected.GetDistance());
}

// The key the cache must produce for a cell and direction index, built from the hash alone.
uint64_t ExpectedKey(int32_t cx, int32_t cy, int32_t cz, uint32_t direction)
{
    // The order x, y, z is part of the key. The direction index is XORed in after hashing, so
    // index 0 leaves the cell hash unchanged and the six keys of one cell differ only in their low
    // three bits.
    const int32_t cell[3] = {cx, cy, cz};
    uint8_t bytes[12];
    std::memcpy(bytes, cell, sizeof(bytes)); // the test machine is little-endian
    return MurmurHash64A(bytes, sizeof(bytes), 0xdeadbeef186726FEull) ^ direction;
}

// A cell is the floor of x and z over the voxel size, and of y over four times that size. Flooring
// rather than truncating keeps -0.1 out of cell 0.
TEST(CollisionPlaneCacheTests, KeyHashesTheVoxelCellWithCellsFourTimesAsTall)
{
    struct KeyCase
    {
        Vector3f position;
        float voxelSize;
        int32_t cx, cy, cz;
    };
    // For {5, 9, -5} with voxel size 2: 5 / 2 = 2.5 gives 2, 9 / 8 = 1.125 gives 1, and -5 / 2 =
    // -2.5 gives -3. The lowest integer is written as -2147483647 - 1 because 2147483648 does not
    // fit an int.
    const KeyCase cases[] = {
        {{0.2F, 0.2F, 0.2F}, 1.0F, 0, 0, 0},
        {{0.9F, 3.9F, 0.9F}, 1.0F, 0, 0, 0},
        {{0.2F, 4.1F, 0.2F}, 1.0F, 0, 1, 0},
        {{-0.1F, 0.0F, 0.0F}, 1.0F, -1, 0, 0},
        {{0.0F, -0.1F, -4.0F}, 1.0F, 0, -1, -4},
        {{5.0F, 9.0F, -5.0F}, 2.0F, 2, 1, -3},
        {{0.3F, 0.3F, 0.3F}, 0.25F, 1, 0, 1},
        // Out of the integer range on every side: cells saturate.
        {{3.4028235e38F, -3.4028235e38F, 1e10F}, 1.0F, 2147483647, -2147483647 - 1, 2147483647},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << ", " << c.position.z
                                        << " voxel " << c.voxelSize);
        EXPECT_EQ(CollisionPlaneCache::ComputeKey(c.position, Vector3f(1, 0, 0), c.voxelSize),
                  ExpectedKey(c.cx, c.cy, c.cz, 0));
    }
}

// The index is twice the axis with the largest absolute value, plus one unless that component is
// greater than zero. So {0.1, -2, 1} picks y and gives 2 + 1 = 3. A zero vector ties on all axes,
// falls to x, and gives 1 because 0 is not positive.
TEST(CollisionPlaneCacheTests, DominantDirectionComponentPicksTheIndexWithTiesToXThenY)
{
    struct DirectionCase
    {
        Vector3f direction;
        uint32_t index;
    };
    const DirectionCase cases[] = {
        {{1, 1, 0}, 0},   {{1, 0, 0}, 0},      {{0, 1, 1}, 2},       {{0, 0, 0}, 1},
        {{-3, 1, 2}, 1},  {{0.1F, -2, 1}, 3},  {{0, 0, 0.5F}, 4},    {{0, 0.2F, -0.5F}, 5},
        {{-1, 1, 1}, 1},  {{0, -1, 1}, 3},     {{0, 0, -0.0F}, 1},   {{2, -2, -2}, 0},
    };
    const Vector3f position(12.5F, -3.0F, 7.0F);
    // Position (12.5, -3, 7) lies in cell (12, -1, 7), since -3 / 4 floors to -1.
    const uint64_t cellHash = ExpectedKey(12, -1, 7, 0);
    for (const DirectionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y << ", " << c.direction.z);
        // XOR with the cell hash cancels it and leaves the bare direction index.
        EXPECT_EQ(CollisionPlaneCache::ComputeKey(position, c.direction, 1.0F) ^ cellHash, c.index);
    }
}

TEST(CollisionPlaneCacheTests, FindOnAnEmptyCacheLeavesTheOutParametersUntouched)
{
    CollisionPlaneCache cache;
    // The table reports 32 buckets before anything is stored.
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_EQ(cache.GetElementCount(), 0u);
    Plane plane = MakePlane(7, 8, 9, 10);
    int first = 11;
    int second = 12;
    EXPECT_FALSE(cache.Find(Vector3f(0, 0, 0), Vector3f(1, 0, 0), plane, first, second, 1.0F));
    ExpectSamePlane(plane, MakePlane(7, 8, 9, 10));
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 12);
}

// Identity is the key, not the exact position or direction, so a second Set on the same key
// overwrites the plane and both integers and still returns true.
TEST(CollisionPlaneCacheTests, SettingTheSameCellAndDirectionTwiceKeepsOneEntryWithTheSecondValues)
{
    CollisionPlaneCache cache;
    EXPECT_TRUE(cache.Set(Vector3f(0.2F, 0.2F, 0.2F), Vector3f(0, -1, 0), MakePlane(0, 1, 0, -1), 3, 4, 1.0F));
    // Another point of the same cell, another direction with the same dominant axis.
    EXPECT_TRUE(cache.Set(Vector3f(0.9F, 3.9F, 0.9F), Vector3f(0.5F, -2, 0), MakePlane(0, 0, 1, 2), 5, -6, 1.0F));
    EXPECT_EQ(cache.GetElementCount(), 1u);

    Plane plane;
    int first = 0;
    int second = 0;
    // A third point of the cell, used in neither Set, must reach the same entry.
    ASSERT_TRUE(cache.Find(Vector3f(0.5F, 1, 0.5F), Vector3f(0, -1, 0), plane, first, second, 1.0F));
    ExpectSamePlane(plane, MakePlane(0, 0, 1, 2));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, -6);
    // Both lookups miss by one part of the key: y = 4.1 is in the next cell up, and +Y has index 2
    // where the entry was stored under 3.
    EXPECT_FALSE(cache.Find(Vector3f(0.2F, 4.1F, 0.2F), Vector3f(0, -1, 0), plane, first, second, 1.0F));
    EXPECT_FALSE(cache.Find(Vector3f(0.2F, 0.2F, 0.2F), Vector3f(0, 1, 0), plane, first, second, 1.0F));
}

TEST(CollisionPlaneCacheTests, SixDirectionsOfOneCellAreSeparateEntries)
{
    // They share a starting bucket, so all but the first are found by probing.
    const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    CollisionPlaneCache cache;
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(cache.Set(Vector3f(-2.5F, 1, 3), directions[i], MakePlane(float(i), 0, 0, -float(i)), i, 10 * i, 1.0F));
    EXPECT_EQ(cache.GetElementCount(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        Plane plane;
        // Starting at -1 matters for i = 0, whose stored integers are both 0 and would match a
        // zero default.
        int first = -1;
        int second = -1;
        ASSERT_TRUE(cache.Find(Vector3f(-2.5F, 1, 3), directions[i], plane, first, second, 1.0F)) << i;
        ExpectSamePlane(plane, MakePlane(float(i), 0, 0, -float(i)));
        EXPECT_EQ(first, i);
        EXPECT_EQ(second, 10 * i);
    }
}

// The table may be exactly half full but no more: 16 entries fit in 32 buckets, and the 17th
// doubles it. Growing moves entries to new buckets, so all of them are looked up again afterwards.
TEST(CollisionPlaneCacheTests, SeventeenthEntryGrowsTheTableFrom32To64AndKeepsEveryEntry)
{
    CollisionPlaneCache cache;
    // Gives a different cell for every i, for example (4, 1, -4) for i = 4, so no Set replaces an
    // earlier entry.
    auto cellPosition = [](int i) { return Vector3f(float(i) + 0.5F, float(i % 3) * 4.0F, -float(i)); };
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(cache.Set(cellPosition(i), Vector3f(0, 0, 1), MakePlane(0, 0, 1, float(i)), i, -i, 1.0F));
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_EQ(cache.GetElementCount(), 16u);

    ASSERT_TRUE(cache.Set(cellPosition(16), Vector3f(0, 0, 1), MakePlane(0, 0, 1, 16.0F), 16, -16, 1.0F));
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    EXPECT_EQ(cache.GetElementCount(), 17u);

    for (int i = 0; i <= 16; ++i)
    {
        Plane plane;
        int first = 0;
        int second = 0;
        ASSERT_TRUE(cache.Find(cellPosition(i), Vector3f(0, 0, 1), plane, first, second, 1.0F)) << i;
        ExpectSamePlane(plane, MakePlane(0, 0, 1, float(i)));
        EXPECT_EQ(first, i);
        EXPECT_EQ(second, -i);
    }
}

TEST(CollisionPlaneCacheTests, ThousandEntriesAreAllFoundAfterRepeatedGrowth)
{
    CollisionPlaneCache cache;
    const Vector3f directions[3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    for (int i = 0; i < 1000; ++i)
    {
        // The decimal digits of i become the cell: 437 gives (7, 3, 4). The factor 4 on y offsets
        // the taller cells, and all 1000 cells are distinct.
        const Vector3f position(float(i % 10), float(i / 10 % 10) * 4.0F, float(i / 100));
        ASSERT_TRUE(cache.Set(position, directions[i % 3], MakePlane(1, 0, 0, float(i)), i, i + 1, 1.0F));
    }
    EXPECT_EQ(cache.GetElementCount(), 1000u);
    // Each growth doubles once the table would become more than half full.
    EXPECT_EQ(cache.GetBucketCount(), 2048u);
    for (int i = 0; i < 1000; ++i)
    {
        const Vector3f position(float(i % 10), float(i / 10 % 10) * 4.0F, float(i / 100));
        Plane plane;
        int first = 0;
        int second = 0;
        ASSERT_TRUE(cache.Find(position, directions[i % 3], plane, first, second, 1.0F)) << i;
        EXPECT_EQ(plane.GetDistance(), float(i));
        EXPECT_EQ(first, i);
        EXPECT_EQ(second, i + 1);
        // Index 5 is not among the three stored directions, so this lookup probes past any
        // neighbours and must still end in a miss.
        EXPECT_FALSE(cache.Find(position, Vector3f(0, 0, -1), plane, first, second, 1.0F)) << i;
    }
}

// One cell and direction hash to the very value that marks a bucket as empty. Storing it would
// make an occupied bucket look free, so Set returns false and Find reports a miss.
TEST(CollisionPlaneCacheTests, PositionWhoseKeyMarksEmptyBucketsIsRefusedOnceReportedAndNeverFound)
{
    CollisionPlaneCache cache;
    ASSERT_TRUE(cache.Set(Vector3f(1, 1, 1), Vector3f(1, 0, 0), MakePlane(1, 0, 0, -1), 1, 2, 1.0F));

    // All three components saturate to 2147483647, and direction index 0 leaves that cell's hash
    // unchanged as the key.
    const Vector3f far(3.4028235e38F, 3.4028235e38F, 3.4028235e38F);
    {
        LogCapture log;
        EXPECT_FALSE(cache.Set(far, Vector3f(1, 0, 0), MakePlane(0, 1, 0, 5), 7, 8, 1.0F));
        EXPECT_FALSE(cache.Set(far, Vector3f(2, 0, 0), MakePlane(0, 1, 0, 5), 7, 8, 1.0F));
        // Two refusals, one error: (1, 0, 0) and (2, 0, 0) share index 0, and the second attempt
        // stays silent.
        EXPECT_EQ(log.Texts(kLogTypeError).size(), 1u);
    }

    Plane plane = MakePlane(9, 9, 9, 9);
    int first = 9;
    int second = 9;
    EXPECT_FALSE(cache.Find(far, Vector3f(1, 0, 0), plane, first, second, 1.0F));
    ExpectSamePlane(plane, MakePlane(9, 9, 9, 9));
    EXPECT_EQ(cache.GetElementCount(), 1u);
    // The other directions of that cell are ordinary keys.
    EXPECT_TRUE(cache.Set(far, Vector3f(-1, 0, 0), MakePlane(0, 1, 0, 5), 7, 8, 1.0F));
    // Index 1 flips the lowest bit of the key, which is enough to tell it from the empty marker.
    EXPECT_TRUE(cache.Find(far, Vector3f(-1, 0, 0), plane, first, second, 1.0F));
    EXPECT_EQ(first, 7);
    EXPECT_TRUE(cache.Find(Vector3f(1, 1, 1), Vector3f(1, 0, 0), plane, first, second, 1.0F));
    EXPECT_EQ(first, 1);
}

// Converting NaN or an out-of-range float to an integer is undefined in C++, so the key needs
// fixed results: NaN becomes cell 0 and infinities saturate.
TEST(CollisionPlaneCacheTests, NonFinitePositionsAndVoxelSizesGiveDefinedCells)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(CollisionPlaneCache::ComputeKey(Vector3f(nan, nan, nan), Vector3f(1, 0, 0), 1.0F),
              ExpectedKey(0, 0, 0, 0));
    EXPECT_EQ(CollisionPlaneCache::ComputeKey(Vector3f(inf, -inf, 1.0F), Vector3f(1, 0, 0), 1.0F),
              ExpectedKey(2147483647, -2147483647 - 1, 1, 0));
    // With voxel size 0 the cells of 1 and -1 saturate at opposite ends, while 0 lands in cell 0.
    EXPECT_EQ(CollisionPlaneCache::ComputeKey(Vector3f(1.0F, -1.0F, 0.0F), Vector3f(1, 0, 0), 0.0F),
              ExpectedKey(2147483647, -2147483647 - 1, 0, 0));
}
} // namespace
