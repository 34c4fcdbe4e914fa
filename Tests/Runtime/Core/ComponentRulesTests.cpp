/*
 * Exercises the rules for adding components to game objects and for destroying both. Adding goes
 * from a class name or script to its requirements, which are attached first, and then to the
 * component itself; conflicts, duplicates and unusable classes end in null. Destruction is checked
 * for its refusals, its order and its behaviour when it is started from inside a callback.
 * Refusals reach the caller either through an optional error string or through the log, and the
 * tests fix which of the two applies. Instance IDs are saved before objects die, since pointers to
 * them are of no use afterwards.
 */
#include "Runtime/Core/ComponentRequirements.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

using Vorta::Component;
using Vorta::GameObject;

namespace
{
// Lists class names in component index order, so comparisons also check the order of attachment.
// Scripts all appear as MonoBehaviour, whatever their own class.
std::vector<std::string> ClassNames(GameObject& gameObject)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        names.push_back(Object::ClassNameOf(gameObject.GetComponentClassIDAt(i)));
    return names;
}

using Names = std::vector<std::string>;
} // namespace

class ComponentRulesTest : public ObjectTest
{
protected:
    // Starts without even a Transform, which makes it visible when a requirement pulls one in.
    // MakeGameObject, used in other tests, already supplies the Transform.
    GameObject* Bare(const char* name = "Bare")
    {
        GameObject* gameObject = Vorta::CreateGameObject(kAwakeCreatedAtRuntime);
        gameObject->SetName(name);
        return gameObject;
    }
    Component* Add(GameObject& gameObject, const char* className, std::string* error = nullptr)
    {
        return AddComponentByClassName(gameObject, className, error);
    }
};

// Requirements and conflicts are collected along the base classes, but permission to repeat is
// looked up for the exact class alone.
TEST_F(ComponentRulesTest, RequirementListsAreSortedAndInheritedByDerivedClasses)
{
    EXPECT_EQ(GetRequiredComponents(102), (std::vector<int>{4, 23}));
    EXPECT_EQ(GetRequiredComponents(233), (std::vector<int>{4, 50})) << "HingeJoint2D inherits Joint2D's";
    EXPECT_EQ(GetRequiredComponents(59), std::vector<int>{54});
    EXPECT_EQ(GetRequiredComponents(23), std::vector<int>{4}) << "MeshRenderer inherits Renderer's";
    EXPECT_TRUE(GetRequiredComponents(4).empty());
    EXPECT_EQ(GetConflictingComponents(54), (std::vector<int>{50, 53, 230}));
    EXPECT_EQ(GetConflictingComponents(65), (std::vector<int>{50, 53, 230})) << "BoxCollider inherits Collider's";
    EXPECT_EQ(GetConflictingComponents(212), (std::vector<int>{23, 33}));
    EXPECT_TRUE(AllowsMultipleInstances(65));
    EXPECT_TRUE(AllowsMultipleInstances(114));
    EXPECT_FALSE(AllowsMultipleInstances(56)) << "membership is by exact class";
    EXPECT_FALSE(AllowsMultipleInstances(23));
}

// TextMesh requires classes 4 and 23, so Transform arrives before MeshRenderer, and the requested
// component is attached last.
TEST_F(ComponentRulesTest, RequirementChainsArePulledInInAscendingClassOrder)
{
    GameObject* gameObject = Bare();
    std::string error = "untouched";
    Component* textMesh = Add(*gameObject, "TextMesh", &error);
    ASSERT_NE(textMesh, nullptr);
    EXPECT_EQ(ClassNames(*gameObject), (Names{"Transform", "MeshRenderer", "TextMesh"}));
    GameObject* joint = Bare();
    // With Transform already there, adding the joint pulls in only Rigidbody2D; a requirement that
    // is already met is not added twice.
    ASSERT_NE(Add(*joint, "Transform"), nullptr);
    ASSERT_NE(Add(*joint, "HingeJoint2D"), nullptr);
    EXPECT_EQ(ClassNames(*joint), (Names{"Transform", "Rigidbody2D", "HingeJoint2D"}));
}

