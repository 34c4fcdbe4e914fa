// VORTA_OWN_UNIT: its weak EnrolTestProgramClasses must stay apart from a program's own.
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/ComponentRequirements.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"

#include <algorithm>

extern MessageDescriptor kOnLevelWasLoaded;

namespace
{
// Module classes, registered under the IDs and names their modules use.
template <int ClassID, typename Base>
class ModuleClass final : public Base
{
public:
    // The ID is part of the type, so each module class gets a C++ type of its own while sharing
    // its base's behaviour.
    static constexpr int kClassID = ClassID;
    ModuleClass(MemLabelId label, int mode) : Base(label, mode) {}
    int GetClassID() const override { return ClassID; }

protected:
    ~ModuleClass() override = default;
};

// baseClassID is the parent in the class registry and may be a module class itself; the C++ base
// is chosen separately in RegisterModuleClassAt. BoxCollider, for example, is registered below 56
// but derives from Vorta::Component in C++.
struct ModuleClassInfo
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
    bool isBehaviour;
};

// A row's position is its template index in EnrolModuleClasses. A new concrete class needs a
// VORTA_CASE as well, or it is registered with a null factory and size 0.
const ModuleClassInfo kModuleClasses[] = {
    {54, "Rigidbody", 2, false, false},        {56, "Collider", 2, true, false},
    {65, "BoxCollider", 56, false, false},     {135, "SphereCollider", 56, false, false},
    {64, "MeshCollider", 56, false, false},    {57, "Joint", 2, true, false},
    {59, "HingeJoint", 57, false, false},      {75, "ConstantForce", 2, false, false},
    {50, "Rigidbody2D", 2, false, false},      {53, "Collider2D", 2, true, false},
    {61, "BoxCollider2D", 53, false, false},   {230, "Joint2D", 8, true, true},
    {233, "HingeJoint2D", 230, false, true},   {180, "AudioBehaviour", 8, true, true},
    {81, "AudioListener", 180, false, true},   {82, "AudioSource", 180, false, true},
    {181, "AudioFilter", 8, true, true},       {169, "AudioLowPassFilter", 181, false, true},
    {55, "PhysicsManager", 6, false, false},   {11, "AudioManager", 6, false, false},
    {196, "NavMeshSettings", 3, false, false},
};

// Registers one row, bases first. HingeJoint (59) first registers Joint (57); the base of that, 2,
// is not in the table, which ends the recursion.
void RegisterModuleClassAt(size_t index)
{
    const ModuleClassInfo& info = kModuleClasses[index];
    // A base may already have been registered through one of its subclasses before its own turn
    // comes. A class that something else put under this ID is left alone too.
    if (Object::FindClassInfo(info.classID) != nullptr)
        return;
    // A class registers its base first when the base is one of the module's own.
    for (size_t i = 0; i < sizeof(kModuleClasses) / sizeof(kModuleClasses[0]); ++i)
        if (kModuleClasses[i].classID == info.baseClassID)
            RegisterModuleClassAt(i);
    ObjectFactory factory = nullptr;
    size_t size = 0;
    // Abstract classes keep the null factory and size 0, as no instance can be made of them.
    if (!info.isAbstract)
    {
        switch (info.classID)
        {
// ProduceObject needs the type at compile time, while info.classID is known only at run time; the
// switch leads from one to the other.
#define VORTA_CASE(ID, BASE)                                  \
    case ID:                                                  \
        factory = ProduceObject<ModuleClass<ID, BASE>>;       \
        size = sizeof(ModuleClass<ID, BASE>);                 \
        break;
            VORTA_CASE(54, Vorta::Component)
            VORTA_CASE(65, Vorta::Component)
            VORTA_CASE(135, Vorta::Component)
            VORTA_CASE(64, Vorta::Component)
            VORTA_CASE(59, Vorta::Component)
            VORTA_CASE(75, Vorta::Component)
            VORTA_CASE(50, Vorta::Component)
            VORTA_CASE(61, Vorta::Component)
            VORTA_CASE(233, Behaviour)
            VORTA_CASE(81, Behaviour)
            VORTA_CASE(82, Behaviour)
            VORTA_CASE(169, Behaviour)
            VORTA_CASE(55, GlobalGameManager)
            VORTA_CASE(11, GlobalGameManager)
            VORTA_CASE(196, LevelGameManager)
#undef VORTA_CASE
        default:
            break;
        }
    }
    Object::RegisterClassType(info.classID, info.baseClassID, info.name, size, factory, info.isAbstract);
}

