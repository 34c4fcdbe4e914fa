/*
 * Covers script and text assets and the links between native objects and their managed
 * counterparts. Scripts are created from a class or from names, then looked up through the
 * manager, which must skip destroyed ones. The conversion tests go both ways, from class ID to
 * managed class and from managed object to native pointer. Objects come from CreateObjectFromCode
 * or CreateMonoScriptForClass, and the tests destroy them explicitly.
 */
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Core/GameObject.h"

#include <string>
#include <thread>

namespace
{
class ScriptAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { TestManager(); }
};

TEST_F(ScriptAssetTest, TextKeepsValidUTF8AndDropsHighBytesOfInvalidText)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    const LabeledString valid("caf\xc3\xa9 \xe6\x97\xa5");
    // The bytes FF and 80 make this invalid UTF-8. The filtered result drops FF, 7F and 80 but
    // keeps 7E, so "ok~!" remains and the cut lies just below 7F.
    const LabeledString invalid("ok\xff\x7f\x7e!\x80");
    struct Case
    {
        // Refers to the strings declared above, which outlive the table.
        const LabeledString& text;
        bool keepAsIs;
        LabeledString expected;
    };
    const Case cases[] = {
        {valid, false, valid},
        {invalid, false, LabeledString("ok~!")},
        {invalid, true, invalid},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(asset->SetScriptText(c.text, c.keepAsIs));
        EXPECT_EQ(c.expected, asset->GetScript());
        // A thread the runtime does not know decides the same without creating a managed string.
        LabeledString onWorker;
        // The lambda captures the case and the result by reference, so the thread must be joined
        // before this loop pass ends.
        std::thread worker([&] {
            TextAsset* other = CreateObjectFromCode<TextAsset>();
            other->SetScriptText(c.text, c.keepAsIs);
            // The text is taken before the asset that holds it is destroyed.
            onWorker = other->GetScript();
            DestroyObjectNow(other);
        });
        worker.join();
        EXPECT_EQ(c.expected, onWorker);
    }
    // A plain text asset has no script class, whatever text it was given.
    EXPECT_EQ("", asset->GetScriptClassName());
    DestroyObjectNow(asset);
}

TEST_F(ScriptAssetTest, ScriptCreatedForAClassNamesItAndBuildsItsCache)
{
    // The script comes back with its names, class and cache already set, so no separate load step
    // is needed before the checks.
    MonoScript* script = CreateMonoScriptForClass(ScriptClass("UpdateAndCoroutineStart"));
    ASSERT_NE(nullptr, script);
    EXPECT_EQ("UpdateAndCoroutineStart", script->GetScriptClassName());
    EXPECT_EQ("MonoTests", script->GetNameSpace());
    EXPECT_EQ("MonoTests.UpdateAndCoroutineStart", script->GetScriptFullClassName());
    EXPECT_EQ("MonoTestScripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", script->GetAssemblyName());
    EXPECT_EQ(ScriptClass("UpdateAndCoroutineStart"), script->GetClass());
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, script->GetScriptType());
    EXPECT_TRUE(script->HasClassTrait());

    MonoManager& manager = TestManager();
    EXPECT_EQ(script, manager.FindScriptByClassName("UpdateAndCoroutineStart"));
    EXPECT_EQ(script, manager.FindScript("UpdateAndCoroutineStart", "MonoTests", script->GetAssemblyName()));
    // The namespace takes part in the match: the same class and assembly under "Other" find
    // nothing.
    EXPECT_EQ(nullptr, manager.FindScript("UpdateAndCoroutineStart", "Other", script->GetAssemblyName()));
    EXPECT_EQ(script, manager.FindLoadedScriptForClass(ScriptClass("UpdateAndCoroutineStart")));

    // Rebuilding from the names finds the class through the full assembly display name.
    script->RebuildFromNames();
    EXPECT_EQ(ScriptClass("UpdateAndCoroutineStart"), script->GetClass());
    DestroyObjectNow(script);
}

// Two scripts for one class make the lookup choose: once the first is destroyed it has to pass
// over it and return the second, and then null when both are gone.
TEST_F(ScriptAssetTest, WalksDropScriptsThatCanNoLongerBeLoaded)
{
    MonoScript* gone = CreateMonoScriptForClass(ScriptClass("PlainStart"));
    MonoScript* kept = CreateMonoScriptForClass(ScriptClass("PlainStart"));
    DestroyObjectNow(gone);
    EXPECT_EQ(kept, TestManager().FindScriptByClassName("PlainStart"));
    DestroyObjectNow(kept);
    EXPECT_EQ(nullptr, TestManager().FindScriptByClassName("PlainStart"));
}

