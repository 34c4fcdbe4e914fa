/*
 * Pins down how a game object's own active flag, the state of its parents and its component list
 * work together. The first fixture drives activation, tags, layers and attachment, and reads the
 * outcome from the shared event list or from a handler's received messages, which are usually
 * cleared after set-up. The second builds objects in the state a damaged load could leave, writing
 * list entries and owner pointers directly, and then runs CheckConsistency. A component is tied to
 * its owner from two sides, the list entry and its own game object pointer, and the repair tests
 * often break just one of them.
 */
#include "Runtime/Core/GameObject.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

using Vorta::GameObject;

namespace
{
// Picks the recorded events that start with the prefix and keeps their order, since one action can
// record several kinds of events.
std::vector<std::string> Named(const std::string& prefix)
{
    std::vector<std::string> result;
    for (const std::string& event : TestEvents())
        if (event.compare(0, prefix.size(), prefix) == 0)
            result.push_back(event);
    return result;
}

// The label has to be set before attaching, because AttachComponent already awakes the component
// and the awake event carries the label.
RecorderComponent* AddRecorder(GameObject& gameObject, const char* label)
{
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    recorder->label = label;
    gameObject.AttachComponent(*recorder);
    return recorder;
}

// Copies the linked list into a vector, so that a test can compare both members and order in one
// step.
std::vector<GameObject*> ListOf(List<GameObject>& list)
{
    std::vector<GameObject*> objects;
    list.ForEach([&](GameObject* gameObject) { objects.push_back(gameObject); });
    return objects;
}
} // namespace

class GameObjectTest : public ObjectTest
{
};

TEST_F(GameObjectTest, ActivatingAParentAwakesTheChildsComponentsFirst)
{
    GameObject* parent = MakeGameObject("parent", false);
    GameObject* child = MakeGameObject("child", true);
    // The child was active until now. Moving it under an inactive parent turns it off as a whole
    // while its own flag stays set, which is what lets the parent's activation bring it back.
    child->GetTransform()->SetParent(parent->GetTransform());
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive()) << "an inactive parent keeps the child inactive";
    AddRecorder(*parent, "p");
    AddRecorder(*child, "c");
    // Attaching to an inactive object records an awake with mode 0. Clearing here leaves the mode
    // 8 awakes of the activation as the ones that count.
    TestEvents().clear();
    parent->Activate();
    EXPECT_TRUE(parent->IsActive());
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(Named("awake"), (std::vector<std::string>{"awake c 8", "awake p 8"}));
}

TEST_F(GameObjectTest, ActivatingAnActiveObjectDoesNothing)
{
    GameObject* gameObject = MakeGameObject("g", true);
    AddRecorder(*gameObject, "r");
    TestEvents().clear();
    // The object is active already, so a second pass would awake its components twice. An empty
    // event list shows that there was none.
    gameObject->Activate();
    EXPECT_TRUE(TestEvents().empty());
}

TEST_F(GameObjectTest, DeactivatingUnderAnInactiveAncestorOnlyClearsTheOwnFlag)
{
    GameObject* parent = MakeGameObject("parent", false);
    GameObject* child = MakeGameObject("child", true);
    child->GetTransform()->SetParent(parent->GetTransform());
    AddRecorder(*child, "c");
    TestEvents().clear();
    // The child is already off through its parent, so its components have no deactivation to
    // receive. What changes is the own flag, and with it the child would stay off if the parent
    // were activated later.
    child->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_TRUE(Named("deactivate").empty());
}

TEST_F(GameObjectTest, DeactivatingAParentDeactivatesChildrenComponentsFirst)
{
    GameObject* parent = MakeGameObject("parent", true);
    GameObject* child = MakeGameObject("child", true);
    child->GetTransform()->SetParent(parent->GetTransform());
    AddRecorder(*parent, "p");
    AddRecorder(*child, "c");
    TestEvents().clear();
    parent->Deactivate(kDeactivateNormal);
    EXPECT_EQ(Named("deactivate"), (std::vector<std::string>{"deactivate c 0", "deactivate p 0"}));
    // Deactivate was called on the parent alone, yet the child also loses its active state and its
    // place in the list of active objects.
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(child->IsInActiveList());
}

