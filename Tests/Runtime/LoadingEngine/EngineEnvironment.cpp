/*
 * Brings the engine up before the tests and down after them, and serves objects from maps instead
 * of real files. Add records what an ID stands for, ReadObject creates the object on demand, and
 * the destructor destroys what was created. Each instance restores the manager it replaced, so
 * nested ones must end in reverse order.
 */
#include "Tests/Runtime/LoadingEngine/EngineEnvironment.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
std::string s_StartupConsole;

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture console;
        RunStartupCallbacks();
        ASSERT_TRUE(InitializeEngine());
        ASSERT_TRUE(InitializeEngineGraphics());
        // Reached only when both initializations succeed, since a failed ASSERT_TRUE returns from
        // SetUp.
        s_StartupConsole = console.Text();
    }
    void TearDown() override
    {
        CleanupEngine();
        RunShutdownCallbacks();
    }
};

// GoogleTest takes ownership and deletes the environment.
[[maybe_unused]] ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

const std::string& EngineEnvironment::StartupConsole()
{
    return s_StartupConsole;
}

InMemoryFiles::InMemoryFiles() : m_Previous(GetPersistentManagerPtr())
{
    SetPersistentManager(this);
}

InMemoryFiles::~InMemoryFiles()
{
    for (int id : made)
        DestroyObjectNowLocked(Object::FindLoaded(id));
    SetPersistentManager(m_Previous);
}

int InMemoryFiles::Add(const std::string& path, int64_t localID, int classID)
{
    const int id = InstanceIDForPathAndLocalID(path, localID);
    // Adding the same pair again keeps its ID and replaces the entry.
    m_Objects[id] = {path, localID, classID};
    return id;
}

int InMemoryFiles::InstanceIDForPathAndLocalID(const std::string& path, int64_t localID)
{
    auto found = m_IDs.find({path, localID});
    if (found != m_IDs.end())
        return found->second;
    const int id = m_Next;
    m_Next += 2;
    m_IDs[{path, localID}] = id;
    return id;
}

Object* InMemoryFiles::ReadObject(int instanceID)
{
    if (Object* loaded = Object::FindLoaded(instanceID))
        return loaded;
    // An ID handed out without Add has no entry, so it yields null and is not counted.
    auto found = m_Objects.find(instanceID);
    if (found == m_Objects.end())
        return nullptr;
    ++reads[instanceID];
    Object* object = Object::CreateByClassID(found->second.classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    made.push_back(instanceID);
    object->AwakeAfterLoad(kAwakeReadFromFile);
    return object;
}
