// The two managed arrays every script audio callback shares: a request gets the same array with
// its visible length set, and a request above the array's capacity gets none, so that no block
// runs past its end.

#include "Runtime/Audio/AudioManager.h"

#include <mono/metadata/object.h>

#include <gtest/gtest.h>

namespace
{
TEST(ManagedSampleBuffersTest, ARequestGetsTheSharedArrayAtItsLengthAndOneAboveTheCapacityNone)
{
    ManagedSampleBuffers buffers(512);
    struct Case
    {
        bool filter;
        size_t count;
        bool served;
    };
    const Case cases[] = {
        {false, ManagedSampleBuffers::kReaderCapacity, true},
        {false, 100, true},
        {false, ManagedSampleBuffers::kReaderCapacity + 1, false},
        {true, 512, true},
        {true, 1, true},
        {true, 513, false},
    };
    MonoArray* first[2] = {nullptr, nullptr};
    for (const Case& c : cases)
    {
        MonoArray* array = c.filter ? buffers.GetFilterArray(c.count) : buffers.GetReaderArray(c.count);
        if (!c.served)
        {
            EXPECT_EQ(array, nullptr) << c.filter << " " << c.count;
            continue;
        }
        ASSERT_NE(array, nullptr) << c.filter << " " << c.count;
        EXPECT_EQ(mono_array_length(array), c.count) << c.filter;
        MonoArray*& seen = first[c.filter ? 1 : 0];
        if (seen == nullptr)
            seen = array;
        EXPECT_EQ(array, seen) << "one array for every request of its kind";
    }
    EXPECT_NE(first[0], first[1]) << "the reader and the filters each have their own";
}
} // namespace
