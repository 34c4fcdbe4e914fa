/*
 * Tests the temporary allocator that gives each attached thread its own stack, through the memory
 * manager and directly. Worker threads attach with SetupThreadTempAllocator, allocate, free and
 * then detach with ReleaseThreadTempAllocator, while the main thread inspects the shared allocator
 * object. Mutexes, condition variables and the gate hold workers at known points, so ownership and
 * byte sums are read while their blocks are still live. The expected sums assume that no thread
 * but the main one is attached when a test begins.
 */
#include "Runtime/Core/TLSAllocator.h"

#include "MemoryTestSupport.h"
#include "Runtime/Core/StackAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class TLSAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDefaultAllocators();
        // The cast is unchecked, so the manager must have a TLSAllocator registered for this
        // label.
        m_Temp = static_cast<TLSAllocator*>(GetMemoryManager().GetAllocator(kMemTempAlloc));
    }

    TLSAllocator* m_Temp = nullptr;
};

// Holds threads until all have arrived, then lets them go together.
class Gate
{
public:
    // The count must include every thread that will arrive, the measuring one too.
    explicit Gate(int count) : m_Remaining(count) {}
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (--m_Remaining == 0)
            m_Changed.notify_all();
        // The predicate covers spurious wake-ups and lets the last arrival pass without waiting.
        // The count is never reset, so a gate serves one meeting only.
        m_Changed.wait(lock, [&] { return m_Remaining <= 0; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Remaining;
};
}

TEST_F(TLSAllocatorTest, ASecondInstanceIsReportedButStillWorks)
{
    LogCapture capture;
    {
        TLSAllocator second("SECOND");
        const std::vector<std::string> messages = capture.TakeTexts();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0],
                  "Only one instance of the TLS allocator is allowed because of TLS implementation");
        void* block = second.Allocate(32, 16);
        EXPECT_TRUE(m_Temp->Contains(block));  // one key: both see the thread's stack
        second.Deallocate(block);
    }
    {
        // The report comes again although the second instance is gone, because the manager's own
        // allocator still exists.
        TLSAllocator third("THIRD");
        EXPECT_EQ(capture.TakeTexts().size(), 1u);
    }
}

TEST_F(TLSAllocatorTest, AnotherThreadsBlockIsNotThisThreadsToFreeOrResize)
{
    std::mutex mutex;
    std::condition_variable changed;
    void* theirs = nullptr;
    bool checked = false;
    std::thread worker([&] {
        GetMemoryManager().SetupThreadTempAllocator(0);
        {
            std::unique_lock<std::mutex> lock(mutex);
            theirs = MallocWithLabel(128, kMemTempAlloc, 16, __FILE__, __LINE__);
            changed.notify_all();
            // Waiting gives up the mutex, so the main thread can make its checks while the block
            // is live and its owner attached.
            changed.wait(lock, [&] { return checked; });
        }
        FreeWithLabel(theirs, kMemTempAlloc);
        GetMemoryManager().ReleaseThreadTempAllocator();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // If the worker has already notified, the predicate is true at once and no wake-up is
        // missed.
        changed.wait(lock, [&] { return theirs != nullptr; });
        // The calling thread sees only its own stack, so another thread's block is refused, with
        // false or null, and stays valid for its owner to free.
        EXPECT_FALSE(m_Temp->Contains(theirs));
        EXPECT_FALSE(m_Temp->TryDeallocate(theirs));
        EXPECT_EQ(m_Temp->Reallocate(theirs, 256, 16), nullptr);
        checked = true;
        changed.notify_all();
    }
    worker.join();
}

TEST_F(TLSAllocatorTest, ReleasingAThreadDestroysItsStackAndItsOverflow)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemDefault);
    const size_t heapUsed = heap->GetUsedBytes();
    size_t heapUsedWhileAttached = 0;
    std::thread worker([&] {
        GetMemoryManager().SetupThreadTempAllocator(0);
        // 100 KB does not fit the worker's 64 KB stack, so the request overflows to the default
        // heap.
        ASSERT_NE(MallocWithLabel(100 * 1024, kMemTempAlloc, 16, __FILE__, __LINE__), nullptr);
        heapUsedWhileAttached = heap->GetUsedBytes();
        GetMemoryManager().ReleaseThreadTempAllocator();  // the block is still live
    });
    worker.join();
    // The worker's plain write to this variable can be read here because join has ordered it
    // first.
    EXPECT_GT(heapUsedWhileAttached, heapUsed + 100 * 1024);
    EXPECT_EQ(heap->GetUsedBytes(), heapUsed);
}

TEST_F(TLSAllocatorTest, The129thAttachedThreadAllocatesThroughItsOwnStackButIsMissingFromTheSums)
{
    // The main thread holds one of the 128 entries.
    ASSERT_EQ(m_Temp->GetReservedBytes(), 128u * 1024u) << "other threads are attached";
    const size_t usedBefore = m_Temp->GetUsedBytes();
    // With the main thread already listed, this many workers is exactly one more than the list can
    // hold.
    constexpr int kThreads = TLSAllocator::kMaxListedThreads;
    Gate attached(kThreads + 1);
    Gate measured(kThreads + 1);
    std::atomic<int> servedByOwnStack{0};

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&] {
            GetMemoryManager().SetupThreadTempAllocator(0);
            void* block = MallocWithLabel(1000, kMemTempAlloc, 16, __FILE__, __LINE__);
            StackAllocator* own = TLSAllocator::GetCurrentThreadAllocator();
            // Counted for every worker, the unlisted one included: missing from the list must not
            // cost a thread its stack.
            if (own != nullptr && own->IsInBlock(block))
                ++servedByOwnStack;
            attached.ArriveAndWait();
            measured.ArriveAndWait();
            FreeWithLabel(block, kMemTempAlloc);
            GetMemoryManager().ReleaseThreadTempAllocator();
        });
    }
    // Once this returns, all workers have allocated, and they stay attached until the second gate
    // opens, so both sums are stable.
    attached.ArriveAndWait();
    const size_t reserved = m_Temp->GetReservedBytes();
    const size_t used = m_Temp->GetUsedBytes();
    measured.ArriveAndWait();
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(servedByOwnStack.load(), kThreads);
    // 127 of the 128 workers are listed, at 64 KB each on top of the main thread's 128 KB; their
    // blocks add 127 * 1000 used bytes.
    EXPECT_EQ(reserved, 128u * 1024u + (kThreads - 1) * 64u * 1024u);
    EXPECT_EQ(used, usedBefore + (kThreads - 1) * 1000u);
    EXPECT_EQ(m_Temp->GetReservedBytes(), 128u * 1024u);
}
