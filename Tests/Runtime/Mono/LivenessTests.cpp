/*
 * Runs the managed liveness pass and the unused-asset collection against real script objects and
 * checks which engine objects are reported, keep their managed instance or are freed. Tests make
 * assets and script objects through out-of-line helpers, plant references in static fields,
 * instance fields or coroutines, and then run a pass whose callback fills a Reported. They mostly
 * pass instance IDs around, because a managed address on the test's stack would itself count as a
 * reference. References have to be planted before RunPass or CollectUnusedAssets is called, since
 * both scrub the stack first. The fixture empties the static holders and destroys tracked IDs
 * afterwards, as that state outlives a single test.
 */
#include "Runtime/Loading/GenericSlowGarbageCollector.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <mono/metadata/mono-gc.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace
{
// One pass may call the callback several times. The set merges the batches, while batchSizes keeps
// one entry per call in call order, so a test can check both who was reported and how the results
// were cut up.
struct Reported
{
    std::set<int> instanceIDs;
    std::vector<size_t> batchSizes;
};

// The callback handed to LivenessBegin; userData is the Reported given there. It takes just the
// IDs out of the batch, so no managed address is kept in the result after the pass.
void Record(MonoObject** objects, size_t count, void* userData)
{
    auto* reported = static_cast<Reported*>(userData);
    reported->batchSizes.push_back(count);
    for (size_t i = 0; i < count; ++i)
        reported->instanceIDs.insert(GetManagedObjectInstanceID(objects[i]));
}

// Helpers that hand managed addresses to the runtime are kept out of line, so that no copy of
// an address stays in the test's own frame for the conservative stack scan to find.
__attribute__((noinline)) int NewAssetWithCounterpart(const char* name)
{
    // The counterpart is made here because the pass reports managed objects: an asset without one
    // could not turn up in the results. The returned wrapper is dropped on purpose, so the new
    // asset starts out unreferenced by managed code.
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    asset->SetName(name);
    GetManagedWrapperForObject(asset);
    return asset->GetInstanceID();
}

__attribute__((noinline)) void HoldInStaticField(int instanceID)
{
    // Mono takes a reference argument as the object pointer itself, not as a pointer to it. The
    // null target in the call below goes with a static method.
    void* arguments[1] = {GetManagedWrapperForInstanceID(instanceID)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("AssetHolder", "Hold", 1), nullptr, arguments, &exception);
}

__attribute__((noinline)) void HoldManyInStaticField(const std::vector<int>& instanceIDs)
{
    // The elements are typed as the engine's base object class, so wrappers of derived types fit.
    // Until HoldMany stores the array, this frame alone refers to it, and the conservative stack
    // scan keeps it alive while the wrappers are fetched.
    MonoArray* array = mono_array_new(mono_domain_get(), TestManager().GetCommonClasses().engineObject, instanceIDs.size());
    for (size_t i = 0; i < instanceIDs.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapperForInstanceID(instanceIDs[i]));
    // The array counts as one argument, which is why the method is looked up with a parameter
    // count of 1 whatever the number of IDs.
    void* arguments[1] = {array};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("AssetHolder", "HoldMany", 1), nullptr, arguments, &exception);
}

__attribute__((noinline)) void KeepInField(MonoBehaviour& keeper, int instanceID)
{
    MonoObject* value = GetManagedWrapperForInstanceID(instanceID);
    // The reference sits in the component's managed instance, so the asset is reachable just as
    // long as that instance is.
    mono_field_set_value(keeper.GetInstance(), mono_class_get_field_from_name(ScriptClass("AssetKeeper"), "kept"), value);
}

__attribute__((noinline)) void KeepInCoroutine(MonoBehaviour& keeper, int instanceID)
{
    // The asset goes in as the coroutine's argument, so afterwards the waiting enumerator refers
    // to it and no field of the component does. That gives the tests a second kind of root next to
    // KeepInField.
    StartCoroutineByName(keeper, "KeepWhileWaiting", GetManagedWrapperForInstanceID(instanceID));
}

