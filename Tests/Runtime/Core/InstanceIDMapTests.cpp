/*
 * Checks an open-addressing hash map from instance IDs to object pointers. The tests pin down the
 * hash, the bucket counts at which the map grows and shrinks, and how erased buckets are marked,
 * passed over and reused. Fake makes pointers that serve only as distinct values to compare, and
 * the IDs are mostly even numbers made from a loop counter.
 */
#include "Runtime/Core/InstanceIDMap.h"

#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The result points at no object and must not be dereferenced. A value of 1 gives address 16, 2
// gives 32, so different values stay different and non-null.
Object* Fake(intptr_t value)
{
    return reinterpret_cast<Object*>(value * 16);
}

// Keys whose home bucket is the same, found by the map's own hash.
std::vector<int> CollidingKeys(size_t buckets, size_t count)
{
    std::vector<int> keys;
    // Masking with buckets - 1 picks a bucket only when the count is a power of two: for 32
    // buckets it keeps the low five bits.
    uint32_t home = InstanceIDMap::Hash(2) & (buckets - 1);
    for (int key = 2; keys.size() < count; key += 2)
        if ((InstanceIDMap::Hash(static_cast<uint32_t>(key)) & (buckets - 1)) == home)
            keys.push_back(key);
    return keys;
}
} // namespace

TEST(InstanceIDMapTest, HashIsRobertJenkinsIntegerHash)
{
    // Values of the published 32-bit integer hash, computed step by step.
    auto reference = [](uint32_t a) {
        // Multiplying by 4097 equals a + (a << 12). Likewise 33 below stands for a shift by 5 and
        // 9 for a shift by 3, all modulo 2^32.
        a = a * 4097u + 0x7ed55d16u;
        a = a ^ 0xc761c23cu ^ (a >> 19);
        a = a * 33u + 0x165667b1u;
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = a * 9u + 0xfd7046c5u;
        a = a ^ 0xb55a4f09u ^ (a >> 16);
        return a;
    };
    // 0xfffffff4 is -12 as an unsigned value, so negative IDs are covered too.
    for (uint32_t key : {0u, 1u, 2u, 0xfffffff4u, 0x7fffffffu, 123456u})
        EXPECT_EQ(InstanceIDMap::Hash(key), reference(key)) << key;
}

TEST(InstanceIDMapTest, GrowsOnlyWhenMoreThanHalfFull)
{
    InstanceIDMap map(131072);
    EXPECT_EQ(map.BucketCount(), 131072u);
    for (int i = 1; i <= 65536; ++i)
        ASSERT_TRUE(map.Insert(i * 2, Fake(i)));
    EXPECT_EQ(map.BucketCount(), 131072u);
    // 65536 entries are exactly half of 131072 buckets and leave the size alone. Entry 65537
    // crosses the half and doubles it.
    ASSERT_TRUE(map.Insert(65537 * 2, Fake(65537)));
    EXPECT_EQ(map.BucketCount(), 262144u);
    for (int i = 1; i <= 65537; ++i)
        ASSERT_EQ(map.Find(i * 2), Fake(i));
}

TEST(InstanceIDMapTest, ShrinksOnTheInsertAfterRemovalsButNeverBelow32)
{
    InstanceIDMap map(32);
    for (int i = 1; i <= 1000; ++i)
        map.Insert(i * 2, Fake(i));
    size_t grown = map.BucketCount();
    // 1000 entries are more than half of 1024 buckets, so at least 2048 are needed.
    EXPECT_GE(grown, 2048u);
    for (int i = 1; i <= 1000; ++i)
        map.Erase(i * 2);
    EXPECT_EQ(map.BucketCount(), grown) << "removals alone do not shrink";
    // This insert finds the map nearly empty and rebuilds it at the minimum size, which also drops
    // the erased markers.
    map.Insert(-12, Fake(1));
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(map.Find(-12), Fake(1));
    EXPECT_EQ(map.DeletedCount(), 0u);
}

