/*
 * Tests how the persistent manager ties instance IDs to objects in files: handing out IDs,
 * translating references, opening and closing files and streams, reading, reloading and detaching
 * objects. Most tests write small serialized files into the fixture's folder, get an instance ID
 * for a path and path ID, and dereference it to trigger the load. The events recorded by the test
 * classes then show what was read and how often, and captured logs show what was reported. The
 * tests at the end drive the remapper directly, which does the ID arithmetic underneath.
 */
#include "Runtime/Loading/PersistentManager.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Loading/PersistentManagerTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

namespace
{
using LoadTestClassIDs::kAsset;

// Holds the main lock with the file on the stack, as a transfer's reference translation does.
class FileStackScope
{
public:
    // The file is opened first so that its externals are known. The path is then looked up without
    // being added, so it must already have an index; the tests here get one by asking for an
    // instance ID beforehand.
    FileStackScope(PersistentManager& manager, const std::string& path) : m_Manager(manager)
    {
        m_Manager.Lock();
        m_Manager.SerializedFileForPath(path);
        m_Manager.PushFileStack(m_Manager.InsertPathName(path, false));
    }
    // The stack is popped while the lock is still held, as the stack is part of what the lock
    // protects.
    ~FileStackScope()
    {
        m_Manager.PopFileStack();
        m_Manager.Unlock();
    }

private:
    PersistentManager& m_Manager;
};

// File objects get positive even IDs in the order in which their pairs are first asked for. No
// file has to exist for that.
TEST_F(PersistentManagerTest, FileObjectIDsCountUpFromTwoThenFromTenThousandAndTwoAfterTheRaise)
{
    EXPECT_EQ(IDOf("level0", 1), 2);
    EXPECT_EQ(IDOf("level0", 7), 4);
    EXPECT_EQ(IDOf("sharedassets0.assets", 1), 6);
    EXPECT_EQ(IDOf("level0", 1), 2) << "a pair keeps its ID";
    // The raise moves the counter to 10000, and the next ID is two above it.
    manager->RaiseFileInstanceIDCounter();
    EXPECT_EQ(IDOf("level0", 2), 10002);
    EXPECT_EQ(IDOf("level0", 3), 10004);
    Object* runtime = CreateObjectFromCode<LoadTestAsset>();
    EXPECT_LE(runtime->GetInstanceID(), -10000) << "the run-time counter is lowered too";
    DestroyObjectNow(runtime);
    // The counter already stands at 10004, beyond what the raise asks for, so the next pair simply
    // gets 10006.
    manager->RaiseFileInstanceIDCounter();
    EXPECT_EQ(IDOf("level0", 4), 10006) << "raising again never lowers the counter";
}

TEST_F(PersistentManagerTest, PathsDifferingInLetterCaseShareOneIndexUnderTheFirstSpelling)
{
    // The second argument tells whether an unknown path is added. Without it an unknown path
    // answers -1.
    const int index = manager->InsertPathName("Data/Level0", true);
    EXPECT_EQ(manager->InsertPathName("data/LEVEL0", true), index);
    EXPECT_EQ(manager->InsertPathName("DATA/level0", false), index);
    EXPECT_EQ(manager->PathIndexToPathName(index), "Data/Level0");
    EXPECT_EQ(manager->InsertPathName("unknown", false), -1);
    // The failed lookup before this took no index, so the next added path gets the one directly
    // after the first.
    EXPECT_EQ(manager->InsertPathName("other", true), index + 1);
    EXPECT_EQ(IDOf("DATA/LEVEL0", 3), IDOf("data/level0", 3));
}

TEST_F(PersistentManagerTest, PathRemapsMatchIgnoringCaseAndOtherPathsBecomeAbsolute)
{
    // Remaps are consulted before the base folder is applied. A path without one is joined to the
    // folder, unless it is absolute already.
    manager->SetPathRemap("Library/Vorta Default Resources", "/elsewhere/resources");
    EXPECT_EQ(manager->RemapPath("library/vorta default resources"), "/elsewhere/resources");
    EXPECT_EQ(manager->RemapPath("level0"), folder / "level0");
    EXPECT_EQ(manager->RemapPath("/absolute/file"), "/absolute/file");
    // Setting a remap under another letter case replaces the earlier one instead of adding a
    // second.
    manager->SetPathRemap("library/vorta default resources", "/moved");
    EXPECT_EQ(manager->RemapPath("Library/Vorta Default Resources"), "/moved");
    manager->SetPathRemap("LIBRARY/vorta default resources", "");
    EXPECT_EQ(manager->RemapPath("library/vorta default resources"), folder / "library/vorta default resources");
}

TEST_F(PersistentManagerTest, BuiltinResourcePathsAreRecognisedIgnoringCase)
{
    EXPECT_TRUE(IsBuiltinResourcePath("Library/Vorta Default Resources"));
    EXPECT_TRUE(IsBuiltinResourcePath("library/vorta_web_old"));
    EXPECT_TRUE(IsBuiltinResourcePath("LIBRARY/VORTA EDITOR RESOURCES"));
    // The whole path has to match: an added suffix or a missing library folder makes it an
    // ordinary path.
    EXPECT_FALSE(IsBuiltinResourcePath("library/vorta default resources.resS"));
    EXPECT_FALSE(IsBuiltinResourcePath("vorta default resources"));
}

TEST_F(PersistentManagerTest, ReferencesResolveThroughTheExternalsOfTheFileBeingRead)
{
    WriteFile("level0", {{1, kAsset}}, {"sharedassets0.assets"});
    // Neither object is in a written file. References translate by path and path ID alone, so they
    // get instance IDs whether or not there is anything to load.
    const int ownObject = IDOf("level0", 5);
    const int sharedObject = IDOf("sharedassets0.assets", 3);
    // File IDs are relative to the file on top of the stack: 0 is that file, 1 its first external,
    // and so on.
    FileStackScope reading(*manager, "level0");
    EXPECT_EQ(manager->LocalReferenceToInstanceID(0, 5), ownObject) << "file ID 0 is the file itself";
    EXPECT_EQ(manager->LocalReferenceToInstanceID(1, 3), sharedObject);
    EXPECT_EQ(manager->LocalReferenceToInstanceID(1, 0), 0) << "path ID 0 is null in any file";
    EXPECT_EQ(manager->LocalReferenceToInstanceID(0, 0), 0);
    EXPECT_EQ(manager->LocalReferenceToInstanceID(2, 3), 0) << "no second external";
    // The flagged form starts from -1 here so that the written result can be told from an
    // untouched one.
    int resolved = -1;
    EXPECT_TRUE(manager->LocationToInstanceID({1, 3}, resolved));
    EXPECT_EQ(resolved, sharedObject);
}

TEST_F(PersistentManagerTest, WritingAReferenceToAFileWithoutExternalAddsOne)
{
    WriteFile("level0", {{1, kAsset}}, {"sharedassets0.assets"});
    const int sharedObject = IDOf("sharedassets0.assets", 3);
    const int otherObject = IDOf("sharedassets1.assets", 9);
    FileStackScope writing(*manager, "level0");
    FileIdentifier location{-1, -1};
    // The file already lists this target as its first external, so that entry is reused and the
    // count stays at one.
    EXPECT_TRUE(manager->InstanceIDToLocation(sharedObject, location));
    EXPECT_EQ(location.fileID, 1);
    EXPECT_EQ(location.pathID, 3);
    // This target is in no external yet, so one is appended. File IDs count from 1 and external
    // indices from 0, hence file ID 2 is external 1 in the check below.
    EXPECT_TRUE(manager->InstanceIDToLocation(otherObject, location));
    EXPECT_EQ(location.fileID, 2);
    EXPECT_EQ(location.pathID, 9);
    SerializedFile* file = manager->SerializedFileForPath("level0");
    ASSERT_EQ(file->GetExternalCount(), 2u);
    EXPECT_EQ(std::string(file->GetExternal(1).pathName.c_str()), "sharedassets1.assets");
    EXPECT_EQ(manager->LocalReferenceToInstanceID(2, 9), otherObject) << "the new external reads back";
    // A failed translation overwrites the location with {0, 0}, the null reference, so nothing of
    // the previous result can be written by mistake.
    EXPECT_FALSE(manager->InstanceIDToLocation(0, location));
    EXPECT_FALSE(manager->InstanceIDToLocation(-12, location)) << "a run-time object has no file";
    EXPECT_EQ(location.fileID, 0);
    EXPECT_EQ(location.pathID, 0);
}

// With no file on the stack a file ID has nothing to be relative to, so even file ID 0 fails, and
// so does an instance ID that is properly mapped. Both outputs are reset to null values.
TEST_F(PersistentManagerTest, TranslationOutsideAFileReadResolvesNothing)
{
    int resolved = -1;
    EXPECT_FALSE(manager->LocationToInstanceID({0, 3}, resolved));
    EXPECT_EQ(resolved, 0);
    FileIdentifier location{-1, -1};
    EXPECT_FALSE(manager->InstanceIDToLocation(IDOf("level0", 1), location));
    EXPECT_EQ(location.fileID, 0);
}

// The holder takes the main lock again at every reference it resolves: giving back an inner hold
// must not let another thread in while the outer one lasts.
TEST_F(PersistentManagerTest, TheMainLockKeepsOtherThreadsOutUntilItsOutermostHoldEnds)
{
    manager->Lock();
    manager->Lock();
    std::atomic<bool> entered{false};
    int seenByOther = 0;
    int shared = 0;
    // The plain integers are shared without atomics on purpose: the lock orders access to the one,
    // and the join below orders the read of the other.
    std::thread other([&] {
        manager->Lock();
        entered.store(true);
        seenByOther = shared;
        manager->Unlock();
    });
    // Gives back the inner hold of the two, so this thread still owns the lock.
    manager->Unlock();
    // Room for the other thread to get in, were the lock given back early.
    for (int i = 0; i < 20000 && !entered.load(); ++i)
        std::this_thread::yield();
    EXPECT_FALSE(entered.load());
    // Written under the outer hold. The other thread can enter only after that hold ends, so it
    // must see 1 and not 0.
    shared = 1;
    // Another nested hold taken and released after the count went down once, to show that the
    // outer hold survives repeated nesting.
    manager->Lock();
    manager->Unlock();
    EXPECT_FALSE(entered.load());
    // The outermost hold ends here, which is what finally lets the other thread in.
    manager->Unlock();
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(seenByOther, 1);
    // Once free the lock is the other thread's to take, and then again this one's.
    manager->Lock();
    manager->Unlock();
}

TEST_F(PersistentManagerTest, DereferencingAFileObjectReadsRegistersAndAwakesIt)
{
    // Path ID 3 is left out on purpose, for the lookup of an absent entry further down.
    WriteFile("level0", {{1, kAsset}, {2, 28}, {4, kAsset}});
    const int id = IDOf("level0", 1);
    ObjectLog log;
    Object* object = PPtr<Object>(id).Deref();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), kAsset);
    EXPECT_EQ(object->GetInstanceID(), id);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(Object::FindLoaded(id), object);
    // The second dereference finds the registered object. The single event expected below confirms
    // that no second read took place.
    EXPECT_EQ(PPtr<Object>(id).Deref(), object);
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{"awake " + std::to_string(id) + " 1"}))
        << "read once, awoken once, with mode 1";
    // The upper-case path reaches the same file, because paths share an index regardless of letter
    // case.
    Object* texture = PPtr<Object>(IDOf("LEVEL0", 2)).Deref();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetClassID(), 28);

    // The three ways of finding nothing give null silently. A missing target is treated as a null
    // reference, not as an error.
    EXPECT_EQ(PPtr<Object>(IDOf("level0", 3)).Deref(), nullptr) << "no such path ID";
    EXPECT_EQ(PPtr<Object>(IDOf("missing", 1)).Deref(), nullptr) << "no such file";
    EXPECT_EQ(PPtr<Object>(40000).Deref(), nullptr) << "an ID no file object has";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST_F(PersistentManagerTest, ObjectsReadFieldForFieldAndTheirReferencesResolveAcrossFiles)
{
    // The references cover the three cases: object 1 points into the first external, object 2 at
    // object 1 in its own file, and object 3 at an external that does not exist.
    WriteFile("level0", {{1, kAsset, {1, 3}}, {2, kAsset, {0, 1}}, {3, kAsset, {2, 5}}}, {"sharedassets0.assets"});
    WriteFile("sharedassets0.assets", {{3, kAsset}});
    ObjectLog log;
    LoadTestFields* first = FieldsOf(PPtr<Object>(IDOf("level0", 1)).Deref());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, StoredValueOf(1));
    // Reading the object translates the reference to an instance ID but loads nothing yet; the
    // target is read by the dereference that follows.
    EXPECT_EQ(first->reference.GetInstanceID(), IDOf("sharedassets0.assets", 3));
    LoadTestFields* shared = FieldsOf(first->reference.Deref());
    ASSERT_NE(shared, nullptr) << "the referenced file opens on demand";
    EXPECT_EQ(shared->value, StoredValueOf(3));

    LoadTestFields* second = FieldsOf(PPtr<Object>(IDOf("level0", 2)).Deref());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->reference.GetInstanceID(), IDOf("level0", 1)) << "file ID 0 is the file being read";
    LoadTestFields* third = FieldsOf(PPtr<Object>(IDOf("level0", 3)).Deref());
    ASSERT_NE(third, nullptr);
    // A reference that cannot be translated becomes null, and the object holding it still loads.
    EXPECT_EQ(third->reference.GetInstanceID(), 0) << "the file has no second external";
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST_F(PersistentManagerTest, AnObjectWhoseReadFailsIsReportedAndNotLoaded)
{
    WriteFileOfAnUnreadableAsset(folder / "level0");
    const int id = IDOf("level0", 1);
    ObjectLog log;
    EXPECT_EQ(PPtr<Object>(id).Deref(), nullptr);
    EXPECT_TRUE(log.Contains("could not be read")) << (log.Entries().empty() ? "" : log.Entries().front().text);
    // The half-read object must not remain registered, or a later dereference would return it as
    // if it had loaded.
    EXPECT_EQ(Object::FindLoaded(id), nullptr);
    EXPECT_TRUE(LoadEvents::Take().empty()) << "nothing is awoken";
}