// Passed to SetHideFlags to keep an object through the unused-asset collection although nothing
// references it; setting the flags to 0 lifts that again.
constexpr int kStaysLoaded = 4;

MonoClassField* StateField(const char* name)
{
    // Mono returns null for a name the class lacks, so a field renamed in the script has to be
    // renamed in the callers here as well.
    return mono_class_get_field_from_name(ScriptClass("StatefulScriptObject"), name);
}

// A script object with the given state; its field points at the asset and the other script
// object when they are given (0: none).
__attribute__((noinline)) int NewStatefulScriptObject(int32_t count, const char* label, int assetID = 0,
                                                      int otherID = 0)
{
    TestScript("StatefulScriptObject");
    MonoObject* instance = CreateScriptableObjectFromName("StatefulScriptObject");
    // count is a value type and goes in by address, while label, asset and other are references
    // and go in as the object pointer itself. Mixing the two up would store an address as the
    // value or read an object's header as a number.
    mono_field_set_value(instance, StateField("count"), &count);
    mono_field_set_value(instance, StateField("label"), mono_string_new(mono_domain_get(), label));
    if (assetID != 0)
        mono_field_set_value(instance, StateField("asset"), GetManagedWrapperForInstanceID(assetID));
    if (otherID != 0)
        mono_field_set_value(instance, StateField("other"), GetManagedWrapperForInstanceID(otherID));
    // The ID is read through the native pointer cached in the managed instance. The caller gets
    // something that names both halves without holding the address of either.
    return static_cast<Object*>(GetManagedObjectCachedPtr(instance))->GetInstanceID();
}

// Copies of the instance's values, with nothing in it that refers to managed memory, so holding
// one cannot keep an object alive. A broken link shows as the defaults: linked false, count 0, an
// empty label and both IDs 0.
struct ScriptState
{
    bool linked = false;
    int32_t count = 0;
    std::string label;
    int assetID = 0;
    int otherID = 0;
};

// What the engine object's managed instance holds, read back through the engine object.
__attribute__((noinline)) ScriptState ReadScriptState(int instanceID)
{
    ScriptState state;
    Object* object = Object::FindLoaded(instanceID);
    MonoObject* instance = object != nullptr ? reinterpret_cast<MonoObject*>(object->GetManagedObject()) : nullptr;
    // The link has three parts that must agree: the engine object names an instance, the
    // instance's cached pointer leads back to the engine object, and the GC handle resolves to the
    // same instance. If one is missing or points elsewhere, the defaults go back and no field is
    // read.
    if (instance == nullptr || GetManagedObjectCachedPtr(instance) != object ||
        GetScriptingGCHandleTarget(object->GetManagedHandle()) != instance)
        return state;
    state.linked = true;
    mono_field_get_value(instance, StateField("count"), &state.count);
    MonoString* label = nullptr;
    mono_field_get_value(instance, StateField("label"), &label);
    if (label != nullptr)
    {
        // Mono allocates this UTF-8 copy and leaves it to the caller, so the text is copied into
        // the std::string and then released with mono_free.
        char* text = mono_string_to_utf8(label);
        state.label = text;
        mono_free(text);
    }
    MonoObject* asset = nullptr;
    mono_field_get_value(instance, StateField("asset"), &asset);
    // A null field becomes 0, the same "none" NewStatefulScriptObject takes, so an ID put in can
    // be compared directly with the one read back.
    state.assetID = asset != nullptr ? GetManagedObjectInstanceID(asset) : 0;
    MonoObject* other = nullptr;
    mono_field_get_value(instance, StateField("other"), &other);
    state.otherID = other != nullptr ? GetManagedObjectInstanceID(other) : 0;
    return state;
}

__attribute__((noinline)) void LinkOther(int fromID, int toID)
{
    // Closes loops: NewStatefulScriptObject can point just at an object that already exists, so a
    // reference back to a later one has to be set afterwards. Both IDs may be the same, which
    // makes the object reference itself.
    mono_field_set_value(GetManagedWrapperForInstanceID(fromID), StateField("other"), GetManagedWrapperForInstanceID(toID));
}