// Reserving for a batch sizes the map once: the batch's inserts then never rebuild it, and a
// shrink left pending by removals is made first, as the next insert would make it.
TEST(InstanceIDMapTest, ReservingForABatchSizesTheMapOnceForAllOfIt)
{
    struct Case
    {
        const char* what;
        size_t initialBuckets;
        int liveBefore;
        bool removeThemFirst;
        size_t reserved;
        size_t bucketsAfterReserve;
    };
    // The expected size is the smallest doubling that leaves the map at most half full. 10 + 1000
    // entries need 2048 buckets; 100 entries after the removals need 256, as 128 would allow just
    // 64; 2 + 30 entries are exactly half of 64, so nothing grows.
    const Case cases[] = {
        {"growing past several doublings", 32, 10, false, 1000, 2048},
        {"room enough already", 131072, 10, false, 1000, 131072},
        {"a pending shrink, then the batch's size", 32, 1000, true, 100, 256},
        {"exactly at the grow threshold", 64, 2, false, 30, 64},
    };
    for (const Case& c : cases)
    {
        InstanceIDMap map(c.initialBuckets);
        for (int i = 1; i <= c.liveBefore; ++i)
            ASSERT_TRUE(map.Insert(i * 2, Fake(i)));
        if (c.removeThemFirst)
        {
            for (int i = 1; i <= c.liveBefore; ++i)
                map.Erase(i * 2);
        }
        // Starts past the earlier IDs, so the batch never repeats one that is still live.
        const int first = c.liveBefore + 1;
        map.Reserve(c.reserved);
        EXPECT_EQ(map.BucketCount(), c.bucketsAfterReserve) << c.what;
        if (c.removeThemFirst)
        {
            EXPECT_EQ(map.DeletedCount(), 0u) << c.what << ": the shrink dropped the erased buckets";
        }
        for (int i = first; i < first + static_cast<int>(c.reserved); ++i)
            ASSERT_TRUE(map.Insert(i * 2, Fake(i))) << c.what;
        EXPECT_EQ(map.BucketCount(), c.bucketsAfterReserve) << c.what << ": the batch did not rebuild the map";
        for (int i = c.removeThemFirst ? first : 1; i < first + static_cast<int>(c.reserved); ++i)
            ASSERT_EQ(map.Find(i * 2), Fake(i)) << c.what;
    }
}

TEST(InstanceIDMapTest, DuplicateInsertKeepsTheFirstObjectAndIsLogged)
{
    ObjectLog log;
    InstanceIDMap map;
    EXPECT_TRUE(map.Insert(-12, Fake(1)));
    // A refused duplicate returns false and leaves both the stored pointer and the size unchanged.
    EXPECT_FALSE(map.Insert(-12, Fake(2)));
    EXPECT_EQ(map.Find(-12), Fake(1));
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_TRUE(log.Contains("Instance ID -12 is already registered"));
}

TEST(InstanceIDMapTest, InsertReusesTheFirstDeletedBucketOnTheProbePath)
{
    InstanceIDMap map(32);
    std::vector<int> keys = CollidingKeys(32, 4);
    map.Insert(keys[0], Fake(1));
    map.Insert(keys[1], Fake(2));
    map.Insert(keys[2], Fake(3));
    const InstanceIDMap::Bucket* buckets = map.Buckets();
    size_t slotOfSecond = 0;
    for (size_t i = 0; i < map.BucketCount(); ++i)
        if (buckets[i].key == keys[1])
            slotOfSecond = i;
    // The three keys share a home bucket, so keys[2] was placed by probing past this one. Marking
    // the bucket empty would end that probe early and lose keys[2]; the deleted marker lets it
    // continue.
    map.Erase(keys[1]);
    EXPECT_EQ(buckets[slotOfSecond].key, InstanceIDMap::kDeletedKey);
    EXPECT_EQ(map.Find(keys[2]), Fake(3)) << "lookups pass over erased buckets";
    map.Insert(keys[3], Fake(4));
    EXPECT_EQ(map.Buckets()[slotOfSecond].key, keys[3]);
    // Taking over the erased bucket removes its marker from the count.
    EXPECT_EQ(map.DeletedCount(), 0u);
}

TEST(InstanceIDMapTest, ReservedKeysAreRefused)
{
    ObjectLog log;
    InstanceIDMap map;
    // These two values mark bucket states, so an entry stored under either could not be told from
    // an empty or erased bucket.
    EXPECT_FALSE(map.Insert(InstanceIDMap::kEmptyKey, Fake(1)));
    EXPECT_FALSE(map.Insert(InstanceIDMap::kDeletedKey, Fake(1)));
    EXPECT_EQ(map.Size(), 0u);
}