TEST_F(PersistentManagerTest, LoadabilityNeedsALiveEntryOfAConcreteRegisteredClass)
{
    WriteFile("level0", {{1, kAsset}, {2, 27}, {3, 200}, {4, kAsset}});
    ASSERT_NE(PPtr<Object>(IDOf("level0", 4)).Deref(), nullptr);
    // Destroying a persistent object also destroys its entry in the open file and forgets its
    // instance ID.
    DestroyObjectNow(Object::FindLoaded(IDOf("level0", 4)));
    struct Case
    {
        const char* path;
        int32_t pathID;
        bool loadable;
        const char* why;
    } cases[] = {
        {"level0", 1, true, "live asset"},
        {"level0", 2, false, "abstract class"},
        {"level0", 3, false, "unregistered class"},
        {"level0", 5, false, "no entry"},
        {"missing", 1, false, "no file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->IsInstanceIDLoadable(IDOf(c.path, c.pathID)), c.loadable) << c.why;
    // The pair was forgotten, so asking again hands out a new ID. The answer is still false,
    // because the entry itself is marked destroyed in its file.
    EXPECT_FALSE(manager->IsInstanceIDLoadable(IDOf("level0", 4))) << "destroyed: its mapping is gone";
    // IDs of file objects are even, so this odd number belongs to none.
    EXPECT_FALSE(manager->IsInstanceIDLoadable(12345));

    // Checking and reading at once gives the same answer, and reads only what is loadable.
    LoadEvents::Take();
    for (const Case& c : cases)
    {
        Object* object = nullptr;
        EXPECT_EQ(manager->ReadObjectIfLoadable(IDOf(c.path, c.pathID), object), c.loadable) << c.why;
        EXPECT_EQ(object != nullptr, c.loadable) << c.why;
    }
    const int live = IDOf("level0", 1);
    // Five cases were asked, and one awake event means that the four unloadable ones started no
    // read that reached the awake step.
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{"awake " + std::to_string(live) + " 1"}));
    Object* again = nullptr;
    EXPECT_TRUE(manager->ReadObjectIfLoadable(live, again));
    EXPECT_EQ(again, Object::FindLoaded(live)) << "a loaded object is not read again";
    EXPECT_TRUE(LoadEvents::Take().empty());
}