// A pair referencing each other, and one referencing itself.
__attribute__((noinline)) std::array<int, 3> NewUnreachableScriptObjectCycles()
{
    int first = NewStatefulScriptObject(1, "first");
    // second points at first from its creation and LinkOther then adds the way back, giving first
    // to second to first, and self to self. No reference leads into either loop from outside.
    int second = NewStatefulScriptObject(2, "second", 0, first);
    int self = NewStatefulScriptObject(3, "self");
    LinkOther(first, second);
    LinkOther(self, self);
    return {first, second, self};
}

__attribute__((noinline)) void CollectManagedGarbage()
{
    // The maximum generation makes this a full collection. An object whose finalizer still has to
    // run survives the first collection and can be reclaimed by a later one, which the second call
    // allows for.
    mono_gc_collect(mono_gc_max_generation());
    mono_gc_collect(mono_gc_max_generation());
}

// The frames the collection runs in overlie those of the helpers before it: their stale copies of
// managed addresses would be read as references by the conservative stack scan.
__attribute__((noinline)) void ScrubStackBelow()
{
    // volatile keeps the compiler from dropping writes to a buffer nobody reads. The 64 * 1024 =
    // 65536 bytes have to reach deeper than the frames of the helpers called before; stack below
    // that is left as it was.
    volatile char scratch[64 * 1024];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = 0;
}

__attribute__((noinline)) Reported RunPassNow(MonoClass* wanted)
{
    Reported reported;
    // The state is given the address of the local reported, so the pass has to be ended before
    // this function returns. The order is begin, collect from the statics, collect from the null
    // root, end.
    LivenessState* state = LivenessBegin(wanted, 0, &Record, &reported);
    LivenessFromStatics(state);
    LivenessFromRoot(nullptr, state);
    LivenessEnd(state);
    return reported;
}

__attribute__((noinline)) Reported RunPass(MonoClass* wanted)
{
    // The scrub and the pass are called from the same frame, so the pass runs on the stack that
    // was just zeroed. Inlining either of them would move the frames apart, hence the noinline on
    // both.
    ScrubStackBelow();
    return RunPassNow(wanted);
}

__attribute__((noinline)) void CollectUnusedAssetsNow(bool includeManagedReferences)
{
    // Not queried: it lives across the call so that what the collection logs goes into the
    // capture.
    LogCapture quiet;
    UnloadUnusedAssetsCollect(includeManagedReferences);
}

__attribute__((noinline)) void CollectUnusedAssets(bool includeManagedReferences)
{
    // Scrubs for the same reason as RunPass, but then runs the complete step, which frees objects
    // itself, so no UnloadUnreported follows.
    ScrubStackBelow();
    CollectUnusedAssetsNow(includeManagedReferences);
}

// The unused-asset step as the engine runs it: assets the pass did not report are freed.
void UnloadUnreported(const std::vector<int>& assets, const Reported& reported)
{
    // Looks at the given IDs rather than at whatever is loaded, so engine objects the test did not
    // make are left alone.
    for (int id : assets)
        if (reported.instanceIDs.count(id) == 0)
            DestroyObjectByInstanceID(id);
}

// Keeps what a test made as instance IDs. Several tests free their objects midway, so teardown
// relies on DestroyObjectByInstanceID accepting an ID whose object is already gone.
class LivenessTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The static holders live as long as the script domain. A reference left in them would
        // make objects reachable in the next test and change its result.
        MonoObject* exception = nullptr;
        mono_runtime_invoke(ScriptMethod("AssetHolder", "Clear", 0), nullptr, nullptr, &exception);
        for (int id : m_Assets)
            DestroyObjectByInstanceID(id);
        // Held as a raw pointer, unlike the assets, so a test that destroys its host itself would
        // have to set m_Host back to null.
        if (m_Host != nullptr)
            DestroyObjectImmediateChecked(m_Host, true);
        // Destroying scripts can record events; draining them here keeps them out of the next
        // test's log.
        TakeEvents();
    }

    int Asset(const char* name)
    {
        int id = NewAssetWithCounterpart(name);
        m_Assets.push_back(id);
        return id;
    }

    int Track(int id)
    {
        // For script objects, which NewStatefulScriptObject makes without telling the fixture. The
        // same ID comes back, so the call can wrap the creation.
        m_Assets.push_back(id);
        return id;
    }

    // The wanted class for passes that should report assets and script objects alike, as both
    // derive from it.
    MonoClass* EngineObjectClass() { return TestManager().GetCommonClasses().engineObject; }

    std::vector<int> m_Assets;
    Vorta::GameObject* m_Host = nullptr;
};

