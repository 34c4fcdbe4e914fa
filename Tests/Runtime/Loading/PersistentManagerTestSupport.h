#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Classes registered for these tests only: an asset (bucket 1), a global manager (bucket 0)
// and a component (bucket 3). They record their awake steps as "awake <instance ID> <mode>"
// and "thread <instance ID>" and run the installed hooks.
namespace LoadTestClassIDs
{
constexpr int kAsset = TestClassIDs::kLoadTestAsset;
constexpr int kManager = TestClassIDs::kLoadTestManager;
constexpr int kComponent = TestClassIDs::kLoadTestComponent;
} // namespace LoadTestClassIDs

struct LoadEvents
{
    static void Record(const std::string& event);
    static std::vector<std::string> Take();
    static std::vector<std::string> Snapshot();

    // Set before any loading thread starts; called on the thread that runs the step.
    static std::function<void(Object&, int)> onAwake;
    static std::function<void(Object&)> onThreadAwake;
    // Called with the instance ID as a test object is destroyed, on the destroying thread.
    static std::function<void(int)> onDestroy;
};

// The fields every test class stores after its base class's.
struct LoadTestFields
{
    virtual ~LoadTestFields() = default;
    int32_t value = 0;
    PPtr<Object> reference;
};

template <int ID, typename Base>
class LoadTestClass final : public Base, public LoadTestFields
{
public:
    static constexpr int kClassID = ID;
    LoadTestClass(MemLabelId label, int mode) : Base(label, mode) {}
    int GetClassID() const override { return ID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Base::Transfer(transfer);
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(reference, "m_Reference");
    }

    void AwakeAfterLoad(int awakeMode) override
    {
        LoadEvents::Record("awake " + std::to_string(this->GetInstanceID()) + " " + std::to_string(awakeMode));
        if (LoadEvents::onAwake)
            LoadEvents::onAwake(*this, awakeMode);
    }
    void AwakeAfterLoadThreaded() override
    {
        LoadEvents::Record("thread " + std::to_string(this->GetInstanceID()));
        if (LoadEvents::onThreadAwake)
            LoadEvents::onThreadAwake(*this);
    }

protected:
    ~LoadTestClass() override
    {
        if (LoadEvents::onDestroy)
            LoadEvents::onDestroy(this->GetInstanceID());
    }
};

using LoadTestAsset = LoadTestClass<LoadTestClassIDs::kAsset, NamedObject>;
using LoadTestManager = LoadTestClass<LoadTestClassIDs::kManager, GlobalGameManager>;
using LoadTestComponent = LoadTestClass<LoadTestClassIDs::kComponent, Vorta::Component>;

void RegisterLoadTestClasses();

// The value a test object written for the path ID stores.
inline int32_t StoredValueOf(int32_t pathID)
{
    return pathID * 10 + 7;
}

inline LoadTestFields* FieldsOf(Object* object)
{
    return dynamic_cast<LoadTestFields*>(object);
}

// One object of a test file: test classes store StoredValueOf(pathID) and the reference (as
// file ID, path ID); other classes store their defaults, classes that cannot be made nothing.
struct TestFileObject
{
    int32_t pathID;
    int classID;
    FileIdentifier reference = {0, 0};
};

// A fresh persistent manager over a temporary Data folder (the base folder of relative paths).
class PersistentManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterLoadTestClasses(); }
    void SetUp() override;
    void TearDown() override;

    // Writes a serialized file of (path ID, class ID) objects and externals into the folder and
    // returns its path.
    std::string WriteFile(const std::string& name, std::initializer_list<TestFileObject> objects,
                          std::initializer_list<const char*> externals = {});
    int IDOf(const std::string& path, int32_t pathID) { return manager->InstanceIDForPathAndLocalID(path, pathID); }
    // Writes a file whose one object, an asset of path ID 1, is too short to be read.
    void WriteFileOfAnUnreadableAsset(const std::string& path);

    TemporaryFolder folder;
    std::optional<BaseFolderScope> baseFolder;
    PathNamePersistentManager* manager = nullptr;
};
