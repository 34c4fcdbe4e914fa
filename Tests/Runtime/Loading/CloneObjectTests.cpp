/*
 * Checks that CloneObject copies a game object with its children and components, points references
 * inside the copy at the copies, and leaves references to outside objects alone. The tests build
 * small hierarchies with the fixture's helpers, clone them and walk the result beside the source.
 * LinkComponent is a component made for this purpose: its references and plain data go through
 * Transfer, and it records how it was woken. Further tests cover the remap table, the checked
 * casts, clones of single assets and the script of a behaviour.
 */
#include "Runtime/Loading/CloneObject.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/BlockMemoryCacheWriter.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// A component whose stored fields reference other objects, as script fields do.
class LinkComponent : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kLinkComponent;
    LinkComponent(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override
    {
        // The base class wakes first, and the mode is recorded afterwards so a test can count the
        // wakes and see their kind.
        Vorta::Component::AwakeAfterLoad(awakeMode);
        awakeModes.push_back(awakeMode);
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // One body serves both writing and reading, so the fields line up by their order here. A
        // field left out would not reach a clone.
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(target, "target");
        transfer.Transfer(asset, "asset");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(label, "label");
    }

    // In the hierarchy test target refers to objects inside the cloned tree and asset to objects
    // outside it.
    PPtr<Object> target;
    PPtr<Object> asset;
    float weight = 0.0f;
    std::string label;
    // Not passed to Transfer, so a clone starts with an empty list and shows only its own wakes.
    std::vector<int> awakeModes;

protected:
    // Protected, so outside code cannot delete a component directly and has to destroy it through
    // the object system.
    ~LinkComponent() override = default;
};

class CloneObjectTest : public ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Registration outlives the suite, so a repeated run in the same process finds the class
        // already there and must not register it again.
        if (IsTestClassRegistered(LinkComponent::kClassID, "LinkComponent"))
            return;
        Object::RegisterClassType(LinkComponent::kClassID, Vorta::Component::kClassID, "LinkComponent",
                                  sizeof(LinkComponent), ProduceObject<LinkComponent>, false);
        // Rebuilds the derivation table with the new class, which component lookups consult.
        Object::RegisterAllClassTypes();
        RegisterTransferFunctions<LinkComponent>();
    }

    Vorta::GameObject& Make(const char* name, Transform* parent = nullptr)
    {
        // The Transform is asked for here because the parent link below and most tests rely on
        // GetTransform.
        Vorta::GameObject* gameObject = CreateGameObjectWithFlags(name, 1, 0, {"Transform"});
        if (parent != nullptr)
            gameObject->GetTransform()->SetParent(parent, 0);
        return *gameObject;
    }
    LinkComponent& AddLink(Vorta::GameObject& gameObject)
    {
        // The unchecked cast holds because kClassID was registered with
        // ProduceObject<LinkComponent> in SetUpTestSuite.
        return *static_cast<LinkComponent*>(AddComponentToGameObject(gameObject, LinkComponent::kClassID, nullptr,
                                                                     nullptr));
    }
    Object& MakeAsset(int classID, const char* name)
    {
        Object* asset = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        // The name matters to the clone tests, which expect it back with "(Clone)" added.
        asset->SetName(name);
        return *asset;
    }
};

Vorta::GameObject& GameObjectOf(Transform* transform)
{
    // Dereferences without a check, so the transform must belong to a game object.
    return *transform->GetGameObject();
}
} // namespace