TEST_F(LivenessTest, AnAssetHeldByAStaticFieldSurvivesAndAnUnreferencedOneIsFreed)
{
    int held = Asset("held");
    int loose = Asset("loose");
    HoldInStaticField(held);

    Reported reported = RunPass(EngineObjectClass());
    EXPECT_EQ(1u, reported.instanceIDs.count(held));
    EXPECT_EQ(0u, reported.instanceIDs.count(loose));
    // held was reported and stays; loose has a counterpart but no reference to it, so it is
    // missing from the set and is destroyed here.
    UnloadUnreported({held, loose}, reported);

    Object* survivor = Object::FindLoaded(held);
    ASSERT_NE(nullptr, survivor);
    EXPECT_EQ(nullptr, Object::FindLoaded(loose));
    // The survivor's link is whole again: the counterpart the static field holds.
    MonoObject* linked = reinterpret_cast<MonoObject*>(survivor->GetManagedObject());
    ASSERT_NE(nullptr, linked);
    // A pass can leave an asset with its link cut, as
    // AnUnreferencedCounterpartIsCollectedAndMadeAgainOnDemand shows. The pointer, the cached way
    // back and the handle are therefore all checked for the survivor.
    EXPECT_EQ(static_cast<void*>(survivor), GetManagedObjectCachedPtr(linked));
    EXPECT_NE(0u, survivor->GetManagedHandle());
    EXPECT_EQ(linked, GetScriptingGCHandleTarget(survivor->GetManagedHandle()));
    EXPECT_STREQ("held", survivor->GetName());
}

TEST_F(LivenessTest, ScriptInstancesAndCoroutinesAreRoots)
{
    int inField = Asset("in field");
    int inCoroutine = Asset("in coroutine");
    int loose = Asset("loose");
    m_Host = NewTestGameObject();
    MonoBehaviour* keeper = AddTestScript(*m_Host, "AssetKeeper");
    // Nothing static refers to keeper, so inField can be found just by treating the script
    // component itself as a starting point.
    KeepInField(*keeper, inField);
    KeepInCoroutine(*keeper, inCoroutine);

    Reported reported = RunPass(EngineObjectClass());
    EXPECT_EQ(1u, reported.instanceIDs.count(inField));
    EXPECT_EQ(1u, reported.instanceIDs.count(inCoroutine));
    EXPECT_EQ(0u, reported.instanceIDs.count(loose));
    EXPECT_EQ(0u, reported.instanceIDs.count(keeper->GetInstanceID())) << "script components are roots, not results";
}

TEST_F(LivenessTest, AnUnreferencedCounterpartIsCollectedAndMadeAgainOnDemand)
{
    int loose = Asset("loose");
    // The result is dropped, since this test is about what the pass does to the link. No
    // UnloadUnreported follows, so the asset stays loaded while its managed half is gone: the
    // pointer is null and the handle 0.
    RunPass(EngineObjectClass());
    Object* asset = Object::FindLoaded(loose);
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(nullptr, asset->GetManagedObject());
    EXPECT_EQ(0u, asset->GetManagedHandle());
    MonoObject* fresh = GetManagedWrapperForObject(asset);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(loose, GetManagedObjectInstanceID(fresh));
}

