/*
 * Tests the engine's thread wrapper: starting, quitting, joining, naming, priorities, sleep
 * intervals and the temporary allocator each engine thread gets. A test passes a small entry
 * function and an observation struct to Run; the entry records what it sees from inside the
 * thread, and the test reads that after StopAndJoin. The observation needs its thread pointer set
 * before Run, because the entry uses it at once. Both objects live on the test's stack, so the
 * join must come before they go out of scope. Platform-dependent arithmetic is checked through
 * functions that only calculate, so no real scheduling or sleeping is involved there.
 */
#include "Runtime/Core/Thread.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PlatformThread.h"
#include "Runtime/Core/StackAllocator.h"
#include "Runtime/Core/TLSAllocator.h"
#include "Tests/Runtime/Core/ThreadingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <string>

namespace
{
// Shared between the test and its worker. The defaults are the opposite of what a successful run
// records, so an entry that never ran fails the checks. The plain name and id are read only after
// the join.
struct Observation
{
    Thread* thread = nullptr;
    std::atomic<int> value{0};
    std::atomic<bool> sawRunning{false};
    std::atomic<bool> sawQuit{false};
    std::atomic<bool> isMainThread{true};
    // Linux limits a thread name to 15 characters and a terminator.
    char name[16] = {};
    ThreadID id{};
};

// Takes every reading from inside the thread, since the current ID, the main-thread test and the
// platform name all refer to the caller.
uint32_t Record(void* data)
{
    Observation* observation = static_cast<Observation*>(data);
    observation->value = 42;
    observation->sawRunning = observation->thread->IsRunning();
    observation->isMainThread = Thread::CurrentThreadIsMainThread();
    observation->id = Thread::GetCurrentThreadID();
    pthread_getname_np(pthread_self(), observation->name, sizeof(observation->name));
    return 7;
}

// Stays alive until asked to quit, which gives a test a thread that is certain to be running in
// the meantime.
uint32_t PollUntilQuit(void* data)
{
    Observation* observation = static_cast<Observation*>(data);
    while (!observation->thread->IsQuitSignaled())
        Thread::Sleep(0.0005);
    observation->sawQuit = true;
    return 0;
}

// The running flag is read after the attempt, to show that a failed join does not clear it.
uint32_t JoinItself(void* data)
{
    Observation* observation = static_cast<Observation*>(data);
    observation->thread->StopAndJoin(false);
    observation->sawRunning = observation->thread->IsRunning();
    return 0;
}
}

TEST(Thread, StartsNotRunningWithNormalPriorityAndNoName)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(thread.GetPriority(), Thread::kNormalPriority);
    EXPECT_EQ(thread.GetName(), nullptr);
}

TEST(Thread, RunsTheEntryOnAnotherThreadAndClearsRunningWhenItReturns)
{
    LogCapture log;
    Thread thread;
    Observation observation;
    observation.thread = &thread;
    ASSERT_TRUE(thread.Run(Record, &observation));
    // With false no quit is requested; the call just waits for the entry to return. Until then
    // none of its results may be read.
    thread.StopAndJoin(false);

    EXPECT_EQ(observation.value.load(), 42);
    EXPECT_TRUE(observation.sawRunning.load());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(observation.isMainThread.load());
    // Thread IDs are opaque in POSIX, so they are compared with pthread_equal and not with ==.
    EXPECT_FALSE(pthread_equal(observation.id, Thread::GetCurrentThreadID()));
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_EQ(log.Text(), "");
}

TEST(Thread, QuitRequestEndsAThreadThatPollsIt)
{
    LogCapture log;
    Thread thread;
    Observation observation;
    observation.thread = &thread;
    ASSERT_TRUE(thread.Run(PollUntilQuit, &observation, 256 * 1024));
    // No race here: the entry cannot return before the quit request below.
    EXPECT_TRUE(thread.IsRunning());

    // A running thread cannot be started a second time.
    EXPECT_FALSE(thread.Run(PollUntilQuit, &observation));
    EXPECT_NE(log.Text().find("is already running"), std::string::npos);

    // Passing true raises the quit flag before joining; with false this would wait forever, as the
    // entry ends on nothing else.
    thread.StopAndJoin(true);
    EXPECT_TRUE(observation.sawQuit.load());
    EXPECT_FALSE(thread.IsRunning());

    // Run again clears the earlier quit request.
    observation.sawQuit = false;
    ASSERT_TRUE(thread.Run(PollUntilQuit, &observation));
    // A flag left over from the first run would make the entry return at once.
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.StopAndJoin(true);
    EXPECT_TRUE(observation.sawQuit.load());
}

