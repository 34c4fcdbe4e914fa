/*
 * Checks how dynamic_array grows, wraps memory it does not own, hands its storage over and refuses
 * sizes it cannot serve. The tests watch the data pointer, size, capacity and ownership around
 * each operation. These meet in growth, which moves the elements into new owned storage; when
 * growth fails, the call returns false and the array stays as it was. Growing calls that later
 * lines depend on are therefore wrapped in ASSERT_TRUE.
 */
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Core/BaseAllocator.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Copies size() elements, not capacity(), so unused room never enters a comparison.
std::vector<int> Contents(const dynamic_array<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}
}

TEST(DynamicArrayTest, GrowingByOneReservesOneThenDoubles)
{
    dynamic_array<int> array(kMemDynamicArray);
    EXPECT_EQ(array.capacity(), 0u);
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        ASSERT_TRUE(array.push_back(i));
        capacities.push_back(array.capacity());
    }
    // The capacity changes only when a push finds the array full, here at pushes 1, 2, 3, 5 and 9.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(array.owns_data());
}

TEST(DynamicArrayTest, GrowByOneFormReturnsTheNewLastElement)
{
    dynamic_array<uint64_t> array(kMemDynamicArray);
    for (uint64_t i = 0; i < 5; ++i)
    {
        // The pointer holds only until a later push moves the storage, so each element is written
        // before the next round.
        uint64_t* element = array.push_back();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element, &array.back());
        *element = i * 3;
    }
    EXPECT_EQ(array.size(), 5u);
    EXPECT_EQ(array[4], 12u);
}

TEST(DynamicArrayTest, WrappedMemoryIsUsedInPlaceUntilTheFirstGrowth)
{
    int external[4] = {1, 2, 3, 4};
    {
        dynamic_array<int> array(kMemDynamicArray);
        // Size and capacity both come from the range, 4 each, so there is no spare room and any
        // larger request has to leave the block.
        array.assign_external(external, external + 4);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(array.capacity(), 4u);
        EXPECT_EQ(array.size(), 4u);

        array[1] = 20;
        EXPECT_EQ(external[1], 20);
        // A request within the present capacity changes nothing, so the array stays on the stack
        // block.
        EXPECT_TRUE(array.reserve(4));
        EXPECT_EQ(array.data(), external);

        // The first growth copies into owned storage of exactly the reserved capacity.
        ASSERT_TRUE(array.reserve(10));
        EXPECT_TRUE(array.owns_data());
        EXPECT_NE(array.data(), external);
        EXPECT_EQ(array.capacity(), 10u);
        EXPECT_EQ(Contents(array), (std::vector<int>{1, 20, 3, 4}));

        // The copy is now separate: this write leaves external[0] at 1, while the earlier write of
        // 20 went through to the block.
        array[0] = 100;
        EXPECT_EQ(external[0], 1);
        // Leaving the scope frees the owned copy; freeing the stack block would abort.
    }
    EXPECT_EQ(external[1], 20);
}

TEST(DynamicArrayTest, PushOntoFullWrappedMemoryDoublesIntoOwnedStorage)
{
    int external[3] = {7, 8, 9};
    dynamic_array<int> array(kMemDynamicArray);
    array.assign_external(external, external + 3);
    // All 3 places are taken, so the capacity doubles to 6 and the elements are copied over before
    // 10 is added. The wrapped block is neither changed nor freed.
    ASSERT_TRUE(array.push_back(10));
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(array.capacity(), 6u);
    EXPECT_EQ(Contents(array), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(external[2], 9);
}

TEST(DynamicArrayTest, ClearingWrappedMemoryLeavesItAlone)
{
    int external[2] = {5, 6};
    dynamic_array<int> array(kMemDynamicArray);
    array.assign_external(external, external + 2);
    // Clearing lets go of the storage as well as the elements: the pointer becomes null and the
    // capacity 0. An array without storage counts as owning.
    array.clear();
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(external[0], 5);

    // Afterwards the array allocates for itself again.
    ASSERT_TRUE(array.push_back(1));
    EXPECT_EQ(array.capacity(), 1u);
}

TEST(DynamicArrayTest, WrappingFreesTheOwnedStorageFirst)
{
    dynamic_array<int> array(kMemDynamicArray);
    ASSERT_TRUE(array.resize_initialized(100, 3));
    int external[2] = {1, 2};
    // The owned block has to be freed before its pointer is replaced, since nothing else refers to
    // it.
    array.assign_external(external, external + 2);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2}));
    // The leak checker of the sanitizer build reports the 100 elements if they were dropped.
}

TEST(DynamicArrayTest, ResizeFillsOnlyTheNewElements)
{
    dynamic_array<int> array(kMemDynamicArray);
    ASSERT_TRUE(array.resize_initialized(3, 7));
    array[0] = 1;
    // Only the elements at 3 and 4 receive the 9. The capacity becomes exactly 5, without the
    // doubling that push_back uses.
    ASSERT_TRUE(array.resize_initialized(5, 9));
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 7, 7, 9, 9}));
    EXPECT_EQ(array.capacity(), 5u);

    // Shrinking lowers the size alone; the storage and the first two elements stay.
    ASSERT_TRUE(array.resize_uninitialized(2));
    EXPECT_EQ(array.capacity(), 5u);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 7}));
}