TEST_F(LivenessTest, ResultsComeInBatchesOfSixtyFourAndOnlyOfTheWantedClass)
{
    std::vector<int> many;
    // 150 assets fill more than two batches: 64 + 64 + 22. Other reachable engine objects may add
    // to that, so the test asks for at least three calls rather than exactly three.
    for (int i = 0; i < 150; ++i)
        many.push_back(Asset("many"));
    HoldManyInStaticField(many);

    Reported reported = RunPass(EngineObjectClass());
    for (int id : many)
        EXPECT_EQ(1u, reported.instanceIDs.count(id));
    ASSERT_GE(reported.batchSizes.size(), 3u);
    // Stops before the last entry, the one batch that may be short because it carries what is left
    // at the end.
    for (size_t i = 0; i + 1 < reported.batchSizes.size(); ++i)
        EXPECT_EQ(kLivenessBatchSize, reported.batchSizes[i]);
    EXPECT_LE(reported.batchSizes.back(), kLivenessBatchSize);

    // The wanted class also decides whose links the pass touches. Text assets fall outside this
    // one, so nothing is reported and their links stay in place although they were not asked for.
    Reported none = RunPass(TestManager().GetCommonClasses().monoBehaviour);
    EXPECT_TRUE(none.instanceIDs.empty()) << "assets are not script components";
    for (int id : many)
        EXPECT_NE(nullptr, Object::FindLoaded(id)->GetManagedObject()) << "non-candidates keep their links";
}
TEST_F(LivenessTest, TheUnusedAssetCollectionKeepsWhatScriptsReferenceOnlyWhenAskedToLookAtThem)
{
    int held = Asset("held");
    int inCoroutine = Asset("in coroutine");
    int loose = Asset("loose");
    m_Host = NewTestGameObject();
    MonoBehaviour* keeper = AddTestScript(*m_Host, "AssetKeeper");
    KeepInCoroutine(*keeper, inCoroutine);
    HoldInStaticField(held);

    CollectUnusedAssets(true);
    EXPECT_NE(nullptr, Object::FindLoaded(held)) << "a static field references it";
    EXPECT_NE(nullptr, Object::FindLoaded(inCoroutine)) << "a running coroutine references it";
    EXPECT_EQ(nullptr, Object::FindLoaded(loose));
    EXPECT_NE(nullptr, Object::FindLoaded(keeper->GetInstanceID())) << "a script component is a root";
    Object* survivor = Object::FindLoaded(held);
    ASSERT_NE(nullptr, survivor);
    EXPECT_EQ(static_cast<void*>(survivor), GetManagedObjectCachedPtr(reinterpret_cast<MonoObject*>(survivor->GetManagedObject())))
        << "the survivor's managed link is whole again";

    // With false the managed references are not looked at: the static field still refers to held,
    // yet held is freed. This half has to come last, as it destroys what the first half checks.
    CollectUnusedAssets(false);
    EXPECT_EQ(nullptr, Object::FindLoaded(held)) << "without managed references nothing keeps it";
}
// A game object of a file with its script component, as a prefab or an atlas is.
static Vorta::GameObject* NewFileGameObjectWithKeeper(const char* name)
{
    Vorta::GameObject* gameObject = NewTestGameObject(name);
    AddTestScript(*gameObject, "AssetKeeper");
    // Persistence is set on the game object and its components one by one. It takes them out of
    // the scene objects that stay by themselves: the loose one made this way is freed below, while
    // the plain host is not.
    gameObject->SetIsPersistent(true);
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        gameObject->GetComponentAt(i)->SetIsPersistent(true);
    return gameObject;
}