TEST(Thread, AThreadThatCannotStartClearsRunningAndReports)
{
    // Below the platform minimum, and more address space than a process has.
    for (size_t stackSize : {size_t{1}, size_t{1} << 50})
    {
        SCOPED_TRACE(stackSize);
        LogCapture log;
        Thread thread;
        thread.SetName("Doomed");
        Observation observation;
        observation.thread = &thread;
        // Run must undo its running mark when the platform refuses the thread; otherwise the
        // object would look busy for good.
        EXPECT_FALSE(thread.Run(Record, &observation, stackSize));
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_NE(log.Text().find("Failed to start thread 'Doomed'"), std::string::npos)
            << log.Text();
        // There is no thread to wait for after a failed start, so this must return and not hang.
        thread.StopAndJoin(true);
        EXPECT_EQ(observation.value.load(), 0);
    }
}

TEST(Thread, JoiningItselfIsLoggedAndTheOwnerCanStillJoinIt)
{
    LogCapture log;
    Thread thread;
    thread.SetName("Selfish");
    Observation observation;
    observation.thread = &thread;
    ASSERT_TRUE(thread.Run(JoinItself, &observation));
    thread.StopAndJoin(false);

    // Two messages in this order: the wrapper's own complaint, then the platform's EDEADLK result.
    // Comparing the whole text also shows that the owner's later join logs nothing.
    EXPECT_EQ(log.Text(), ErrorOutput("***Thread 'Selfish' tried to join itself!***", 107) +
                              ErrorOutput("Error joining threads: " + std::to_string(EDEADLK), 114));
    // The failed join did not pretend the thread had ended.
    EXPECT_TRUE(observation.sawRunning.load());
    EXPECT_FALSE(thread.IsRunning());
}

// Neither form of the call may block or log, so an owner can stop a thread without knowing whether
// it was started.
TEST(Thread, JoiningAThreadNeverStartedReturnsAtOnce)
{
    LogCapture log;
    Thread thread;
    thread.StopAndJoin(true);
    thread.StopAndJoin(false);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(log.Text(), "");
}

TEST(Thread, PlatformNameIsTheNameCutToFifteenCharacters)
{
    struct Case
    {
        const char* name;
        const char* platformName;
    };
    // The 20 characters of "VortaSubstanceThread" are cut after the first 'T' of "Thread". The
    // platform call rejects a longer name outright, so without the cut the thread would keep its
    // old name. The third name fits exactly and must lose nothing.
    for (const Case& c : {Case{"VortaWorker", "VortaWorker"},
                          Case{"VortaSubstanceThread", "VortaSubstanceT"},
                          Case{"ExactlyFifteen!", "ExactlyFifteen!"}})
    {
        Thread thread;
        thread.SetName(c.name);
        Observation observation;
        observation.thread = &thread;
        ASSERT_TRUE(thread.Run(Record, &observation));
        thread.StopAndJoin(false);
        EXPECT_STREQ(observation.name, c.platformName);
    }
}

TEST(Thread, SetPriorityIsIgnoredUnlessTheThreadIsRunning)
{
    LogCapture log;
    Thread thread;
    // Not remembered for later either: the value read back is still normal.
    thread.SetPriority(Thread::kHighPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kNormalPriority);

    Observation observation;
    observation.thread = &thread;
    // The polling entry keeps the thread running while its priority changes.
    ASSERT_TRUE(thread.Run(PollUntilQuit, &observation));
    thread.SetPriority(Thread::kHighPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kHighPriority);
    thread.SetPriority(Thread::kLowPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kLowPriority);
    thread.StopAndJoin(true);

    // After the join the call is ignored again, and the last value set while running remains.
    thread.SetPriority(Thread::kBelowNormalPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kLowPriority);
    // The time-sharing policy's range is 0..0: nothing to set and nothing to report.
    EXPECT_EQ(log.Text(), "");
}

