/*
 * Drives the preload manager from the test's own thread, which acts as the main thread, with
 * operations that log their steps to a shared journal. A test typically queues operations, pumps
 * the manager until they are finished or dropped, then checks the order of the log and the retain
 * counts. Both threads write the journal, so it is locked. The creator keeps a reference of its
 * own and releases it at the end, while the manager gives up its reference once it is through with
 * the operation.
 */
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Watchdog.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// All four intervals get 0.001, the same step the tests' own loops sleep, so waiting on the thread
// costs little time per poll.
PreloadManager::Intervals FastIntervals()
{
    PreloadManager::Intervals intervals;
    intervals.idlePoll = 0.001;
    intervals.waitForAll = 0.001;
    intervals.stop = 0.001;
    intervals.lockIntegration = 0.001;
    return intervals;
}

// What the operations saw, in the order they saw it.
struct Journal
{
    // Guards events: Perform adds from the preload thread while the test's thread adds and reads.
    std::mutex mutex;
    std::vector<std::string> events;
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    // Returns a copy made under the lock, so a test can compare it while the thread goes on
    // adding.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

// Lives by its retain count: the destructor is protected, so a test cannot delete it or put it on
// the stack and has to call Release.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(Journal& journal, std::string name, int priority = 0)
        : m_Journal(journal), m_Name(std::move(name))
    {
        SetPriority(priority);
    }

    void Perform() override
    {
        // Linux wants room for at least 16 bytes here. The zero fill leaves an empty name if the
        // call fails.
        char threadName[32] = {};
        pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
        performThread = threadName;
        // Logged last, so a test that sees the entry also finds the thread name stored.
        m_Journal.Add("perform " + m_Name);
    }
    void IntegrateMainThread() override
    {
        integratedOnMainThread = CurrentThreadIsMainThread();
        m_Journal.Add("integrate " + m_Name);
        SetProgress(1.0F);
        // Nothing else in this class marks the operation done, so IsDone in the tests shows that
        // the integration step has run.
        SetDone();
    }
    bool GetAllowSceneActivation() const override { return allowActivation.load(); }
    bool MustCompleteNextFrame() const override { return mustComplete; }
    bool HasIntegrateMainThread() const override { return integrates; }

    std::string performThread;
    bool integratedOnMainThread = false;
    // Atomic because a test changes it while the preload thread is running. The plain flags below
    // are set before the operation is queued and left alone afterwards.
    std::atomic<bool> allowActivation{true};
    bool mustComplete = false;
    bool integrates = true;
    // Set to true by the destructor, if not null. It points to a local of the test, which has to
    // outlive the operation.
    bool* deleted = nullptr;

protected:
    ~RecordingOperation() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

private:
    // Not owned. The journal has to outlive the operation.
    Journal& m_Journal;
    std::string m_Name;
};

struct CallbackRecord
{
    int completions = 0;
    int cleanups = 0;
};

void OnCompleted(Object*, void* userData)
{
    ++static_cast<CallbackRecord*>(userData)->completions;
}

void OnCleanup(void* userData)
{
    ++static_cast<CallbackRecord*>(userData)->cleanups;
}

// Members are destroyed in reverse order, the journal before the manager, so a test has to finish
// or drop its operations before it ends.
class PreloadManagerTest : public ::testing::Test
{
protected:
    PreloadManager manager{FastIntervals()};
    Journal journal;
};

TEST_F(PreloadManagerTest, PerformsOnThePreloadThreadAndIntegratesOnTheMainThread)
{
    RecordingOperation* operation = new RecordingOperation(journal, "a");
    manager.AddToQueue(operation);
    // One reference is the creator's, the other the manager's; after the wait the count is back to
    // 1.
    EXPECT_EQ(operation->GetRetainCount(), 2);

    manager.WaitForAllOperations();

    EXPECT_EQ(operation->performThread, "VortaPreload");
    EXPECT_TRUE(operation->integratedOnMainThread);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    EXPECT_EQ(operation->GetRetainCount(), 1);
    EXPECT_FALSE(manager.IsLoading());
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform a", "integrate a"}));
    operation->Release();
}