// A scene's script field referencing an asset's script component (a prefab's part, an atlas)
// keeps the component, its game object and what the component's own fields reference; an asset
// nothing references goes.
TEST_F(LivenessTest, AScriptFieldKeepsTheScriptComponentOfAnAssetAndWhatItsFieldsReference)
{
    int inner = Asset("inner");
    Vorta::GameObject* held = NewFileGameObjectWithKeeper("held");
    Vorta::GameObject* loose = NewFileGameObjectWithKeeper("loose");
    // Read before the collection, because loose and its components can no longer be dereferenced
    // once they are freed.
    const int heldID = held->GetInstanceID(), looseID = loose->GetInstanceID();
    // Index 0 is the transform, so the script added last sits at index 1; the cast depends on
    // that.
    auto* heldKeeper = static_cast<MonoBehaviour*>(held->GetComponentAt(1));
    const int heldKeeperID = heldKeeper->GetInstanceID();
    const int looseKeeperID = loose->GetComponentAt(1)->GetInstanceID();
    KeepInField(*heldKeeper, inner);
    m_Host = NewTestGameObject();
    // Completes the chain under test: the host's keeper refers to held's keeper, whose field
    // refers to inner. loose has the same shape as held, but nothing points at it.
    KeepInField(*AddTestScript(*m_Host, "AssetKeeper"), heldKeeperID);

    CollectUnusedAssets(true);
    EXPECT_NE(nullptr, Object::FindLoaded(heldKeeperID)) << "the scene's script field references it";
    EXPECT_NE(nullptr, Object::FindLoaded(heldID)) << "its component is kept";
    EXPECT_NE(nullptr, Object::FindLoaded(inner)) << "the kept component's field references it";
    EXPECT_EQ(nullptr, Object::FindLoaded(looseKeeperID));
    EXPECT_EQ(nullptr, Object::FindLoaded(looseID));

    // held is not in m_Assets, so the test destroys it here. The lookup guards the raw pointer,
    // which is used just while the object is still loaded, and persistence is taken off first to
    // undo what NewFileGameObjectWithKeeper set.
    if (Object* survivor = Object::FindLoaded(heldID))
    {
        held->SetIsPersistent(false);
        for (size_t i = 0; i < held->GetComponentCount(); ++i)
            held->GetComponentAt(i)->SetIsPersistent(false);
        DestroyObjectImmediateChecked(survivor, true);
    }
}
TEST_F(LivenessTest, AnUnreferencedScriptObjectIsDisabledBeforeTheCollectionDestroysIt)
{
    TestScript("ScriptObjectRecorder");
    MonoObject* instance = CreateScriptableObjectFromName("ScriptObjectRecorder");
    ASSERT_NE(nullptr, instance);
    const int id = static_cast<Object*>(GetManagedObjectCachedPtr(instance))->GetInstanceID();
    // The local would itself be a reference for the conservative stack scan, so it is cleared as
    // soon as the ID is known.
    instance = nullptr;
    // Drops what creation recorded, so OnDisable has to be the whole log after the collection.
    TakeEvents();

    CollectUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoaded(id));
    EXPECT_EQ("OnDisable\n", TakeEvents()) << "the batch destroy itself sends nothing";
}

// Script objects are candidates like assets, but whatever the pass finds, each keeps its managed
// instance and the state in it; only what managed code reaches is reported.
TEST_F(LivenessTest, TheLivenessPassReportsScriptObjectsManagedCodeReachesAndKeepsEveryInstance)
{
    int asset = Asset("asset");
    // Different counts and labels, 7 and 8, tell the two instances apart when their state is read
    // back.
    int held = Track(NewStatefulScriptObject(7, "held", asset));
    int loose = Track(NewStatefulScriptObject(8, "loose"));
    HoldInStaticField(held);

    Reported reported = RunPass(EngineObjectClass());
    EXPECT_EQ(1u, reported.instanceIDs.count(held));
    EXPECT_EQ(1u, reported.instanceIDs.count(asset)) << "the held script object's field reaches it";
    EXPECT_EQ(0u, reported.instanceIDs.count(loose));

    // Reading the state straight after the pass could still find an instance that nothing keeps
    // alive. Collecting first makes the check show that both are really held.
    CollectManagedGarbage();
    for (int id : {held, loose})
    {
        ScriptState state = ReadScriptState(id);
        EXPECT_TRUE(state.linked) << id;
        EXPECT_EQ(id == held ? 7 : 8, state.count);
        EXPECT_EQ(id == held ? "held" : "loose", state.label);
    }
    EXPECT_EQ(asset, ReadScriptState(held).assetID);
}