// A game object read from a file checks all its component entries before it resolves any: an
// entry that cannot be loaded is reported before a component listed ahead of it wakes, and every
// listed component is read once.
TEST_F(PersistentManagerTest, GameObjectComponentsAreCheckedBeforeAnyIsReadAndReadOnce)
{
    using Vorta::GameObject;
    constexpr int32_t kGameObjectPath = 1, kTransformPath = 2, kComponentPath = 3, kMissingPath = 9;
    // The class name comes from the component entry in the game object, since the object itself
    // does not exist to supply one.
    const std::string unloadable = "Component LoadTestComponent could not be loaded when loading game object. "
                                   "Cleaning up!";
    // The paths listed in the game object, those dereferenced before it and those it should keep
    // afterwards. The last count is the number of errors already logged at the moment the
    // component wakes. It is 1 even where the missing entry is listed last, which shows that the
    // check of all entries comes before the first read.
    struct Case
    {
        const char* why;
        std::vector<int32_t> listed;
        std::vector<int32_t> readFirst;
        std::vector<int32_t> kept;
        size_t errors;
        size_t errorsWhenComponentWakes;
    } cases[] = {
        {"transform alone", {kTransformPath}, {}, {kTransformPath}, 0, 0},
        {"unloadable entry first", {kMissingPath, kTransformPath}, {}, {kTransformPath}, 1, 0},
        {"unloadable entry first, transform read before", {kMissingPath, kTransformPath}, {kTransformPath},
         {kTransformPath}, 1, 0},
        {"component, then unloadable, then transform",
         {kComponentPath, kMissingPath, kTransformPath}, {}, {kComponentPath, kTransformPath}, 1, 1},
        {"component first, transform read before", {kComponentPath, kTransformPath}, {kTransformPath},
         {kComponentPath, kTransformPath}, 0, 0},
        {"component first, transform read before, unloadable last",
         {kComponentPath, kTransformPath, kMissingPath}, {kTransformPath}, {kComponentPath, kTransformPath}, 1, 1},
        {"unloadable first, transform read before", {kMissingPath, kComponentPath, kTransformPath}, {kTransformPath},
         {kComponentPath, kTransformPath}, 1, 1},
    };
    int fileNumber = 0;
    for (const Case& c : cases)
    {
        // The bytes are laid out by hand, because a game object made in code could not list a
        // component that does not exist. Each entry is a class ID followed by a reference, file ID
        // 0 and the path ID.
        LayoutBytes gameObject;
        gameObject.U32(static_cast<uint32_t>(c.listed.size()));
        for (int32_t pathID : c.listed)
            gameObject.U32(pathID == kTransformPath ? Transform::kClassID : LoadTestClassIDs::kComponent)
                .U32(0)
                .U32(static_cast<uint32_t>(pathID));
        gameObject.U32(0).String("Holder").U16(0).U8(0);
        // The transform begins with the reference back to the game object, file ID 0 and path ID
        // 1. Reading it ahead of the game object therefore meets an owner that may not be loaded
        // yet.
        LayoutBytes transform;
        transform.U32(0).U32(kGameObjectPath).F32(0).F32(0).F32(0).F32(1);
        for (int i = 0; i < 3; ++i)
            transform.F32(0);
        for (int i = 0; i < 3; ++i)
            transform.F32(1);
        transform.U32(0).U32(0).U32(0);
        // The order follows the test class's transfer: the owner reference of the base class, then
        // the value 7, then a null reference.
        const std::vector<uint8_t> component = LayoutBytes().U32(0).U32(kGameObjectPath).U32(7).U32(0).U32(0).Get();
        SerializedFileWriter writer;
        ASSERT_TRUE(writer.AddObject(kGameObjectPath, GameObject::kClassID, gameObject.Get().data(),
                                     gameObject.Get().size()));
        ASSERT_TRUE(writer.AddObject(kTransformPath, Transform::kClassID, transform.Get().data(),
                                     transform.Get().size()));
        ASSERT_TRUE(writer.AddObject(kComponentPath, LoadTestClassIDs::kComponent, component.data(), component.size()));
        // Each case gets a file of its own, so its pairs get fresh instance IDs and nothing loaded
        // for an earlier case is found again.
        const std::string path = folder / ("scene" + std::to_string(fileNumber++));
        ASSERT_TRUE(writer.WriteToFile(path));

        ObjectLog log;
        // Counts exact matches. The total number of entries is compared as well further down, so
        // any other message also fails the case.
        auto errorCount = [&] {
            size_t count = 0;
            for (const ObjectLog::Entry& entry : log.Entries())
                count += entry.text == unloadable ? 1 : 0;
            return count;
        };
        std::vector<size_t> errorsAtWake;
        // Samples the error count from inside the load, at the one moment that tells whether the
        // checks ran before the reads.
        LoadEvents::onAwake = [&](Object&, int) { errorsAtWake.push_back(errorCount()); };
        LoadEvents::Take();
        for (int32_t pathID : c.readFirst)
            ASSERT_NE(PPtr<Object>(IDOf(path, pathID)).Deref(), nullptr) << c.why;
        auto* holder = dynamic_cast<GameObject*>(PPtr<Object>(IDOf(path, kGameObjectPath)).Deref());
        ASSERT_NE(holder, nullptr) << c.why;
        // The hook captures locals of this iteration by reference, so it is removed before they go
        // out of scope.
        LoadEvents::onAwake = nullptr;

        EXPECT_EQ(errorCount(), c.errors) << c.why;
        EXPECT_EQ(log.Entries().size(), c.errors) << c.why << ": " << log.Console();
        ASSERT_EQ(holder->GetComponentCount(), c.kept.size()) << c.why;
        for (size_t i = 0; i < c.kept.size(); ++i)
        {
            Vorta::Component* kept = holder->GetComponentAt(i);
            ASSERT_NE(kept, nullptr) << c.why;
            // The kept components are compared in listed order and must be the registered objects
            // themselves, not second copies made by reading an entry twice.
            EXPECT_EQ(kept, Object::FindLoaded(IDOf(path, c.kept[i]))) << c.why;
            EXPECT_EQ(kept->GetGameObject(), holder) << c.why;
        }
        const bool listsComponent =
            std::find(c.listed.begin(), c.listed.end(), kComponentPath) != c.listed.end();
        // Only the test component records events; the game object and the transform leave none, so
        // the expected count is one or zero.
        EXPECT_EQ(LoadEvents::Take().size(), listsComponent ? 1u : 0u) << c.why << ": the component wakes once";
        if (listsComponent)
            EXPECT_EQ(errorsAtWake, (std::vector<size_t>{c.errorsWhenComponentWakes})) << c.why;
        // Frees the game object with its components before the next case, since the fixture's
        // teardown collects other classes.
        DestroyGameObjectHierarchy(*holder);
    }
}

