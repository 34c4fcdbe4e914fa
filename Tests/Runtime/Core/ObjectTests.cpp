/*
 * Drives the object registry through its static entry points: class lookup and derivation,
 * creation by class ID, instance IDs, destruction, references and names. The table of core classes
 * at the top is the expected answer that the first tests compare the live registry with. The
 * registry is shared by the whole process and several tests expect exact object counts, so a test
 * destroys what it creates and clears the callbacks it enrolled for class 7. Transform serves as
 * the sample class in most tests because it is concrete and can be created by ID alone. The test
 * that restarts the object system does so in a child process, which keeps the ID counters of the
 * other tests untouched.
 */
#include "Runtime/Core/Object.h"

#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Vorta::GameObject;

namespace
{
// One expected registration, compared field by field with the live ClassInfo.
struct CoreClassRow
{
    int classID;
    const char* name;
    // The direct base only; the rest of the chain comes from other rows. MeshRenderer 23 leads to
    // 25, then 2, then 18, then the root class 0.
    int baseClassID;
    // Also predicts that the class has no factory and that creating it by ID gives null.
    bool isAbstract;
};

// The core class list: IDs, names, bases and abstract flags.
const CoreClassRow kCoreClassRows[] = {
    {1, "GameObject", 18, false},        {2, "Component", 18, false},           {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},          {5, "TimeManager", 6, false},          {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},           {9, "GameManager", 0, true},           {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},      {15, "EllipsoidParticleEmitter", 88, false}, {17, "Pipeline", 2, false},
    {18, "EditorExtension", 0, false},   {20, "Camera", 8, false},              {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},     {25, "Renderer", 2, true},             {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},          {28, "Texture2D", 27, false},          {29, "SceneSettings", 3, false},
    {30, "GraphicsSettings", 6, false},  {33, "MeshFilter", 2, false},          {41, "OcclusionPortal", 2, false},
    {43, "Mesh", 130, false},            {45, "Skybox", 8, false},              {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},           {49, "TextAsset", 130, false},         {72, "ComputeShader", 130, false},
    {76, "WorldParticleCollider", 2, false}, {78, "TagManager", 6, false},      {84, "RenderTexture", 27, false},
    {87, "MeshParticleEmitter", 88, false}, {88, "ParticleEmitter", 2, true},   {89, "Cubemap", 28, false},
    {92, "GUILayer", 8, false},          {94, "ScriptMapper", 6, false},        {96, "TrailRenderer", 25, false},
    {98, "DelayedCallManager", 6, false}, {102, "TextMesh", 2, false},          {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},            {109, "CGProgram", 49, false},         {114, "MonoBehaviour", 8, false},
    {115, "MonoScript", 49, false},      {116, "MonoManager", 6, false},        {117, "Texture3D", 27, false},
    {119, "Projector", 8, false},        {120, "LineRenderer", 25, false},      {121, "Flare", 130, false},
    {122, "Halo", 8, false},             {123, "LensFlare", 8, false},          {124, "FlareLayer", 8, false},
    {125, "HaloLayer", 8, false},        {127, "HaloManager", 3, false},        {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},   {130, "NamedObject", 18, true},        {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},        {133, "GUIElement", 8, true},          {137, "SkinnedMeshRenderer", 25, false},
    {141, "BuildSettings", 6, false},    {142, "AssetBundle", 130, false},      {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},      {149, "NetworkManager", 6, false},     {150, "PreloadData", 130, false},
    {155, "MasterServerInterface", 6, false}, {157, "LightmapSettings", 3, false}, {182, "WindZone", 8, false},
    {184, "SubstanceArchive", 130, false}, {185, "ProceduralMaterial", 21, false}, {186, "ProceduralTexture", 27, false},
    {192, "OcclusionArea", 2, false},    {197, "LightProbes", 130, false},      {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false}, {205, "LODGroup", 2, false},    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},         {220, "LightProbeGroup", 8, false},
};

// File-level because the destroy event is a plain function pointer whose one userData slot is
// already taken by the kind. The test resets the count before it registers the event.
int s_EventCalls = 0;
bool s_FoundDuringEvent = false;
// Has to be set before the object is destroyed, since the callback looks this ID up while the
// event runs.
int s_EventInstanceID = 0;
// Writes the event kind through userData, so the registered pointer must be to an int that is
// still alive when the object goes. The lookup inside the callback records whether the ID still
// resolves to the object at that moment.
void RecordDestroyEvent(void* userData, Object* object, int kind)
{
    ++s_EventCalls;
    *static_cast<int*>(userData) = kind;
    s_FoundDuringEvent = Object::FindLoaded(s_EventInstanceID) == object;
}
} // namespace

