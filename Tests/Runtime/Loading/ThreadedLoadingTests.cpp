/*
 * Runs object loads on a background thread and checks how their results reach the main thread. A
 * typical test writes small files through the fixture, reads them inside a LoadingThread, and then
 * either integrates all waiting objects at once or pumps the per-frame integration until that
 * thread ends. The checks compare event strings, "thread N" for a background read and "awake N
 * mode" for an activation, with what Object::FindLoaded and the manager report at each stage.
 * Frame budgets are measured on a fake clock driven by one shared activation counter, so the
 * counts do not depend on machine speed. Hooks in LoadEvents let a test act, or park a thread, in
 * the middle of a read, an activation or a destruction.
 */
#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Tests/Runtime/Loading/PersistentManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using LoadTestClassIDs::kAsset;
using LoadTestClassIDs::kComponent;
using LoadTestClassIDs::kManager;

// The engine's loading thread running one operation.
class LoadingThread
{
public:
    // The thread starts inside the constructor and is handed this pointer, so the object has to
    // stay at its address until the thread has been joined.
    explicit LoadingThread(std::function<void()> body) : m_Body(std::move(body))
    {
        m_Thread.SetName("VortaPreload");
        EXPECT_TRUE(m_Thread.Run(&Entry, this));
    }
    // Joining here turns the closing brace of a scope into a synchronisation point: whatever the
    // body wrote through captured references can be read right after it. When a test or RunFrames
    // has joined already, this is a second join on the same thread.
    ~LoadingThread() { Join(); }
    void Join() { m_Thread.StopAndJoin(false); }
    bool IsRunning() const { return m_Thread.IsRunning(); }

private:
    static uint32_t Entry(void* self)
    {
        static_cast<LoadingThread*>(self)->m_Body();
        return 0;
    }

    // Declared before m_Thread so that it is constructed first and destroyed last; the running
    // thread calls it.
    std::function<void()> m_Body;
    Thread m_Thread;
};

// Every activation costs one millisecond of the integration clock.
std::atomic<int> s_Activations{0};
// Time stands still until an activation is counted, so a budget amounts to a number of objects. It
// works only while an onAwake hook increments the counter.
double ActivationClock()
{
    return s_Activations.load() * 0.001;
}

// Builds the text expected for one activation. In these tests mode 3 appears for objects read on
// the loading thread and integrated, and mode 1 for an object that a dereference reads from disk.
std::string Awake(int instanceID, int mode)
{
    return "awake " + std::to_string(instanceID) + " " + std::to_string(mode);
}

std::vector<std::string> AwakeEvents(const std::vector<std::string>& events)
{
    std::vector<std::string> awakes;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The "thread N" events drop out and the order of the rest is kept.
    for (const std::string& event : events)
        if (event.rfind("awake ", 0) == 0)
            awakes.push_back(event);
    return awakes;
}

class ThreadedLoadingTest : public PersistentManagerTest
{
protected:
    // Also called in the middle of a test, after TearDown, to give the next round of a loop a
    // fresh manager, so everything a round depends on has to be set again here.
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        // The counter is a global that outlives each fixture; a leftover count would add to the
        // next test's clock.
        s_Activations = 0;
        manager->SetIntegrationClock(ActivationClock);
        manager->SetIntegrationWaitInterval(0.0002);
    }

    // Reads level0's object 1 on the loading thread, then makes an object of the main thread's
    // own under the same instance ID, which it returns.
    Object* ReadOnTheLoadingThreadThenMadeHere()
    {
        WriteFile("level0", {{1, kAsset}});
        const int id = IDOf("level0", 1);
        {
            // The inner scope joins the thread before the object below is created, so the copy
            // read from the file is certain to be waiting under the ID by then.
            LoadingThread loading([&] {
                const int batch[] = {id};
                manager->LoadObjectsThreaded(batch, 1, nullptr);
            });
        }
        // Nothing has integrated the waiting copy, so two objects now claim one ID: this
        // registered one and the copy in the thread-loaded list. The callers destroy the returned
        // object themselves.
        return Object::CreateByClassID(kAsset, id, kMemBaseObject, kCreateObjectDefault);
    }

    // Calls the per-frame integration until the loading thread has ended; returns the number of
    // objects each frame that activated any activated.
    std::vector<int> RunFrames(LoadingThread& loading, double budget)
    {
        std::vector<int> perFrame;
        // The end of the thread, not an empty list, ends the loop. The body therefore has to
        // finish with AllowIntegrationAndWait; without that wait it could end while objects are
        // still waiting to be integrated.
        while (loading.IsRunning())
        {
            const int before = s_Activations.load();
            manager->IntegrateThreadLoadedObjects(budget);
            // Frames that activate nothing are left out because their number depends on thread
            // scheduling. Without a counting onAwake hook the result stays empty.
            if (s_Activations.load() > before)
                perFrame.push_back(s_Activations.load() - before);
            std::this_thread::yield();
        }
        loading.Join();
        return perFrame;
    }

    // Counts only activations of thread-read objects; one that a dereference reads from disk does
    // not move the clock. The hook replaces whatever onAwake held before.
    void CountActivations()
    {
        LoadEvents::onAwake = [](Object&, int mode) {
            if (mode == kAwakeReadThreadedIntegrated)
                ++s_Activations;
        };
    }
};