TEST_F(GameObjectTest, AChildDestroyedFromASiblingsDeactivationLeavesTheOthersDeactivated)
{
    // The middle child's deactivation destroys the first: the last one moves down the list.
    GameObject* parent = MakeGameObject("parent", true);
    GameObject* children[3];
    RecorderComponent* recorders[3];
    const char* labels[3] = {"c0", "c1", "c2"};
    for (int i = 0; i < 3; ++i)
    {
        children[i] = MakeGameObject(labels[i], true);
        children[i]->GetTransform()->SetParent(parent->GetTransform());
        recorders[i] = AddRecorder(*children[i], labels[i]);
    }
    // c0 has been deactivated by the time c1's callback destroys it, so c2 moves from index 2 to
    // index 1 during the parent's walk. A walk that simply went on to index 2 would find the list
    // at its end and leave c2 active.
    recorders[1]->onDeactivate = [&](int) { DestroyGameObjectHierarchy(*children[0]); };
    TestEvents().clear();
    parent->Deactivate(kDeactivateNormal);
    // c0 is listed once: being destroyed after its deactivation does not report it a second time.
    EXPECT_EQ(Named("deactivate"), (std::vector<std::string>{"deactivate c0 0", "deactivate c1 0", "deactivate c2 0"}));
    EXPECT_FALSE(children[2]->IsActive());
    EXPECT_FALSE(children[2]->IsInActiveList());
    EXPECT_EQ(parent->GetTransform()->GetChildrenCount(), 2U);
}

TEST_F(GameObjectTest, ReentrantActivationFromAComponentIsRefused)
{
    GameObject* gameObject = MakeGameObject("g", true);
    RecorderComponent* recorder = AddRecorder(*gameObject, "r");
    // This call arrives while the deactivation pass is still running, so it is refused with a log
    // entry and the object stays on its way to inactive.
    recorder->onDeactivate = [gameObject](int) { gameObject->Activate(); };
    recorder->onAwake = [gameObject](int mode) {
        // Only the awake that comes with activation switches the object off. Other awake modes
        // pass through.
        if (mode == kAwakeActivated)
            gameObject->Deactivate(kDeactivateNormal);
    };
    ObjectLog log;
    gameObject->Deactivate(kDeactivateNormal);
    EXPECT_EQ(log.Count("GameObject is already being activated or deactivated."), 1);
    const ObjectLog::Entry* entry = log.Find("GameObject is already being activated or deactivated.");
    EXPECT_EQ(entry->instanceID, gameObject->GetInstanceID());
    EXPECT_FALSE(gameObject->IsActive());
    // If this callback stayed, the deactivation started by onAwake would call Activate in its
    // turn, and a second refusal would be logged.
    recorder->onDeactivate = nullptr;
    gameObject->Activate();
    EXPECT_EQ(log.Count("GameObject is already being activated or deactivated."), 1)
        << "the awake runs after the pass, so its deactivation is an ordinary one";
    // The activation did go through, but the awake it triggered turned the object off again.
    EXPECT_FALSE(gameObject->IsActive());
}