TEST_F(PersistentManagerTest, ManagerLoadingReadsTheObjectTableAndClassIDs)
{
    WriteFile("mainData", {{1, 129}, {2, 13}, {5, kAsset}});
    std::vector<int64_t> pathIDs;
    // Listing opens the file by itself. The IDs come out in table order with the gap between 2 and
    // 5 kept.
    EXPECT_TRUE(manager->ListFileLocalIdentifiers("mainData", pathIDs));
    EXPECT_EQ(pathIDs, (std::vector<int64_t>{1, 2, 5}));
    EXPECT_TRUE(manager->IsFileOpen("mainData"));
    EXPECT_EQ(manager->ClassIDOfLocalObject("mainData", 2), 13);
    EXPECT_EQ(manager->ClassIDOfLocalObject("mainData", 3), -1);
    // Path IDs are passed as 64 bits here. One that does not fit in 32 bits is answered like an
    // absent entry.
    EXPECT_EQ(manager->ClassIDOfLocalObject("mainData", int64_t(1) << 40), -1);
    EXPECT_EQ(manager->ClassIDOfLocalObject("missing", 1), -1);
    pathIDs.clear();
    // A failed listing leaves no open file behind for the path.
    EXPECT_FALSE(manager->ListFileLocalIdentifiers("missing", pathIDs));
    EXPECT_FALSE(manager->IsFileOpen("missing"));
}