TEST_F(ThreadedLoadingTest, ALevelOperationsProgressRisesOneStepForEachObjectItReads)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}, {4, kAsset}, {5, kAsset}, {6, kAsset}, {7, kAsset},
                         {8, kAsset}, {9, kAsset}, {10, kAsset}});
    PreloadLevelOperation* operation = CreateLevelOperation("level0", "", 1, kLoadAdditiveLevel, false);
    // Each object is read after the ones before it were counted.
    std::vector<float> seen;
    // Runs on the loading thread and appends without a lock, so the vector is examined only after
    // the operation is done and the preload manager destroyed.
    LoadEvents::onThreadAwake = [&](Object&) { seen.push_back(operation->GetProgress()); };
    {
        Watchdog watchdog("the level operation");
        while (!operation->IsDone())
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::yield();
        }
    }
    DestroyPreloadManager();
    ASSERT_EQ(seen.size(), 10u);
    // Reading ten objects covers the first 0.9 of the progress, 0.09 each: the first object sees
    // 0, the third 0.18 and the tenth 0.81. The remainder up to 1 comes only with completion.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_FLOAT_EQ(seen[i], 0.09f * static_cast<float>(i)) << "before object " << i + 1;
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    // The operation is still queried after its manager is gone, so the test's reference has to
    // last until here.
    operation->Release();
}

TEST_F(ThreadedLoadingTest, AStreamedLevelLoadsByItsName)
{
    const std::string file = WriteFile("downloaded", {{1, kAsset}, {2, kAsset}});
    std::string levelPath;
    std::string sharedAssets;
    int index = 0;
    EXPECT_FALSE(IsStreamedLevelFile("Bonus")) << "nothing streamed yet";
    ASSERT_TRUE(manager->OpenStreamFile("BuildPlayer-Bonus", file));
    // The level is found by name alone: "Bonus" leads to the stream opened as "BuildPlayer-Bonus".
    // The index comes back as -1, overwriting the 0 it started with. The shared assets path is
    // derived the same way, although this test opens no stream of that name.
    ASSERT_TRUE(LoadPlayerLevel("Bonus", -1, levelPath, sharedAssets, index));
    EXPECT_EQ(levelPath, "BuildPlayer-Bonus");
    EXPECT_EQ(sharedAssets, "BuildPlayer-Bonus.sharedAssets");
    EXPECT_EQ(index, -1);

    PreloadLevelOperation* operation = CreateLevelOperation(levelPath, sharedAssets, index, kLoadAdditiveLevel, true);
    {
        Watchdog watchdog("the streamed level");
        while (!operation->IsDone())
            GetPreloadManager().UpdatePreloading();
    }
    DestroyPreloadManager();
    operation->Release();
    // Activation events sit in the same list, so only the background reads are picked out for the
    // count.
    std::vector<std::string> threadReads;
    for (const std::string& event : LoadEvents::Take())
        if (event.rfind("thread ", 0) == 0)
            threadReads.push_back(event);
    EXPECT_EQ(threadReads.size(), 2u) << "both objects of the streamed file are read";
    EXPECT_TRUE(IsStreamedLevelFile("Bonus")) << "a streamed file stays open after its level loaded";
}

TEST_F(ThreadedLoadingTest, ThreadLoadedObjectsWaitUntilIntegrationIsAllowedOrForced)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}});
    const int first = IDOf("level0", 1);
    const int second = IDOf("level0", 2);
    {
        // A null path ID list with a count of -1 asks for the whole file, and 0 is the success
        // result. The body ends without AllowIntegrationAndWait, which leaves both objects
        // waiting.
        LoadingThread loading([&] { EXPECT_EQ(manager->LoadWholeFileThreaded("level0", nullptr, nullptr, -1, 0, nullptr), 0); });
    }
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{"thread " + std::to_string(first), "thread " + std::to_string(second)}));
    // Even a budget of ten seconds activates nothing here, because the per-frame call acts only
    // while a loading thread has allowed integration. IntegrateAllThreadLoadedObjects below needs
    // no such permission.
    manager->IntegrateThreadLoadedObjects(10.0);
    EXPECT_TRUE(manager->HasThreadLoadedObjects()) << "no loading thread waits for integration";
    EXPECT_EQ(Object::FindLoaded(first), nullptr);
    EXPECT_NE(manager->FindThreadLoadedObject(first), nullptr);
    EXPECT_TRUE(manager->IsLoadingInstanceID(second));

    manager->IntegrateAllThreadLoadedObjects();
    EXPECT_FALSE(manager->HasThreadLoadedObjects());
    EXPECT_FALSE(manager->IsLoadingInstanceID(second));
    ASSERT_NE(Object::FindLoaded(first), nullptr);
    EXPECT_TRUE(Object::FindLoaded(first)->IsPersistent());
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{Awake(first, 3), Awake(second, 3)}));
}