// Enemy
//   Body (link -> Enemy's link, asset -> material)
//     Gun (link -> Body transform, asset -> parent of Enemy)
//   Shield
TEST_F(CloneObjectTest, InstantiateCopiesTheHierarchyAndRemapsReferencesInsideIt)
{
    // World stays outside the cloned part: it is there to be Enemy's parent and the target of an
    // outside reference.
    Vorta::GameObject& world = Make("World");
    Vorta::GameObject& enemy = Make("Enemy", world.GetTransform());
    Vorta::GameObject& body = Make("Body", enemy.GetTransform());
    Vorta::GameObject& gun = Make("Gun", body.GetTransform());
    Make("Shield", enemy.GetTransform());
    Object& material = MakeAsset(21, "Steel");

    LinkComponent& enemyLink = AddLink(enemy);
    // This reference points down the tree to Gun, while the one from Body points back up to Enemy.
    // Remapping must therefore work whichever of the two objects is copied first.
    enemyLink.target = PPtr<Object>(&gun);
    enemyLink.weight = 2.5f;
    enemyLink.label = "boss";
    LinkComponent& bodyLink = AddLink(body);
    bodyLink.target = PPtr<Object>(&enemyLink);
    bodyLink.asset = PPtr<Object>(&material);
    LinkComponent& gunLink = AddLink(gun);
    gunLink.target = PPtr<Object>(body.GetTransform());
    gunLink.asset = PPtr<Object>(&world);

    enemy.GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Object* cloneObject = CloneObject(enemy);
    auto* clone = ObjectCastToGameObject(cloneObject);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, &enemy);
    // Only the root of the copy gets the suffix; Body, Shield and Gun keep their plain names
    // below.
    EXPECT_STREQ(clone->GetName(), "Enemy(Clone)");
    EXPECT_STREQ(enemy.GetName(), "Enemy");

    Transform* root = clone->GetTransform();
    ASSERT_NE(root, nullptr);
    // Enemy has a parent, but its clone becomes a root and does not join World.
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(root->GetChildrenCount(), 2u);
    // Children must keep their order, since the copies are looked up by index.
    Vorta::GameObject& bodyClone = GameObjectOf(root->GetChild(0));
    Vorta::GameObject& shieldClone = GameObjectOf(root->GetChild(1));
    EXPECT_STREQ(bodyClone.GetName(), "Body");
    EXPECT_STREQ(shieldClone.GetName(), "Shield");
    ASSERT_EQ(bodyClone.GetTransform()->GetChildrenCount(), 1u);
    Vorta::GameObject& gunClone = GameObjectOf(bodyClone.GetTransform()->GetChild(0));
    EXPECT_STREQ(gunClone.GetName(), "Gun");
    EXPECT_EQ(gunClone.GetTransform()->GetParent(), bodyClone.GetTransform());
    // Equal names would also fit a copy that still points at the source's children, so the
    // addresses are compared too.
    EXPECT_NE(&bodyClone, &body);
    EXPECT_NE(&gunClone, &gun);

    auto* enemyLinkClone = clone->GetComponent<LinkComponent>();
    auto* bodyLinkClone = bodyClone.GetComponent<LinkComponent>();
    auto* gunLinkClone = gunClone.GetComponent<LinkComponent>();
    ASSERT_NE(enemyLinkClone, nullptr);
    ASSERT_NE(bodyLinkClone, nullptr);
    ASSERT_NE(gunLinkClone, nullptr);
    EXPECT_EQ(enemyLinkClone->GetGameObject(), clone);
    // Inside the clone: remapped to the copies.
    EXPECT_EQ(enemyLinkClone->target.Deref(), &gunClone);
    EXPECT_EQ(bodyLinkClone->target.Deref(), enemyLinkClone);
    EXPECT_EQ(gunLinkClone->target.Deref(), bodyClone.GetTransform());
    // Outside the clone: the source targets.
    EXPECT_EQ(bodyLinkClone->asset.Deref(), &material);
    EXPECT_EQ(gunLinkClone->asset.Deref(), &world);
    // Plain data is copied; the sources keep theirs.
    EXPECT_EQ(enemyLinkClone->weight, 2.5f);
    EXPECT_EQ(enemyLinkClone->label, "boss");
    EXPECT_EQ(enemyLink.target.Deref(), &gun);
    EXPECT_EQ(bodyLink.target.Deref(), &enemyLink);
    // Awoken once each, as made at run time.
    EXPECT_EQ(enemyLinkClone->awakeModes, std::vector<int>{kAwakeCreatedAtRuntime});
    EXPECT_EQ(gunLinkClone->awakeModes, std::vector<int>{kAwakeCreatedAtRuntime});
    EXPECT_TRUE(clone->IsActive());
    EXPECT_TRUE(gunClone.IsActive());
}