// The callback takes no arguments, so the row index is built into the function, giving one
// function for each row.
template <int Index>
void RegisterModuleClass()
{
    RegisterModuleClassAt(Index);
}

// The fold over the comma operator makes one RegisterClassCallbacks call per index, in table
// order.
template <int... Indices>
void EnrolModuleClasses(std::integer_sequence<int, Indices...>)
{
    (Object::RegisterClassCallbacks(kModuleClasses[Indices].classID, RegisterModuleClass<Indices>, nullptr, nullptr,
                                    nullptr),
     ...);
}

// Serves each message HandlerComponent registers for. Both records are written before onMessage
// runs, because onMessage may destroy the receiver; nothing after that call may touch handler.
void OnHandlerMessage(Object* receiver, int messageID, MessageData& data)
{
    auto* handler = static_cast<HandlerComponent*>(receiver);
    const char* name = GetMessageDispatchTable().GetMessageName(messageID);
    // The integer is read whatever the message carries, so the second value has a meaning only for
    // messages sent with one.
    handler->received.emplace_back(name, data.GetInt());
    TestEvents().push_back(std::string("message ") + name + " " + std::to_string(receiver->GetInstanceID()));
    if (handler->onMessage)
        handler->onMessage(name);
}

void OnScriptMessage(Object* receiver, int messageID, MessageData&)
{
    TestEvents().push_back(std::string("script ") + GetMessageDispatchTable().GetMessageName(messageID));
}

// Answers alike for each script behaviour and logs the question, so a test sees both the answer
// and whether it was asked for.
bool ScriptWillHandle(Object* receiver, int messageID, MessageData&)
{
    TestEvents().push_back(std::string("query ") + GetMessageDispatchTable().GetMessageName(messageID));
    return std::string(GetMessageDispatchTable().GetMessageName(messageID)) == "OnWillRenderObject";
}

// ID, size and factory come from the same T and cannot disagree; the name and the base ID are up
// to the caller.
template <typename T>
void RegisterTestClass(const char* name, int baseClassID)
{
    Object::RegisterClassType(T::kClassID, baseClassID, name, sizeof(T), ProduceObject<T>, false);
}

// Has to run between MessageDispatchTable::Create and Finalize. DerivedHandlerComponent gets no
// handler of its own here, and the inheritance tests rely on that.
void RegisterHandlers()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterClassHandler(HandlerComponent::kClassID, kOnTransformChanged, OnHandlerMessage, kMessageParameterInt);
    table.RegisterClassHandler(HandlerComponent::kClassID, kOnLayersChanged, OnHandlerMessage, 0);
    // The last argument has to equal the message's own parameter class, with 0 for no parameter
    // and a class ID for an object; otherwise the handler is dropped.
    table.RegisterClassHandler(HandlerComponent::kClassID, kOnDidAddComponent, OnHandlerMessage, Vorta::Component::kClassID);
    table.RegisterClassHandler(HandlerComponent::kClassID, kOnLevelWasLoaded, OnHandlerMessage, kMessageParameterInt);
    table.RegisterClassHandler(HandlerComponent::kClassID, kOnApplicationPause, OnHandlerMessage, kMessageParameterBool);
    table.RegisterClassHandler(HandlerComponent::kClassID, kOnApplicationQuit, OnHandlerMessage, 0);
    table.RegisterClassHandler(HandlerComponent::kClassID, kShiftLightmapIndex, OnHandlerMessage, kMessageParameterInt);
    // Expects a float where the message carries an int: the class must not receive it.
    table.RegisterClassHandler(TestClassIDs::kMismatchedHandler, kOnTransformChanged, OnHandlerMessage,
                               kMessageParameterFloat);
    if (TestProgramTakesScriptMessages())
        table.RegisterGenericHandler(kMonoBehaviourClassID, OnScriptMessage, ScriptWillHandle);
}

} // namespace