TEST_F(GameObjectTest, TagChangesMoveActiveObjectsBetweenTheListsAndSendLayersChanged)
{
    GameObject* first = MakeGameObject("first", true);
    GameObject* second = MakeGameObject("second", true);
    GameObject* inactive = MakeGameObject("inactive", false);
    auto* handler = AddTestComponent<HandlerComponent>(*second);
    // Set-up may already have delivered messages to the handler, so the count starts from here.
    handler->received.clear();
    Vorta::ActiveGameObjectLists& lists = Vorta::GetActiveGameObjectLists();
    EXPECT_EQ(ListOf(lists.untagged), (std::vector<GameObject*>{first, second}));
    // Any tag other than 0 belongs on the tagged list. The objects get 6 and then 5 and still
    // appear as first, second, so the list is not sorted by tag value.
    first->SetTag(6);
    second->SetTag(5);
    inactive->SetTag(5);
    EXPECT_EQ(ListOf(lists.tagged), (std::vector<GameObject*>{first, second}));
    EXPECT_TRUE(lists.untagged.IsEmpty());
    // An inactive object accepts the tag without joining a list.
    EXPECT_FALSE(inactive->IsInActiveList());
    // The handler sits on second alone, so its one message comes from that object's own tag change
    // and not from the change on first.
    ASSERT_EQ(handler->received.size(), 1u);
    EXPECT_EQ(handler->received[0].first, "OnLayersChanged");
}

TEST_F(GameObjectTest, LayersAboveThirtyOneAreRefused)
{
    GameObject* gameObject = MakeGameObject("g", true);
    auto* handler = AddTestComponent<HandlerComponent>(*gameObject);
    handler->received.clear();
    ObjectLog log;
    // 31 is the highest layer allowed. The following 32 is refused, and the layer set here stays
    // in force.
    gameObject->SetLayer(31);
    EXPECT_EQ(gameObject->GetLayer(), 31u);
    gameObject->SetLayer(32);
    EXPECT_EQ(gameObject->GetLayer(), 31u);
    EXPECT_EQ(log.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1);
    EXPECT_EQ(handler->received.size(), 1u) << "only the accepted layer sends OnLayersChanged";
}

TEST_F(GameObjectTest, AttachingAwakesByActiveStateAndAnnouncesTheComponent)
{
    GameObject* active = MakeGameObject("a", true);
    GameObject* inactive = MakeGameObject("i", false);
    auto* handler = AddTestComponent<HandlerComponent>(*active);
    TestEvents().clear();
    RecorderComponent* onActive = AddRecorder(*active, "on");
    AddRecorder(*inactive, "off");
    // Mode 8 is recorded on the active owner and 0 on the inactive one: attaching awakes the
    // component in both cases, and the mode tells them apart.
    EXPECT_EQ(Named("awake"), (std::vector<std::string>{"awake on 8", "awake off 0"}));
    ASSERT_FALSE(handler->received.empty());
    // The handler was attached earlier, so it hears about the recorder that arrives after it.
    EXPECT_EQ(handler->received.back().first, "OnDidAddComponent");
    EXPECT_EQ(onActive->GetGameObject(), active);
    // The transform holds index 0 and the handler index 1, which leaves 2 for the recorder. An
    // object that does not hold the component answers -1.
    EXPECT_EQ(active->IndexOfComponent(onActive), 2);
    EXPECT_EQ(inactive->IndexOfComponent(onActive), -1);
}

TEST_F(GameObjectTest, SupportedMessagesAreTheOrOfAllComponentMasks)
{
    GameObject* gameObject = MakeGameObject("g", true);
    RecorderComponent* a = CreateObjectFromCode<RecorderComponent>();
    // Set before attaching, so that the owner's combined mask can take the bits in: 0x10 | 0x4
    // gives 0x14.
    a->m_Mask = 0x10;
    RecorderComponent* b = CreateObjectFromCode<RecorderComponent>();
    b->m_Mask = 0x4;
    gameObject->AttachComponent(*a);
    gameObject->AttachComponent(*b);
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0x14u);
    // a was attached before b, so it has to be told again when b widens the mask, and once more
    // when b's removal narrows it to 0x10.
    EXPECT_EQ(a->m_SeenMask, 0x14u);
    gameObject->RemoveComponentAt(static_cast<size_t>(gameObject->IndexOfComponent(b)));
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0x10u);
    EXPECT_EQ(b->GetGameObject(), nullptr);
    EXPECT_EQ(a->m_SeenMask, 0x10u);
    // RemoveComponentAt only detaches. b lives on without an owner, so the test has to destroy it.
    DestroyObjectNow(b);
}