TEST_F(ScriptAssetTest, ScriptWithoutItsClassReportsWhy)
{
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    // Setting the names does not look up the class; the type stays not initialized until
    // AwakeAfterLoad runs and finds that the class is missing.
    script->SetNames("NoSuchClass", "MonoTests", "MonoTestScripts.dll");
    EXPECT_EQ(kScriptTypeNotInitialized, script->GetScriptType());
    script->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(kScriptTypeClassNotFound, script->GetScriptType());
    EXPECT_EQ(nullptr, script->GetClass());
    DestroyObjectNow(script);
}

TEST_F(ScriptAssetTest, EngineClassesMapToTheirOwnOrTheirNearestAncestorsManagedClass)
{
    MonoManager& manager = TestManager();
    MonoClass* managedObject = manager.GetEngineClass("Object", false);
    MonoClass* managedComponent = manager.GetEngineClass("Component", false);
    MonoClass* managedTextAsset = manager.GetEngineClass("TextAsset", false);
    ASSERT_NE(nullptr, managedTextAsset);
    EXPECT_EQ(managedObject, manager.ClassIDToScriptingClass(Object::kClassID));
    EXPECT_EQ(managedComponent, manager.ClassIDToScriptingClass(Vorta::Component::kClassID));
    EXPECT_EQ(managedTextAsset, manager.ClassIDToScriptingClass(TextAsset::kClassID));
    // A native class without a managed one takes that of its nearest ancestor, so two class IDs
    // share the managed TextAsset.
    EXPECT_EQ(managedTextAsset, manager.ClassIDToScriptingClass(MonoScript::kClassID)) << "no managed MonoScript";
    EXPECT_EQ(Object::kClassID, manager.ClassIDFromScriptingClass(managedObject));
    EXPECT_EQ(Vorta::Component::kClassID, manager.ClassIDFromScriptingClass(managedComponent));
    // A class from the test scripts has no native class ID of its own, which is reported as -1.
    EXPECT_EQ(-1, manager.ClassIDFromScriptingClass(ScriptClass("RegistryBase")));
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(100000));

    // Creating an object by class ID uses the same ancestor rule, so a MonoScript ID yields a
    // managed TextAsset.
    MonoObject* made = InstantiateManagedObjectForClassID(MonoScript::kClassID);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(managedTextAsset, mono_object_get_class(made));
}

TEST_F(ScriptAssetTest, ObjectConversionTrustsTheCachedPointerAndChecksTheInstanceIDsClass)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    Vorta::GameObject* gameObject = CreateObjectFromCode<Vorta::GameObject>();
    MonoClass* objectClass = TestManager().GetEngineClass("Object", false);

    MonoObject* byID = InstantiateScriptingObject(objectClass);
    // Only the instance ID is set, so the native object has to be found through it and its class
    // compared with the requested one.
    SetManagedObjectInstanceID(byID, asset->GetInstanceID());
    EXPECT_EQ(asset, ScriptingObjectToNative<TextAsset>(&byID));
    EXPECT_EQ(asset, ScriptingObjectToNative<Object>(&byID));

    MonoObject* otherClass = InstantiateScriptingObject(objectClass);
    SetManagedObjectInstanceID(otherClass, gameObject->GetInstanceID());
    EXPECT_EQ(nullptr, ScriptingObjectToNative<TextAsset>(&otherClass)) << "an ID naming another class counts as null";

    MonoObject* cached = InstantiateScriptingObject(objectClass);
    // The pointer is stored untyped, so it is first converted to Object*, the type the base of all
    // these objects is addressed by.
    SetManagedObjectCachedPtr(cached, static_cast<Object*>(asset));
    EXPECT_EQ(asset, ScriptingObjectToNative<TextAsset>(&cached));

    MonoObject* none = nullptr;
    EXPECT_EQ(nullptr, ScriptingObjectToNative<Object>(&none));
    EXPECT_EQ(asset, DynamicCastByClassID<TextAsset>(asset));
    // The asset really is a TextAsset, so asking for the more derived MonoScript gives null.
    EXPECT_EQ(nullptr, DynamicCastByClassID<MonoScript>(asset));
    DestroyObjectNow(asset);
    DestroyObjectNow(gameObject);
}

TEST_F(ScriptAssetTest, DestroyingALinkedObjectClearsItsHandlesCachedPointer)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    MonoObject* handle = InstantiateScriptingObject(TestManager().GetEngineClass("Object", false));
    SetManagedObjectInstanceID(handle, asset->GetInstanceID());
    SetManagedObjectCachedPtr(handle, static_cast<Object*>(asset));
    // The link lets the native object find its handle on destruction; the ID and pointer set above
    // lead only from the handle to the object.
    asset->LinkManagedObject(reinterpret_cast<ScriptingObjectPtr>(handle));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(handle), asset->GetManagedObject());
    DestroyObjectNow(asset);
    // The managed handle outlives the native object, so a pointer left in it would dangle.
    EXPECT_EQ(nullptr, GetManagedObjectCachedPtr(handle));
}
}
