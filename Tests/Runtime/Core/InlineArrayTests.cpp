/*
 * Checks an array that keeps up to two elements inside itself and moves to allocated storage when
 * it grows past them. Fill puts in known values, Contents copies them out for comparison, and
 * UsedBytes shows whether the memory label was charged. The tests cover both kinds of storage and
 * the step between them.
 */
#include "Runtime/Core/InlineArray.h"
#include "Runtime/Core/BaseAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Array = InlineArray<int64_t, 2, kMemDynamicArray>;

std::vector<int64_t> Contents(const Array& array)
{
    return std::vector<int64_t>(array.begin(), array.end());
}

// Reads a total for the whole label, so a test takes a reading first and compares against that
// instead of against zero.
size_t UsedBytes()
{
    return GetMemoryManager().GetAllocator(kMemDynamicArray)->GetUsedBytes();
}

// Appends 0 to count - 1. A failed ASSERT_TRUE returns from this helper only; the calling test
// carries on.
void Fill(Array& array, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        ASSERT_TRUE(array.push_back(i));
}
} // namespace

TEST(InlineArrayTest, ElementsWithinTheInlineRoomTakeNoMemory)
{
    const size_t before = UsedBytes();
    Array array;
    Fill(array, 2);
    EXPECT_TRUE(array.is_inline());
    EXPECT_EQ(UsedBytes(), before);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0, 1}));
}

TEST(InlineArrayTest, GrowingPastTheInlineRoomKeepsTheElementsAndClearGivesTheStorageBack)
{
    const size_t before = UsedBytes();
    Array array;
    Fill(array, 5);
    EXPECT_FALSE(array.is_inline());
    // A lower bound, because the array may reserve more than the five elements need.
    EXPECT_GE(UsedBytes(), before + 5 * sizeof(int64_t));
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0, 1, 2, 3, 4}));

    array.clear();
    EXPECT_TRUE(array.empty());
    EXPECT_TRUE(array.is_inline());
    EXPECT_EQ(UsedBytes(), before);
    Fill(array, 1);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0}));
}

TEST(InlineArrayTest, EraseMovesTheFollowingElementsUp)
{
    struct Case
    {
        int64_t count;
        size_t index;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        {1, 0, {}},
        {2, 0, {1}},
        {2, 1, {0}},
        {5, 0, {1, 2, 3, 4}},
        {5, 2, {0, 1, 3, 4}},
        {5, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        Array array;
        Fill(array, c.count);
        // The returned iterator must stand at the erased position, which now holds the next
        // element. After erasing the last one, as in {5, 4}, that position is end().
        Array::iterator next = array.erase(array.begin() + static_cast<std::ptrdiff_t>(c.index));
        EXPECT_EQ(next, array.begin() + static_cast<std::ptrdiff_t>(c.index)) << c.count << " " << c.index;
        EXPECT_EQ(Contents(array), c.expected) << c.count << " " << c.index;
    }
}

TEST(InlineArrayTest, ResizeKeepsTheElementsAndFillsTheNewOnes)
{
    Array array;
    Fill(array, 1);
    ASSERT_TRUE(array.resize_initialized(4, 7));
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0, 7, 7, 7}));
    ASSERT_TRUE(array.resize_initialized(2));
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0, 7}));
}

TEST(InlineArrayTest, PushingAnElementOfTheArrayItselfCopiesItBeforeGrowing)
{
    Array array;
    Fill(array, 2);
    // The inline room is full, so this push must grow while its argument refers to an element in
    // the old storage.
    ASSERT_TRUE(array.push_back(array[1]));
    ASSERT_TRUE(array.push_back(array[0]));
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0, 1, 1, 0}));
}
