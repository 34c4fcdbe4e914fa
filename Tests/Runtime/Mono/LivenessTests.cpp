#include "Runtime/Loading/GenericSlowGarbageCollector.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <set>
#include <vector>

namespace
{
struct Reported
{
    std::set<int> instanceIDs;
    std::vector<size_t> batchSizes;
};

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
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    asset->SetName(name);
    GetManagedWrapperForObject(asset);
    return asset->GetInstanceID();
}

__attribute__((noinline)) void HoldInStaticField(int instanceID)
{
    void* arguments[1] = {GetManagedWrapperForInstanceID(instanceID)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("AssetHolder", "Hold", 1), nullptr, arguments, &exception);
}

__attribute__((noinline)) void HoldManyInStaticField(const std::vector<int>& instanceIDs)
{
    MonoArray* array = mono_array_new(mono_domain_get(), TestManager().GetCommonClasses().engineObject, instanceIDs.size());
    for (size_t i = 0; i < instanceIDs.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapperForInstanceID(instanceIDs[i]));
    void* arguments[1] = {array};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("AssetHolder", "HoldMany", 1), nullptr, arguments, &exception);
}

__attribute__((noinline)) void KeepInField(MonoBehaviour& keeper, int instanceID)
{
    MonoObject* value = GetManagedWrapperForInstanceID(instanceID);
    mono_field_set_value(keeper.GetInstance(), mono_class_get_field_from_name(ScriptClass("AssetKeeper"), "kept"), value);
}

__attribute__((noinline)) void KeepInCoroutine(MonoBehaviour& keeper, int instanceID)
{
    StartCoroutineByName(keeper, "KeepWhileWaiting", GetManagedWrapperForInstanceID(instanceID));
}

__attribute__((noinline)) Reported RunPass(MonoClass* wanted)
{
    Reported reported;
    LivenessState* state = LivenessBegin(wanted, 0, &Record, &reported);
    LivenessFromStatics(state);
    LivenessFromRoot(nullptr, state);
    LivenessEnd(state);
    return reported;
}

__attribute__((noinline)) void CollectUnusedAssets(bool includeManagedReferences)
{
    LogCapture quiet;
    UnloadUnusedAssetsCollect(includeManagedReferences);
}

// The unused-asset step as the engine runs it: assets the pass did not report are freed.
void UnloadUnreported(const std::vector<int>& assets, const Reported& reported)
{
    for (int id : assets)
        if (reported.instanceIDs.count(id) == 0)
            DestroyObjectByInstanceID(id);
}

class LivenessTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void TearDown() override
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(ScriptMethod("AssetHolder", "Clear", 0), nullptr, nullptr, &exception);
        for (int id : m_Assets)
            DestroyObjectByInstanceID(id);
        if (m_Host != nullptr)
            DestroyObjectImmediateChecked(m_Host, true);
        TakeEvents();
    }

    int Asset(const char* name)
    {
        int id = NewAssetWithCounterpart(name);
        m_Assets.push_back(id);
        return id;
    }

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
    UnloadUnreported({held, loose}, reported);

    Object* survivor = Object::FindLoaded(held);
    ASSERT_NE(nullptr, survivor);
    EXPECT_EQ(nullptr, Object::FindLoaded(loose));
    // The survivor's link is whole again: the counterpart the static field holds.
    MonoObject* linked = reinterpret_cast<MonoObject*>(survivor->GetManagedObject());
    ASSERT_NE(nullptr, linked);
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
    for (int i = 0; i < 150; ++i)
        many.push_back(Asset("many"));
    HoldManyInStaticField(many);

    Reported reported = RunPass(EngineObjectClass());
    for (int id : many)
        EXPECT_EQ(1u, reported.instanceIDs.count(id));
    ASSERT_GE(reported.batchSizes.size(), 3u);
    for (size_t i = 0; i + 1 < reported.batchSizes.size(); ++i)
        EXPECT_EQ(kLivenessBatchSize, reported.batchSizes[i]);
    EXPECT_LE(reported.batchSizes.back(), kLivenessBatchSize);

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

    CollectUnusedAssets(false);
    EXPECT_EQ(nullptr, Object::FindLoaded(held)) << "without managed references nothing keeps it";
}
TEST_F(LivenessTest, AnUnreferencedScriptObjectIsDisabledBeforeTheCollectionDestroysIt)
{
    TestScript("ScriptObjectRecorder");
    MonoObject* instance = CreateScriptableObjectFromName("ScriptObjectRecorder");
    ASSERT_NE(nullptr, instance);
    const int id = static_cast<Object*>(GetManagedObjectCachedPtr(instance))->GetInstanceID();
    TakeEvents();

    CollectUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoaded(id));
    EXPECT_EQ("OnDisable\n", TakeEvents()) << "the batch destroy itself sends nothing";
}
} // namespace