TEST_F(ComponentRulesTest, ConflictsAndDuplicatesAreRefusedWithTheirTexts)
{
    GameObject* gameObject = Bare("Crate");
    Add(*gameObject, "Rigidbody");
    std::string error;
    // The refusal names the class that was asked for and the existing component it clashes with,
    // not a requirement in between.
    EXPECT_EQ(Add(*gameObject, "HingeJoint2D", &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'HingeJoint2D' to Crate because it conflicts with the existing 'Rigidbody' "
                     "derived component!");
    EXPECT_NE(Add(*gameObject, "BoxCollider"), nullptr);
    EXPECT_NE(Add(*gameObject, "BoxCollider"), nullptr) << "box colliders may repeat";
    EXPECT_NE(Add(*gameObject, "SphereCollider"), nullptr);
    EXPECT_NE(Add(*gameObject, "MeshRenderer"), nullptr);
    EXPECT_EQ(Add(*gameObject, "MeshRenderer", &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'MeshRenderer' to Crate because such a component is already added to the "
                     "game object!");
    EXPECT_EQ(Add(*gameObject, "MeshRenderer"), nullptr) << "without an error text the refusal is silent";
}

// A concrete requirement can be created automatically, but an abstract one leaves a choice between
// several classes. The add fails and the user is told which concrete classes would do.
TEST_F(ComponentRulesTest, AnAbstractRequirementIsLoggedWithItsConcreteClasses)
{
    GameObject* gameObject = Bare("Speaker");
    Add(*gameObject, "Transform");
    ObjectLog log;
    std::string error = "untouched";
    EXPECT_EQ(Add(*gameObject, "AudioLowPassFilter", &error), nullptr);
    // This failure goes to the log, so a caller cannot rely on the error string being filled
    // whenever null comes back.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(log.Count("Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to "
                        "the game object 'Speaker' first."),
              1);
}

// Requirements are added before the class turns out to be abstract, and a failed add does not take
// them back. The object therefore ends up with a Transform it did not have.
TEST_F(ComponentRulesTest, AddingAnAbstractClassKeepsItsRequirements)
{
    GameObject* gameObject = Bare();
    std::string error;
    EXPECT_EQ(Add(*gameObject, "Collider", &error), nullptr);
    EXPECT_EQ(error, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is "
                     "derived from 'Collider' instead.");
    EXPECT_EQ(ClassNames(*gameObject), Names{"Transform"});
}

