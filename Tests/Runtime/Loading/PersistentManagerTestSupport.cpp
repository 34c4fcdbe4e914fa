/*
 * Provides the fixture, the test classes' registration and the event record behind the persistent
 * manager tests. Test objects append their awake steps to one shared list, which the tests take
 * and compare. The fixture sets up a temporary data folder before the manager that reads from it,
 * and tears down in the reverse order after destroying the loaded objects. Its file writer makes
 * real objects, serializes them and stores the bytes under the chosen path IDs.
 */
#include "Tests/Runtime/Loading/PersistentManagerTestSupport.h"

#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

std::function<void(Object&, int)> LoadEvents::onAwake;
std::function<void(Object&)> LoadEvents::onThreadAwake;
std::function<void(int)> LoadEvents::onDestroy;

namespace
{
// Guards the event list, because awake steps can be recorded on a loading thread while the test
// thread reads.
std::mutex s_EventMutex;
std::vector<std::string> s_Events;

template <typename T>
void RegisterLoadTestClass(const char* name, int baseClassID)
{
    Object::RegisterClassType(T::kClassID, baseClassID, name, sizeof(T), ProduceObject<T>, false);
    RegisterTransferFunctions<T>();
}
} // namespace

void LoadEvents::Record(const std::string& event)
{
    std::lock_guard<std::mutex> lock(s_EventMutex);
    s_Events.push_back(event);
}

// The swap empties the list under the same lock that reads it, so an event recorded meanwhile is
// neither lost nor returned twice.
std::vector<std::string> LoadEvents::Take()
{
    std::lock_guard<std::mutex> lock(s_EventMutex);
    std::vector<std::string> events;
    events.swap(s_Events);
    return events;
}

std::vector<std::string> LoadEvents::Snapshot()
{
    std::lock_guard<std::mutex> lock(s_EventMutex);
    return s_Events;
}

void RegisterLoadTestClasses()
{
    // Runs once per test suite, but classes may be registered only once. The asset stands for all
    // three, as they are registered together.
    if (IsTestClassRegistered(LoadTestClassIDs::kAsset, "LoadTestAsset"))
        return;
    Object::RegisterClassCallbacks(LoadTestClassIDs::kAsset,
                                   [] { RegisterLoadTestClass<LoadTestAsset>("LoadTestAsset", NamedObject::kClassID); },
                                   nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(
        LoadTestClassIDs::kManager,
        [] { RegisterLoadTestClass<LoadTestManager>("LoadTestManager", GlobalGameManager::kClassID); }, nullptr,
        nullptr, nullptr);
    Object::RegisterClassCallbacks(
        LoadTestClassIDs::kComponent,
        [] { RegisterLoadTestClass<LoadTestComponent>("LoadTestComponent", Vorta::Component::kClassID); }, nullptr,
        nullptr, nullptr);
    Object::RegisterAllClassTypes();
}

void PersistentManagerTest::SetUp()
{
    ASSERT_FALSE(folder.Path().empty());
    baseFolder.emplace(folder.Path());
    manager = new PathNamePersistentManager(2);
    // Drops events left by earlier work, so a test sees just its own.
    LoadEvents::Take();
}

void PersistentManagerTest::TearDown()
{
    // The hooks go first: destroying the objects below would otherwise call an onDestroy that may
    // refer to locals of the finished test.
    LoadEvents::onAwake = nullptr;
    LoadEvents::onThreadAwake = nullptr;
    LoadEvents::onDestroy = nullptr;
    std::vector<Object*> loaded;
    for (int classID : {LoadTestClassIDs::kAsset, LoadTestClassIDs::kManager, LoadTestClassIDs::kComponent,
                        28})
        Object::FindObjectsOfTypeArray(classID, &loaded, 0);
    // Objects are destroyed while the manager still exists, because destroying a persistent object
    // also updates its entry and mapping there. They are collected beforehand, so the search is
    // not disturbed by the destruction.
    for (Object* object : loaded)
        DestroyObjectNow(object);
    delete manager;
    manager = nullptr;
    baseFolder.reset();
    LoadEvents::Take();
}

std::string PersistentManagerTest::WriteFile(const std::string& name, std::initializer_list<TestFileObject> objects,
                                             std::initializer_list<const char*> externals)
{
    SerializedFileWriter writer;
    for (const char* external : externals)
        writer.AddExternal(external);
    {
        // References are written in file form through a manager that knows where they point.
        LocationPersistentManager saving;
        // Placeholder instance IDs stand for the wanted references while writing. For a reference
        // {1, 3} the first one, 900002, is mapped to file 1, path 3, and the writer turns it back
        // into that pair.
        int placeholder = 900000;
        for (const TestFileObject& entry : objects)
        {
            std::vector<uint8_t> bytes;
            // A class that cannot be created leaves the bytes empty, yet its entry is still added
            // to the object table.
            if (Object* scratch = Object::CreateByClassID(entry.classID, 0, kMemBaseObject, kCreateObjectDefault))
            {
                if (LoadTestFields* fields = FieldsOf(scratch))
                {
                    fields->value = StoredValueOf(entry.pathID);
                    if (entry.reference.pathID != 0)
                    {
                        placeholder += 2;
                        saving.Map(placeholder, entry.reference.fileID, entry.reference.pathID);
                        fields->reference = PPtr<Object>(placeholder);
                    }
                }
                bytes = WriteObject(*scratch, kReadWriteFromSerializedFile);
                DestroyObjectNow(scratch);
            }
            EXPECT_TRUE(writer.AddObject(entry.pathID, entry.classID, bytes.data(), bytes.size()));
        }
    }
    // The manager used for writing is gone by now, so the fixture's manager is made the current
    // one again before anything is read.
    SetPersistentManager(manager);
    const std::string path = folder / name;
    EXPECT_TRUE(writer.WriteToFile(path));
    return path;
}

void PersistentManagerTest::WriteFileOfAnUnreadableAsset(const std::string& path)
{
    SerializedFileWriter writer;
    // Two bytes cannot hold even the four-byte value field, so reading the object must fail.
    const uint8_t tooShort[2] = {1, 2};
    ASSERT_TRUE(writer.AddObject(1, LoadTestClassIDs::kAsset, tooShort, sizeof(tooShort)));
    ASSERT_TRUE(writer.WriteToFile(path));
}