class ObjectRegistryTest : public ObjectTest
{
};

TEST_F(ObjectRegistryTest, EveryCoreClassIsRegisteredWithNameBaseSizeAndFactory)
{
    // Pins the table's length, as a row lost in an edit would otherwise just shrink what the loops
    // below cover.
    EXPECT_EQ(sizeof(kCoreClassRows) / sizeof(kCoreClassRows[0]), 83u);
    for (const CoreClassRow& row : kCoreClassRows)
    {
        const ClassInfo* info = Object::FindClassInfo(row.classID);
        // Asserts rather than expects, because the following lines read through info.
        ASSERT_NE(info, nullptr) << row.name;
        EXPECT_STREQ(info->name, row.name);
        EXPECT_EQ(Object::BaseClassIDOf(row.classID), row.baseClassID) << row.name;
        EXPECT_EQ(info->isAbstract, row.isAbstract) << row.name;
        // Comparing the two conditions checks both directions: an abstract class must have no
        // factory, and a concrete one must have one.
        EXPECT_EQ(info->factory == nullptr, row.isAbstract) << row.name;
        EXPECT_GE(info->size, sizeof(Object)) << row.name;
        // The reverse lookup also catches two classes enrolled under one name, since one of them
        // would come back with the other's ID.
        EXPECT_EQ(Object::ClassIDOfCString(row.name), row.classID);
        EXPECT_TRUE(Object::IsDerivedFrom(row.classID, Object::kClassID)) << row.name << " reaches class 0";
    }
    EXPECT_EQ(Object::ClassIDOfName("Transform"), 4);
    EXPECT_EQ(Object::ClassIDOfName("MonoBehaviour"), 114);
    EXPECT_EQ(Object::ClassIDOfName("TagManager"), 78);
    EXPECT_TRUE(Object::IsClassAbstract(Object::ClassIDOfName("Behaviour")));
}

