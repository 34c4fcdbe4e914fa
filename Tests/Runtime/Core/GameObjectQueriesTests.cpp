/*
 * Checks the searches over live game objects, by camera, tag, component class, parent chain and
 * managed script class, along with the broadcast to active objects and the text form of an object.
 * The tests build a small set of objects through the fixture, run a query and compare pointers, so
 * the order of results counts as much as their content. Tests that involve scripts create a
 * FakeScriptingHost first and fill its tables, which then supply the classes and collect the
 * raised exceptions.
 */
#include "Runtime/Core/GameObjectQueries.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

using Vorta::Component;
using Vorta::GameObject;

class GameObjectQueriesTest : public ObjectTest
{
protected:
    // Parenting goes through the transforms. The active argument sets the child's own flag, so an
    // active child under an inactive parent is still inactive as a whole.
    GameObject* Child(const char* name, GameObject* parent, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, active);
        gameObject->GetTransform()->SetParent(parent->GetTransform());
        return gameObject;
    }
};

TEST_F(GameObjectQueriesTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    GameObject* untagged = MakeGameObject("untagged", true);
    AddComponentByClassName(*untagged, "Camera", nullptr);
    GameObject* disabled = MakeGameObject("disabled", true);
    disabled->SetTag(kMainCameraTag);
    static_cast<Behaviour*>(AddComponentByClassName(*disabled, "Camera", nullptr))->SetEnabled(false);
    // Neither object qualifies yet: one has a camera without the tag, the other has the tag with
    // its camera disabled.
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject* main = MakeGameObject("main", true);
    main->SetTag(kMainCameraTag);
    Component* camera = AddComponentByClassName(*main, "Camera", nullptr);
    EXPECT_EQ(FindMainCamera(), camera);
}