TEST_F(PersistentManagerTest, CompanionResourceFilesAreAttachedAndAMissingOneLeavesItsImageEmpty)
{
    const std::string path = WriteFile("level0", {{1, kAsset}});
    // The companions are found by appending a suffix to the path of the serialized file, and they
    // have to exist before it is opened, as they are attached then.
    WriteTextFile(path + ".resS", "streamed bytes");
    WriteTextFile(path + ".res", "resident");
    SerializedFile* file = manager->SerializedFileForPath("level0");
    ASSERT_NE(file, nullptr);
    // No companion with this suffix was written, so the image is null rather than an empty one.
    EXPECT_EQ(file->GetResourceImage(kResourceImageResG), nullptr);
    ResourceImage* resident = file->GetResourceImage(kResourceImageRes);
    ASSERT_NE(resident, nullptr);
    // The data is raw bytes without a terminator, so the string is built with the explicit size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(resident->GetData()), resident->GetSize()), "resident");
    ResourceImage* streamed = file->GetResourceImage(kResourceImageResS);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetData(), nullptr) << "streamed images keep only their path";
    EXPECT_EQ(streamed->GetPath(), path + ".resS");
    EXPECT_EQ(file->GetOptions() & kSerializedFileOptionBuiltinResources, 0u);
}

TEST_F(PersistentManagerTest, BuiltinResourceFilesOpenWithTheirOption)
{
    const std::string path = WriteFile("resources.bin", {{1, kAsset}});
    // The option follows from the path that was asked for, not from the file it leads to:
    // resources.bin has an ordinary name, and the remap supplies its location.
    manager->SetPathRemap("Library/vorta default resources", path);
    SerializedFile* file = manager->SerializedFileForPath("library/Vorta Default Resources");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->GetOptions() & kSerializedFileOptionBuiltinResources, 0u);
}