TEST(DynamicArrayTest, ElementsOfTheArrayItselfSurviveGrowth)
{
    dynamic_array<int> array(kMemDynamicArray);
    ASSERT_TRUE(array.push_back(41));
    ASSERT_TRUE(array.push_back(42));
    // Makes certain that the next push has to move the storage; with room to spare it would prove
    // nothing.
    ASSERT_EQ(array.size(), array.capacity());
    // The argument lives in the storage that this growth moves.
    ASSERT_TRUE(array.push_back(array[0]));
    ASSERT_TRUE(array.resize_initialized(20, array[1]));
    EXPECT_EQ(array[2], 41);
    EXPECT_EQ(array[19], 42);

    // The source is elements 1 and 2 of the array itself, 42 and 41, so emptying the array before
    // copying would lose them.
    ASSERT_TRUE(array.assign(array.begin() + 1, array.begin() + 3));
    EXPECT_EQ(Contents(array), (std::vector<int>{42, 41}));
}

TEST(DynamicArrayTest, AssignCopiesARangeIntoOwnedStorage)
{
    const int source[] = {4, 5, 6};
    int external[1] = {0};
    dynamic_array<int> array(kMemDynamicArray);
    array.assign_external(external, external + 1);
    // Three elements do not fit the wrapped capacity of one, so the array moves to its own storage
    // and leaves the block untouched.
    ASSERT_TRUE(array.assign(source, source + 3));
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(Contents(array), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(external[0], 0);
}

TEST(DynamicArrayTest, MoveHandsTheStorageOver)
{
    dynamic_array<int> first(kMemSTL);
    ASSERT_TRUE(first.resize_initialized(4, 2));
    const int* storage = first.data();
    // The pointer and the label travel together, so the storage is later released under the label
    // it was allocated with. The source is left empty and cannot free it a second time.
    dynamic_array<int> second(std::move(first));
    EXPECT_EQ(second.data(), storage);
    EXPECT_EQ(second.label(), kMemSTL);
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(first.size(), 0u);

    dynamic_array<int> third(kMemDynamicArray);
    ASSERT_TRUE(third.push_back(1));
    // The target already owns a one-element block, which must be released as it takes over the
    // other storage.
    third = std::move(second);
    EXPECT_EQ(third.data(), storage);
    EXPECT_EQ(third.size(), 4u);
}

TEST(DynamicArrayTest, CountBeyondTheAddressSpaceIsRefusedAndLeavesTheArray)
{
    LogCapture log;
    dynamic_array<uint32_t> array(kMemDynamicArray);
    ASSERT_TRUE(array.resize_initialized(3, 5));
    const uint32_t* storage = array.data();

    // At 4 bytes each, this many elements need about twice SIZE_MAX bytes. The count must be
    // checked before it is multiplied, or the product would wrap to a smaller request.
    EXPECT_FALSE(array.reserve(SIZE_MAX / 2));
    EXPECT_FALSE(array.resize_uninitialized(SIZE_MAX));
    EXPECT_TRUE(log.Contains("dynamic_array cannot hold")) << log.Text();
    EXPECT_EQ(array.data(), storage);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array.capacity(), 3u);
}

TEST(DynamicArrayTest, FailedAllocationIsReportedAndLeavesTheArray)
{
    LogCapture log;
    dynamic_array<uint32_t> array(kMemDynamicArray);
    ASSERT_TRUE(array.resize_initialized(3, 5));
    const uint32_t* storage = array.data();

    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDynamicArray);
    ASSERT_NE(allocator, nullptr);
    // Refuses the next system request of the allocator behind this label, so the reserve below
    // fails without memory really running out.
    allocator->FailNextSystemRequests(1);
    EXPECT_FALSE(array.reserve(1000));
    EXPECT_TRUE(log.Contains("dynamic_array could not allocate")) << log.Text();
    EXPECT_EQ(array.data(), storage);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[2], 5u);

    int external[2] = {1, 2};
    dynamic_array<int> wrapped(kMemDynamicArray);
    wrapped.assign_external(external, external + 2);
    // The earlier refusal has been used up, so it is armed again. After the failure the array must
    // not claim to own the block, or its destructor would free stack memory.
    allocator->FailNextSystemRequests(1);
    EXPECT_FALSE(wrapped.reserve(1000));
    EXPECT_EQ(wrapped.data(), external);
    EXPECT_FALSE(wrapped.owns_data());
}

TEST(DynamicArrayTest, CountFromInputIsBoundByTheBytesAvailable)
{
    struct Case
    {
        size_t count;
        size_t bytesAvailable;
        bool accepted;
    };
    // Each element takes 4 bytes, so 1000 of them need 4000 and 3999 is one too few. With a 64-bit
    // size_t, SIZE_MAX / 4 + 1 is 2^62, and four times that wraps to 0; comparing the product with
    // the bytes available would wrongly accept it.
    const Case cases[] = {
        {0, 0, true},          {1000, 4000, true},   {1000, 3999, false},
        {1, 3, false},         {SIZE_MAX, 64, false}, {SIZE_MAX / 4 + 1, SIZE_MAX, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        dynamic_array<uint32_t> array(kMemDynamicArray);
        // Gives a refusal something to preserve, and lets the accepted count of 0 show that the
        // array is emptied.
        ASSERT_TRUE(array.push_back(9));
        EXPECT_EQ(array.resize_for_input(c.count, c.bytesAvailable), c.accepted) << c.count;
        if (c.accepted)
        {
            EXPECT_EQ(array.size(), c.count);
        }
        else
        {
            EXPECT_EQ(array.size(), 1u);
            EXPECT_EQ(array[0], 9u);
            EXPECT_TRUE(log.Contains("element count")) << log.Text();
        }
    }
}