// Another thread reads an object the loading thread read (a procedural material's image source)
// while integration waits: it is neither registered (for anything to destroy) nor discarded
// until the reader is done. Once integrated, there is no such object to use.
TEST_F(ThreadedLoadingTest, AThreadLoadedObjectInUseIsIntegratedOnlyAfterItsUserIsDone)
{
    WriteFile("level0", {{1, kAsset}});
    const int first = IDOf("level0", 1);
    {
        LoadingThread loading([&] { EXPECT_EQ(manager->LoadWholeFileThreaded("level0", nullptr, nullptr, -1, 0, nullptr), 0); });
    }
    LoadEvents::Take();
    // Kept only to compare addresses: it shows that the callback is given the waiting object and
    // that the same object, not a new one, is registered in the end.
    Object* const read = manager->FindThreadLoadedObject(first);
    ASSERT_NE(read, nullptr);
    std::atomic<bool> integrated{false};
    std::thread integration;
    const bool used = manager->UseThreadLoadedObject(first, [&](Object& object) {
        EXPECT_EQ(&object, read);
        // Started from inside the callback, so the object is certain to be in use when integration
        // begins.
        integration = std::thread([&] {
            manager->IntegrateAllThreadLoadedObjects();
            integrated = true;
        });
        // Gives a wrong integration time to show itself. If the new thread starts late, the check
        // can miss a failure but cannot cause one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(integrated) << "integration went on while the object was in use";
        EXPECT_EQ(Object::FindLoaded(first), nullptr);
    });
    EXPECT_TRUE(used);
    // The join has to come after the callback has returned. Joining inside it would deadlock,
    // since integration waits for the callback and the callback would wait for integration.
    integration.join();
    EXPECT_TRUE(integrated);
    EXPECT_EQ(Object::FindLoaded(first), read);
    bool ran = false;
    EXPECT_FALSE(manager->UseThreadLoadedObject(first, [&](Object&) { ran = true; }));
    EXPECT_FALSE(ran);
}

// The entry shows its object from its creation on, while the loading thread still reads and
// wakes it: another thread is given it only once the loading thread is done with it.
TEST_F(ThreadedLoadingTest, AnObjectTheLoadingThreadIsStillReadingIsNotGivenToAnotherThread)
{
    WriteFile("level0", {{1, kAsset}});
    const int first = IDOf("level0", 1);
    // Starts as true so that the test also fails if the hook below never runs.
    bool usedWhileReading = true;
    LoadEvents::onThreadAwake = [&](Object&) {
        // The hook waits for this thread, so the lookup has to refuse at once. If it blocked until
        // the read was done, the hook would never return and the read would never finish.
        std::thread other([&] { usedWhileReading = manager->UseThreadLoadedObject(first, [](Object&) {}); });
        other.join();
    };
    {
        LoadingThread loading([&] { EXPECT_EQ(manager->LoadWholeFileThreaded("level0", nullptr, nullptr, -1, 0, nullptr), 0); });
    }
    LoadEvents::onThreadAwake = nullptr;
    EXPECT_FALSE(usedWhileReading) << "the object was given out before the loading thread was done with it";
    bool used = false;
    EXPECT_TRUE(manager->UseThreadLoadedObject(first, [&](Object&) { used = true; }));
    EXPECT_TRUE(used) << "once done, it is given out";
    manager->IntegrateAllThreadLoadedObjects();
}

