/*
 * Checks a fixed-capacity callback array and the singleton that groups several of them. Each
 * Record<N> is a distinct function that appends N to the list behind Calls(), so after an Invoke
 * the list shows which callbacks ran and in what order. That list is static and outlives a test,
 * so the tests that record clear it before invoking.
 */
#include "Runtime/Core/GlobalCallbacks.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<int>& Calls()
{
    static std::vector<int> calls;
    return calls;
}

template <int N>
void Record()
{
    Calls().push_back(N);
}

TEST(GlobalCallbacksTest, CallbacksRunInSlotOrderAndUnregisterClearsEverySlotOfTheFunction)
{
    Calls().clear();
    CallbackArray array;
    array.Register(Record<1>);
    array.Register(Record<2>);
    array.Register(Record<1>);
    array.Register(Record<3>);
    array.Invoke();
    EXPECT_EQ(Calls(), (std::vector<int>{1, 2, 1, 3}));

    // Record<1> holds the first and third slots. This one call empties both, and Invoke then skips
    // the gaps.
    array.Unregister(Record<1>);
    Calls().clear();
    array.Invoke();
    EXPECT_EQ(Calls(), (std::vector<int>{2, 3}));

    // A freed slot is reused before the later ones.
    array.Register(Record<4>);
    Calls().clear();
    array.Invoke();
    EXPECT_EQ(Calls(), (std::vector<int>{4, 2, 3}));
}

TEST(GlobalCallbacksTest, ASeventhCallbackIsRefusedWithAnError)
{
    Calls().clear();
    CallbackArray array;
    LogCapture log;
    array.Register(Record<1>);
    array.Register(Record<2>);
    array.Register(Record<3>);
    array.Register(Record<4>);
    array.Register(Record<5>);
    array.Register(Record<6>);
    EXPECT_TRUE(log.Messages().empty());
    array.Register(Record<7>);
    // Six registrations fill the array silently. The seventh adds one message and displaces none
    // of the six.
    ASSERT_EQ(log.Messages().size(), 1U);
    EXPECT_NE(log.Messages()[0].text.find("Global callback array is full"), std::string::npos);
    EXPECT_FALSE(array.IsRegistered(Record<7>));
    array.Invoke();
    EXPECT_EQ(Calls(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(GlobalCallbacksTest, TheEightArraysKeepTheirEventIndices)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Comparing addresses proves that an index and a named member reach the same array, not merely
    // equal ones.
    EXPECT_EQ(&callbacks[0], &callbacks.didLoadLevel);
    EXPECT_EQ(&callbacks[1], &callbacks.terrainRegistration);
    EXPECT_EQ(&callbacks[2], &callbacks.didUnloadPreviousLevel);
    EXPECT_EQ(&callbacks[4], &callbacks.willValidateGlobalManagers);
    EXPECT_EQ(&callbacks[6], &callbacks.initializedGraphics);
    EXPECT_EQ(&callbacks[7], &callbacks.unused7);
}
} // namespace