TEST_F(PreloadManagerTest, HighestPriorityRunsFirstAndEqualPrioritiesKeepQueueOrder)
{
    // Priorities 0, 1, 1, 0 run as entries 1, 2, 0, 3. Nothing may be performed while the loop is
    // still adding, or low-first would start ahead of the others.
    std::vector<RecordingOperation*> operations = {
        new RecordingOperation(journal, "low-first", 0), new RecordingOperation(journal, "high-first", 1),
        new RecordingOperation(journal, "high-second", 1), new RecordingOperation(journal, "low-second", 0)};
    for (RecordingOperation* operation : operations)
        manager.AddToQueue(operation);

    manager.WaitForAllOperations();

    // The steps come in pairs: the next operation is not performed until the one before it is
    // integrated.
    EXPECT_EQ(journal.Events(),
              (std::vector<std::string>{"perform high-first", "integrate high-first", "perform high-second",
                                        "integrate high-second", "perform low-first", "integrate low-first",
                                        "perform low-second", "integrate low-second"}));
    for (RecordingOperation* operation : operations)
        operation->Release();
}

TEST_F(PreloadManagerTest, HeldOperationBlocksTheThreadUntilActivationIsAllowed)
{
    RecordingOperation* held = new RecordingOperation(journal, "held");
    // Set before queuing, so no update can integrate the operation first.
    held->allowActivation = false;
    RecordingOperation* next = new RecordingOperation(journal, "next");
    manager.AddToQueue(held);
    manager.AddToQueue(next);

    {
        // However late the thread gets to it: frames go by until the held operation is performed,
        // then some more, in which it stays held and the next one waits behind it.
        Watchdog watchdog("performing the held operation");
        while (journal.Events().empty())
        {
            manager.UpdatePreloading();
            Thread::Sleep(0.001);
        }
    }
    // These frames give the thread time to perform the next operation if the hold did not stop it.
    for (int frame = 0; frame < 50; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform held"}));
    EXPECT_FALSE(held->IsDone());
    EXPECT_TRUE(manager.IsLoading());

    // Lifting the hold lets both finish, and the held one is still integrated before the next is
    // performed.
    held->allowActivation = true;
    manager.WaitForAllOperations();
    EXPECT_EQ(journal.Events(),
              (std::vector<std::string>{"perform held", "integrate held", "perform next", "integrate next"}));
    held->Release();
    next->Release();
}

TEST_F(PreloadManagerTest, WaitingForAllIntegratesEvenWhenActivationIsHeld)
{
    RecordingOperation* held = new RecordingOperation(journal, "held");
    held->allowActivation = false;
    manager.AddToQueue(held);
    // Unlike a plain update, this wait overrides the hold; otherwise it could not return, since
    // nobody sets allowActivation here.
    manager.WaitForAllOperations();
    EXPECT_TRUE(held->IsDone());
    held->Release();
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteMakesOneUpdateWaitForEverything)
{
    RecordingOperation* first = new RecordingOperation(journal, "first");
    RecordingOperation* urgent = new RecordingOperation(journal, "urgent");
    // The urgent operation is second in line at equal priority, so the update has to notice it
    // behind the first and finish both, in queue order.
    urgent->mustComplete = true;
    manager.AddToQueue(first);
    manager.AddToQueue(urgent);

    manager.UpdatePreloading();

    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(manager.IsLoading());
    first->Release();
    urgent->Release();
}

TEST_F(PreloadManagerTest, CompletionCallbackRunsOnceThenItsCleanup)
{
    CallbackRecord record;
    RecordingOperation* operation = new RecordingOperation(journal, "a");
    // Instance ID 0 resolves to no object: only the clean-up may run.
    operation->SetCompletionCallback(OnCompleted, 0, &record, OnCleanup);
    manager.AddToQueue(operation);
    manager.WaitForAllOperations();
    // The second wait shows that the clean-up is not repeated: the count stays 1.
    manager.WaitForAllOperations();
    EXPECT_EQ(record.completions, 0);
    EXPECT_EQ(record.cleanups, 1);
    EXPECT_FALSE(operation->HasCompletionCallback());
    operation->Release();
}

TEST_F(PreloadManagerTest, StopDropsQueuedOperationsWithOnlyTheirCleanup)
{
    CallbackRecord record;
    bool deleted = false;
    RecordingOperation* operation = new RecordingOperation(journal, "never");
    operation->deleted = &deleted;
    operation->SetCompletionCallback(OnCompleted, 0, &record, OnCleanup);
    manager.AddToQueue(operation);

    // No update has run since the operation was queued, so it is dropped without being performed.
    // The manager's reference goes, and the creator's keeps the object alive until the Release
    // below.
    manager.Stop();

    EXPECT_TRUE(journal.Events().empty());
    EXPECT_EQ(record.completions, 0);
    EXPECT_EQ(record.cleanups, 1);
    EXPECT_EQ(operation->GetRetainCount(), 1);
    EXPECT_FALSE(deleted);
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(PreloadManagerTest, StopWhileAnOperationWaitsForIntegrationFinishesIt)
{
    RecordingOperation* held = new RecordingOperation(journal, "held");
    held->allowActivation = false;
    manager.AddToQueue(held);
    // The passes go on until the thread has performed the operation. The hold keeps them from
    // integrating it, so it is still waiting when Stop is called, and Stop integrates it despite
    // the hold.
    while (journal.Events().empty())
    {
        manager.IntegratePreloadedOperations(false);
        Thread::Sleep(0.001);
    }
    manager.Stop();
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(held->GetRetainCount(), 1);
    held->Release();
}

// The clean-up of an operation's completion, run during a stop: it waits until the old thread has
// exited and then makes an integration pass, as code reacting to the completion may.
struct IntegrateAfterThreadExit
{
    PreloadManager* manager;
    bool sawThreadExit = false;
};

void IntegrateOnceTheThreadHasExited(void* userData)
{
    auto* record = static_cast<IntegrateAfterThreadExit*>(userData);
    // Bounded at 5000 tries, so a thread that does not exit shows up as sawThreadExit false
    // instead of a hang.
    for (int i = 0; i < 5000 && record->manager->IsThreadRunning(); ++i)
        Thread::Sleep(0.001);
    record->sawThreadExit = !record->manager->IsThreadRunning();
    // The queued operation is still pending at this point, so this pass would have a reason to
    // start a thread; during a stop it must not.
    record->manager->IntegratePreloadedOperations(false);
}

TEST_F(PreloadManagerTest, StoppingStartsNoThreadWhileAnOperationIsStillQueuedAndEnds)
{
    // The higher priority puts this operation ahead, so the other is still queued when the stop
    // begins.
    RecordingOperation* held = new RecordingOperation(journal, "held", 1);
    held->allowActivation = false;
    RecordingOperation* queued = new RecordingOperation(journal, "queued", 0);
    CallbackRecord queuedRecord;
    queued->SetCompletionCallback(OnCompleted, 0, &queuedRecord, OnCleanup);
    IntegrateAfterThreadExit record{&manager};
    // The record is not a CallbackRecord, so OnCompleted must not run on it. Instance ID 0 sees to
    // that, and the clean-up alone is called.
    held->SetCompletionCallback(OnCompleted, 0, &record, IntegrateOnceTheThreadHasExited);
    manager.AddToQueue(held);
    manager.AddToQueue(queued);
    while (journal.Events().empty())
    {
        manager.IntegratePreloadedOperations(false);
        Thread::Sleep(0.001);
    }
    {
        Watchdog watchdog("the preload manager's stop");
        manager.Stop();
    }
    EXPECT_TRUE(record.sawThreadExit);
    EXPECT_FALSE(manager.IsThreadRunning()) << "no thread was started by the stop";
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform held", "integrate held"}));
    EXPECT_EQ(queuedRecord.completions, 0);
    EXPECT_EQ(queuedRecord.cleanups, 1) << "the queued operation is dropped";
    held->Release();
    queued->Release();
}

TEST_F(PreloadManagerTest, ReleasingTheCreatorsReferenceDoesNotCancel)
{
    bool deleted = false;
    RecordingOperation* operation = new RecordingOperation(journal, "orphan");
    operation->deleted = &deleted;
    manager.AddToQueue(operation);
    // The count goes from 2 to 1, so the manager alone keeps the operation alive. After the wait
    // the pointer is dangling, and only the flag and the journal may be read.
    operation->Release();
    EXPECT_FALSE(deleted);

    manager.WaitForAllOperations();

    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform orphan", "integrate orphan"}));
    EXPECT_TRUE(deleted);
}

TEST_F(PreloadManagerTest, OperationWithoutIntegrationStepFinishesOnTheThread)
{
    RecordingOperation* operation = new RecordingOperation(journal, "plain");
    // Without the integration step the manager lets go of the operation after Perform, and the
    // journal has a single entry.
    operation->integrates = false;
    manager.AddToQueue(operation);
    manager.WaitForAllOperations();
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform plain"}));
    EXPECT_EQ(operation->GetRetainCount(), 1);
    operation->Release();
}

TEST_F(PreloadManagerTest, IntegrationBudgetFollowsTheRunningThreadsPriority)
{
    manager.SetThreadPriority(Thread::kHighPriority);
    EXPECT_DOUBLE_EQ(manager.GetIntegrationBudget(), 0.010) << "ignored before the thread runs";

    RecordingOperation* operation = new RecordingOperation(journal, "start");
    manager.AddToQueue(operation);
    manager.WaitForAllOperations();
    // The table below means something only with a running thread, since a priority set earlier is
    // ignored.
    ASSERT_TRUE(manager.IsThreadRunning());

    // Priorities 1 and 3 share the budget 0.004, so the budget does not rise steadily with the
    // number: 3 gets less than 2.
    const struct
    {
        int priority;
        double budget;
    } cases[] = {{0, 0.002}, {2, 0.010}, {4, 0.050}, {1, 0.004}, {3, 0.004}};
    for (const auto& entry : cases)
    {
        manager.SetThreadPriority(entry.priority);
        EXPECT_DOUBLE_EQ(manager.GetIntegrationBudget(), entry.budget) << "priority " << entry.priority;
    }
    operation->Release();
}

TEST_F(PreloadManagerTest, LockedIntegrationKeepsTheThreadFromPerforming)
{
    manager.LockIntegration();
    RecordingOperation* operation = new RecordingOperation(journal, "excluded");
    manager.AddToQueue(operation);
    for (int frame = 0; frame < 20; ++frame)
    {
        // The lock is held by this same thread, so the pass has to return without waiting for it.
        manager.IntegratePreloadedOperations(false);
        Thread::Sleep(0.001);
    }
    EXPECT_TRUE(journal.Events().empty());
    // Has to come before the wait, which could not end while the thread is kept from performing.
    manager.UnlockIntegration();

    manager.WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST(PreloadManagerOperationTest, NegativePriorityIsRefusedAndZeroUsed)
{
    Journal journal;
    // Starts at 3, so the 0 below shows that a negative value resets the priority instead of
    // leaving the old one.
    RecordingOperation* operation = new RecordingOperation(journal, "a", 3);
    LogCapture log;
    operation->SetPriority(-2);
    EXPECT_EQ(operation->GetPriority(), 0);
    EXPECT_TRUE(log.Contains("Priority can't be set to negative value"));
    operation->Release();
}
} // namespace