// A component has no name of its own. While detached it answers with its class name and SetName
// has no effect; once attached, SetName renames the game object.
TEST_F(GameObjectTest, DetachedComponentIsNamedAfterItsClass)
{
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    EXPECT_STREQ(recorder->GetName(), "RecorderComponent");
    recorder->SetName("ignored");
    EXPECT_STREQ(recorder->GetName(), "RecorderComponent");
    GameObject* gameObject = MakeGameObject("owner", true);
    gameObject->AttachComponent(*recorder);
    recorder->SetName("renamed");
    EXPECT_STREQ(gameObject->GetName(), "renamed");
}

TEST_F(GameObjectTest, SetActiveRecursivelySetsEveryOwnFlag)
{
    GameObject* root = MakeGameObject("root", false);
    GameObject* child = MakeGameObject("child", false);
    child->GetTransform()->SetParent(root->GetTransform());
    // The child's own flag starts out false, so activating the root alone would leave it off. That
    // both become active shows the call reached the child as well.
    root->SetActiveRecursively(true);
    EXPECT_TRUE(root->IsActive());
    EXPECT_TRUE(child->IsActive());
    root->SetActiveRecursively(false);
    EXPECT_FALSE(child->IsSelfActive());
}

// Activate still sets the own flag of a persistent object, but IsActive stays false, so the two
// may differ even without a parent.
TEST_F(GameObjectTest, PersistentGameObjectsAreNeverActive)
{
    GameObject* gameObject = MakeGameObject("asset", false);
    gameObject->SetIsPersistent(true);
    gameObject->Activate();
    EXPECT_TRUE(gameObject->IsSelfActive());
    EXPECT_FALSE(gameObject->IsActive());
    gameObject->SetIsPersistent(false);
}

// Builds objects that the ordinary creation helpers would not produce, such as one without a
// transform or one with several.
class GameObjectConsistencyTest : public ObjectTest
{
protected:
    // Unlike MakeGameObject this adds no transform: the component list stays empty until a test
    // fills it.
    GameObject* MakeBare()
    {
        GameObject* gameObject = Vorta::CreateGameObject(kAwakeCreatedAtRuntime);
        gameObject->SetName("loaded");
        return gameObject;
    }
    // AppendComponent adds the transform even if the object has one already, so repeated calls
    // give an object with several.
    Transform* MakeTransformOwnedBy(GameObject& gameObject)
    {
        auto* transform = static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, 0));
        gameObject.AppendComponent(*transform);
        return transform;
    }
};

TEST_F(GameObjectConsistencyTest, AnEmptyListGetsATransform)
{
    ObjectLog log;
    GameObject* gameObject = MakeBare();
    gameObject->CheckConsistency();
    EXPECT_EQ(log.Count("Transform component could not be found on game object. Adding one!"), 1);
    // The transform just added is the sole entry, so the repair ran once and put nothing else on
    // the list.
    ASSERT_EQ(gameObject->GetComponentCount(), 1u);
    EXPECT_NE(gameObject->GetTransform(), nullptr);
}

TEST_F(GameObjectConsistencyTest, ExtraTransformsMoveToOrphanGameObjects)
{
    ObjectLog log;
    GameObject* gameObject = MakeBare();
    Transform* first = MakeTransformOwnedBy(*gameObject);
    Transform* second = MakeTransformOwnedBy(*gameObject);
    Transform* third = MakeTransformOwnedBy(*gameObject);
    // The first transform in list order stays. The two after it are moved, with one message for
    // each.
    gameObject->CheckConsistency();
    EXPECT_EQ(gameObject->GetComponentCount(), 1u);
    EXPECT_EQ(gameObject->GetTransform(), first);
    EXPECT_EQ(log.Count("Object has multiple transform components. Created dummy GameObject and added transform to it!"), 2);
    // A moved transform must not end up without an owner, so it gets a game object that the name
    // makes easy to recognise.
    for (Transform* moved : {second, third})
    {
        ASSERT_NE(moved->GetGameObject(), nullptr);
        EXPECT_STREQ(moved->GetGameObject()->GetName(), "!! ORPHAN TRANSFORM !!");
    }
}