TEST_F(ThreadedLoadingTest, ALevelReadOnTheLoadingThreadIntegratesInCreationOrderWithinTheFrameBudget)
{
    // A budget of 0 still lets one object through per frame, so loading always moves on. With
    // 0.0025 the clock reads 0.001, 0.002 and 0.003 after successive objects; the third crosses
    // the budget and ends the frame.
    struct Case
    {
        double budget;
        int mostPerFrame;
    } cases[] = {{0.0, 1}, {0.0025, 3}};
    for (const Case& c : cases)
    {
        WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}, {4, kComponent}, {5, kAsset}, {6, kAsset},
                             {7, kManager}, {8, kAsset}, {9, kAsset}, {10, kAsset}});
        s_Activations = 0;
        LoadEvents::Take();
        CountActivations();
        std::vector<int> ids(10, 0);
        // Atomic because the loading thread updates it through the progress pointer while this
        // thread owns it.
        std::atomic<float> shown{0.0f};
        LoadProgress progress;
        progress.progress = &shown;
        Watchdog watchdog("level integration");
        LoadingThread loading([&] {
            EXPECT_EQ(manager->LoadWholeFileThreaded("level0", nullptr, ids.data(), -1, PersistentManager::kLoadSceneObjects,
                                                     &progress),
                      0);
            // Keeps the loading thread alive until the frames have taken its objects; RunFrames
            // relies on that.
            manager->AllowIntegrationAndWait();
        });
        const std::vector<int> perFrame = RunFrames(loading, c.budget);

        int total = 0;
        for (int count : perFrame)
        {
            // An upper bound, not an exact count: ten objects in frames of three leave a last
            // frame with one.
            EXPECT_LE(count, c.mostPerFrame) << "budget " << c.budget;
            total += count;
        }
        EXPECT_EQ(total, 10);
        // The per-frame path keeps the order of the file, so component 4 and manager 7 wake in
        // their places. Integrating everything at once sorts by bucket instead, as the awake queue
        // test shows.
        std::vector<std::string> expected;
        for (int id : ids)
            expected.push_back(Awake(id, 3));
        EXPECT_EQ(AwakeEvents(LoadEvents::Take()), expected) << "creation order";
        for (int i = 0; i < 10; ++i)
        {
            // Neighbouring IDs lie two apart, so the fourth object has ids[0] + 6.
            EXPECT_EQ(ids[i], ids[0] + 2 * i) << "one preallocated range";
            Object* object = Object::FindLoaded(ids[i]);
            ASSERT_NE(object, nullptr);
            EXPECT_FALSE(object->IsPersistent()) << "scene objects belong to no file";
        }
        EXPECT_FALSE(manager->IsInstanceIDLoadable(ids[3])) << "the range is gone with the load";
        EXPECT_EQ(progress.totalItems, 10.0f);
        EXPECT_EQ(progress.doneItems, 10.0f);
        EXPECT_EQ(shown, 1.0f);
        EXPECT_FALSE(manager->HasThreadLoadedObjects());
        // Gives the next budget a fresh manager and empty files. The SetUp that follows also
        // balances the TearDown the framework calls when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(ThreadedLoadingTest, DereferencingAnObjectWaitingForIntegrationActivatesItAtOnce)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}, {4, kAsset}}, {"sharedassets0.assets"});
    WriteFile("sharedassets0.assets", {{1, kAsset}});
    const int shared = IDOf("sharedassets0.assets", 1);
    std::vector<int> ids(4, 0);
    Object* third = nullptr;
    Object* sharedObject = nullptr;
    CountActivations();
    // This replaces the hook CountActivations installed, so it has to count activations itself to
    // keep the clock running.
    LoadEvents::onAwake = [&](Object& object, int mode) {
        if (mode == kAwakeReadThreadedIntegrated)
            ++s_Activations;
        // Acts only on the first object, so the two dereferences run nested inside its activation,
        // while the other level objects still wait.
        if (object.GetInstanceID() == ids[0])
        {
            // One waits in the thread-loaded list, the other is read from disk under the main lock.
            third = PPtr<Object>(ids[2]).Deref();
            sharedObject = PPtr<Object>(shared).Deref();
        }
    };
    Watchdog watchdog("integration while the loading operation holds the main lock");
    LoadingThread loading([&] {
        // A loading operation that keeps the manager locked across its whole run.
        manager->Lock();
        manager->LoadWholeFileThreaded("level0", nullptr, ids.data(), -1, PersistentManager::kLoadSceneObjects, nullptr);
        // The wait has to give up the manager lock for as long as it lasts: the hook's read of the
        // shared asset on the main thread needs that lock. If it were kept, each thread would wait
        // for the other.
        manager->AllowIntegrationAndWait();
        manager->Unlock();
    });
    const std::vector<int> perFrame = RunFrames(loading, 0.0);

    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Object::FindLoaded(ids[2]), third);
    ASSERT_NE(sharedObject, nullptr);
    // The nested activations follow the first object directly: the third level object with mode 3,
    // then the shared asset with mode 1. The second and fourth resume in file order afterwards.
    EXPECT_EQ(AwakeEvents(LoadEvents::Take()),
              (std::vector<std::string>{Awake(ids[0], 3), Awake(ids[2], 3), Awake(shared, 1), Awake(ids[1], 3),
                                        Awake(ids[3], 3)}));
    // A zero budget allows one object per frame, yet the first frame counts two because the hook
    // pulled the third object in. The shared asset is not counted, so the sum is the four level
    // objects.
    EXPECT_EQ(perFrame, (std::vector<int>{2, 1, 1})) << "the dereferenced object is not integrated again";
    EXPECT_TRUE(manager->HasThreadLoadedObjects() == false);
    // The loading thread took the lock back and released it.
    manager->Lock();
    manager->Unlock();
}