// Tells whether the class is already there. If the ID belongs to a class of another name the check
// fails, but the answer is still true, as the ID is taken either way.
bool IsTestClassRegistered(int classID, const char* name)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    if (info == nullptr)
        return false;
    EXPECT_STREQ(info->name, name) << "class ID " << classID << " is taken by another class";
    return true;
}

// Test programs that put classes of their own folder in place of core stand-ins define this.
__attribute__((weak)) void EnrolTestProgramClasses()
{
}

// Weak, so a test program can define its own version that answers false; RegisterHandlers then
// leaves out the generic handler for script behaviours.
__attribute__((weak)) bool TestProgramTakesScriptMessages()
{
    return true;
}

namespace
{
// Brings up the object system once for the whole test program, so the tables it builds are shared
// by the tests.
class ObjectSystemEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ObjectLog quiet;
        Object::StaticInitialize();
        InitializeTagTables();
        InitializeComponentRequirementTable();
        RegisterAllCoreClasses();
        EnrolModuleClasses(std::make_integer_sequence<int, sizeof(kModuleClasses) / sizeof(kModuleClasses[0])>());
        EnrolTestProgramClasses();
        Object::RegisterClassCallbacks(TestClassIDs::kRecorder,
                                       [] { RegisterTestClass<RecorderComponent>("RecorderComponent", 2); }, nullptr,
                                       nullptr, nullptr);
        Object::RegisterClassCallbacks(TestClassIDs::kHandlerBase,
                                       [] { RegisterTestClass<HandlerComponent>("HandlerComponent", 2); }, nullptr,
                                       nullptr, nullptr);
        // The base ID is HandlerComponent's, which lets this class inherit its handlers in the
        // message table.
        Object::RegisterClassCallbacks(
            TestClassIDs::kHandlerDerived,
            [] { RegisterTestClass<DerivedHandlerComponent>("DerivedHandlerComponent", HandlerComponent::kClassID); },
            nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(TestClassIDs::kTestBehaviour,
                                       [] { RegisterTestClass<TestBehaviour>("TestBehaviour", Behaviour::kClassID); },
                                       nullptr, nullptr, nullptr);
        // A ModuleClass with this ID serves as the type. The class is there to register a handler
        // with the wrong parameter.
        Object::RegisterClassCallbacks(
            TestClassIDs::kMismatchedHandler,
            [] {
                Object::RegisterClassType(TestClassIDs::kMismatchedHandler, 2, "MismatchedHandler",
                                          sizeof(ModuleClass<TestClassIDs::kMismatchedHandler, Vorta::Component>),
                                          ProduceObject<ModuleClass<TestClassIDs::kMismatchedHandler, Vorta::Component>>,
                                          false);
            },
            nullptr, nullptr, nullptr);
        // Comes after the RegisterClassCallbacks calls above, which only hand over the functions
        // that register the types.
        Object::RegisterAllClassTypes();
        InitializeManagerTableClassIDs();
        // Has to precede RegisterHandlers, which adds its entries through
        // GetMessageDispatchTable().
        MessageDispatchTable::Create();
        Object::CallClassInitializers();
        RegisterHandlers();
        Object::CallClassPostInitializers();
        // From here on tests read the IDs, bits and rows, so handler registration has to be
        // complete by now.
        GetMessageDispatchTable().Finalize();
    }

    // Class cleanups run first, while the requirement and tag tables still exist; the object
    // system itself goes after those.
    void TearDown() override
    {
        Object::CallClassCleanups();
        CleanupComponentRequirementTable();
        CleanupTagTables();
        Object::StaticDestroy();
        FreeMessageDescriptorList();
    }
};

// The initialiser adds the environment during static initialisation, before the tests run.
// Googletest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ObjectSystemEnvironment);
} // namespace

// ---------------------------------------------------------------------------------------------

std::vector<std::string>& TestEvents()
{
    // Built on first use and shared by the test components; the fixture empties it after each
    // test.
    static std::vector<std::string> events;
    return events;
}