TEST_F(CloneObjectTest, CloningAComponentCopiesItsWholeGameObjectAndReturnsTheComponentsClone)
{
    Vorta::GameObject& enemy = Make("Enemy");
    Make("Child", enemy.GetTransform());
    LinkComponent& link = AddLink(enemy);
    link.target = PPtr<Object>(enemy.GetTransform());

    // Cloning starts from the owning game object even when a component is passed in. The return
    // value is the copy of that component, so the caller gets the kind of object it handed over.
    Object* cloneObject = CloneObject(link);
    auto* linkClone = dynamic_cast<LinkComponent*>(cloneObject);
    ASSERT_NE(linkClone, nullptr);
    ASSERT_NE(linkClone, &link);
    Vorta::GameObject* owner = linkClone->GetGameObject();
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner->GetName(), "Enemy(Clone)");
    // The copy holds the Transform and then the link, in the order they were added to the source.
    ASSERT_EQ(owner->GetComponentCount(), 2u);
    EXPECT_EQ(owner->GetComponentClassIDAt(0), Transform::kClassID);
    EXPECT_EQ(owner->GetComponentClassIDAt(1), LinkComponent::kClassID);
    EXPECT_EQ(linkClone->target.Deref(), owner->GetTransform());
    ASSERT_EQ(owner->GetTransform()->GetChildrenCount(), 1u);
    EXPECT_STREQ(GameObjectOf(owner->GetTransform()->GetChild(0)).GetName(), "Child");
}

TEST_F(CloneObjectTest, CloningAChildAtAPlaceGivesARootAtThatWorldPlacement)
{
    Vorta::GameObject& parent = Make("Parent");
    parent.GetTransform()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Vorta::GameObject& child = Make("Child", parent.GetTransform());
    child.GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    child.GetTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));

    // The local values are copied as they are and the parent is dropped. The child stood at x = 11
    // in the world, 10 from the parent and 1 of its own; its clone stands at x = 1.
    auto* plain = ObjectCastToGameObject(CloneObject(child));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(plain->GetTransform()->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(plain->GetTransform()->GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));

    // A quarter turn about the y axis: y and w are the sine and cosine of half of 90 degrees.
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // The given position and rotation are those in the world, and they replace the child's own
    // offset of (1, 2, 3) instead of adding to it.
    auto* placed = ObjectCastToGameObject(CloneObjectAt(child, Vector3f(-4.0f, 5.0f, 6.0f), rotation));
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->GetName(), "Child(Clone)");
    Vector3f position = placed->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(position.x, -4.0f);
    EXPECT_FLOAT_EQ(position.y, 5.0f);
    EXPECT_FLOAT_EQ(position.z, 6.0f);
    Quaternionf worldRotation = placed->GetTransform()->GetRotation();
    // Compared with a tolerance because the rotation may pass through arithmetic on its way into
    // the transform and back.
    EXPECT_NEAR(worldRotation.y, rotation.y, 1e-6f);
    EXPECT_NEAR(worldRotation.w, rotation.w, 1e-6f);
}

TEST_F(CloneObjectTest, ClonesHaveNoHideFlags)
{
    Vorta::GameObject& hidden = Make("Hidden");
    AddLink(hidden);
    hidden.SetHideFlags(5);
    auto* clone = ObjectCastToGameObject(CloneObject(hidden));
    ASSERT_NE(clone, nullptr);
    // The flags are cleared on the copies alone, from the game object down to its components; the
    // source must still have its 5 at the end.
    EXPECT_EQ(clone->GetHideFlags(), 0);
    EXPECT_EQ(clone->GetTransform()->GetHideFlags(), 0);
    EXPECT_EQ(clone->GetComponent<LinkComponent>()->GetHideFlags(), 0);
    EXPECT_EQ(hidden.GetHideFlags(), 5);
}