TEST_F(ThreadedLoadingTest, SceneObjectsReferToEachOtherThroughTheRangeAndToAssetsThroughTheirMapping)
{
    // A reference is a file index and an object number. {0, 2} is object 2 of level0 itself, and
    // {1, 1} is object 1 of the first external file listed, sharedassets0.assets.
    WriteFile("level0", {{1, kAsset, {0, 2}}, {2, kAsset, {1, 1}}, {3, kComponent}}, {"sharedassets0.assets"});
    WriteFile("sharedassets0.assets", {{1, kAsset}});
    int ids[3] = {};
    {
        LoadingThread loading([&] {
            manager->LoadWholeFileThreaded("level0", nullptr, ids, -1, PersistentManager::kLoadSceneObjects, nullptr);
        });
    }
    manager->IntegrateAllThreadLoadedObjects();
    LoadTestFields* first = FieldsOf(Object::FindLoaded(ids[0]));
    LoadTestFields* second = FieldsOf(Object::FindLoaded(ids[1]));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->value, StoredValueOf(1));
    // A reference within the scene has to land in the range reserved for this load, not on the ID
    // the file would otherwise map to; that one would name a different object.
    EXPECT_EQ(first->reference.GetInstanceID(), ids[1]);
    EXPECT_EQ(second->reference.GetInstanceID(), IDOf("sharedassets0.assets", 1));
    LoadTestFields* shared = FieldsOf(second->reference.Deref());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->value, StoredValueOf(1));
    EXPECT_TRUE(Object::FindLoaded(IDOf("sharedassets0.assets", 1))->IsPersistent());
}

TEST_F(ThreadedLoadingTest, AnObjectStillBeingReadYieldsNullUntilItsReadIsDone)
{
    WriteFile("level0", {{1, kAsset}});
    const int id = IDOf("level0", 1);
    Semaphore inRead;
    Semaphore release;
    // Parks the loading thread between the two semaphores, after the object exists but before its
    // read counts as done. The dereference below therefore meets the unfinished state on every
    // run.
    LoadEvents::onThreadAwake = [&](Object&) {
        inRead.Signal();
        release.WaitForSignal();
    };
    Object* readOnThread = nullptr;
    Watchdog watchdog("dereference during a loading-thread read");
    LoadingThread loading([&] { readOnThread = manager->ReadObjectThreaded(id); });
    inRead.WaitForSignal();
    {
        ObjectLog log;
        // The dereference has to return null instead of waiting: this same thread signals the
        // release further down, so a wait here would never end.
        EXPECT_EQ(PPtr<Object>(id).Deref(), nullptr);
        EXPECT_EQ(log.Count("Internal thread activation error. Activating object that has not been fully thread loaded."), 1);
    }
    EXPECT_TRUE(manager->IsLoadingInstanceID(id)) << "the entry stays";
    release.Signal();
    // Joining makes sure that readOnThread has been written before it is compared.
    loading.Join();

    ObjectLog log;
    // Activates the object straight from the waiting list, although no thread has allowed
    // integration. Mode 3 below shows that the copy read on the thread was used and not a second
    // read from disk.
    Object* object = PPtr<Object>(id).Deref();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, readOnThread);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(Object::FindLoaded(id), object);
    EXPECT_EQ(AwakeEvents(LoadEvents::Take()), (std::vector<std::string>{Awake(id, 3)}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ThreadedLoadingTest, ANotReadyFrontEntryStallsIntegrationAlthoughLaterEntriesAreReady)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}});
    const int front = IDOf("level0", 1);
    const int later = IDOf("level0", 2);
    Semaphore inRead;
    Semaphore release;
    LoadEvents::onThreadAwake = [&](Object& object) {
        // The nested read of the later object enters this hook too. It has to pass straight
        // through, or it would signal and park before the front entry does.
        if (object.GetInstanceID() != front)
            return;
        // A nested resolution on the loading thread reads the later entry completely.
        EXPECT_NE(Object::FindOrLoadThreadSafe(later), nullptr);
        inRead.Signal();
        release.WaitForSignal();
    };
    Watchdog watchdog("stalled integration");
    LoadingThread reader([&] { manager->ReadObjectThreaded(front); });
    inRead.WaitForSignal();
    // The reader is parked and cannot allow integration itself, so a second thread does it.
    // Otherwise the per-frame calls would do nothing and never reach the front entry.
    LoadingThread waiter([&] { manager->AllowIntegrationAndWait(); });
    {
        ObjectLog log;
        // Repeated because the waiter may not have allowed integration yet when the first calls
        // are made.
        while (log.Count("Stalling Integration because ThreadAwake for object is not completed") == 0)
        {
            manager->IntegrateThreadLoadedObjects(10.0);
            std::this_thread::yield();
        }
        EXPECT_EQ(Object::FindLoaded(later), nullptr) << "nothing passes the front entry";
        EXPECT_EQ(Object::FindLoaded(front), nullptr);
    }
    release.Signal();
    reader.Join();
    // Only the pumping matters here. No hook counts activations, so the returned list is not
    // looked at.
    RunFrames(waiter, 10.0);
    EXPECT_EQ(AwakeEvents(LoadEvents::Take()), (std::vector<std::string>{Awake(front, 3), Awake(later, 3)}));
}