// The base class runs first, then the event is logged, then the callback, so events caused by the
// callback come after this one.
void RecorderComponent::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    TestEvents().push_back("awake " + label + " " + std::to_string(awakeMode));
    if (onAwake)
        onAwake(awakeMode);
}

void RecorderComponent::Deactivate(int deactivateMode)
{
    TestEvents().push_back("deactivate " + label + " " + std::to_string(deactivateMode));
    if (onDeactivate)
        onDeactivate(deactivateMode);
}

void RecorderComponent::PrepareForDestroy()
{
    TestEvents().push_back("prepare " + label);
}

void TestBehaviour::Update()
{
    TestEvents().push_back("update " + label);
    if (onUpdate)
        onUpdate();
}

// Counts each question, including those it turns down.
bool TestBehaviour::GetDirectCall(BehaviourCall, BehaviourDirectCall& direct)
{
    ++askCount;
    if (!offersDirectCall)
        return false;
    // A plain function pointer cannot capture, so the behaviour arrives as the object argument,
    // set to this below. exception is written only when onDirect is set; otherwise the caller's
    // value stays.
    direct.entry = [](void* object, void** exception) {
        auto* behaviour = static_cast<TestBehaviour*>(object);
        TestEvents().push_back("direct " + behaviour->label);
        // A copy: the function may destroy the behaviour that holds it.
        if (std::function<void*()> run = behaviour->onDirect)
            *exception = run();
    };
    direct.object = this;
    direct.onException = [](void*, int instanceID) {
        TestEvents().push_back("exception " + std::to_string(instanceID));
    };
    return true;
}

void TestBehaviour::AddToManager()
{
    ++addCount;
    GetBehaviourManager().QueueAdd(m_UpdateNode, executionOrder);
}

void TestBehaviour::RemoveFromManager()
{
    ++removeCount;
    GetBehaviourManager().Remove(m_UpdateNode);
}

// ---------------------------------------------------------------------------------------------

int MemoryPersistentManager::Store(const std::string& path, int64_t localIdentifier, int classID,
                                   std::function<void(Object&)> fill)
{
    // Nothing is created yet: the record waits for ReadObject. IDs go up in steps of two, so a
    // counter at 10000 gives 10000 and then 10002.
    int instanceID = m_NextFileID;
    m_NextFileID += 2;
    m_Objects[instanceID] = {path, localIdentifier, classID, std::move(fill)};
    return instanceID;
}

// A loaded object is returned as it is, so a second read neither runs fill again nor raises reads.
Object* MemoryPersistentManager::ReadObject(int instanceID)
{
    if (Object* loaded = Object::FindLoaded(instanceID))
        return loaded;
    auto found = m_Objects.find(instanceID);
    if (found == m_Objects.end())
        return nullptr;
    // Counted before the creation, so a failed creation is a read too, while an unknown ID is not.
    ++reads;
    Object* object = Object::CreateByClassID(found->second.classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // Persistence and the stored state are set before AwakeAfterLoad, which therefore sees the
    // object filled in.
    object->SetIsPersistent(true);
    if (found->second.fill)
        found->second.fill(*object);
    object->AwakeAfterLoad(kAwakeReadFromFile);
    return object;
}

// Mode 1 also forgets the record, so the object cannot be read back once it is unloaded; other
// modes keep it for a later ReadObject. detaches goes up even for an unknown ID.
void MemoryPersistentManager::DetachObjectFromFile(int instanceID, int mode)
{
    ++detaches;
    if (Object* loaded = Object::FindLoaded(instanceID))
        loaded->SetIsPersistent(false);
    if (mode == 1)
        m_Objects.erase(instanceID);
}

void MemoryPersistentManager::RaiseFileIDCounter()
{
    ++raises;
    // max keeps the counter from moving back: 40 becomes 10000, while 10006 stays, so IDs handed
    // out earlier are not reused.
    m_NextFileID = std::max(m_NextFileID, 10000);
    Object::LowerRuntimeInstanceIDCounter();
}

// A record of an abstract class can be stored but not created, so it does not count as loadable.
bool MemoryPersistentManager::IsInstanceIDLoadable(int instanceID)
{
    auto found = m_Objects.find(instanceID);
    return found != m_Objects.end() && !Object::IsClassAbstract(found->second.classID);
}

// No mapping to file identifiers is offered in either direction; out is still zeroed, so the
// caller reads defined values.
bool MemoryPersistentManager::InstanceIDToLocation(int instanceID, FileIdentifier& out)
{
    out = {0, 0};
    return false;
}

bool MemoryPersistentManager::LocationToInstanceID(const FileIdentifier&, int& outInstanceID)
{
    outInstanceID = 0;
    return false;
}

// A path counts as open while at least one record has it; detaching the last one with mode 1
// closes it.
bool MemoryPersistentManager::IsFileOpen(const std::string& path)
{
    for (const auto& [id, object] : m_Objects)
        if (object.path == path)
            return true;
    return false;
}

// Appends to out without clearing it, and leaves it untouched when the path is not open.
bool MemoryPersistentManager::ListFileLocalIdentifiers(const std::string& path, std::vector<int64_t>& out)
{
    if (!IsFileOpen(path))
        return false;
    for (const auto& [id, object] : m_Objects)
        if (object.path == path)
            out.push_back(object.localIdentifier);
    return true;
}

// Answers -1 when there is no such object, whereas InstanceIDForPathAndLocalID answers 0 for the
// same case.
int MemoryPersistentManager::ClassIDOfLocalObject(const std::string& path, int64_t localIdentifier)
{
    for (const auto& [id, object] : m_Objects)
        if (object.path == path && object.localIdentifier == localIdentifier)
            return object.classID;
    return -1;
}

int MemoryPersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int64_t localIdentifier)
{
    for (const auto& [id, object] : m_Objects)
        if (object.path == path && object.localIdentifier == localIdentifier)
            return id;
    return 0;
}