TEST_F(PersistentManagerTest, IdleFilesCloseButStreamsStayAndClosedFilesReopenOnDemand)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}});
    const std::string bundle = WriteFile("bundle.data", {{1, kAsset}});
    const std::string inMemory = WriteFile("memory.data", {{1, kAsset}});
    // The buffer has the size of a full memory block even though the file is shorter. The length
    // passed on opening tells how much of it counts.
    std::vector<uint8_t> bytes(kSerializedFileMemoryBlockSize, 0);
    const int64_t length = FileSizeAtPath(inMemory);
    ASSERT_TRUE(ReadFileBytes(inMemory, bytes.data(), static_cast<size_t>(length)));
    // With the file gone from disk, a successful read through the memory key can come only from
    // the blocks.
    std::remove(inMemory.c_str());
    uint8_t* blocks[] = {bytes.data()};
    // Opens level0 as an ordinary file, next to the two streams opened below.
    ASSERT_NE(PPtr<Object>(IDOf("level0", 1)).Deref(), nullptr);
    ASSERT_TRUE(manager->OpenStreamFile("archive:/bundle", bundle));
    ASSERT_TRUE(manager->OpenStreamMemory("memory:/bundle", blocks, static_cast<size_t>(length), 0));
    // Stream keys match ignoring letter case, and a file opened on demand does not count as a
    // stream.
    EXPECT_TRUE(manager->IsStreamOpenedByPath("ARCHIVE:/bundle"));
    EXPECT_FALSE(manager->IsStreamOpenedByPath("level0"));

    ObjectLog log;
    // Three files are open. The ordinary one is closed and the two streams stay, which gives the 1
    // and the 2 in the message. A stream is kept because its key may not lead back to a file that
    // could be reopened.
    manager->CloseIdleStreams();
    EXPECT_EQ(log.Console(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized "
                             "files: 0)\n");
    EXPECT_FALSE(manager->IsFileOpen("level0"));
    EXPECT_TRUE(manager->IsFileOpen("archive:/bundle"));
    EXPECT_TRUE(manager->IsFileOpen("memory:/bundle"));

    // Closing a file does not forget its path, so this ID still leads to it and the dereference
    // opens it again.
    const int stillMapped = IDOf("level0", 2);
    Object* reread = PPtr<Object>(stillMapped).Deref();
    ASSERT_NE(reread, nullptr) << "the file reopens from its path";
    EXPECT_EQ(reread->GetInstanceID(), stillMapped);
    EXPECT_TRUE(manager->IsFileOpen("level0"));
    EXPECT_NE(PPtr<Object>(IDOf("archive:/bundle", 1)).Deref(), nullptr);
    EXPECT_NE(PPtr<Object>(IDOf("memory:/bundle", 1)).Deref(), nullptr);

    manager->CloseStreamByPath("archive:/bundle");
    EXPECT_FALSE(manager->IsFileOpen("archive:/bundle"));
    EXPECT_FALSE(manager->IsStreamOpenedByPath("archive:/bundle"));
    EXPECT_EQ(IDOf("archive:/bundle", 1), IDOf("archive:/bundle", 1)) << "its instance IDs stay";
    // The blocks belong to this test, so the stream that reads from them is closed before they are
    // freed.
    manager->CloseStreamByPath("memory:/bundle");
}

TEST_F(PersistentManagerTest, ReopeningAnOpenStreamKeyReplacesTheOldFileOnlyWhenTheNewOneOpens)
{
    const std::string first = WriteFile("first.data", {{1, kAsset}});
    // Path ID 1 has a different class in each file, so its class ID tells which of the two
    // currently serves the key.
    const std::string second = WriteFile("second.data", {{1, 28}, {2, kAsset}});
    WriteTextFile(folder / "corrupt.data", "not a serialized file at all, just text");
    ASSERT_TRUE(manager->OpenStreamFile("archive:/key", first));
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 1), kAsset);
    {
        ObjectLog log;
        // The new file is opened and checked before the old one is given up. A corrupt or absent
        // replacement therefore changes nothing for objects using the key.
        EXPECT_FALSE(manager->OpenStreamFile("archive:/key", folder / "corrupt.data"));
        // The text is matched as the manager logs it, spelling included.
        EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 1);
        EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 1), kAsset) << "the old file stays open";
        EXPECT_FALSE(manager->OpenStreamFile("archive:/key", folder / "absent.data"));
        EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 1), kAsset);
    }
    {
        ObjectLog log;
        // The message appears on a successful replacement too; it tells of the reuse of the key,
        // not of a failure.
        EXPECT_TRUE(manager->OpenStreamFile("archive:/key", second));
        EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 1);
    }
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 1), 28) << "the new file serves the key";
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 2), kAsset);
    // Unlike OpenStreamFile, this call does not replace an open stream. The key has to be closed
    // first, as the lines below do.
    EXPECT_FALSE(manager->OpenStreamFileAt("archive:/key", first, 0, 0)) << "refused while the key is open";
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 1), 28);
    manager->CloseStreamByPath("archive:/key");
    EXPECT_TRUE(manager->OpenStreamFileAt("archive:/key", first, 0, 0));
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("archive:/key", 1), kAsset);
}

TEST_F(PersistentManagerTest, ReloadFromDiskRereadsFileObjectsAndRefusesOthers)
{
    const std::string path = WriteFile("level0", {{1, kAsset}});
    Object* object = PPtr<Object>(IDOf("level0", 1)).Deref();
    ASSERT_NE(object, nullptr);
    LoadEvents::Take();
    // A value the file does not hold, so the stored 17 (1 * 10 + 7) seen afterwards proves that
    // the fields were read again.
    FieldsOf(object)->value = -1;
    EXPECT_TRUE(manager->ReloadFromDisk(*object));
    EXPECT_EQ(LoadEvents::Take(), (std::vector<std::string>{"awake " + std::to_string(object->GetInstanceID()) + " 1"}));
    EXPECT_EQ(Object::FindLoaded(object->GetInstanceID()), object) << "read into the same object";
    EXPECT_EQ(FieldsOf(object)->value, StoredValueOf(1));

    {
        // The file changed under the object: its entry is now too short to read.
        manager->CloseIdleStreams();
        // The file was closed just before, so the reload opens the new content instead of using
        // the object table it had in memory.
        WriteFileOfAnUnreadableAsset(path);
        ObjectLog log;
        EXPECT_FALSE(manager->ReloadFromDisk(*object));
        EXPECT_TRUE(log.Contains("could not be read"));
        EXPECT_TRUE(LoadEvents::Take().empty()) << "a failed reload is not awoken";
        EXPECT_EQ(Object::FindLoaded(object->GetInstanceID()), object) << "the caller's object stays";
    }

    Object* runtime = CreateObjectFromCode<LoadTestAsset>();
    {
        ObjectLog log;
        // An object made in code has no file to be read from, so it is refused with a message of
        // its own.
        EXPECT_FALSE(manager->ReloadFromDisk(*runtime));
        EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 1);
    }
    DestroyObjectNow(runtime);

    manager->CloseIdleStreams();
    // Closing alone would let the file reopen from its path. Removing it as well leaves the
    // mapping in place with nothing behind it, which is the second kind of refusal.
    std::remove(path.c_str());
    ObjectLog log;
    EXPECT_FALSE(manager->ReloadFromDisk(*object));
    EXPECT_EQ(log.Count("Trying to reload asset but can't find object on disk"), 1);
}