TEST_F(ThreadedLoadingTest, AWholeFileLoadOfAssetsSkipsLoadedAndWaitingObjectsButCountsThem)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}, {4, 27}, {5, 200}});
    const int loaded = IDOf("level0", 1);
    const int waiting = IDOf("level0", 2);
    ASSERT_NE(PPtr<Object>(loaded).Deref(), nullptr);
    LoadEvents::Take();
    // Three slots are enough for five stored objects, because the two with classes that cannot be
    // loaded get no slot.
    std::vector<int> ids(3, 0);
    LoadProgress progress;
    {
        LoadingThread loading([&] {
            EXPECT_NE(manager->ReadObjectThreaded(waiting), nullptr);
            EXPECT_EQ(manager->LoadWholeFileThreaded("level0", nullptr, ids.data(), -1, PersistentManager::kLoadPersistentObjects,
                                                     &progress),
                      0);
        });
    }
    const int fresh = IDOf("level0", 3);
    // Skipped objects still have their IDs reported, in file order, so a caller can use the array
    // without knowing which ones were read just now.
    EXPECT_EQ(ids, (std::vector<int>{loaded, waiting, fresh}));
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{"thread " + std::to_string(waiting), "thread " + std::to_string(fresh)}))
        << "each object is read once";
    EXPECT_EQ(progress.totalItems, 3.0f) << "abstract and unregistered classes are not loadable";
    EXPECT_EQ(progress.doneItems, 3.0f);
    manager->IntegrateAllThreadLoadedObjects();
    ASSERT_NE(Object::FindLoaded(fresh), nullptr);
    EXPECT_TRUE(Object::FindLoaded(fresh)->IsPersistent());
}

TEST_F(ThreadedLoadingTest, ASceneLoadGivesPathIDsTheirPlaceInTheRangeAndNoFileIdentity)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}, {4, kAsset}, {5, kAsset}});
    // Raises the counter to a known value so that the IDs below can be stated exactly.
    manager->GetRemapper().RaiseFileInstanceIDCounter(100);
    const int32_t pathIDs[] = {1, 3, 5};
    int ids[3] = {};
    {
        LoadingThread loading([&] {
            EXPECT_EQ(manager->LoadWholeFileThreaded("level0", pathIDs, ids, 3, PersistentManager::kLoadSceneObjects, nullptr), 0);
        });
    }
    // The slot follows from the path ID, not from the position in the request: 102 + 2 * pathID
    // gives 104, 108 and 112. The objects not asked for, 2 and 4, leave gaps at 106 and 110.
    EXPECT_EQ(ids[0], 104);
    EXPECT_EQ(ids[1], 108);
    EXPECT_EQ(ids[2], 112);
    // The counter ends on the last slot of the range, so IDs handed out later cannot collide with
    // scene objects.
    EXPECT_EQ(manager->GetRemapper().GetFileInstanceIDCounter(), 112);
    manager->IntegrateAllThreadLoadedObjects();
    for (int id : ids)
    {
        ASSERT_NE(Object::FindLoaded(id), nullptr);
        EXPECT_FALSE(Object::FindLoaded(id)->IsPersistent());
        FileObjectIdentifier identifier;
        EXPECT_FALSE(manager->InstanceIDToFileObjectIdentifier(id, identifier));
    }
    // Object 2 gets the next new ID and not 106, its place in the range: the scene load left no
    // mapping behind for the file.
    EXPECT_EQ(IDOf("level0", 2), 114) << "the file maps normally afterwards";
}

TEST_F(ThreadedLoadingTest, AFailedWholeFileLoadChangesNothing)
{
    WriteTextFile(folder / "corrupt", "definitely not a serialized file");
    LoadProgress progress;
    {
        LoadingThread loading([&] {
            // A missing file and an unreadable one both give 1. Neither may add to the progress
            // total or reserve a range of IDs first, which the checks after the join confirm.
            EXPECT_EQ(manager->LoadWholeFileThreaded("missing", nullptr, nullptr, -1, 1, &progress), 1);
            EXPECT_EQ(manager->LoadWholeFileThreaded("corrupt", nullptr, nullptr, -1, 1, &progress), 1);
        });
    }
    EXPECT_FALSE(manager->HasThreadLoadedObjects());
    EXPECT_EQ(progress.totalItems, 0.0f);
    EXPECT_EQ(manager->GetRemapper().GetFileInstanceIDCounter(), 0);
}

