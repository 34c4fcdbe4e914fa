#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The object system is started once for the whole test program (a global test environment):
// core classes, the module classes below (registered under their real IDs and names, as their
// modules would) and a few test classes.
// Called by the object-system environment right after the core classes and the module stand-ins
// below are enrolled; a test program whose folder replaces core or module stand-ins (with the
// time or input manager, or the physics classes, say) defines it.
void EnrolTestProgramClasses();
// Whether the MonoBehaviour stand-in takes every script message (through a generic handler), as
// the real class does; a program that needs script messages no class handles defines it false.
bool TestProgramTakesScriptMessages();

// Every class ID a test registers, for all test programs: the registry ignores a second class
// under a taken ID, so two suites sharing one would silently create each other's objects when
// run in one process.
namespace TestClassIDs
{
constexpr int kLinkComponent = 222;
constexpr int kScriptLikeBehaviour = 224;
constexpr int kRecorder = 225;
constexpr int kHandlerBase = 226;
constexpr int kHandlerDerived = 227;
constexpr int kTestBehaviour = 228;
constexpr int kMismatchedHandler = 229;
constexpr int kLoadTestAsset = 231;
constexpr int kLoadTestManager = 232;
constexpr int kLoadTestComponent = 234;
constexpr int kAnimatableFields = 233;
constexpr int kMeshUser = 223;
constexpr int kPhysicsMessageRecorder = 217; // 221 is the override controller
constexpr int kPhysics2DMessageRecorder = 219;
constexpr int kAwakeCountingFields = 218;
constexpr int kAnimatorMoveHandler = 230;
constexpr int kAnimatorIKGoalSetter = 216;
} // namespace TestClassIDs

// Whether the test class is registered already; a different class under its ID fails the
// current test (or suite) rather than letting its objects stand in for the test class's.
bool IsTestClassRegistered(int classID, const char* name);

// The log capture under the names the object tests use; here Contains looks at the message
// texts rather than the console.
class ObjectLog : public LogCapture
{
public:
    using Entry = LoggedMessage;
    const std::vector<Entry>& Entries() const { return Messages(); }
    bool Contains(const std::string& piece) const { return AnyMessageContains(piece); }
    std::string Console() const { return Text(); }
};

// Call log shared by the test classes: "<event> <name>" entries.
std::vector<std::string>& TestEvents();

// A component that records what the object model does to it.
class RecorderComponent : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kRecorder;
    RecorderComponent(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void PrepareForDestroy() override;
    uint32_t GetSupportedMessagesMask() override { return m_Mask; }
    void OnSupportedMessagesChanged(uint32_t mask) override { m_SeenMask = mask; }

    std::string label;
    uint32_t m_Mask = 0;
    uint32_t m_SeenMask = 0;
    std::function<void(int)> onAwake;
    std::function<void(int)> onDeactivate;

protected:
    ~RecorderComponent() override = default;
};

// Registers native handlers for "OnTransformChanged" (int), "OnLayersChanged" and
// "OnDidAddComponent"; the derived class registers nothing.
class HandlerComponent : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kHandlerBase;
    HandlerComponent(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    std::vector<std::pair<std::string, int>> received;
    std::function<void(const char*)> onMessage;

protected:
    ~HandlerComponent() override = default;
};

class DerivedHandlerComponent : public HandlerComponent
{
public:
    static constexpr int kClassID = TestClassIDs::kHandlerDerived;
    DerivedHandlerComponent(MemLabelId label, int mode) : HandlerComponent(label, mode) {}
    int GetClassID() const override { return kClassID; }

protected:
    ~DerivedHandlerComponent() override = default;
};

// A behaviour that joins the update manager with an execution order.
class TestBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = TestClassIDs::kTestBehaviour;
    TestBehaviour(MemLabelId label, int mode) : Behaviour(label, mode), m_UpdateNode(this) {}
    int GetClassID() const override { return kClassID; }
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Counts the question; with offersDirectCall, hands over a direct call that logs
    // "direct <label>", runs onDirect and reports its non-null result as the call's exception
    // (the handler logs "exception <instance ID>").
    bool GetDirectCall(BehaviourCall call, BehaviourDirectCall& direct) override;
    void ResetDirectCall() { m_UpdateNode.ResetDirectCall(); }

    std::string label;
    int executionOrder = 0;
    int addCount = 0;
    int removeCount = 0;
    std::function<void()> onUpdate;
    int askCount = 0;
    bool offersDirectCall = false;
    std::function<void*()> onDirect;

protected:
    ~TestBehaviour() override = default;

private:
    BehaviourManagerNode m_UpdateNode;
};

// In-memory persistent manager: "files" of objects made on demand by class ID.
class MemoryPersistentManager : public PersistentManagerInterface
{
public:
    struct StoredObject
    {
        std::string path;
        int64_t localIdentifier;
        int classID;
        std::function<void(Object&)> fill;
    };

