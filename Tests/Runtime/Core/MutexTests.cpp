#include "Runtime/Core/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// True when another thread finds the mutex free: it takes it and gives it back.
bool AnotherThreadCanTake(Mutex& mutex)
{
    return OnAnotherThread([&] {
        const bool taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
        return taken;
    });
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
    EXPECT_FALSE(AnotherThreadCanTake(mutex));
    mutex.Unlock();
    EXPECT_TRUE(AnotherThreadCanTake(mutex));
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
    EXPECT_TRUE(AnotherThreadCanTake(mutex));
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

TEST(Mutex, NestedHoldsAndTriesKeepOtherThreadsOutUntilTheOutermostUnlock)
{
    Mutex mutex;
    int inside = 0; // threads between the outermost lock and unlock; guarded by the mutex
    bool overlapped = false;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i)
            {
                // Half the outermost holds are taken by trying, so that tries meet contention too.
                if ((i + t) % 2 == 0)
                    mutex.Lock();
                else
                    while (!mutex.TryLock())
                        std::this_thread::yield();
                overlapped = overlapped || ++inside != 1;
                mutex.Lock();
                const bool again = mutex.TryLock();
                mutex.Unlock();
                if (again)
                    mutex.Unlock();
                // Still held once: the inner unlocks must not have let anyone in.
                ++counter;
                overlapped = overlapped || inside != 1;
                --inside;
                mutex.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, 80000);
}

TEST(Mutex, AWaitingThreadGetsTheMutexOnceTheHolderLetsGoOfEveryHold)
{
    Mutex mutex;
    std::atomic<bool> taken{false};
    mutex.Lock();
    mutex.Lock();
    std::thread waiter([&] {
        mutex.Lock();
        taken.store(true);
        mutex.Unlock();
    });
    mutex.Unlock();
    // The waiter has had ample time to get in, were one unlock of two enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(taken.load());
    EXPECT_TRUE(mutex.TryLock()) << "the waiter gave the mutex back";
    mutex.Unlock();
}

TEST(Mutex, AnUnlockByAThreadThatDoesNotHoldItChangesNothing)
{
    Mutex mutex;
    mutex.Lock();
    std::thread([&] { mutex.Unlock(); }).join();
    EXPECT_TRUE(OnAnotherThread([&] { return mutex.IsLocked(); })) << "still held by this thread";
    mutex.Unlock();
    EXPECT_FALSE(OnAnotherThread([&] { return mutex.IsLocked(); }));
    // A free mutex unlocked by mistake stays usable.
    mutex.Unlock();
    EXPECT_TRUE(AnotherThreadCanTake(mutex));
}

TEST(Mutex, TheHoldCountIsTheCallingThreadsOwn)
{
    Mutex mutex;
    EXPECT_EQ(mutex.GetHoldCount(), 0);
    mutex.Lock();
    mutex.Lock();
    ASSERT_TRUE(mutex.TryLock());
    EXPECT_EQ(mutex.GetHoldCount(), 3);
    EXPECT_EQ(OnAnotherThread([&] { return mutex.GetHoldCount(); }), 0);
    mutex.Unlock();
    EXPECT_EQ(mutex.GetHoldCount(), 2);
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_EQ(mutex.GetHoldCount(), 0);
}