TEST_F(LivenessTest, AScriptObjectHeldByAStaticFieldSurvivesTheCollectionWithItsStateAndAnUnreferencedOneIsFreed)
{
    int asset = Asset("asset");
    int held = Track(NewStatefulScriptObject(3, "held", asset));
    int loose = Track(NewStatefulScriptObject(4, "loose"));
    // asset is reachable in two steps, from the static field to held and from held's field to
    // asset, so it survives just if the fields of kept script objects are followed.
    HoldInStaticField(held);

    CollectUnusedAssets(true);
    CollectManagedGarbage();
    EXPECT_EQ(nullptr, Object::FindLoaded(loose));
    ASSERT_NE(nullptr, Object::FindLoaded(held));
    ASSERT_NE(nullptr, Object::FindLoaded(asset)) << "the surviving script object references it";
    ScriptState state = ReadScriptState(held);
    EXPECT_TRUE(state.linked);
    EXPECT_EQ(3, state.count);
    EXPECT_EQ("held", state.label);
    EXPECT_EQ(asset, state.assetID);
}

// Kept by the engine alone (it stays loaded), a script object no managed code reaches keeps its
// managed instance with its state, and what its fields reference stays too.
TEST_F(LivenessTest, AScriptObjectOnlyTheEngineKeepsSurvivesWithItsManagedStateAndWhatItReferences)
{
    int asset = Asset("asset");
    int inner = Track(NewStatefulScriptObject(1, "inner"));
    int outer = Track(NewStatefulScriptObject(2, "outer", asset, inner));
    int loose = Asset("loose");
    // No static field, component or coroutine refers to outer: the flag alone keeps it. asset and
    // inner have no flag and must be found through outer's fields.
    Object::FindLoaded(outer)->SetHideFlags(kStaysLoaded);

    CollectUnusedAssets(true);
    CollectManagedGarbage();
    ScriptState state = ReadScriptState(outer);
    ASSERT_TRUE(state.linked) << "the engine object keeps its own managed instance";
    EXPECT_EQ(2, state.count);
    EXPECT_EQ("outer", state.label);
    EXPECT_EQ(asset, state.assetID);
    EXPECT_EQ(inner, state.otherID);
    EXPECT_NE(nullptr, Object::FindLoaded(asset)) << "the kept script object's field references it";
    ScriptState innerState = ReadScriptState(inner);
    EXPECT_TRUE(innerState.linked) << "the kept script object's field references it";
    EXPECT_EQ(1, innerState.count);
    EXPECT_EQ("inner", innerState.label);
    EXPECT_EQ(nullptr, Object::FindLoaded(loose));

    // Once nothing keeps it, it goes, and then what it referenced. The collector scans stacks
    // conservatively, so a stale copy of an address may keep an object for one more collection.
    Object::FindLoaded(outer)->SetHideFlags(0);
    // Up to four collections, ending early once the three objects are gone. If one is still loaded
    // after the fourth, the expectations below fail.
    for (int pass = 0; pass < 4 && (Object::FindLoaded(outer) || Object::FindLoaded(inner) || Object::FindLoaded(asset)); ++pass)
        CollectUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoaded(outer));
    EXPECT_EQ(nullptr, Object::FindLoaded(inner));
    EXPECT_EQ(nullptr, Object::FindLoaded(asset));
}

TEST_F(LivenessTest, ScriptObjectsReferencingOnlyEachOtherOrThemselvesAreFreed)
{
    // Counting references would keep these objects for good, since none of their counts reaches
    // zero. Reachability from the roots frees them.
    std::array<int, 3> ids = NewUnreachableScriptObjectCycles();
    for (int id : ids)
        Track(id);

    CollectUnusedAssets(true);
    for (int id : ids)
        EXPECT_EQ(nullptr, Object::FindLoaded(id)) << id;
}
} // namespace
