#include "Runtime/Core/Mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
template <typename Function>
auto OnAnotherThread(Function function)
{
    decltype(function()) result{};
    std::thread([&] { result = function(); }).join();
    return result;
}
}

TEST(Mutex, AThreadMayLockAMutexItAlreadyHolds)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Unlock();
    // Still held once.
    EXPECT_FALSE(OnAnotherThread([&] { return mutex.TryLock(); }));
    mutex.Unlock();
    EXPECT_TRUE(OnAnotherThread([&] {
        const bool taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
        return taken;
    }));
}

TEST(Mutex, IsLockedAnswersWhetherAnotherThreadHoldsIt)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLocked()) << "the holder itself";
    EXPECT_TRUE(OnAnotherThread([&] { return mutex.IsLocked(); }));
    mutex.Unlock();
    EXPECT_FALSE(OnAnotherThread([&] { return mutex.IsLocked(); }));
    // IsLocked left no lock behind.
    EXPECT_TRUE(OnAnotherThread([&] {
        const bool taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
        return taken;
    }));
}

TEST(Mutex, LockKeepsOtherThreadsOut)
{
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                mutex.Lock();
                ++counter;
                mutex.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}