TEST_F(PersistentManagerTest, DetachingForgetsTheMappingAndDestroyingInTheFileHidesTheEntry)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}});
    Object* kept = PPtr<Object>(IDOf("level0", 1)).Deref();
    ASSERT_NE(kept, nullptr);
    kept->SetIsPersistent(false);
    // The second argument asks for the entry to be destroyed in its file as well. The object is
    // loaded but no longer persistent, so the call has no effect and both mapping and entry
    // survive.
    manager->DetachObject(kept->GetInstanceID(), true);
    EXPECT_TRUE(manager->IsInstanceIDLoadable(kept->GetInstanceID())) << "a loaded non-persistent object is left alone";
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("level0", 1), kAsset);

    Object* destroyed = PPtr<Object>(IDOf("level0", 2)).Deref();
    ASSERT_NE(destroyed, nullptr);
    const int destroyedID = destroyed->GetInstanceID();
    // Destroying a persistent object has the effect of detaching it with its entry: the class ID
    // becomes -1 and the old instance ID resolves to nothing.
    DestroyObjectNow(destroyed);
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("level0", 2), -1) << "the entry is destroyed in its file";
    EXPECT_FALSE(manager->IsInstanceIDLoadable(destroyedID));
    EXPECT_EQ(PPtr<Object>(destroyedID).Deref(), nullptr);
    EXPECT_NE(IDOf("level0", 2), destroyedID) << "the pair gets a new ID";

    Object* detached = PPtr<Object>(IDOf("level0", 3)).Deref();
    ASSERT_NE(detached, nullptr);
    // Without destruction in the file the object merely loses its tie to it. The entry can be
    // loaded again as a separate object, under a new ID.
    manager->DetachObject(detached->GetInstanceID(), false);
    EXPECT_FALSE(detached->IsPersistent());
    EXPECT_EQ(manager->ClassIDForPathAndLocalID("level0", 3), kAsset) << "still in the file";
    EXPECT_NE(IDOf("level0", 3), detached->GetInstanceID());
}

TEST_F(PersistentManagerTest, ForgettingAFileDropsItsIDsAndLoadedObjectsAreCollectedByFile)
{
    WriteFile("level0", {{1, kAsset}, {2, kAsset}, {3, kAsset}});
    const int first = IDOf("level0", 1);
    const int second = IDOf("level0", 2);
    // This path has no file. It is there to show that forgetting level0 leaves other paths' IDs
    // alone.
    const int other = IDOf("level1", 1);
    ASSERT_NE(PPtr<Object>(first).Deref(), nullptr);
    ASSERT_NE(PPtr<Object>(second).Deref(), nullptr);
    // Gives the third object an ID without loading it, so it must be absent from the collected
    // set.
    IDOf("level0", 3);
    std::set<int> loaded;
    manager->CollectLoadedObjectsOfFile("level0", loaded);
    EXPECT_EQ(loaded, (std::set<int>{first, second}));

    EXPECT_TRUE(manager->ForgetFileInstanceIDs("LEVEL0"));
    EXPECT_FALSE(manager->ForgetFileInstanceIDs("never registered"));
    FileObjectIdentifier identifier;
    EXPECT_FALSE(manager->InstanceIDToFileObjectIdentifier(first, identifier));
    // A failed lookup resets the identifier to file index -1 instead of leaving old contents in
    // it.
    EXPECT_EQ(identifier.serializedFileIndex, -1);
    EXPECT_TRUE(manager->InstanceIDToFileObjectIdentifier(other, identifier)) << "other files keep theirs";
    loaded.clear();
    // The two objects still exist, but the file is searched through its mappings, and those are
    // gone.
    manager->CollectLoadedObjectsOfFile("level0", loaded);
    EXPECT_TRUE(loaded.empty());
}