TEST_F(GameObjectConsistencyTest, PersistentObjectsKeepExtraTransforms)
{
    ObjectLog log;
    GameObject* gameObject = MakeBare();
    for (int i = 0; i < 3; ++i)
        MakeTransformOwnedBy(*gameObject);
    // Has to be set before the check, because it decides between moving extra transforms and
    // merely reporting them. With three transforms there are two messages, since the first is not
    // an extra one.
    gameObject->SetIsPersistent(true);
    gameObject->CheckConsistency();
    gameObject->SetIsPersistent(false);
    EXPECT_EQ(gameObject->GetComponentCount(), 3u);
    EXPECT_EQ(log.Count("Object has multiple transform components!"), 2);
}

TEST_F(GameObjectConsistencyTest, BrokenAndForeignComponentReferencesAreRepaired)
{
    ScopedPersistentManager files;
    ObjectLog log;
    GameObject* gameObject = MakeBare();
    GameObject* other = MakeBare();
    MakeTransformOwnedBy(*gameObject);
    auto* ownerless = CreateObjectFromCode<RecorderComponent>();
    auto* foreign = CreateObjectFromCode<RecorderComponent>();
    foreign->SetGameObjectInternal(other);
    // Writing to the container directly skips the owner set-up that AttachComponent does. The
    // three entries are damaged in different ways: a component without an owner, one that belongs
    // to another object, and an ID that leads to no component.
    auto& list = gameObject->GetComponentContainerInternal();
    list.push_back({RecorderComponent::kClassID, LazyPPtr<Vorta::Component>(ownerless)});
    list.push_back({RecorderComponent::kClassID, LazyPPtr<Vorta::Component>(foreign)});
    list.push_back({RecorderComponent::kClassID, LazyPPtr<Vorta::Component>::FromInstanceID(-999998)});
    gameObject->CheckConsistency();
    EXPECT_EQ(log.Count("Component RecorderComponent could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(log.Count("Component (RecorderComponent) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(log.Count("Failed to load component (RecorderComponent)! Removing it!"), 1);
    // The transform and ownerless remain, and ownerless now points back to this object. The
    // foreign component and the entry that could not be loaded are gone from the list.
    EXPECT_EQ(gameObject->GetComponentCount(), 2u);
    EXPECT_EQ(ownerless->GetGameObject(), gameObject);
    EXPECT_EQ(foreign->GetHideFlags(), 13);
    // other never listed this component, so the one-sided pointer is cut by hand before the test
    // ends.
    foreign->SetGameObjectInternal(nullptr);
}

// A damaged file may give an entry another class than its component's; lookups by class cast on
// the entry's, so the check gives it the component's own.
TEST_F(GameObjectConsistencyTest, AnEntryNamingAnotherClassTakesItsComponentsOwn)
{
    GameObject* gameObject = MakeBare();
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    recorder->SetGameObjectInternal(gameObject);
    // The entry claims to hold a transform but refers to a recorder. A lookup that trusted the
    // entry would return the recorder cast to the wrong type.
    gameObject->GetComponentContainerInternal().push_back(
        {Transform::kClassID, LazyPPtr<Vorta::Component>(recorder)});
    EXPECT_EQ(gameObject->GetTransform(), nullptr) << "before the check, too";
    EXPECT_EQ(gameObject->FindComponentDerived(Transform::kClassID), nullptr);
    gameObject->CheckConsistency();
    // The entry now counts as a recorder, which leaves the object without a transform, so the
    // check adds a real one. That makes two components.
    ASSERT_EQ(gameObject->GetComponentCount(), 2u);
    Transform* transform = gameObject->GetTransform();
    ASSERT_NE(transform, nullptr);
    // The two pointers have unrelated static types, so they are compared through their common
    // base.
    EXPECT_NE(static_cast<Object*>(transform), static_cast<Object*>(recorder));
    EXPECT_EQ(transform->GetCachedClassID(), Transform::kClassID);
    EXPECT_EQ(gameObject->FindComponentExact(RecorderComponent::kClassID), recorder);
}

TEST_F(GameObjectConsistencyTest, ComponentNotListedByItsOwnerIsAttached)
{
    ObjectLog log;
    GameObject* gameObject = MakeGameObject("owner", true);
    auto* recorder = CreateObjectFromCode<RecorderComponent>();
    // Sets the component's side of the link alone: it names its owner, but the owner's list has no
    // entry for it. Here the component runs the check and has itself added.
    recorder->SetGameObjectInternal(gameObject);
    recorder->CheckConsistency();
    EXPECT_EQ(log.Count("CheckConsistency: GameObject does not reference component RecorderComponent. Fixing."), 1);
    // The transform is at index 0, so the component was appended behind it.
    EXPECT_EQ(gameObject->IndexOfComponent(recorder), 1);
}

// A loaded owner lists its components by instance ID until they are resolved; the check finds
// the component in any of the entry's forms, and resolves what it walks past.
TEST_F(GameObjectConsistencyTest, ComponentListedByItsOwnerStaysListedOnce)
{
    // Describes how the recorder's entry is stored, and whether an entry for another component,
    // held by ID, comes before it.
    struct Case
    {
        const char* name;
        bool asInstanceID;
        bool afterAnotherByInstanceID;
    };
    const Case cases[] = {
        {"pointer", false, false},
        {"instance ID", true, false},
        {"instance ID after another entry held by ID", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectLog log;
        GameObject* gameObject = MakeBare();
        auto* other = CreateObjectFromCode<RecorderComponent>();
        auto* recorder = CreateObjectFromCode<RecorderComponent>();
        // Both owner pointers are correct, so the sole question is whether the check recognises
        // the existing list entry.
        other->SetGameObjectInternal(gameObject);
        recorder->SetGameObjectInternal(gameObject);
        auto& list = gameObject->GetComponentContainerInternal();
        if (c.afterAnotherByInstanceID)
            list.push_back({RecorderComponent::kClassID,
                            LazyPPtr<Vorta::Component>::FromInstanceID(other->GetInstanceID())});
        list.push_back({RecorderComponent::kClassID,
                        c.asInstanceID ? LazyPPtr<Vorta::Component>::FromInstanceID(recorder->GetInstanceID())
                                       : LazyPPtr<Vorta::Component>(recorder)});
        recorder->CheckConsistency();
        EXPECT_EQ(log.Count("CheckConsistency: GameObject does not reference component RecorderComponent. Fixing."), 0);
        // The count equals the number of entries pushed above, 1 or 2. A check that missed the
        // recorder's entry would have added one more.
        ASSERT_EQ(gameObject->GetComponentCount(), c.afterAnotherByInstanceID ? 2u : 1u);
        for (auto& entry : list)
            EXPECT_TRUE(entry.component.IsResolved());
        // Once resolved, the entry's word is the object's address, so this shows that the last
        // entry still refers to the recorder.
        EXPECT_EQ(list[list.size() - 1].component.GetWord(), reinterpret_cast<uintptr_t>(recorder));
        // Clears the list and both owner pointers together, so that no half of a link is left over
        // when the next case makes its own objects.
        list.clear();
        other->SetGameObjectInternal(nullptr);
        recorder->SetGameObjectInternal(nullptr);
    }
}