    void Lock() override {}
    void Unlock() override {}
    Object* ReadObject(int instanceID) override;
    Object* ReadObjectThreaded(int instanceID) override { return ReadObject(instanceID); }
    void DetachObjectFromFile(int instanceID, int mode) override;
    void RaiseFileIDCounter() override;
    bool IsInstanceIDLoadable(int instanceID) override;
    bool InstanceIDToLocation(int instanceID, FileIdentifier& out) override;
    bool LocationToInstanceID(const FileIdentifier& location, int& outInstanceID) override;
    bool IsFileOpen(const std::string& path) override;
    bool ListFileLocalIdentifiers(const std::string& path, std::vector<int64_t>& out) override;
    int ClassIDOfLocalObject(const std::string& path, int64_t localIdentifier) override;
    int InstanceIDForPathAndLocalID(const std::string& path, int64_t localIdentifier) override;

    // Stores an object under a new positive instance ID, which is returned.
    int Store(const std::string& path, int64_t localIdentifier, int classID, std::function<void(Object&)> fill = {});

    int reads = 0;
    int detaches = 0;
    int raises = 0;

private:
    std::map<int, StoredObject> m_Objects;
    int m_NextFileID = 2;
};

// Installs itself for the fixture's lifetime.
class ScopedPersistentManager
{
public:
    ScopedPersistentManager() { SetPersistentManager(&manager); }
    ~ScopedPersistentManager() { SetPersistentManager(nullptr); }
    MemoryPersistentManager manager;
};

// In-memory scripting host: script classes are records, scripts are MonoScript objects.
class FakeScriptingHost : public ScriptingHost
{
public:
    struct Class
    {
        std::string name;
        std::string nameSpace;
        Class* base = nullptr;
        std::vector<Class*> required;
        int engineClassID = -1;
    };

    FakeScriptingHost() { SetScriptingHost(this); }
    ~FakeScriptingHost() override { SetScriptingHost(nullptr); }

    static ScriptingClassPtr Ptr(Class* klass) { return reinterpret_cast<ScriptingClassPtr>(klass); }
    static Class* Of(ScriptingClassPtr klass) { return reinterpret_cast<Class*>(klass); }

    Class* AddClass(const std::string& name, const std::string& nameSpace = "", Class* base = nullptr);
    // A MonoScript object for the class, owned by the object model.
    Object* AddScript(Class* klass, int status = 0);

    uint32_t NewScriptingGCHandle(ScriptingObjectPtr) override { return ++handles; }
    void FreeScriptingGCHandle(uint32_t) override { ++freedHandles; }
    void ClearManagedObjectCachedPtr(ScriptingObjectPtr object) override { cleared.push_back(object); }
    ScriptingClassPtr ClassIDToScriptingClass(int classID) override;
    ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object) override;
    bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) override;
    std::string GetScriptingClassName(ScriptingClassPtr klass) override { return Of(klass)->name; }
    std::string GetScriptingClassNamespace(ScriptingClassPtr klass) override { return Of(klass)->nameSpace; }
    std::vector<ScriptingClassPtr> GetScriptRequiredComponentTypes(ScriptingClassPtr klass) override;
    Object* FindLoadedScriptForClass(ScriptingClassPtr klass) override;
    Object* FindLoadedScriptByClassName(const std::string& name) override;
    ScriptingClassPtr GetScriptClass(Object* script) override;
    int GetScriptStatus(Object* script) override;
    bool IsEditorScript(Object* script) override { return editorScripts.count(script->GetInstanceID()) != 0; }
    int GetScriptExecutionOrder(Object* script) override
    {
        auto found = executionOrders.find(script->GetInstanceID());
        return found != executionOrders.end() ? found->second : 0;
    }
    ScriptingClassPtr GetBehaviourClass(Vorta::Component* behaviour) override;
    Object* GetBehaviourScript(Vorta::Component* behaviour) override;
    void SetBehaviourScript(Vorta::Component* behaviour, int scriptInstanceID) override;
    bool HasDestroyHookRun(Vorta::Component* behaviour) override { return destroyHookRan.count(behaviour->GetInstanceID()) != 0; }
    std::string GetFullClassName(Vorta::Component* behaviour) override;
    std::string ScriptingStringToUTF8(ScriptingStringPtr text) override { return *reinterpret_cast<std::string*>(text); }
    void RaiseVortaException(const std::string& message) override { exceptions.push_back(message); }

    std::vector<std::unique_ptr<Class>> classes;
    std::map<int, Class*> scriptClasses;      // script instance ID -> class
    std::map<int, int> scriptStatus;          // script instance ID -> status
    std::set<int> editorScripts;
    std::map<int, int> executionOrders;       // script instance ID -> execution order
    std::map<int, int> behaviourScripts;      // behaviour instance ID -> script instance ID
    std::set<int> destroyHookRan;
    std::map<ScriptingObjectPtr, Class*> managedObjects;
    std::vector<ScriptingObjectPtr> cleared;
    std::vector<std::string> exceptions;
    std::function<void(Vorta::Component*)> onSetScript;
    uint32_t handles = 0;
    uint32_t freedHandles = 0;
};

// Destroys every game object and component the test created and checks nothing leaked into
// the active lists.
class ObjectTest : public ::testing::Test
{
protected:
    void TearDown() override;
};

// A game object with a transform, named, made with the checked creation.
Vorta::GameObject* MakeGameObject(const char* name, bool active = true);
template <typename T>
T* AddTestComponent(Vorta::GameObject& gameObject)
{
    T* component = CreateObjectFromCode<T>();
    gameObject.AttachComponent(*component);
    return component;
}