TEST(PlatformThread, PriorityMapsIntoThePolicyRange)
{
    struct Case
    {
        int priority;
        int minimum;
        int maximum;
        int defaultPriority;
        int expected;
    };
    // In the range 1 to 99 with default 20, priority 4 gives the maximum 99, 2 the default 20 and
    // 1 the value 10; 0 and 3 both give the minimum. With default 2, priority 1 gives 1. A range
    // of 0 to 0 leaves only 0.
    for (const Case& c : {Case{4, 1, 99, 20, 99}, Case{2, 1, 99, 20, 20}, Case{1, 1, 99, 20, 10},
                          Case{1, 1, 99, 2, 1}, Case{0, 1, 99, 20, 1}, Case{3, 1, 99, 20, 1},
                          Case{4, 0, 0, 0, 0}, Case{1, 0, 0, 0, 0}})
    {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(PlatformThread::TargetPriority(c.priority, c.minimum, c.maximum, c.defaultPriority),
                  c.expected);
    }
}

TEST(Thread, SleepAsksForWholeSecondsAndWholeMicroseconds)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    // Parts of a microsecond are dropped, not rounded: 3.0000017 seconds leaves 1.7 microseconds,
    // which becomes 1000 nanoseconds, and 0.4 microseconds becomes 0. Whole seconds are split off,
    // so the nanosecond part stays below one billion, as timespec requires.
    for (const Case& c : {Case{1.5, 1, 500000000}, Case{2.0, 2, 0}, Case{0.25, 0, 250000000},
                          Case{0.0000004, 0, 0}, Case{3.0000017, 3, 1000}, Case{0.0, 0, 0}})
    {
        SCOPED_TRACE(c.seconds);
        const timespec interval = Thread::SleepInterval(c.seconds);
        EXPECT_EQ(interval.tv_sec, c.wholeSeconds);
        EXPECT_EQ(interval.tv_nsec, c.nanoseconds);
    }
}

namespace
{
// Plain fields are enough, because the worker writes them and the test reads them only after
// joining.
struct TempAllocatorObservation
{
    size_t reservedBytes = 0;
    bool blockFromOwnStack = false;
};

// Makes no set-up call of its own: the stack must already be attached when an entry begins.
// Without one it returns early, and the zero defaults fail the test.
uint32_t ObserveTempAllocator(void* data)
{
    TempAllocatorObservation* observation = static_cast<TempAllocatorObservation*>(data);
    StackAllocator* stack = TLSAllocator::GetCurrentThreadAllocator();
    if (stack == nullptr)
        return 1;
    observation->reservedBytes = stack->GetReservedBytes();
    void* block = MallocWithLabel(256, kMemTempAlloc, 16, __FILE__, __LINE__);
    // Asked while the block is still live; 256 bytes fit easily, so a block from elsewhere would
    // mean the thread's own stack was not used.
    observation->blockFromOwnStack = stack->Contains(block);
    FreeWithLabel(block, kMemTempAlloc);
    return 0;
}
}

TEST(ThreadTest, EngineThreadRunsWithItsOwn64KBTempAllocatorAndReleasesIt)
{
    BaseAllocator* threadTemp = GetMemoryManager().GetAllocator(kMemTempAlloc);
    ASSERT_NE(threadTemp, nullptr);
    // This sum covers the attached threads, so a worker that failed to release its stack would
    // leave it 64 KB higher after the join.
    const size_t reservedBefore = threadTemp->GetReservedBytes();

    TempAllocatorObservation observation;
    Thread thread;
    ASSERT_TRUE(thread.Run(ObserveTempAllocator, &observation));
    thread.StopAndJoin(false);

    EXPECT_EQ(observation.reservedBytes, 64u * 1024u);
    EXPECT_TRUE(observation.blockFromOwnStack);
    // The worker's stack is gone with the worker; the main thread keeps its own.
    EXPECT_EQ(threadTemp->GetReservedBytes(), reservedBefore);
    ASSERT_NE(TLSAllocator::GetCurrentThreadAllocator(), nullptr);
    EXPECT_EQ(TLSAllocator::GetCurrentThreadAllocator()->GetReservedBytes(), 128u * 1024u);
}