// ---------------------------------------------------------------------------------------------

FakeScriptingHost::Class* FakeScriptingHost::AddClass(const std::string& name, const std::string& nameSpace,
                                                      Class* base)
{
    // The vector holds unique_ptrs, so Class pointers given out stay valid when it grows. The host
    // owns the classes.
    classes.push_back(std::make_unique<Class>());
    Class* klass = classes.back().get();
    klass->name = name;
    klass->nameSpace = nameSpace;
    klass->base = base;
    return klass;
}

// klass may be null for a script without a class: its name is empty and GetScriptStatus answers -1
// whatever status was given.
Object* FakeScriptingHost::AddScript(Class* klass, int status)
{
    Object* script = Object::CreateByClassID(115, 0, kMemBaseObject, kCreateObjectDefault);
    script->SetName(klass != nullptr ? klass->name.c_str() : "");
    scriptClasses[script->GetInstanceID()] = klass;
    scriptStatus[script->GetInstanceID()] = status;
    return script;
}

ScriptingClassPtr FakeScriptingHost::ClassIDToScriptingClass(int classID)
{
    for (auto& klass : classes)
        if (klass->engineClassID == classID)
            return Ptr(klass.get());
    return nullptr;
}

ScriptingClassPtr FakeScriptingHost::GetScriptingObjectClass(ScriptingObjectPtr object)
{
    auto found = managedObjects.find(object);
    return found != managedObjects.end() ? Ptr(found->second) : nullptr;
}

// A class counts as a subclass of itself, as the walk starts at klass. With C below B below A,
// asking for C and A finds the match on the third comparison.
bool FakeScriptingHost::IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    for (Class* walk = Of(klass); walk != nullptr; walk = walk->base)
        if (walk == Of(base))
            return true;
    return false;
}

std::vector<ScriptingClassPtr> FakeScriptingHost::GetScriptRequiredComponentTypes(ScriptingClassPtr klass)
{
    std::vector<ScriptingClassPtr> types;
    if (klass != nullptr)
        for (Class* required : Of(klass)->required)
            types.push_back(Ptr(required));
    return types;
}

Object* FakeScriptingHost::FindLoadedScriptForClass(ScriptingClassPtr klass)
{
    // Entries outlive their scripts, so a match whose object is no longer loaded is passed over
    // and the search goes on.
    for (auto& [instanceID, scriptClass] : scriptClasses)
        if (scriptClass == Of(klass))
            if (Object* script = Object::FindLoaded(instanceID))
                return script;
    return nullptr;
}