TEST_F(ObjectRegistryTest, ConcreteCoreClassesAreProducedWithTheirClassID)
{
    for (const CoreClassRow& row : kCoreClassRows)
    {
        // Instance ID 0 asks for a fresh runtime ID, which is why a negative one is expected
        // further down.
        Object* object = Object::CreateByClassID(row.classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (row.isAbstract)
        {
            EXPECT_EQ(object, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(object, nullptr) << row.name;
        EXPECT_EQ(object->GetClassID(), row.classID);
        // GetClassID is the virtual answer of the object's own class, while the cached ID is
        // stored in the object at creation; the two must agree.
        EXPECT_EQ(object->GetCachedClassID(), row.classID);
        EXPECT_LT(object->GetInstanceID(), 0);
        EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
        // Destroyed inside the loop so that no object is left to disturb tests that count live
        // ones.
        DestroyObjectNow(object);
    }
}

TEST_F(ObjectRegistryTest, DerivationMatrixAgreesWithTheBaseChainForEveryPair)
{
    std::vector<int> registered;
    for (int classID = 0; classID < kMaxClassIDCount; ++classID)
        if (Object::FindClassInfo(classID) != nullptr)
            registered.push_back(classID);
    // Works out each answer the slow way, by walking the base pointers up from c. The walk starts
    // at c itself, so a class counts as derived from itself, and an unregistered c or b gives
    // false. For c = 4 and b = 18 it passes 4 and 2 and then matches 18.
    for (int c = 0; c < kMaxClassIDCount; ++c)
    {
        for (int b = 0; b < kMaxClassIDCount; ++b)
        {
            bool expected = false;
            for (const ClassInfo* walk = Object::FindClassInfo(c); walk != nullptr && Object::FindClassInfo(b) != nullptr;
                 walk = walk->base)
                expected = expected || walk->classID == b;
            // An assertion stops at the first wrong pair; one broken base link could otherwise
            // print a failure for a great many pairs.
            ASSERT_EQ(Object::IsDerivedFrom(c, b), expected) << c << " from " << b;
        }
    }
    // Negative and very large IDs are legal questions that are answered with false.
    EXPECT_FALSE(Object::IsDerivedFrom(-1, 0));
    EXPECT_FALSE(Object::IsDerivedFrom(4, 235));
    EXPECT_FALSE(Object::IsDerivedFrom(100000, 2));
}

TEST_F(ObjectRegistryTest, ListDerivedClassIDsIsAscendingAndCanSkipAbstractClasses)
{
    std::vector<int> all;
    // The last argument 0 keeps abstract classes, so Renderer (25) appears in its own list; with 1
    // it drops out and only its concrete descendants stay. Both lists are exact, so a further
    // class registered under 25 in this process has to be added here.
    Object::ListDerivedClassIDs(25, all, 0);
    EXPECT_EQ(all, (std::vector<int>{23, 25, 26, 96, 120, 137, 199, 212}));
    std::vector<int> concrete;
    Object::ListDerivedClassIDs(25, concrete, 1);
    EXPECT_EQ(concrete, (std::vector<int>{23, 26, 96, 120, 137, 199, 212}));
    std::vector<int> transforms;
    Object::ListDerivedClassIDs(4, transforms, 1);
    EXPECT_EQ(transforms, std::vector<int>{4});
}

TEST_F(ObjectRegistryTest, UnknownClassesGiveEmptyNamesAndMinusOne)
{
    // An unknown class yields an empty string and not null, so callers can print the result
    // without a check.
    EXPECT_STREQ(Object::ClassNameOf(7), "");
    EXPECT_STREQ(Object::ClassNameOf(-5), "");
    EXPECT_EQ(Object::ClassIDOfCString("NoSuchClass"), -1);
    EXPECT_EQ(Object::ClassIDOfCString("transform"), -1) << "names are case-sensitive";
    EXPECT_EQ(Object::CreateByClassID(7, 0, kMemBaseObject, 0), nullptr);
    // The same 0 is returned for a class directly under the root, such as GameManager (9), so this
    // result alone does not tell whether a class is registered. FindClassInfo does.
    EXPECT_EQ(Object::BaseClassIDOf(7), 0);
}

TEST_F(ObjectRegistryTest, RegisteringCallbacksTwiceLogsAndKeepsTheNewerOnes)
{
    ObjectLog log;
    // Static so that the captureless lambdas, which are passed as function pointers, can reach it.
    // It is zeroed separately because a static keeps its value when the test is repeated in one
    // process.
    static int calls;
    calls = 0;
    Object::RegisterClassCallbacks(7, nullptr, [] { calls += 1; }, nullptr, nullptr);
    // The different steps tell the outcomes apart: 1 means the older callback ran, 11 means both
    // did, and 10 means only the newer one.
    Object::RegisterClassCallbacks(7, nullptr, [] { calls += 10; }, nullptr, nullptr);
    EXPECT_EQ(log.Count("ClassID: 7 is already registered. ClassID's have to be unique"), 1);
    Object::CallClassInitializers();
    EXPECT_EQ(calls, 10);
    // Null callbacks empty the slot again for the other test that enrols class 7.
    Object::RegisterClassCallbacks(7, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ObjectRegistryTest, AStandInFromTheBasesLayerTakesACoreStandInsPlaceButNeverTheClassesOwn)
{
    // Each registration callback names itself; class 7 never gets registered, so every look
    // runs the callback enrolled at that moment.
    static std::string enrolled;
    // Clearing first means that a callback that fails to run shows up as an empty text and not as
    // the answer of the previous look.
    const auto look = [] {
        enrolled.clear();
        EnsureClassTypeRegistered(7);
        return enrolled;
    };
    ObjectLog log;
    RegisterStandInClassCallbacks(7, [] { enrolled = "core"; });
    EXPECT_EQ(look(), "core");
    EXPECT_TRUE(ReplaceStandInClassCallbacks(7, [] { enrolled = "base"; }, nullptr, nullptr, nullptr));
    EXPECT_EQ(look(), "base");
    Object::ReplaceClassCallbacks(7, [] { enrolled = "own"; }, nullptr, nullptr, nullptr);
    EXPECT_EQ(look(), "own") << "the class's own module takes the base layer's stand-in's place";
    EXPECT_FALSE(ReplaceStandInClassCallbacks(7, [] { enrolled = "base"; }, nullptr, nullptr, nullptr));
    EXPECT_EQ(look(), "own") << "and keeps it when the base layer enrols after it";
    EXPECT_FALSE(log.Contains("already registered"));
    // Leaves class 7 without callbacks, as the lambdas enrolled here would otherwise stay in the
    // registry after the test.
    Object::ReplaceClassCallbacks(7, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ObjectRegistryTest, AClassSmallerThanItsBaseMakesNoObject)
{
    // Under the derived handler test class but of a plain component's size: the handler's code
    // would reach past the end of its objects. Registered once per process; nothing else looks
    // for class 218.
    constexpr int kTooSmall = 218;
    // Types stay registered for the life of the process, so a repeated run must skip this step.
    if (Object::FindClassInfo(kTooSmall) == nullptr)
        Object::RegisterClassType(
            kTooSmall, TestClassIDs::kHandlerDerived, "TooSmallHandler", sizeof(Vorta::Component),
            [](MemLabelId, int) -> Object* {
                // The size check has to come before the factory call; getting here fails the test
                // even though the null returned would satisfy the expectation below.
                ADD_FAILURE() << "the factory was called";
                return nullptr;
            },
            false);
    // Precondition of the case: the base must really be larger than the size given above. It is,
    // because HandlerComponent adds a vector and a std::function to Component.
    ASSERT_GT(Object::FindClassInfo(TestClassIDs::kHandlerDerived)->size, sizeof(Vorta::Component));
    ObjectLog log;
    EXPECT_EQ(Object::CreateByClassID(kTooSmall, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    // The size is built from sizeof so the text holds on every platform. The match ends at the
    // opening bracket, which leaves the base's own size unchecked.
    EXPECT_TRUE(log.Contains("No TooSmallHandler is made: its class (" + std::to_string(sizeof(Vorta::Component)) +
                             " bytes) is smaller than its base DerivedHandlerComponent ("));
}

TEST_F(ObjectRegistryTest, FindObjectsOfTypeSortsByInstanceIDOrOnlyCounts)
{
    std::vector<Object*> made;
    for (int i = 0; i < 40; ++i)
        made.push_back(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0));
    // With no output list the call only counts. Exactly 40 also requires that no Transform is left
    // over from an earlier test.
    EXPECT_EQ(Object::FindObjectsOfType(Transform::kClassID, nullptr, 0), 40u);
    std::vector<int> ids;
    // Asking for the base class Component finds the Transforms too, since the search includes
    // derived classes.
    EXPECT_EQ(Object::FindObjectsOfType(Vorta::Component::kClassID, &ids, 1), 40u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    std::vector<int> expected;
    for (Object* object : made)
        expected.push_back(object->GetInstanceID());
    // Runtime IDs count downwards, so creation order is the reverse of the ascending order being
    // checked.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    for (Object* object : made)
        DestroyObjectNow(object);
}

TEST_F(ObjectRegistryTest, ANewRuntimeIDReplacesTheOldOneSoNothingFindsTheObjectAfterItIsDestroyed)
{
    Object* object = Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0);
    const int firstID = object->GetInstanceID();
    Object::AssignNewRuntimeInstanceID(object);
    const int secondID = object->GetInstanceID();
    EXPECT_NE(firstID, secondID);
    // The old entry must leave the map at once. If it stayed, destroying the object under its
    // second ID would leave the first one pointing at freed memory.
    EXPECT_EQ(Object::FindLoaded(firstID), nullptr);
    EXPECT_EQ(Object::FindLoaded(secondID), object);
    DestroyObjectNow(object);
    EXPECT_EQ(Object::FindLoaded(secondID), nullptr);
    EXPECT_EQ(Object::FindObjectsOfType(Transform::kClassID, nullptr, 0), 0u);
}

namespace
{
// An object made under a taken ID, which the map refuses.
Object* s_Twin = nullptr;
} // namespace

// The destruction generation moves on exactly when an instance ID may stop naming its object:
// a holder that skips its lookups while it stands must never miss a destroyed target.
TEST_F(ObjectRegistryTest, TheDestructionGenerationMovesOnlyWhenAnObjectGoesOrLeavesItsID)
{
    Object* kept = Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0);
    // Each step runs between two readings of the generation, and moves says whether they must
    // differ. The steps are captureless lambdas stored as function pointers, which is why the twin
    // lives in a file-level variable.
    const struct
    {
        const char* what;
        bool moves;
        void (*step)(Object* kept);
    } cases[] = {
        {"a new object", false, [](Object*) { Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0); }},
        {"lookups and a search", false,
         [](Object* object) {
             Object::FindLoaded(object->GetInstanceID());
             Object::FindLoaded(-7);
             Object::FindObjectsOfType(Transform::kClassID, nullptr, 0);
         }},
        {"a registration refused for a taken ID", false,
         [](Object* object) {
             // NewObject makes an object without entering it in the map, so it can be handed the
             // ID that kept already holds. It is not freed within the step, because freeing moves
             // the generation and this case expects it to stand still.
             s_Twin = NewObject<Transform>();
             s_Twin->SetInstanceID(object->GetInstanceID());
             ObjectLog log;
             EXPECT_FALSE(Object::InsertIntoInstanceIDMap(s_Twin));
         }},
        {"the object given a new ID", true, [](Object* object) { Object::AssignNewRuntimeInstanceID(object); }},
        {"an object destroyed", true,
         [](Object*) { DestroyObjectNow(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0)); }},
        {"an object freed that was never registered", true, [](Object*) { Object::DeleteWithLabel(NewObject<Transform>()); }},
        {"an object destroyed by its ID", true,
         [](Object*) {
             DestroyObjectByInstanceID(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0)->GetInstanceID());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const uint64_t before = Object::DestructionGeneration();
        // Zero is never seen here, which leaves it free for a holder to mean that nothing has been
        // looked up yet.
        EXPECT_NE(before, 0u);
        c.step(kept);
        // Only the fact of a change is checked, not its size, so one destruction may advance the
        // generation by more than one.
        if (c.moves)
            EXPECT_NE(Object::DestructionGeneration(), before);
        else
            EXPECT_EQ(Object::DestructionGeneration(), before);
    }
    // The twin gives up its borrowed ID before it is freed, because the map never held it under
    // that ID.
    s_Twin->SetInstanceID(0);
    Object::DeleteWithLabel(s_Twin);
    // Collects kept and the object made by the first case, whose pointer the step did not hand
    // back.
    std::vector<Object*> left;
    Object::FindObjectsOfTypeArray(Transform::kClassID, &left, 0);
    for (Object* object : left)
        DestroyObjectNow(object);
}

TEST_F(ObjectRegistryTest, DestroyEventsFireBeforeTheIDIsForgotten)
{
    Object* object = Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0);
    int kind = -1;
    int other = -1;
    s_EventCalls = 0;
    s_EventInstanceID = object->GetInstanceID();
    object->AddEvent(RecordDestroyEvent, &kind);
    // Registers the same function with different user data; removal must match the pair, so taking
    // out this one leaves the first in place.
    object->AddEvent(RecordDestroyEvent, &other);
    object->RemoveEvent(RecordDestroyEvent, &other);
    EXPECT_TRUE(object->HasEvent(RecordDestroyEvent, &kind));
    EXPECT_FALSE(object->HasEvent(RecordDestroyEvent, &other));
    DestroyObjectNow(object);
    // A count of 2 would mean that the removed registration still fired.
    EXPECT_EQ(s_EventCalls, 1);
    EXPECT_EQ(kind, kEventWillDestroy);
    EXPECT_TRUE(s_FoundDuringEvent);
    EXPECT_EQ(Object::FindLoaded(s_EventInstanceID), nullptr);
}

TEST_F(ObjectRegistryTest, AWatchKeepsTheAddressesFreedWhileItIsOpenOnItsOwnThread)
{
    auto make = [] { return Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0); };
    // Destroyed while no watch is open, so it must not show up in the outer watch.
    DestroyObjectNow(make());
    std::vector<const void*> outerFreed, innerFreed;
    bool outerSawAnything = false;
    {
        DestroyedObjectWatch outer;
        EXPECT_FALSE(outer.AnyDestroyed());
        Object* first = make();
        Object* second = make();
        // The addresses are noted before destruction and afterwards only compared as values, never
        // followed.
        const void* firstAddress = first;
        const void* secondAddress = second;
        // Freed between the opening of the two watches, so the outer one must report it and the
        // inner one must not.
        DestroyObjectNow(second);
        {
            DestroyedObjectWatch inner;
            DestroyObjectNow(first);
            // Freed on another thread: not this thread's to watch.
            std::thread([&] { DestroyObjectNow(make()); }).join();
            innerFreed = inner.SortedAddresses();
            EXPECT_EQ(innerFreed, std::vector<const void*>{firstAddress});
            EXPECT_TRUE(inner.WasDestroyed(firstAddress));
            EXPECT_FALSE(inner.WasDestroyed(secondAddress)) << "freed before this watch opened";
            EXPECT_FALSE(inner.WasDestroyed(nullptr));
        }
        outerSawAnything = outer.AnyDestroyed();
        outerFreed = outer.SortedAddresses();
        std::vector<const void*> expected{firstAddress, secondAddress};
        // SortedAddresses returns ascending addresses, while the allocator may have placed the two
        // objects in either order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(outerFreed, expected) << "the outer watch sees what the inner one saw too";
    }
    EXPECT_TRUE(outerSawAnything);
    // Once the last watch closed nothing is kept, and a new watch starts empty.
    DestroyObjectNow(make());
    DestroyedObjectWatch later;
    EXPECT_FALSE(later.AnyDestroyed());
    EXPECT_TRUE(later.SortedAddresses().empty());
}

TEST_F(ObjectRegistryTest, ManagedLinkIsReleasedOnceAndNullLinkIsANoOp)
{
    FakeScriptingHost host;
    Object* object = Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0);
    object->LinkManagedObject(nullptr);
    EXPECT_EQ(host.freedHandles, 0u);
    // An opaque token: the fake host only stores the pointer and compares nothing behind it, so no
    // memory is needed at that address.
    auto* managed = reinterpret_cast<ScriptingObjectPtr>(0x1000);
    object->LinkManagedObject(managed);
    // The fake host numbers handles from 1, so getting 1 here also shows that the null link before
    // it took none.
    EXPECT_EQ(object->GetManagedHandle(), 1u);
    DestroyObjectNow(object);
    EXPECT_EQ(host.freedHandles, 1u);
    ASSERT_EQ(host.cleared.size(), 1u);
    EXPECT_EQ(host.cleared[0], managed);
}

TEST_F(ObjectRegistryTest, DerefOfZeroOrUnloadedNegativeIDsNeverAsksThePersistentManager)
{
    ScopedPersistentManager files;
    EXPECT_EQ(PPtr<Object>(0).Deref(), nullptr);
    // A negative ID belongs to a runtime object, which no file can supply, so a miss ends without
    // a read.
    EXPECT_EQ(PPtr<Object>(-123456).Deref(), nullptr);
    EXPECT_EQ(files.manager.reads, 0);
    int stored = files.manager.Store("level0", 1, Transform::kClassID);
    Transform* loaded = PPtr<Transform>(stored).Deref();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), stored);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(PPtr<Object>(stored).Deref(), loaded);
    EXPECT_EQ(files.manager.reads, 1) << "the second dereference finds the loaded object";
    // The object is loaded and found under this ID, but a Transform is not a GameObject, so the
    // typed reference gives null.
    EXPECT_EQ(PPtr<GameObject>(stored).Deref(), nullptr) << "a reference of another class resolves to null";
    DestroyObjectNow(loaded);
    // A persistent object is detached from its file exactly once when it is destroyed.
    EXPECT_EQ(files.manager.detaches, 1);
}