TEST_F(CloneObjectTest, CloningAnAssetMakesExactlyOneNewObject)
{
    Object& material = MakeAsset(21, "Steel");
    // Counted after the source asset exists, so the difference is what cloning alone leaves
    // behind. A helper object that stayed loaded would make it more than one.
    const size_t before = Object::LoadedObjectCount();
    Object* clone = CloneObject(material);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Object::LoadedObjectCount(), before + 1);
    EXPECT_EQ(clone->GetClassID(), 21);
    EXPECT_STREQ(clone->GetName(), "Steel(Clone)");
}

TEST_F(CloneObjectTest, RemapTableStaysSortedAndKeepsTheFirstCloneOfASource)
{
    TempRemapTable table;
    table.Insert(8, -100);
    table.Insert(-6, -102);
    table.Insert(2, -104);
    // Source 8 is already in the table, so this entry is ignored and 8 keeps -100. The result is
    // ordered by source ID, which puts -6 first although it was inserted second.
    table.Insert(8, -106);
    std::vector<std::pair<int, int>> pairs(table.begin(), table.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{-6, -102}, {2, -104}, {8, -100}}));
    RemapFunctorTempRemapTable functor(table);
    // A known source ID gives the ID of its clone. An unknown one, such as 4, comes back
    // unchanged, which is how references to objects outside the clone keep their targets; 0 passes
    // through in the same way.
    EXPECT_EQ(functor.GenerateID(8, 0), -100);
    EXPECT_EQ(functor.GenerateID(4, 0), 4);
    EXPECT_EQ(functor.GenerateID(0, 0), 0);
}

TEST_F(CloneObjectTest, CheckedCastsFollowTheClassTree)
{
    Vorta::GameObject& gameObject = Make("Thing");
    LinkComponent& link = AddLink(gameObject);
    Object& material = MakeAsset(21, "Steel");
    EXPECT_EQ(ObjectCastToGameObject(&gameObject), &gameObject);
    // The casts fail with null rather than an error. A link is a component but not a game object
    // or a script behaviour, a transform counts as a component by derivation, and the asset is
    // neither.
    EXPECT_EQ(ObjectCastToGameObject(&link), nullptr);
    EXPECT_EQ(ObjectCastToComponent(&link), &link);
    EXPECT_EQ(ObjectCastToComponent(gameObject.GetTransform()), gameObject.GetTransform());
    EXPECT_EQ(ObjectCastToComponent(&material), nullptr);
    EXPECT_EQ(ObjectCastToScriptBehaviour(&link), nullptr);
    // Null goes in and null comes out, so a caller can cast an unchecked result directly.
    EXPECT_EQ(ObjectCastToGameObject(nullptr), nullptr);
    EXPECT_EQ(ObjectCastToScriptBehaviour(nullptr), nullptr);
}

TEST_F(CloneObjectTest, ScriptBehaviourClonesGetTheSourcesScript)
{
    FakeScriptingHost host;
    FakeScriptingHost::Class* klass = host.AddClass("EnemyBrain");
    Object* script = host.AddScript(klass);
    Vorta::GameObject& enemy = Make("Enemy");
    // Created by class ID and not added through AddComponentToGameObject, so it has no owner until
    // AttachComponent below. The clone is made from the game object, which has to know the
    // behaviour by then.
    auto* brain = ObjectCastToComponent(
        Object::CreateByClassID(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(brain, nullptr);
    enemy.AttachComponent(*brain);
    // The host keeps the script for each behaviour, named here by its instance ID. The copied
    // behaviour is a new object to the host, so cloning has to give it the script as well.
    host.SetBehaviourScript(brain, script->GetInstanceID());
    EXPECT_EQ(ObjectCastToScriptBehaviour(brain), brain);

    auto* clone = ObjectCastToGameObject(CloneObject(enemy));
    ASSERT_NE(clone, nullptr);
    // Looks the copy up by its exact class. The check against brain afterwards rules out a clone
    // that shares the source's component.
    Vorta::Component* brainClone = clone->FindComponentExact(kMonoBehaviourClassID);
    ASSERT_NE(brainClone, nullptr);
    ASSERT_NE(brainClone, brain);
    EXPECT_EQ(host.GetBehaviourScript(brainClone), script);
    host.behaviourScripts.clear();
}
