/*
 * Checks how the manager returned by TestManager() fills its assembly slots, copes with failed
 * loads, reloads, and finds classes and scripts, and how threads attach to the Mono runtime. The
 * tests work on shared runtime state, so a changed name list or set of loaded images carries over
 * unless it is put back. The fixture restores only the names; a test that loads from another list
 * has to load the original one again itself. Reload tests judge the outcome from the manager's
 * tables, the captured log and objects made before the reload. The threading tests hold their
 * workers in a known state with flags or a condition variable while the main thread acts.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SerializationRenames.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"

#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-gc.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Keeps the assembly name list the same from one test to the next. Images are not reloaded in
// TearDown, so a test that calls LoadAssemblies or ReloadAssemblies with other names must finish
// with a load of m_Names.
class MonoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Names = TestManager().GetAssemblyNames();
        DestroyTestScripts();
    }
    void TearDown() override { TestManager().SetAssemblyNames(m_Names); }

    std::vector<std::string> m_Names;
};

// The mask has one entry per listed name. Slot 0 is true even when its file is absent, and slot 1
// is false even when its file exists; from slot 2 on, the entry tells whether the file was found.
// So {"Missing.dll", "MonoTestScripts.dll"} gives {true, false}, and an empty list gives an empty
// mask.
TEST_F(MonoManagerTest, MaskHoldsTheEngineAssemblyAndTheFilesThatExist)
{
    MonoManager& manager = TestManager();
    manager.SetAssemblyNames({"VortaEngine.dll", "MonoTestScripts.dll", "MonoTestScripts.dll", "Missing.dll"});
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), manager.GetAvailableAssemblyMask());
    manager.SetAssemblyNames({"Missing.dll", "MonoTestScripts.dll"});
    EXPECT_EQ((std::vector<bool>{true, false}), manager.GetAvailableAssemblyMask());
    manager.SetAssemblyNames({});
    EXPECT_TRUE(manager.GetAvailableAssemblyMask().empty());
}

// Slot numbers are the link between name, image and path: slot 2 yields an image, and that image
// maps back to 2. Corlib is loaded by the runtime itself and has no slot, hence -1. Name lookup is
// case-sensitive.
TEST_F(MonoManagerTest, StartLoadedTheListedAssembliesIntoTheirSlots)
{
    MonoManager& manager = TestManager();
    EXPECT_NE(nullptr, manager.GetEngineImage());
    EXPECT_EQ(nullptr, manager.GetImage(1));
    EXPECT_NE(nullptr, manager.GetImage(2));
    EXPECT_EQ(2, manager.GetImageIndex(manager.GetImage(2)));
    EXPECT_EQ(-1, manager.GetImageIndex(mono_get_corlib()));
    EXPECT_EQ(0, manager.GetAssemblyIndex("VortaEngine.dll"));
    EXPECT_EQ(-1, manager.GetAssemblyIndex("vortaengine.dll"));
    EXPECT_EQ("Managed/MonoTestScripts.dll", manager.GetAssemblyPath(2));
}

TEST_F(MonoManagerTest, MissingAssemblyIsReportedAndLoadingGoesOn)
{
    MonoManager& manager = TestManager();
    std::string garbage = JoinPathComponents(GetTestDataFolder(), "Managed/NotAnAssembly.dll");
    // 25 is the length of the text without its terminator. The file exists but holds no assembly,
    // so it takes a different failure path from Missing.dll, with one more log line.
    ASSERT_TRUE(WriteWholeFile("not a portable executable", 25, garbage));
    manager.SetAssemblyNames({"VortaEngine.dll", "", "Missing.dll", "NotAnAssembly.dll", "MonoTestScripts.dll"});
    LogCapture log;
    // The mask is written by hand because GetAvailableAssemblyMask would give false for
    // Missing.dll and the load would not be tried. The call still returns true: a failed script
    // assembly leaves its slot null and the later slots are loaded.
    EXPECT_TRUE(manager.LoadAssemblies({true, false, true, true, true}));
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Loading script assembly \"Managed/Missing.dll\" failed!")) << text;
    EXPECT_NE(std::string::npos, text.find("Failed loading assembly Managed/NotAnAssembly.dll\n")) << text;
    EXPECT_NE(std::string::npos, text.find("Loading script assembly \"Managed/NotAnAssembly.dll\" failed!")) << text;
    EXPECT_NE(std::string::npos, text.find("Filename: Runtime/Mono/MonoManager")) << text;
    EXPECT_NE(std::string::npos, text.find("Loading " + JoinPathComponents(GetTestDataFolder(), "Managed/MonoTestScripts.dll") +
                                           " into Vorta Child Domain\n"))
        << text;
    EXPECT_EQ(nullptr, manager.GetImage(2));
    EXPECT_EQ(nullptr, manager.GetImage(3));
    EXPECT_NE(nullptr, manager.GetImage(4));
    DeleteFileOrDirectory(garbage);
    // Slots 2 to 4 now follow the temporary list. TearDown would put back only the names, so the
    // images are loaded again here for the tests that follow.
    manager.SetAssemblyNames(m_Names);
    manager.LoadAssemblies(manager.GetAvailableAssemblyMask());
}

TEST_F(MonoManagerTest, FailedEngineAssemblyStopsTheReloadAndEmptiesTheTables)
{
    MonoManager& manager = TestManager();
    manager.SetAssemblyNames({"NoEngine.dll", "", "MonoTestScripts.dll"});
    LogCapture log;
    // Slot 0 is true in the mask although NoEngine.dll does not exist, so the load is tried and
    // fails. Unlike a failed script assembly, this ends the reload: MonoTestScripts.dll in slot 2
    // is not attempted, and the images and common classes are left null.
    EXPECT_EQ(MonoManager::kReloadEngineAssemblyFailed, manager.ReloadAssemblies(manager.GetAvailableAssemblyMask()));
    // The message is only a report; the reload carries on after it, as the successful second call
    // below shows.
    EXPECT_TRUE(log.Contains("Reload Assembly may not be called multiple times in the player"));
    EXPECT_TRUE(log.Contains("Loading script assembly \"Managed/NoEngine.dll\" failed!"));
    EXPECT_FALSE(log.Contains("MonoTestScripts.dll into"));
    EXPECT_EQ(nullptr, manager.GetEngineImage());
    EXPECT_EQ(nullptr, manager.GetImage(2));
    EXPECT_EQ(nullptr, manager.GetCommonClasses().monoBehaviour);
    EXPECT_EQ(nullptr, manager.GetCommonClasses().extractStringFromExceptionInternal);

    // A later reload with the engine assembly brings everything back.
    manager.SetAssemblyNames(m_Names);
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(manager.GetAvailableAssemblyMask()));
    EXPECT_NE(nullptr, manager.GetCommonClasses().monoBehaviour);
    EXPECT_NE(nullptr, manager.GetImage(2));
    EXPECT_TRUE(log.Contains("- Completed reload, in "));
}

// The callback is a plain function without a context argument, so it hands its results to the test
// through this global.
std::vector<int> s_DroppedLogIdentifiers;
void RecordDroppedLogEntries(int identifier)
{
    s_DroppedLogIdentifiers.push_back(identifier);
}

TEST_F(MonoManagerTest, ReloadDropsTheManagersEarlierLogEntries)
{
    MonoManager& manager = TestManager();
    // The global outlives a single run of the test, and the comparison below expects exactly one
    // entry.
    s_DroppedLogIdentifiers.clear();
    SetRemoveLogEntriesCallback(&RecordDroppedLogEntries);
    LogCapture log;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(manager.GetAvailableAssemblyMask()));
    // Unhooked before the check, so that nothing logged or removed later adds to the list.
    SetRemoveLogEntriesCallback(nullptr);
    // One call, with the manager's own instance ID: entries are dropped by the object they were
    // logged for.
    EXPECT_EQ((std::vector<int>{manager.GetInstanceID()}), s_DroppedLogIdentifiers);
}

// Records where it ran; done once integrated.
class QueuedBeforeReload : public PreloadManagerOperation
{
public:
    void Perform() override { performed.store(true); }
    void IntegrateMainThread() override
    {
        integrated = true;
        SetDone();
    }
    // Atomic because Perform may run on the loading thread while the test reads from the main
    // thread. The plain flag below is set in IntegrateMainThread, on the thread that also reads
    // it.
    std::atomic<bool> performed{false};
    bool integrated = false;
};

// The operation is queued and not waited for, so the three flags can only be set if the reload
// itself drains the queue, including the main thread step, before it returns.
TEST_F(MonoManagerTest, ReloadFinishesTheLoadingQueueAndStopsItsThread)
{
    MonoManager& manager = TestManager();
    QueuedBeforeReload* operation = new QueuedBeforeReload();
    QueuePreloadOperation(operation);
    LogCapture log;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(manager.GetAvailableAssemblyMask()));
    EXPECT_TRUE(operation->performed.load());
    EXPECT_TRUE(operation->integrated);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    // The test holds its own reference until here, which keeps the operation readable after the
    // queue is done with it. Do not touch it after this line.
    operation->Release();
    DestroyPreloadManager();
}

TEST_F(MonoManagerTest, ReloadReleasesEveryScriptInstance)
{
    MonoManager& manager = TestManager();
    // A script of its own: a reload frees the method records that earlier scripts cached.
    MonoScript* script = CreateMonoScriptForClass(ScriptClass("OnlyAwake"));
    Vorta::GameObject* host = NewTestGameObject("ReloadHost");
    std::string error;
    MonoBehaviour* behaviour = ObjectCastToMonoBehaviour(
        AddComponentToGameObject(*host, MonoBehaviour::kClassID, script, &error));
    ASSERT_NE(nullptr, behaviour) << error;
    ASSERT_NE(nullptr, behaviour->GetInstance());
    // A strong, unpinned handle keeps the managed object alive once the component lets go of it,
    // and still finds it if the collector moves it. A raw pointer kept across the reload could go
    // stale.
    uint32_t handle = mono_gchandle_new(behaviour->GetInstance(), false);
    LogCapture log;
    manager.ReloadAssemblies(manager.GetAvailableAssemblyMask());
    // The component itself survives the reload; only its managed instance is gone.
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    MonoObject* former = mono_gchandle_get_target(handle);
    EXPECT_EQ(0, GetManagedObjectInstanceID(former)) << "the old instance no longer names the component";
    // The host is still alive during the reload, so the reload finds a MonoBehaviour and reports
    // it.
    EXPECT_TRUE(log.Contains("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0"));
    mono_gchandle_free(handle);
    // The component goes before the script it was made from.
    DestroyGameObjectHierarchy(*host);
    DestroyObjectByInstanceID(script->GetInstanceID());
}

TEST_F(MonoManagerTest, ClassesByNameAndByScript)
{
    MonoManager& manager = TestManager();
    EXPECT_EQ(mono_get_string_class(), manager.FindClass("System", "String"));
    EXPECT_EQ(ScriptClass("RegistryBase"), manager.FindClass("MonoTests", "RegistryBase"));
    EXPECT_EQ(nullptr, manager.FindClass("MonoTests", "Nothing"));

    LogCapture log;
    EXPECT_NE(nullptr, manager.GetEngineClass("StackTraceUtility", false));
    EXPECT_EQ(nullptr, manager.GetEngineClass("Nothing", true));
    // Both lookups above must come before this check: one succeeds and the other passes true,
    // which silences the message for a missing class. The next call passes false and fills the
    // log.
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(nullptr, manager.GetEngineClass("Nothing", false));
    EXPECT_TRUE(log.Contains("Mono Class Nothing couldn't be found! This might lead to random crashes later on!"));

    // The assembly may be given as a file name or as a full display name; both lead to the same
    // class. A class that exists is still not found when the named assembly is not a loaded one.
    EXPECT_EQ(ScriptClass("RegistryBase"), manager.FindScriptClass("RegistryBase", "MonoTests", "MonoTestScripts.dll"));
    EXPECT_EQ(ScriptClass("RegistryBase"),
              manager.FindScriptClass("RegistryBase", "MonoTests", "MonoTestScripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"));
    EXPECT_EQ(nullptr, manager.FindScriptClass("RegistryBase", "MonoTests", "Unloaded, Version=1.0.0.0"));
    EXPECT_EQ(nullptr, manager.FindScriptClass("RegistryBase", "MonoTests", ""));
}

// A build holds scripts only for the classes its scenes use; code that names another script
// class (adding a component by name) gets a script made for it once, then found again.
TEST_F(MonoManagerTest, AScriptClassNamedAtRunTimeGetsItsScriptOnce)
{
    MonoManager& manager = TestManager();
    for (const char* name : {"MonoTests.PlainStart", "MonoTests.ScriptableThing"})
    {
        SCOPED_TRACE(name);
        MonoScript* made = manager.FindScriptByClassName(name);
        ASSERT_NE(nullptr, made);
        // "MonoTests." is 10 characters long, so substr(10) turns "MonoTests.PlainStart" into
        // "PlainStart", the form FindClass takes beside a separate namespace.
        EXPECT_EQ(manager.FindClass("MonoTests", std::string(name).substr(10).c_str()), made->GetClass());
        EXPECT_EQ(made, manager.FindScriptByClassName(made->GetScriptClassName()));
        EXPECT_EQ(made, manager.FindScriptByClassName(name));
        // Removes the script made here, so that a later lookup does not find it left over from
        // this test.
        DestroyObjectNow(made);
    }
    // FindClass does find RegistryBase, so the null result comes from the kind of class and not
    // from a missing name.
    EXPECT_EQ(nullptr, manager.FindScriptByClassName("MonoTests.RegistryBase")) << "no behaviour, no script";
    EXPECT_EQ(nullptr, manager.FindScriptByClassName("MonoTests.Nothing"));
    EXPECT_EQ(nullptr, manager.FindScriptByClassName("PlainStart")) << "the class lies in a namespace";
}

TEST_F(MonoManagerTest, ObjectFieldOffsetsComeFromTheEngineClass)
{
    MonoClass* objectClass = TestManager().GetEngineClass("Object", false);
    ASSERT_NE(nullptr, objectClass);
    MonoObject* handle = InstantiateScriptingObject(objectClass);
    SetManagedObjectInstanceID(handle, -12);
    int dummy = 0;
    // Only the address matters; it is stored and compared, not read through.
    SetManagedObjectCachedPtr(handle, &dummy);
    EXPECT_EQ(-12, GetManagedObjectInstanceID(handle));
    EXPECT_EQ(&dummy, GetManagedObjectCachedPtr(handle));
    int fieldValue = 0;
    // Reads the field through Mono by name, independently of the setter. If the offset used by
    // SetManagedObjectInstanceID were wrong, the getter could still agree with it, but this value
    // would not be -12.
    mono_field_get_value(handle, mono_class_get_field_from_name(objectClass, "instanceId"), &fieldValue);
    EXPECT_EQ(-12, fieldValue);
    EXPECT_EQ(0, GetManagedObjectInstanceID(nullptr));
    EXPECT_EQ(nullptr, GetManagedObjectCachedPtr(nullptr));
}

// The workers fill the table and stay attached until release is set, so the fifth thread meets a
// full table. Attaching then returns 0, and detaching returns false because that thread holds
// nothing.
TEST_F(MonoManagerTest, AttachTableHoldsFourThreadsAndCountsNestedAttaches)
{
    TestManager();
    MonoDomain* domain = mono_get_root_domain();
    std::mutex mutex;
    std::condition_variable changed;
    int attachedWorkers = 0;
    bool release = false;
    std::vector<std::thread> workers;
    for (int i = 0; i < kMaxAttachedScriptingThreads; ++i)
    {
        workers.emplace_back([&] {
            EXPECT_NE(0u, AttachScriptingThread(domain));
            EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
            std::unique_lock<std::mutex> lock(mutex);
            ++attachedWorkers;
            // The main thread and the waiting workers share one condition variable. notify_one
            // could wake another worker, which would go back to sleep and leave the main thread
            // waiting.
            changed.notify_all();
            // Waiting gives up the mutex, so the other workers can count themselves. The predicate
            // handles spurious wake-ups and the notifications meant for the main thread.
            changed.wait(lock, [&] { return release; });
            // The mutex is released before detaching, so the workers need not leave one after
            // another.
            lock.unlock();
            EXPECT_TRUE(DetachScriptingThread());
            EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attachedWorkers == kMaxAttachedScriptingThreads; });
    }
    std::thread fifth([&] {
        EXPECT_EQ(0u, AttachScriptingThread(domain));
        EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
        EXPECT_FALSE(DetachScriptingThread());
    });
    // Joined before release is set; otherwise a worker could detach first and free a place for the
    // fifth thread.
    fifth.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers)
        worker.join();

    std::thread nested([&] {
        uintptr_t first = AttachScriptingThread(domain);
        // A nested attach returns the same value and raises the count to 2. The first detach
        // lowers it to 1, so the thread can still make strings; the second one ends the
        // attachment.
        EXPECT_EQ(first, AttachScriptingThread(domain));
        EXPECT_TRUE(DetachScriptingThread());
        EXPECT_TRUE(IsCurrentThreadAttachedToScripting()) << "one attach is still held";
        MonoString* text = NewScriptingString("made on a worker");
        EXPECT_EQ("made on a worker", ScriptingStringToUTF8(text));
        EXPECT_TRUE(DetachScriptingThread());
        EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
    });
    nested.join();
}

// Engine code makes objects, strings and arrays between its calls into scripts, on the main
// thread and on attached ones, while another thread may collect at any moment. The collector
// must find the allocating thread stopped, and that thread must be able to wait for the
// collector's lock.
size_t AllocateUntil(const std::atomic<bool>& done)
{
    // A 64 by 64 array of 4-byte integers takes 16,384 bytes for its elements alone.
    MonoClass* intClass = mono_get_int32_class();
    const uint16_t units[] = {'m', 'a', 'd', 'e', 0};
    size_t made = 0;
    while (!done)
    {
        // Large enough to live outside the nursery: that allocation takes the collector's lock.
        MonoArray* large = NewScriptingArray2D(64, 64, intClass);
        MonoString* text = NewScriptingStringFromUTF16(units);
        // Converting the string back shows that its contents stayed intact while the other thread
        // collected. Any failure returns 0, which the callers' checks for more than 0 reject.
        if (large == nullptr || ScriptingStringToUTF8(text) != "made")
            return 0;
        ++made;
    }
    return made;
}

void CollectRepeatedly(std::atomic<bool>& done)
{
    // Generation 0 is the youngest, so these are minor collections. done is set after the last
    // one, which keeps the allocating thread busy throughout.
    for (int i = 0; i < 300; ++i)
        mono_gc_collect(0);
    done = true;
}

// Runs the same pair of loops twice with the roles swapped: first the main thread allocates while
// a worker collects, then a worker allocates while the main thread collects.
TEST_F(MonoManagerTest, ThreadsAllocateWhileAnotherThreadCollects)
{
    TestManager();
    MonoDomain* domain = mono_get_root_domain();
    {
        std::atomic<bool> attached{false};
        std::atomic<bool> done{false};
        std::thread collector([&] {
            EXPECT_NE(0u, AttachScriptingThread(domain));
            // Set only after the attach, so the main thread does not start allocating while the
            // collecting thread is still joining the runtime.
            attached = true;
            CollectRepeatedly(done);
            EXPECT_TRUE(DetachScriptingThread());
        });
        while (!attached)
            std::this_thread::yield();
        EXPECT_GT(AllocateUntil(done), 0u) << "on the main thread";
        collector.join();
    }
    {
        std::atomic<bool> attached{false};
        std::atomic<bool> done{false};
        // A plain variable is enough: the worker writes it, and the main thread reads it only
        // after join, which orders the two accesses.
        size_t made = 0;
        std::thread allocator([&] {
            EXPECT_NE(0u, AttachScriptingThread(domain));
            attached = true;
            made = AllocateUntil(done);
            EXPECT_TRUE(DetachScriptingThread());
        });
        while (!attached)
            std::this_thread::yield();
        CollectRepeatedly(done);
        allocator.join();
        EXPECT_GT(made, 0u) << "on an attached thread";
    }
}

// The answer depends on the folder in the path, and either answer is logged with that path.
TEST_F(MonoManagerTest, PlatformAssembliesAreThoseInTheRuntimeFolders)
{
    LogCapture log;
    std::string inFolder = JoinPathComponents(GetTestDataFolder(), "Managed/VortaEngine.dll");
    EXPECT_TRUE(IsPlatformAssembly(inFolder.c_str()));
    EXPECT_FALSE(IsPlatformAssembly("/elsewhere/Game.dll"));
    EXPECT_TRUE(log.Contains("Platform assembly: " + inFolder + " (this message is harmless)\n"));
    EXPECT_TRUE(log.Contains("Non platform assembly: /elsewhere/Game.dll (this message is harmless)\n"));
}

// Each query gets one corlib type that has the trait and one ordinary script class that lacks it,
// so a query with a constant answer would fail.
TEST_F(MonoManagerTest, ClassTraitQueries)
{
    TestManager();
    EXPECT_TRUE(IsScriptingClassInterface(mono_class_from_name(mono_get_corlib(), "System.Collections", "IEnumerator")));
    EXPECT_FALSE(IsScriptingClassInterface(ScriptClass("RegistryBase")));
    EXPECT_TRUE(IsScriptingClassAbstract(mono_class_from_name(mono_get_corlib(), "System", "Array")));
    EXPECT_FALSE(IsScriptingClassAbstract(ScriptClass("RegistryBase")));
}

// The test runtime starts the engine's classes as the player's start-up does: their class
// initialisers find the registry of the stored forms' earlier field names, and fill it.
TEST(ScriptingTestRuntimeTest, TheClassInitialisersRegisterTheEarlierFieldNames)
{
    // There is no fixture here, so no SetUp has called TestManager() beforehand. The class
    // initialisers must have run before the registry is asked.
    TestManager();
    // The lookup takes a class and a field name and gives a set of other names for that field; for
    // m_Compressed the set has to contain m_UseCompression.
    EXPECT_EQ(FindFieldNameConversions("AnimationClip", "m_Compressed").count("m_UseCompression"), 1U);
    EXPECT_EQ(FindFieldNameConversions("Animation", "m_AnimatePhysics").count("m_PlayFixedFrameRate"), 1U);
}
}