// The prefixed and the plain name resolve to the same class. A prefix in the wrong case is not
// stripped, so the whole string is looked up and reported as unknown.
TEST_F(ComponentRulesTest, ClassNamesMayCarryTheEnginePrefixInExactCase)
{
    FakeScriptingHost host;
    GameObject* gameObject = Bare();
    EXPECT_NE(Add(*gameObject, "VortaEngine.BoxCollider"), nullptr);
    EXPECT_NE(Add(*gameObject, "BoxCollider"), nullptr);
    EXPECT_EQ(ClassNames(*gameObject), (Names{"Transform", "BoxCollider", "BoxCollider"}));
    std::string error;
    EXPECT_EQ(Add(*gameObject, "vortaengine.BoxCollider", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'vortaengine.BoxCollider' doesn't exist!");
    // TagManager is a known class but no component, which gives a different text from an unknown
    // name.
    EXPECT_EQ(Add(*gameObject, "TagManager", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'TagManager' is not derived from Component.");
}

// Walker requires Legs and Legs requires Walker, so following requirements blindly would never
// end. Legs goes in first, its need for Walker does not start a second one, then come the
// BoxCollider and finally Walker itself.
TEST_F(ComponentRulesTest, ScriptsThatRequireEachOtherAreAddedOnceEach)
{
    FakeScriptingHost host;
    FakeScriptingHost::Class* a = host.AddClass("Walker");
    FakeScriptingHost::Class* b = host.AddClass("Legs");
    FakeScriptingHost::Class* box = host.AddClass("BoxCollider", "VortaEngine");
    // Setting engineClassID ties this scripting class to the built-in class 65, so the requirement
    // yields a native BoxCollider instead of another script.
    box->engineClassID = 65;
    a->required = {b, box};
    b->required = {a};
    Object* walker = host.AddScript(a);
    host.AddScript(b);
    GameObject* gameObject = MakeGameObject("g", true);
    ASSERT_NE(AddComponentToGameObject(*gameObject, 114, walker, nullptr), nullptr);
    EXPECT_EQ(ClassNames(*gameObject), (Names{"Transform", "MonoBehaviour", "BoxCollider", "MonoBehaviour"}));
    // Both scripts show up as MonoBehaviour above, so their script names are needed to tell which
    // came first. Components without a script are skipped.
    std::vector<std::string> scripts;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (Object* script = host.GetBehaviourScript(gameObject->GetComponentAt(i)))
            scripts.push_back(script->GetName());
    EXPECT_EQ(scripts, (Names{"Legs", "Walker"}));
}

// The order shows where a script has two problems. Status -3 is reported even for an editor
// script, while the editor text wins over status -4, which means an abstract class when the script
// is no editor script.
TEST_F(ComponentRulesTest, ScriptStatusesAreRefusedInTheirOrder)
{
    FakeScriptingHost host;
    struct Case
    {
        int status;
        bool editor;
        const char* expected;
    } cases[] = {
        {-3, true, "Can't add script behaviour S. The scripts file name does not match the name of the class defined in the script!"},
        {-4, true, "Can't add script behaviour S because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour S. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour S. The script class can't be abstract!"},
        {-1, false, "Script S has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour S. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!"},
    };
    GameObject* gameObject = MakeGameObject("g", true);
    FakeScriptingHost::Class* klass = host.AddClass("S");
    for (const Case& c : cases)
    {
        // Every case gets a new script object, so an editor mark set by instance ID does not carry
        // over to the next case.
        Object* script = host.AddScript(klass, c.status);
        if (c.editor)
            host.editorScripts.insert(script->GetInstanceID());
        std::string error;
        EXPECT_EQ(AddComponentToGameObject(*gameObject, 114, script, &error), nullptr);
        EXPECT_EQ(error, c.expected);
    }
    std::string error;
    EXPECT_EQ(AddComponentToGameObject(*gameObject, 114, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour because the script couldn't be found.");
    // Only the Transform is left: none of the refused scripts leaves a half-built behaviour
    // behind.
    EXPECT_EQ(gameObject->GetComponentCount(), 1u);
}

// Setting the script can run code that destroys the new behaviour. The add must notice this and
// return null rather than a pointer to a deleted component.
TEST_F(ComponentRulesTest, ABehaviourDestroyedWhileItsScriptIsSetYieldsNull)
{
    FakeScriptingHost host;
    Object* script = host.AddScript(host.AddClass("Fragile"));
    host.onSetScript = [](Component* behaviour) { DestroyObjectImmediateChecked(behaviour, true); };
    GameObject* gameObject = MakeGameObject("g", true);
    std::string error = "untouched";
    EXPECT_EQ(AddComponentToGameObject(*gameObject, 114, script, &error), nullptr);
    // Nothing was refused, so no text is written; null alone does not mean that an error is
    // available.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(gameObject->GetComponentCount(), 1u);
}

// A component may go only when no other component on the object requires it. The Transform has a
// refusal of its own, which points to destroying the whole game object instead.
TEST_F(ComponentRulesTest, RemovalNamesTheDependents)
{
    GameObject* gameObject = Bare("Door");
    Component* rigidbody = Add(*gameObject, "Rigidbody");
    Add(*gameObject, "HingeJoint");
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*rigidbody, error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");
    Component* transform = gameObject->GetTransform();
    EXPECT_FALSE(CanRemoveComponent(*transform, error));
    EXPECT_EQ(error, "Can't destroy Transform component of 'Door'. If you want to destroy the game object, please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.");
    GameObject* speaker = Bare();
    Component* source = Add(*speaker, "AudioSource");
    Add(*speaker, "AudioLowPassFilter");
    // Unlike the Rigidbody that HingeJoint requires by its exact class, AudioSource only derives
    // from the required class, and that does not block removal.
    EXPECT_TRUE(CanRemoveComponent(*source, error)) << "the requirement names the base class";
    // The string still held the Transform text, so success must clear it.
    EXPECT_EQ(error, "");
}

// The void destroy call has no error result, so refusals are logged. The entry carries the
// component's instance ID, which links the message to the object.
TEST_F(ComponentRulesTest, ImmediateDestructionRefusalsAreLoggedWithContext)
{
    GameObject* gameObject = Bare("Door");
    Component* rigidbody = Add(*gameObject, "Rigidbody");
    Add(*gameObject, "HingeJoint");
    ObjectLog log;
    DestroyObjectImmediateChecked(gameObject->GetTransform(), false);
    // Transform, Rigidbody and HingeJoint are all still attached.
    EXPECT_EQ(gameObject->GetComponentCount(), 3u);
    DestroyObjectImmediateChecked(rigidbody, false);
    const ObjectLog::Entry* entry = log.Find("Can't remove Rigidbody because HingeJoint depends on it");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->instanceID, rigidbody->GetInstanceID());
    // While the guard is set, components and game objects are both refused, each with its own
    // text, and passing true as the second argument does not get round it.
    SetImmediateDestructionGuard(true);
    DestroyObjectImmediateChecked(rigidbody, true);
    DestroyObjectImmediateChecked(gameObject, false);
    SetImmediateDestructionGuard(false);
    EXPECT_EQ(log.Count("Destroying components immediately is not permitted during physics trigger/contact, animation "
                        "event callbacks or OnValidate. You must use Destroy instead."),
              1);
    EXPECT_EQ(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                        "event callbacks or OnValidate. You must use Destroy instead."),
              1);
    Object* bundle = Object::CreateByClassID(142, 0, kMemBaseObject, 0);
    DestroyObjectImmediateChecked(bundle, false);
    EXPECT_EQ(log.Count("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                        "asset bundle."),
              1);
    EXPECT_EQ(Object::FindLoaded(bundle->GetInstanceID()), bundle);
    EXPECT_EQ(gameObject->GetComponentCount(), 3u);
    // Without the guard, true skips the dependency check: the Rigidbody that was refused with
    // false is now destroyed although HingeJoint still requires it. The count drops from 3 to 2.
    DestroyObjectImmediateChecked(rigidbody, true);
    EXPECT_EQ(gameObject->GetComponentCount(), 2u);
}

TEST_F(ComponentRulesTest, ComponentDestructionDeactivatesThenPreparesThenRemoves)
{
    GameObject* gameObject = MakeGameObject("g", true);
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    recorder->label = "r";
    gameObject->AttachComponent(*recorder);
    // Saved now because the recorder is deleted below, and the lookup by ID is how its end is
    // confirmed.
    int instanceID = recorder->GetInstanceID();
    // Discards whatever attaching recorded, so that only the events of the destruction are
    // compared.
    TestEvents().clear();
    DestroyObjectImmediateChecked(recorder, false);
    EXPECT_EQ(TestEvents(), (std::vector<std::string>{"deactivate r 2", "prepare r"}));
    EXPECT_EQ(Object::FindLoaded(instanceID), nullptr);
    EXPECT_EQ(gameObject->GetComponentCount(), 1u);
}

// The check looks at the direct parent only. While parent is deactivating, child is refused, but
// grandchild may go because its own parent, child, is not the one changing state.
TEST_F(ComponentRulesTest, DestroyingWhileTheParentIsActivatingIsRefusedButNotForAGrandparent)
{
    GameObject* grandparent = MakeGameObject("grandparent", true);
    GameObject* parent = MakeGameObject("parent", true);
    GameObject* child = MakeGameObject("child", true);
    GameObject* grandchild = MakeGameObject("grandchild", true);
    parent->GetTransform()->SetParent(grandparent->GetTransform());
    child->GetTransform()->SetParent(parent->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    int childID = child->GetInstanceID();
    int grandchildID = grandchild->GetInstanceID();
    // Runs inside the Deactivate call below, at a moment when parent is in the middle of its state
    // change.
    recorder->onDeactivate = [&](int) {
        DestroyObjectImmediateChecked(child, false);
        DestroyObjectImmediateChecked(grandchild, false);
    };
    parent->AttachComponent(*recorder);
    ObjectLog log;
    parent->Deactivate(kDeactivateNormal);
    // Exactly one message for two attempts shows that only child was refused.
    EXPECT_EQ(log.Count("Cannot destroy GameObject while it is being activated or deactivated."), 1);
    EXPECT_EQ(Object::FindLoaded(childID), child);
    EXPECT_EQ(Object::FindLoaded(grandchildID), nullptr);
    // The destroyed grandchild must also have left the child list of its surviving parent.
    EXPECT_EQ(child->GetTransform()->GetChildrenCount(), 0u);
}

TEST_F(ComponentRulesTest, DestroyingAHierarchyDeletesDeepestFirstAndRaisesEachEventOnce)
{
    // Static storage lets the callback below use the vector without a capture. It also outlives a
    // single run, hence the clear.
    static std::vector<int> destroyed;
    destroyed.clear();
    auto onDestroy = [](void*, Object* object, int kind) {
        if (kind == kEventWillDestroy)
            destroyed.push_back(object->GetInstanceID());
    };
    GameObject* root = MakeGameObject("root", true);
    GameObject* child = MakeGameObject("child", true);
    GameObject* grandchild = MakeGameObject("grandchild", true);
    child->GetTransform()->SetParent(root->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());
    AddTestComponent<RecorderComponent>(*child);
    std::vector<int> expected;
    // Builds the expected order: grandchild, child, root, and within each object its components by
    // index before the game object itself. Comparing whole vectors would also expose an event
    // raised twice.
    for (GameObject* gameObject : {grandchild, child, root})
    {
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            gameObject->GetComponentAt(i)->AddEvent(onDestroy, nullptr);
            expected.push_back(gameObject->GetComponentAt(i)->GetInstanceID());
        }
        gameObject->AddEvent(onDestroy, nullptr);
        expected.push_back(gameObject->GetInstanceID());
    }
    // Gives root a parent that survives, to check that destroying root removes it from that
    // parent's child list.
    GameObject* parent = MakeGameObject("holder", true);
    root->GetTransform()->SetParent(parent->GetTransform());
    DestroyObjectImmediateChecked(root, false);
    EXPECT_EQ(destroyed, expected);
    for (int instanceID : expected)
        EXPECT_EQ(Object::FindLoaded(instanceID), nullptr);
    EXPECT_EQ(parent->GetTransform()->GetChildrenCount(), 0u);
}

// The list mixes two live objects, one that is stored but not loaded, a repeat of the first and an
// ID that belongs to nothing. Each ID is looked up among loaded objects only, so the repeat finds
// nothing once its object is gone.
TEST_F(ComponentRulesTest, BatchDestructionByIDSkipsUnloadedAndRepeatedIDs)
{
    ScopedPersistentManager files;
    int stored = files.manager.Store("assets", 1, 21);
    Object* a = Object::CreateByClassID(21, 0, kMemBaseObject, 0);
    Object* b = Object::CreateByClassID(21, 0, kMemBaseObject, 0);
    int ids[] = {a->GetInstanceID(), stored, b->GetInstanceID(), a->GetInstanceID(), -424242};
    DestroyObjectsByInstanceID(ids, 5);
    EXPECT_EQ(Object::FindLoaded(ids[0]), nullptr);
    EXPECT_EQ(Object::FindLoaded(ids[2]), nullptr);
    // Looking up the stored ID must not read it from file just to destroy it.
    EXPECT_EQ(files.manager.reads, 0) << "nothing is loaded";
}

// An unknown class name is logged and skipped; the remaining components are still added and the
// object is still returned.
TEST_F(ComponentRulesTest, CreatedGameObjectsAreActiveWithTheirNamedComponents)
{
    ObjectLog log;
    GameObject* gameObject = CreateGameObjectWithComponents("Lamp", {"Transform", "Light", "NoSuchThing"});
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_STREQ(gameObject->GetName(), "Lamp");
    EXPECT_EQ(ClassNames(*gameObject), (Names{"Transform", "Light"}));
    EXPECT_EQ(log.Count("Can't add component because class 'NoSuchThing' doesn't exist!"), 1);
    GameObject* hidden = CreateGameObjectWithFlags("Hidden", 0, 1, {"Transform"});
    EXPECT_FALSE(hidden->IsActive());
    // The hide flags passed at creation reach the Transform as well.
    EXPECT_EQ(hidden->GetTransform()->GetHideFlags(), 1);
    // The cast gives null for a component that is not a script behaviour.
    EXPECT_EQ(CastToMonoBehaviour(hidden->GetTransform()), nullptr);
}

// Destroying root from within child's deactivation cannot delete child, which is still in use
// further up the call stack. Root goes, child is detached and becomes a top-level object, and
// grandchild stays under it.
TEST_F(ComponentRulesTest, AChildInTheMiddleOfAnActivationSurvivesItsParentsDestruction)
{
    GameObject* root = MakeGameObject("root", true);
    GameObject* child = MakeGameObject("child", true);
    GameObject* grandchild = MakeGameObject("grandchild", true);
    child->GetTransform()->SetParent(root->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    int rootID = root->GetInstanceID();
    recorder->onDeactivate = [&](int) {
        recorder->onDeactivate = nullptr;
        DestroyGameObjectHierarchy(*root);
    };
    child->AttachComponent(*recorder);
    ObjectLog log;
    child->Deactivate(kDeactivateNormal);
    EXPECT_EQ(Object::FindLoaded(rootID), nullptr);
    EXPECT_EQ(Object::FindLoaded(child->GetInstanceID()), child);
    EXPECT_EQ(Object::FindLoaded(grandchild->GetInstanceID()), grandchild);
    EXPECT_EQ(child->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(grandchild->GetTransform()->GetParent(), child->GetTransform());
    EXPECT_GE(log.Count("Cannot destroy GameObject while it is being activated or deactivated."), 2);
    // The interrupted deactivation still runs to its end.
    EXPECT_FALSE(child->IsActive());
}
