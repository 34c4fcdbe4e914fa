/*
 * Checks that RadixSort ranks 32-bit keys as signed numbers and keeps equal keys in order, with
 * std::stable_sort as the reference. A rank list holds key indices in sorted order, and a second
 * Sort with the same count starts from the order the first one left, which is what makes sorting
 * by several keys possible.
 */
#include "Runtime/Core/Math/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{
std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& keys)
{
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    // The keys are stored unsigned but compared as signed, so {0xFFFFFFFF, 0, 0x80000000} gives
    // the order 2, 0, 1.
    std::stable_sort(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) {
        return static_cast<int32_t>(keys[a]) < static_cast<int32_t>(keys[b]);
    });
    return order;
}

std::vector<uint32_t> Ranks(const RadixSort& sorter, size_t count)
{
    return std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + count);
}
} // namespace

TEST(RadixSortTests, OrdersSignedKeysStablyLikeAStableSort)
{
    std::mt19937 random(7);
    std::vector<std::vector<uint32_t>> cases = {
        {5},
        {3, 1, 2},
        {0xFFFFFFFFu, 0, 1, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFEu},
        {1, 2, 3, 4, 5},
        {9, 9, 9, 1, 9, 1},
        // Only the second byte differs: the other passes are skipped.
        {0x0300, 0x0100, 0x0200, 0x0100},
        {0x01000000u, 0xFF000000u, 0x00000001u, 0x80000001u},
    };
    std::vector<uint32_t> large(5000);
    // The 64 base values and the sign bit allow at most 128 distinct keys among 5000, so ties are
    // frequent and stability is really tested.
    for (uint32_t& key : large)
        key = random() % 64 * 0x01010101u ^ (random() & 0x80000000u);
    cases.push_back(large);

    for (const auto& keys : cases)
    {
        RadixSort sorter;
        ASSERT_TRUE(sorter.Sort(keys.data(), static_cast<uint32_t>(keys.size())));
        EXPECT_EQ(Ranks(sorter, keys.size()), StableOrder(keys)) << keys.size() << " keys";
    }
}

TEST(RadixSortTests, LaterSortsDecideAndEarlierOnesBreakTies)
{
    // Records of (major, minor) sorted minor first, then major, through a stride.
    const uint32_t records[][2] = {{2, 1}, {1, 3}, {2, 0}, {1, 1}, {0, 5}, {2, 1}, {0xFFFFFFFFu, 9}};
    const uint32_t count = 7;
    RadixSort sorter;
    ASSERT_TRUE(sorter.Sort(&records[0][1], count, 2));
    ASSERT_TRUE(sorter.Sort(&records[0][0], count, 2));
    // By major key, -1 is record 6 and 0 is record 4. Major 1 gives 3 then 1 by minor key, and
    // major 2 gives 2, then 0 and 5, which tie and keep their input order.
    const std::vector<uint32_t> expected = {6, 4, 3, 1, 2, 0, 5};
    EXPECT_EQ(Ranks(sorter, count), expected);

    // Keys already in order under the kept order change nothing.
    const uint32_t same[7] = {4, 4, 4, 4, 4, 4, 4};
    ASSERT_TRUE(sorter.Sort(same, count));
    EXPECT_EQ(Ranks(sorter, count), expected);
}

TEST(RadixSortTests, ReusedWithFewerKeysSortsOnlyThoseKeys)
{
    RadixSort sorter;
    const std::vector<uint32_t> many = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_TRUE(sorter.Sort(many.data(), 10));
    const std::vector<uint32_t> few = {3, 1, 2};
    // The kept order of ten keys holds indices up to 9, which would reach past these three, so the
    // sorter has to start afresh.
    ASSERT_TRUE(sorter.Sort(few.data(), 3));
    EXPECT_EQ(Ranks(sorter, 3), (std::vector<uint32_t>{1, 2, 0}));
}