// Compares the bare name without the namespace, so two classes of equal name are not told apart.
Object* FakeScriptingHost::FindLoadedScriptByClassName(const std::string& name)
{
    for (auto& [instanceID, scriptClass] : scriptClasses)
        if (scriptClass != nullptr && scriptClass->name == name)
            if (Object* script = Object::FindLoaded(instanceID))
                return script;
    return nullptr;
}

// Null means either an unknown script or one added without a class.
ScriptingClassPtr FakeScriptingHost::GetScriptClass(Object* script)
{
    auto found = scriptClasses.find(script->GetInstanceID());
    return found != scriptClasses.end() ? Ptr(found->second) : nullptr;
}

int FakeScriptingHost::GetScriptStatus(Object* script)
{
    auto found = scriptStatus.find(script->GetInstanceID());
    if (found == scriptStatus.end() || GetScriptClass(script) == nullptr)
        return -1;
    return found->second;
}

ScriptingClassPtr FakeScriptingHost::GetBehaviourClass(Vorta::Component* behaviour)
{
    Object* script = GetBehaviourScript(behaviour);
    return script != nullptr ? GetScriptClass(script) : nullptr;
}

// Only the script's ID is stored, so a script destroyed in the meantime gives null instead of a
// dangling pointer.
Object* FakeScriptingHost::GetBehaviourScript(Vorta::Component* behaviour)
{
    auto found = behaviourScripts.find(behaviour->GetInstanceID());
    return found != behaviourScripts.end() ? Object::FindLoaded(found->second) : nullptr;
}

void FakeScriptingHost::SetBehaviourScript(Vorta::Component* behaviour, int scriptInstanceID)
{
    // Stored before onSetScript is called, so the callback can already look up the script and its
    // class.
    behaviourScripts[behaviour->GetInstanceID()] = scriptInstanceID;
    if (onSetScript)
        onSetScript(behaviour);
}

// Namespace Game and name Player give Game.Player. Without a namespace the bare name is returned,
// and without a class an empty string.
std::string FakeScriptingHost::GetFullClassName(Vorta::Component* behaviour)
{
    ScriptingClassPtr klass = GetBehaviourClass(behaviour);
    if (klass == nullptr)
        return std::string();
    const Class* record = Of(klass);
    return record->nameSpace.empty() ? record->name : record->nameSpace + "." + record->name;
}

// ---------------------------------------------------------------------------------------------

void ObjectTest::TearDown()
{
    ObjectLog quiet;
    std::vector<int> gameObjects;
    // Collected as IDs, since destroying one hierarchy can also destroy objects further on in the
    // list; those are then not found and are skipped.
    Object::FindObjectsOfType(Vorta::GameObject::kClassID, &gameObjects, 0);
    for (int instanceID : gameObjects)
    {
        auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(instanceID));
        if (gameObject == nullptr)
            continue;
        Transform* transform = gameObject->GetTransform();
        // Only roots are destroyed directly, and children go with them. An object without a
        // Transform is treated as a root.
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyGameObjectHierarchy(*gameObject);
    }
    // By instance ID: destroying one object may destroy others it owns (a terrain data's base map).
    std::vector<int> rest;
    Object::FindObjectsOfType(Object::kClassID, &rest, 0);
    for (int instanceID : rest)
    {
        Object* object = Object::FindLoaded(instanceID);
        // Managers are spared, so they remain in place for the tests that follow.
        if (object != nullptr && !object->IsDerivedFromClass(GameManager::kClassID))
            DestroyObjectNow(object);
    }
    // Comes after the destruction, which can itself log events such as deactivate and prepare.
    TestEvents().clear();
    EXPECT_TRUE(Vorta::GetActiveGameObjectLists().tagged.IsEmpty());
    EXPECT_TRUE(Vorta::GetActiveGameObjectLists().untagged.IsEmpty());
}

Vorta::GameObject* MakeGameObject(const char* name, bool active)
{
    // The Transform is the only component named here, so it takes index 0 and components added
    // later follow from index 1.
    Vorta::GameObject* gameObject = CreateGameObjectWithFlags(name, active ? 1 : 0, 0, {"Transform"});
    return gameObject;
}