TEST(PersistentManagerLifetime, TheManagerRegistersTheBuiltinTypeNameConversionsForItsLifetime)
{
    // The rename registry has to exist before a manager is made and outlive it, because the
    // manager enters its conversions on construction and takes them out on destruction.
    SerializationRenames::Create();
    {
        PathNamePersistentManager manager(2);
        EXPECT_EQ(GetPersistentManagerPtr(), &manager);
        // One stored type name may convert to several, and they are returned in this order.
        EXPECT_EQ(FindTypeNameConversions("PPtr<FileTexture>"),
                  (std::vector<std::string>{"PPtr<Texture2D>", "PPtr<Texture>"}));
    }
    EXPECT_TRUE(FindTypeNameConversions("PPtr<FileTexture>").empty());
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    SerializationRenames::Destroy();

    // The same lifetime through the global functions, which manage the instance themselves.
    CreatePersistentManager();
    ASSERT_NE(GetPersistentManagerIfExists(), nullptr);
    EXPECT_EQ(GetPersistentManagerPtr(), &GetPersistentManager());
    // A new manager numbers its paths from 0.
    EXPECT_EQ(GetPersistentManager().InsertPathName("mainData", true), 0);
    DestroyPersistentManager();
    EXPECT_EQ(GetPersistentManagerIfExists(), nullptr);
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

TEST(RemapperRange, AWholeFileRangeMapsPathIDsArithmeticallyAndLeavesNoTrace)
{
    Remapper remapper;
    remapper.RaiseFileInstanceIDCounter(100);
    // Path IDs 0 to 5 take six IDs, 102 to 112 in steps of two, so the counter ends at 112.
    ASSERT_TRUE(remapper.PreallocateRange(7, 5));
    EXPECT_EQ(remapper.GetFileInstanceIDCounter(), 112);
    for (int32_t pathID = 0; pathID <= 5; ++pathID)
    {
        // Computed from the start of the range: path ID 2 gives 102 + 2 * 2 = 106. A lookup and a
        // request for an ID agree, since inside the range nothing needs to be created.
        EXPECT_EQ(remapper.FindInstanceID({7, pathID}), 102 + 2 * pathID);
        EXPECT_EQ(remapper.IdentifierToInstanceID({7, pathID}), 102 + 2 * pathID);
    }
    for (int32_t outside : {6, -1})
    {
        // Unchecked arithmetic would turn path ID 6 into 114, the very ID that the next pair of
        // another file receives below.
        EXPECT_EQ(remapper.IdentifierToInstanceID({7, outside}), 0) << "beyond the range would hit another object's ID";
        EXPECT_EQ(remapper.FindInstanceID({7, outside}), 0);
    }
    FileObjectIdentifier identifier;
    // The reverse direction works without a map as well: (106 - 102) / 2 = 2.
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(106, identifier));
    EXPECT_EQ(identifier.serializedFileIndex, 7);
    EXPECT_EQ(identifier.pathID, 2);
    EXPECT_EQ(remapper.FindInstanceID({3, 1}), 0) << "a pair without an ID is not given one by a look";
    EXPECT_EQ(remapper.IdentifierToInstanceID({3, 1}), 114) << "other files map past the range";
    EXPECT_EQ(remapper.FindInstanceID({3, 1}), 114);
    // The single mapping is the pair of file 3; the six IDs of the range are not counted.
    EXPECT_EQ(remapper.MappedCount(), 1u) << "the range enters nothing in the maps";
    EXPECT_FALSE(remapper.PreallocateRange(8, 1)) << "one range at a time";
    // Clearing the range does not lower the counter, so none of its IDs is handed out a second
    // time and the next one is 116.
    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(106, identifier));
    EXPECT_EQ(remapper.IdentifierToInstanceID({7, 2}), 116) << "afterwards the file maps as any other";
    // Path ID 0 belongs to every range, so a highest path ID of 0 still moves the counter from 116
    // to 118.
    ASSERT_TRUE(remapper.PreallocateRange(9, 0));
    EXPECT_EQ(remapper.GetFileInstanceIDCounter(), 118) << "an empty range still takes one ID";
}

TEST(RemapperRange, ARangeOrIDThatWouldOverflowIsRefused)
{
    Remapper remapper;
    remapper.RaiseFileInstanceIDCounter(100);
    const int mapped = remapper.IdentifierToInstanceID({2, 5});
    ObjectLog log;
    // At two IDs for each path ID this range would exceed the largest int. The refusal leaves both
    // the counter, at 102, and the preallocated file untouched.
    EXPECT_FALSE(remapper.PreallocateRange(1, 0x7FFFFFF0));
    EXPECT_EQ(remapper.GetFileInstanceIDCounter(), 102);
    EXPECT_EQ(remapper.GetPreallocatedFile(), -1);
    // The largest even int. Two more would overflow, so no new pair can get an ID from here on.
    remapper.RaiseFileInstanceIDCounter(0x7FFFFFFE);
    EXPECT_EQ(remapper.IdentifierToInstanceID({1, 1}), 0);
    EXPECT_EQ(remapper.FindInstanceID({1, 1}), 0) << "a refused pair is not entered";
    EXPECT_EQ(remapper.IdentifierToInstanceID({2, 5}), mapped) << "a pair mapped before keeps its ID";
    // One message for the refused range and one for the refused ID; the plain lookup logs nothing.
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST(RemapperFiles, RemovingAFileOrAnIDForgetsBothDirections)
{
    Remapper remapper;
    // The two files' IDs alternate, 2 and 6 against 4 and 8, so removing a file cannot be done by
    // cutting out one run of IDs.
    const int a1 = remapper.IdentifierToInstanceID({1, 1});
    const int b1 = remapper.IdentifierToInstanceID({2, 1});
    const int a2 = remapper.IdentifierToInstanceID({1, 2});
    const int b2 = remapper.IdentifierToInstanceID({2, 2});
    std::vector<int> removed;
    remapper.RemoveFile(1, &removed);
    EXPECT_EQ(removed, (std::vector<int>{a1, a2}));
    FileObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(a1, identifier));
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(b1, identifier));
    // Removes a single pair by its ID and must leave the other object of the same file mapped.
    remapper.RemoveInstanceID(b1);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(b1, identifier));
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(b2, identifier));
    // Freed IDs are not used again: the pair that had 4 now gets 10, so an old reference to 4
    // cannot reach a different object.
    EXPECT_EQ(remapper.IdentifierToInstanceID({2, 1}), b2 + 2) << "a forgotten pair is new again";
    // A negative file index names no file, so it gets the null ID 0 and no mapping.
    EXPECT_EQ(remapper.IdentifierToInstanceID({-1, 1}), 0);
}
} // namespace