TEST_F(ThreadedLoadingTest, AThreadedReadOfAnIDAlreadyReadInTheBatchReturnsTheWaitingObject)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}});
    const int first = IDOf("level0", 1);
    const int second = IDOf("level0", 2);
    Object* a = nullptr;
    Object* b = nullptr;
    LoadProgress progress;
    // One for each entry of the batch below. The whole-file tests set no total themselves; there
    // the load adds it.
    progress.AddTotal(4);
    {
        LoadingThread loading([&] {
            a = manager->ReadObjectThreaded(first);
            b = manager->ReadObjectThreaded(first);
            // Covers four cases in one call: an object already waiting, a new one, the same one
            // again, and an ID that maps to no object. Only the second entry causes a read.
            const int batch[] = {first, second, second, 40000};
            manager->LoadObjectsThreaded(batch, 4, &progress);
        });
    }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{"thread " + std::to_string(first), "thread " + std::to_string(second)}));
    EXPECT_EQ(progress.doneItems, 4.0f) << "skipped and unknown IDs are counted too";
    EXPECT_FALSE(manager->IsLoadingInstanceID(40000));
    manager->IntegrateAllThreadLoadedObjects();
}

// An object read on the loading thread whose ID the main thread has given to an object of its
// own meanwhile: the copy is discarded on activation, and the dereference that activated it gets
// the object holding the ID, not the discarded copy.
TEST_F(ThreadedLoadingTest, ActivatingACopyOfAnObjectLoadedMeanwhileReturnsTheLoadedOne)
{
    // The mapping depends on the file name and object number only, so the ID can be taken before
    // the helper writes the file, and the helper gets the same one.
    const int id = IDOf("level0", 1);
    Object* own = ReadOnTheLoadingThreadThenMadeHere();
    ASSERT_NE(own, nullptr);
    LoadEvents::Take();

    LogCapture log;
    // Finds the waiting copy under the ID and tries to activate it, which is where the clash with
    // the registered object comes to light.
    EXPECT_EQ(manager->ReadObject(id), own);
    EXPECT_TRUE(log.AnyMessageContains("read on the loading thread is loaded already; the copy is discarded"))
        << log.Text();
    EXPECT_FALSE(manager->HasThreadLoadedObjects());
    EXPECT_EQ(Object::FindLoaded(id), own);
    EXPECT_EQ(AwakeEvents(LoadEvents::Take()), std::vector<std::string>{}) << "the discarded copy does not wake up";
    DestroyObjectNow(own);
}