TEST_F(ObjectRegistryTest, LazyReferencesHoldIDsWithBitZeroUntilResolved)
{
    Object* object = Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0);
    LazyPPtr<Transform> reference = LazyPPtr<Transform>::FromInstanceID(object->GetInstanceID());
    // The reference is a single pointer-sized word. Bit zero set marks an instance ID; object
    // addresses are aligned, so a resolved word has that bit clear.
    EXPECT_EQ(sizeof(reference), sizeof(void*));
    EXPECT_FALSE(reference.IsResolved());
    EXPECT_EQ(reference.GetWord() & 1u, 1u);
    EXPECT_EQ(reference.GetInstanceID(), object->GetInstanceID());
    EXPECT_EQ(reference.Resolve(), object);
    EXPECT_TRUE(reference.IsResolved());
    EXPECT_EQ(reference.GetWord(), reinterpret_cast<uintptr_t>(object));
    // Once resolved the word is just the address, so the ID is now read from the object itself;
    // this has to happen before the object is destroyed.
    EXPECT_EQ(reference.GetInstanceID(), object->GetInstanceID());
    DestroyObjectNow(object);
    LazyPPtr<Transform> none;
    EXPECT_EQ(none.Resolve(), nullptr);
    EXPECT_EQ(none.GetInstanceID(), 0);
}

