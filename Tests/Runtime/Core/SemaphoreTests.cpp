/*
 * Checks how the semaphore counts signals, how Create and Reset drop pending ones, and that a
 * signal handler running does not end a wait. Tests that expect a count of zero hand over to a
 * shared helper, whose wait should end only through a second thread.
 */
#include "Runtime/Core/Semaphore.h"

#include "Tests/Runtime/Core/ThreadingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace
{
// Atomic because the handler adds to it on the waiting thread while the test thread polls it.
std::atomic<int> s_Interruptions{0};
void CountInterruption(int) { s_Interruptions.fetch_add(1); }

void ExpectWaitEndsOnlyOnAnotherThreadsSignal(Semaphore& semaphore)
{
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
        // Set before signalling, so a wait ended by this signal must see true, while one ended by
        // a leftover count can return with it still false.
        signalled = true;
        semaphore.Signal();
    });
    semaphore.WaitForSignal();
    EXPECT_TRUE(signalled.load());
    signaller.join();
}
}

TEST(Semaphore, EachSignalLetsExactlyOneWaitThrough)
{
    LogCapture log;
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();

    // The count is used up: the next wait lasts until the other thread signals.
    ExpectWaitEndsOnlyOnAnotherThreadsSignal(semaphore);
    EXPECT_EQ(log.Text(), "");
}

TEST(Semaphore, CreateStartsTheCountOverAtZero)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Create();
    ExpectWaitEndsOnlyOnAnotherThreadsSignal(semaphore);
}

TEST(Semaphore, ResetDropsEveryPendingSignal)
{
    LogCapture log;
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    ExpectWaitEndsOnlyOnAnotherThreadsSignal(semaphore);
    EXPECT_EQ(log.Text(), "");
}

TEST(Semaphore, SignalHandlersDoNotEndAWait)
{
    LogCapture log;
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = CountInterruption;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART, a blocking call the handler interrupts can fail with EINTR instead of
    // resuming.
    action.sa_flags = 0;
    // Must succeed before any pthread_kill, since the default action of SIGUSR1 ends the process.
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    Semaphore semaphore;
    std::atomic<bool> released{false};
    std::atomic<bool> releasedWhenWaitEnded{false};
    std::atomic<bool> waitEnded{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        releasedWhenWaitEnded = released.load();
        waitEnded = true;
    });

    s_Interruptions = 0;
    const timespec pause = {0, 1000000};
    // Interrupts about once a millisecond until the handler has run 20 times; the second condition
    // stops the loop if the wait ended early.
    while (s_Interruptions.load() < 20 && !waitEnded.load())
    {
        pthread_kill(waiter.native_handle(), SIGUSR1);
        nanosleep(&pause, nullptr);
    }
    // Set before Signal, so a false reading in the waiter means that an interruption ended the
    // wait.
    released = true;
    semaphore.Signal();
    waiter.join();
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_TRUE(releasedWhenWaitEnded.load());
    EXPECT_EQ(log.Text(), "");
}