// The discarded copy is destroyed once the integration lock is let go: its destructor may wait
// for another thread that needs that lock (a procedural material waits for the worker, which
// takes it to read an image source the loading thread read).
TEST_F(ThreadedLoadingTest, ADiscardedCopysDestructorCanWaitForAThreadThatNeedsTheIntegrationLock)
{
    const int id = IDOf("level0", 1);
    Object* own = ReadOnTheLoadingThreadThenMadeHere();
    ASSERT_NE(own, nullptr);

    std::thread other;
    std::atomic<bool> otherDone{false};
    bool doneInTime = false;
    LoadEvents::onDestroy = [&](int) {
        // Assigning to a std::thread that is still joinable ends the program, so only the first
        // destruction starts one.
        if (other.joinable())
            return;
        other = std::thread([&] {
            // Called for the integration lock it has to take; the answer does not matter.
            manager->HasThreadLoadedObjects();
            otherDone = true;
        });
        // Polls for about two seconds, 200 steps of 10 ms, instead of joining. If the lock were
        // held, a join would hang the test, while this turns it into a failed check.
        for (int waited = 0; waited < 2000 && !otherDone; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        doneInTime = otherDone;
    };
    LogCapture log;
    EXPECT_EQ(manager->ReadObject(id), own);
    // Cleared before the test destroys its own object, which would otherwise run the hook again.
    LoadEvents::onDestroy = nullptr;
    // Has to stop the test when the hook never ran, because joining a thread that was not started
    // throws.
    ASSERT_TRUE(other.joinable()) << "the copy was destroyed: " << log.Text();
    other.join();
    EXPECT_TRUE(doneInTime) << "the copy's destructor ran while the integration lock was held";
    EXPECT_EQ(Object::FindLoaded(id), own);
    DestroyObjectNow(own);
}

TEST_F(ThreadedLoadingTest, AQueuedObjectReadAgainOnTheMainThreadMeanwhileIsDiscardedWhenTheQueueRegisters)
{
    // A level held before its activation keeps what the loading thread read in its awake queue;
    // a dereference in those frames reads the object once more on the main thread.
    WriteFile("assets", {{1, kAsset}, {2, kAsset}});
    const int again = IDOf("assets", 1);
    const int waiting = IDOf("assets", 2);
    AwakeQueue queue(kMemDynamicArray);
    {
        LoadingThread loading([&] {
            manager->ReadObjectThreaded(again);
            manager->ReadObjectThreaded(waiting);
            // Takes both objects out of the manager's list, so the dereference below finds no
            // waiting copy and reads the file again.
            manager->MoveThreadLoadedObjectsToQueue(queue);
        });
    }
    Object* loaded = PPtr<Object>(again).Deref();
    ASSERT_NE(loaded, nullptr);
    LoadEvents::Take();

    LogCapture log;
    // Registration is where the taken ID is noticed: the copy is dropped here, before anything in
    // the queue wakes up.
    queue.RegisterAll();
    manager->AwakeQueuedObjects(queue);
    EXPECT_TRUE(log.AnyMessageContains("The object with instance ID " + std::to_string(again) +
                                       " read on the loading thread is loaded already; the copy is discarded"))
        << log.Text();
    EXPECT_EQ(Object::FindLoaded(again), loaded);
    // The queue still holds its entries after waking them. Two assets went in and one was dropped,
    // which leaves one.
    EXPECT_EQ(queue.BucketSize(1), 1u) << "the copy leaves the queue";
    EXPECT_EQ(AwakeEvents(LoadEvents::Take()), std::vector<std::string>{Awake(waiting, 3)})
        << "the loaded object, awoken when it was read, does not wake up again";
}

TEST_F(ThreadedLoadingTest, ObjectsHandedToAnAwakeQueueAwakeByBucketThenInstanceID)
{
    // The same file goes through both routes, direct integration and the queue, and both have to
    // give the same order.
    for (bool throughQueue : {false, true})
    {
        WriteFile("level0", {{1, kComponent}, {2, kAsset}, {3, kManager}, {4, kAsset}});
        LoadEvents::Take();
        // Filled on the loading thread: not from the main thread's temporary allocator.
        AwakeQueue queue(kMemDynamicArray);
        {
            LoadingThread loading([&] {
                manager->LoadWholeFileThreaded("level0", nullptr, nullptr, -1, PersistentManager::kLoadPersistentObjects, nullptr);
                if (throughQueue)
                    manager->MoveThreadLoadedObjectsToQueue(queue);
            });
        }
        if (throughQueue)
        {
            EXPECT_FALSE(manager->HasThreadLoadedObjects());
            // Registration comes first for the whole queue, so an object that wakes can already
            // find the others by their IDs.
            queue.RegisterAll();
            manager->AwakeQueuedObjects(queue);
        }
        else
        {
            manager->IntegrateAllThreadLoadedObjects();
        }
        // The manager, object 3, wakes first, then assets 2 and 4 by ascending ID, and component 1
        // last, although it comes first in the file.
        EXPECT_EQ(AwakeEvents(LoadEvents::Take()),
                  (std::vector<std::string>{Awake(IDOf("level0", 3), 3), Awake(IDOf("level0", 2), 3),
                                            Awake(IDOf("level0", 4), 3), Awake(IDOf("level0", 1), 3)}));
        TearDown();
        SetUp();
    }
}

// A thread read whose data turns out corrupt frees its object on the loading thread. By then its
// entry no longer shows it: another thread looking the ID up (a procedural job reading an image
// input does) finds nothing instead of the object being freed.
TEST_F(ThreadedLoadingTest, AnObjectWhoseThreadReadFailsIsNotFoundByItsIDWhileItIsFreed)
{
    WriteFileOfAnUnreadableAsset(folder / "level0");
    const int id = IDOf("level0", 1);
    int destroyed = 0;
    Object* found = nullptr;
    bool used = false;
    LoadEvents::onDestroy = [&](int) {
        ++destroyed;
        // Asked from a thread of its own, as the worker does: this one holds the creation lock.
        std::thread other([&] {
            found = manager->FindThreadLoadedObject(id);
            used = manager->UseThreadLoadedObject(id, [](Object&) {});
        });
        other.join();
    };
    {
        LogCapture log;
        LoadingThread loading([&] {
            const int batch[] = {id};
            manager->LoadObjectsThreaded(batch, 1, nullptr);
        });
        // Joined while the log capture is still in place, so the message is there to be checked.
        loading.Join();
        EXPECT_TRUE(log.AnyMessageContains("could not be read")) << log.Text();
    }
    LoadEvents::onDestroy = nullptr;
    // Checked first because found and used keep their starting values when the hook never runs,
    // and the two checks below would then pass without proving anything.
    ASSERT_EQ(destroyed, 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(used);
    // Shows that the failed read left no entry behind that integration could register.
    manager->IntegrateAllThreadLoadedObjects();
    EXPECT_EQ(Object::FindLoaded(id), nullptr);
}
} // namespace