TEST_F(ObjectRegistryTest, CreationWithAGivenIDRegistersByMode)
{
    Object* registered = Object::CreateByClassID(Transform::kClassID, 5000, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(Object::FindLoaded(5000), registered);
    // In this mode the object gets its ID and cached class ID but stays out of the instance ID
    // map, so the lookup finds nothing.
    Object* threaded = Object::CreateByClassID(Transform::kClassID, 5002, kMemBaseObject, kCreateObjectFromLoadingThread);
    EXPECT_EQ(Object::FindLoaded(5002), nullptr);
    EXPECT_EQ(threaded->GetCachedClassID(), Transform::kClassID);
    // The lock-held mode relies on the caller owning the creation lock, so the creation sits
    // between lock and unlock.
    LockObjectCreation();
    Object* locked = Object::CreateByClassID(Transform::kClassID, 5004, kMemBaseObject, kCreateObjectLockHeld);
    UnlockObjectCreation();
    EXPECT_EQ(Object::FindLoadedLocked(5004), locked);
    DestroyObjectNow(registered);
    DestroyObjectNow(locked);
    // Never entered in the map, so it is freed directly rather than through the destruction used
    // for the registered two.
    Object::DeleteWithLabel(threaded);
}

// Run in a child process: the counters are process-wide, so only a fresh object system shows
// the first IDs.
TEST(ObjectInstanceIDDeathTest, InstanceIdsCountDownFromMinusTwelveAndContinueFromMinus10002)
{
    EXPECT_EXIT(
        {
            Object::StaticDestroy();
            Object::StaticInitialize();
            auto* first = CreateObjectFromCode<EditorExtension>();
            auto* second = CreateObjectFromCode<EditorExtension>();
            bool ok = first->GetInstanceID() == -12 && second->GetInstanceID() == -14;
            Object::LowerRuntimeInstanceIDCounter();
            ok = ok && CreateObjectFromCode<EditorExtension>()->GetInstanceID() == -10002;
            Object::LowerRuntimeInstanceIDCounter();
            ok = ok && CreateObjectFromCode<EditorExtension>()->GetInstanceID() == -10004;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectRegistryTest, ToLowerLowersOnlyAsciiLetters)
{
    // The bytes C3 84 are one non-ASCII capital letter in UTF-8. They must pass through unchanged,
    // while the Z straight after them is lowered.
    EXPECT_EQ(ToLower("CustomAssetBundle-\xC3\x84Z9"), "customassetbundle-\xC3\x84z9");
}

TEST_F(ObjectRegistryTest, NamedObjectKeepsASharedNameWhenSetToTheSameText)
{
    // Material (21) has NamedObject as its direct base, which makes the static_cast below valid.
    Object* material = Object::CreateByClassID(21, 0, kMemTexture, 0);
    material->SetName("Stone");
    EXPECT_STREQ(material->GetName(), "Stone");
    // Held by reference on purpose: a copy would add a holder and upset the counts, and the
    // reference also shows each later change of name.
    const InternedString& name = static_cast<NamedObject*>(material)->GetInternedName();
    const char* before = name.c_str();
    InternedString shared = name;
    EXPECT_EQ(name.GetReferenceCount(), 2);
    // Setting equal text must leave the string alone: the same buffer and still two holders, the
    // material and shared.
    material->SetName("Stone");
    EXPECT_EQ(name.c_str(), before);
    EXPECT_EQ(name.GetReferenceCount(), 2);
    // Different text makes the material let go of the old string. The buffer survives for shared,
    // now its only holder, so the count falls from 2 to 1.
    material->SetName("Moss");
    EXPECT_STREQ(material->GetName(), "Moss");
    EXPECT_STREQ(shared.c_str(), "Stone");
    EXPECT_EQ(shared.GetReferenceCount(), 1);
    material->SetName("");
    EXPECT_FALSE(name.IsHeapCopy()) << "the empty name is the constant table's entry";
    DestroyObjectNow(material);
}