TEST_F(GameObjectQueriesTest, TagSearchesWalkOnlyActiveTaggedObjects)
{
    GameObject* a = MakeGameObject("a", true);
    GameObject* b = MakeGameObject("b", true);
    GameObject* asleep = MakeGameObject("asleep", false);
    a->SetTag(6);
    b->SetTag(6);
    asleep->SetTag(6);
    // asleep has the same tag but is inactive, so it must appear in neither search. The single
    // search gives the first entry of the list that the second one returns.
    EXPECT_EQ(FindActiveGameObjectWithTag(6), a);
    std::vector<GameObject*> found;
    FindActiveGameObjectsWithTag(6, found);
    EXPECT_EQ(found, (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(FindActiveGameObjectWithTag(0), nullptr) << "untagged objects are on the other list";
}

// Results come depth first, parent before children and siblings in order: root, off, under, on.
// Leaving out inactive objects cuts the whole branch at off, so under is missing although its own
// flag is set.
TEST_F(GameObjectQueriesTest, ComponentsInChildrenSkipInactiveSubtreesUnlessAsked)
{
    GameObject* root = MakeGameObject("root", true);
    GameObject* off = Child("off", root, false);
    GameObject* under = Child("under", off);
    GameObject* on = Child("on", root);
    std::vector<Component*> active;
    GetComponentsInChildren(*root, false, Transform::kClassID, active);
    EXPECT_EQ(active, (std::vector<Component*>{root->GetTransform(), on->GetTransform()}));
    std::vector<Component*> all;
    GetComponentsInChildren(*root, true, Transform::kClassID, all);
    EXPECT_EQ(all, (std::vector<Component*>{root->GetTransform(), off->GetTransform(), under->GetTransform(),
                                            on->GetTransform()}));
}

TEST_F(GameObjectQueriesTest, ParentSearchFindsTheNearestExactClass)
{
    GameObject* root = MakeGameObject("root", true);
    Component* far = AddComponentByClassName(*root, "Light", nullptr);
    GameObject* middle = Child("middle", root);
    Component* near = AddComponentByClassName(*middle, "Light", nullptr);
    GameObject* leaf = Child("leaf", middle);
    // The search starts at the object itself and climbs: leaf has no Light, so the one on middle
    // wins over the one on root. 108 is the class ID under which the Light components are found.
    EXPECT_EQ(FindComponentInParents(*leaf, 108), near);
    EXPECT_EQ(FindComponentInParents(*root, 108), far);
    EXPECT_EQ(FindComponentInParents(*leaf, Behaviour::kClassID), nullptr) << "the class must match exactly";
}

TEST_F(GameObjectQueriesTest, BroadcastSkipsObjectsDestroyedOrActivatedDuringIt)
{
    // Receivers go in ascending instance ID; run-time IDs count down, so the newest goes first.
    GameObject* victim = MakeGameObject("victim", true);
    GameObject* sleeper = MakeGameObject("sleeper", false);
    GameObject* bystander = MakeGameObject("bystander", true);
    GameObject* killer = MakeGameObject("killer", true);
    auto* victimHandler = AddTestComponent<HandlerComponent>(*victim);
    auto* sleeperHandler = AddTestComponent<HandlerComponent>(*sleeper);
    auto* bystanderHandler = AddTestComponent<HandlerComponent>(*bystander);
    auto* killerHandler = AddTestComponent<HandlerComponent>(*killer);
    std::string victimEvent = "message OnLayersChanged " + std::to_string(victimHandler->GetInstanceID());
    // Runs in the middle of the broadcast, because killer was created last and so receives first.
    // bystander, sleeper and victim are still to come at that moment.
    killerHandler->onMessage = [&](const char* name) {
        // Reacts to the broadcast alone, so that another message cannot destroy victim too early.
        if (std::string(name) != "OnLayersChanged")
            return;
        DestroyObjectImmediateChecked(victim, false);
        sleeper->Activate();
    };
    // Drops what the set-up recorded, so that the events compared below come from the broadcast
    // onwards.
    TestEvents().clear();
    MessageData data;
    SendMessageToAllActiveGameObjects(kOnLayersChanged, data);
    std::vector<std::string> broadcast;
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    for (const std::string& event : TestEvents())
        if (event.rfind("message OnLayersChanged", 0) == 0)
            broadcast.push_back(event);
    EXPECT_EQ(broadcast, (std::vector<std::string>{
                                "message OnLayersChanged " + std::to_string(killerHandler->GetInstanceID()),
                                "message OnLayersChanged " + std::to_string(bystanderHandler->GetInstanceID())}));
    // sleeper is active by the end, yet it must not get the message late, since it was inactive
    // when the broadcast began.
    for (const auto& [name, value] : sleeperHandler->received)
        EXPECT_NE(name, "OnLayersChanged");
}

TEST_F(GameObjectQueriesTest, ObjectToStringNamesTheTypeAndTheScript)
{
    FakeScriptingHost host;
    EXPECT_EQ(ObjectToString(nullptr), "null");
    GameObject* gameObject = MakeGameObject("Hero", true);
    EXPECT_EQ(ObjectToString(gameObject), "Hero (VortaEngine.GameObject)");
    EXPECT_EQ(ObjectToString(gameObject->GetTransform()), "Hero (VortaEngine.Transform)");
    // Class ID 114 creates a script behaviour. Its type name comes from the script and not from
    // the class ID, so it stays empty until the host knows a script for it.
    Object* behaviour = Object::CreateByClassID(114, 0, kMemBaseObject, 0);
    gameObject->AttachComponent(*static_cast<Component*>(behaviour));
    EXPECT_EQ(ObjectToString(behaviour), "Hero ()") << "a missing script gives an empty type";
    FakeScriptingHost::Class* klass = host.AddClass("Mover", "Game.Logic");
    // The fake host ties a behaviour to its script by instance ID. From here on the same object
    // prints its namespace and class.
    host.behaviourScripts[behaviour->GetInstanceID()] = host.AddScript(klass)->GetInstanceID();
    EXPECT_EQ(ObjectToString(behaviour), "Hero (Game.Logic.Mover)");
}

TEST_F(GameObjectQueriesTest, ScriptBehavioursAreFoundByTheirManagedClass)
{
    FakeScriptingHost host;
    FakeScriptingHost::Class* base = host.AddClass("Enemy");
    FakeScriptingHost::Class* derived = host.AddClass("Boss", "", base);
    Object* baseScript = host.AddScript(base);
    GameObject* gameObject = MakeGameObject("g", true);
    auto* plain = static_cast<Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, 0));
    auto* boss = static_cast<Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, 0));
    gameObject->AttachComponent(*plain);
    gameObject->AttachComponent(*boss);
    // A made-up address that serves as map key and link value. No object lives there, so nothing
    // may read through it.
    auto* managed = reinterpret_cast<ScriptingObjectPtr>(0x2000);
    host.managedObjects[managed] = derived;
    boss->LinkManagedObject(managed);
    // Boss derives from Enemy, so a search with the Enemy script accepts it. plain was attached
    // earlier but has no managed object, and is passed over.
    EXPECT_EQ(FindComponentByClassIDOrScript(*gameObject, 114, baseScript), boss);
    // For class 114 a null script matches nothing, although two such components are attached. For
    // the transform the class ID is enough and the script may be null.
    EXPECT_EQ(FindComponentByClassIDOrScript(*gameObject, 114, nullptr), nullptr);
    EXPECT_EQ(FindComponentByClassIDOrScript(*gameObject, Transform::kClassID, nullptr), gameObject->GetTransform());
}

TEST_F(GameObjectQueriesTest, UnknownTagNamesRaiseTheEngineException)
{
    FakeScriptingHost host;
    TagManager::StoredData data;
    auto* manager = static_cast<TagManager*>(Object::CreateByClassID(TagManager::kClassID, 0, kMemBaseObject, 0));
    // Default stored data is enough for the built-in names: Player resolves to 6 without the test
    // adding it.
    manager->ApplyStoredData(data);
    std::string player = "Player";
    std::string unknown = "Wizard";
    EXPECT_EQ(ScriptingStringToTag(reinterpret_cast<ScriptingStringPtr>(&player)), 6);
    EXPECT_TRUE(host.exceptions.empty());
    // An unknown name returns -1 in addition to raising the exception, so the caller does not get
    // a usable tag.
    EXPECT_EQ(ScriptingStringToTag(reinterpret_cast<ScriptingStringPtr>(&unknown)), -1);
    EXPECT_EQ(host.exceptions, std::vector<std::string>{"Tag: Wizard is not defined!"});
    // The test created the manager itself, so it also has to destroy it.
    DestroyObjectNow(manager);
    ObjectLog log;
    OpenConsoleFile();
    EXPECT_EQ(log.Count("Opening Console File is not supported on this platform."), 1);
}
