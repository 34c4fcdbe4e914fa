// The stored forms of the core classes, through their one Transfer function and the object
// model's transfer entries.

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr int kMaterialClassID = 21;
constexpr int kCameraClassID = 20;

class CoreClassTransferTest : public ObjectTest
{
protected:
    // Objects read here refer to the test's real objects; their links are cut before they are
    // destroyed so that teardown destroys every real object once.
    void TearDown() override
    {
        for (GameObject* copy : m_GameObjectCopies)
        {
            copy->GetComponentContainerInternal().clear();
            DestroyObjectNow(copy);
        }
        for (Transform* copy : m_TransformCopies)
        {
            copy->GetChildrenInternal().clear();
            copy->SetFatherInstanceIDInternal(0);
            copy->SetGameObjectInternal(nullptr);
            DestroyObjectNow(copy);
        }
        ObjectTest::TearDown();
    }
    GameObject* NewGameObjectCopy()
    {
        GameObject* copy = CreateObjectFromCode<GameObject>();
        m_GameObjectCopies.push_back(copy);
        return copy;
    }
    Transform* NewTransformCopy()
    {
        Transform* copy = CreateObjectFromCode<Transform>();
        m_TransformCopies.push_back(copy);
        return copy;
    }

    std::vector<GameObject*> m_GameObjectCopies;
    std::vector<Transform*> m_TransformCopies;
};
} // namespace

TEST_F(CoreClassTransferTest, GameObjectStoresComponentsLayerNameTagAndActiveFlag)
{
    GameObject* player = MakeGameObject("Player");
    player->SetLayer(5);
    player->SetTag(6);
    Transform* transform = player->GetTransform();
    Behaviour* behaviour = AddTestComponent<TestBehaviour>(*player);

    const std::vector<uint8_t> bytes = WriteObject(*player);
    EXPECT_EQ(bytes, LayoutBytes()
                         .U32(2)
                         .U32(Transform::kClassID)
                         .U32(static_cast<uint32_t>(transform->GetInstanceID()))
                         .U32(0)
                         .U32(TestClassIDs::kTestBehaviour)
                         .U32(static_cast<uint32_t>(behaviour->GetInstanceID()))
                         .U32(0)
                         .U32(5)
                         .String("Player")
                         .U16(6)
                         .U8(1)
                         .Get());

    GameObject* copy = NewGameObjectCopy();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    ASSERT_EQ(copy->GetComponentCount(), 2u);
    auto& components = copy->GetComponentContainerInternal();
    EXPECT_EQ(components[0].classID, Transform::kClassID);
    EXPECT_FALSE(components[0].component.IsResolved()) << "references are read unresolved";
    EXPECT_EQ(components[0].component.GetInstanceID(), transform->GetInstanceID());
    EXPECT_EQ(components[1].classID, TestClassIDs::kTestBehaviour);
    EXPECT_EQ(components[1].component.GetInstanceID(), behaviour->GetInstanceID());
    EXPECT_EQ(copy->GetLayer(), 5u);
    EXPECT_STREQ(copy->GetName(), "Player");
    EXPECT_EQ(copy->GetTag(), 6);
    EXPECT_TRUE(copy->IsSelfActive());
    // The stored form is the same when written again.
    EXPECT_EQ(WriteObject(*copy), bytes);
}

TEST_F(CoreClassTransferTest, CopyThroughMemorySkipsTheComponentListAndKeepsTheExistingOne)
{
    GameObject* source = MakeGameObject("Source", false);
    source->SetLayer(3);
    const std::vector<uint8_t> bytes = WriteObject(*source, kCopyThroughMemory);
    EXPECT_EQ(bytes, LayoutBytes().U32(3).String("Source").U16(0).U8(0).Get());

    GameObject* destination = MakeGameObject("Destination", false);
    Transform* ownTransform = destination->GetTransform();
    ASSERT_TRUE(ReadObject(*destination, bytes, kCopyThroughMemory));
    ASSERT_EQ(destination->GetComponentCount(), 1u);
    EXPECT_EQ(destination->GetComponentAt(0), ownTransform);
    EXPECT_STREQ(destination->GetName(), "Source");
    EXPECT_EQ(destination->GetLayer(), 3u);
}

TEST_F(CoreClassTransferTest, TransformStoresPlacementThenChildrenAndFather)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* child = MakeGameObject("Child");
    Transform* parentTransform = parent->GetTransform();
    Transform* transform = child->GetTransform();
    transform->SetParent(parentTransform, 0);
    transform->SetLocalPosition(Vector3f(1, 2, 3));
    transform->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    transform->SetLocalScale(Vector3f(2, 2, 2));

    const std::vector<uint8_t> childBytes = WriteObject(*transform);
    EXPECT_EQ(childBytes, LayoutBytes()
                              .U32(static_cast<uint32_t>(child->GetInstanceID()))
                              .U32(0)
                              .F32(0)
                              .F32(0.6f)
                              .F32(0)
                              .F32(0.8f)
                              .F32(1)
                              .F32(2)
                              .F32(3)
                              .F32(2)
                              .F32(2)
                              .F32(2)
                              .U32(0)
                              .U32(static_cast<uint32_t>(parentTransform->GetInstanceID()))
                              .U32(0)
                              .Get());

    Transform* copy = NewTransformCopy();
    ASSERT_EQ(copy->GetLocalScaleKind(), Transform::kNoScale);
    ASSERT_TRUE(ReadObject(*copy, childBytes));
    EXPECT_EQ(copy->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(copy->GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(copy->GetLocalScaleKind(), Transform::kUniformScale) << "the scale kind follows the read scale";
    EXPECT_EQ(copy->GetGameObjectInstanceID(), child->GetInstanceID());
    EXPECT_EQ(copy->GetParent(), parentTransform);

    // The parent's children are references too.
    const std::vector<uint8_t> parentBytes = WriteObject(*parentTransform);
    Transform* parentCopy = NewTransformCopy();
    ASSERT_TRUE(ReadObject(*parentCopy, parentBytes));
    ASSERT_EQ(parentCopy->GetChildrenCount(), 1u);
    EXPECT_FALSE(parentCopy->GetChildrenInternal()[0].IsResolved());
    EXPECT_EQ(parentCopy->GetChild(0), transform);
    EXPECT_EQ(parentCopy->GetParent(), nullptr);
}

TEST_F(CoreClassTransferTest, TransformCopyThroughMemoryLeavesOwnerAndHierarchyAlone)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* child = MakeGameObject("Child");
    child->GetTransform()->SetParent(parent->GetTransform(), 0);
    child->GetTransform()->SetLocalPosition(Vector3f(7, 8, 9));

    const std::vector<uint8_t> bytes = WriteObject(*child->GetTransform(), kCopyThroughMemory);
    EXPECT_EQ(bytes.size(), 40u) << "rotation, position and scale only";

    GameObject* other = MakeGameObject("Other");
    Transform* destination = other->GetTransform();
    ASSERT_TRUE(ReadObject(*destination, bytes, kCopyThroughMemory));
    EXPECT_EQ(destination->GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(destination->GetGameObject(), other);
    EXPECT_EQ(destination->GetParent(), nullptr);
}

TEST_F(CoreClassTransferTest, BehaviourStoresItsOwnerAndEnabledByteThenAligns)
{
    GameObject* owner = MakeGameObject("Owner");
    TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*owner);
    behaviour->SetEnabled(false);
    const std::vector<uint8_t> bytes = WriteObject(*behaviour);
    EXPECT_EQ(bytes, LayoutBytes().U32(static_cast<uint32_t>(owner->GetInstanceID())).U32(0).U8(0).Pad().Get());

    // A class without functions of its own (a camera stand-in) is stored as its nearest base.
    Object* camera = Object::CreateByClassID(kCameraClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(ReadObject(*camera, LayoutBytes().U32(42).U32(0).U8(1).Pad().Get()));
    auto* cameraBehaviour = static_cast<Behaviour*>(camera);
    EXPECT_TRUE(cameraBehaviour->GetEnabled());
    EXPECT_EQ(cameraBehaviour->GetGameObjectInstanceID(), 42);
    cameraBehaviour->SetGameObjectInstanceID(0);
    DestroyObjectNow(camera);
}

TEST_F(CoreClassTransferTest, NamedObjectsStoreTheirNameAsAPaddedString)
{
    Object* material = Object::CreateByClassID(kMaterialClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(material, nullptr);
    material->SetName("Stone");
    const std::vector<uint8_t> bytes = WriteObject(*material);
    EXPECT_EQ(bytes, LayoutBytes().U32(5).Text("Stone").U8(0).U8(0).U8(0).Get());

    Object* copy = Object::CreateByClassID(kMaterialClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_STREQ(copy->GetName(), "Stone");

    // A failed read leaves the name alone.
    LogCapture log;
    EXPECT_FALSE(ReadObject(*copy, LayoutBytes().U32(50).Text("Gra").Get()));
    EXPECT_STREQ(copy->GetName(), "Stone");
    DestroyObjectNow(material);
    DestroyObjectNow(copy);
}

namespace
{
class TagManagerTransferTest : public CoreClassTransferTest
{
protected:
    void SetUp() override
    {
        m_Manager = static_cast<TagManager*>(Object::CreateByClassID(TagManager::kClassID, 0, kMemBaseObject, 0));
        ManagerTable::SetManager(kTagManagerSlot, m_Manager);
        ObjectLog quiet;
        RegisterBuiltinTagsAndLayers();
    }
    void TearDown() override
    {
        DestroyObjectNow(m_Manager);
        {
            ObjectLog quiet;
            RegisterBuiltinTagsAndLayers();
        }
        CoreClassTransferTest::TearDown();
    }
    TagManager* m_Manager = nullptr;
};

const char* const kBuiltinLayerNames[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "", "", ""};
} // namespace

TEST_F(TagManagerTransferTest, TagManagerStoresTagsLayersAndSortingLayers)
{
    ObjectLog quiet;
    RegisterDefaultTag(20000, "Enemy");
    RegisterDefaultTag(20001, "Pickup");
    RegisterDefaultLayer(8, "Ground");
    RegisterDefaultLayer(31, "Last");
    TagManager::StoredData stored = m_Manager->CollectStoredData();
    stored.sortingLayers = {{"Back", 7, 70}, {"Default", 0, 0}, {"Front", 9, 90}};
    m_Manager->ApplyStoredData(stored);

    const std::vector<uint8_t> bytes = WriteObject(*m_Manager);
    LayoutBytes expected;
    expected.U32(3).String("Enemy").String("Pickup").String("");
    for (int layer = 0; layer < kLayerCount; ++layer)
        expected.String(layer < 8 ? kBuiltinLayerNames[layer] : layer == 8 ? "Ground" : layer == 31 ? "Last" : "");
    expected.U32(3);
    expected.String("Back").U32(7).U32(70);
    expected.String("Default").U32(0).U32(0);
    expected.String("Front").U32(9).U32(90);
    EXPECT_EQ(bytes, expected.Get());

    // Reading resets the tables to the built-ins and registers what was stored.
    RegisterBuiltinTagsAndLayers();
    ASSERT_EQ(StringToTag("Enemy"), -1);
    ASSERT_TRUE(ReadObject(*m_Manager, bytes));
    EXPECT_EQ(StringToTag("Enemy"), 20000);
    EXPECT_EQ(StringToTag("Pickup"), 20001);
    EXPECT_EQ(StringToLayer("Ground"), 8);
    EXPECT_EQ(LayerToString(31), "Last");
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 1);
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 3u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[2].name, "Front");
    EXPECT_EQ(m_Manager->GetSortingLayers()[2].uniqueID, 90u);
}

TEST_F(TagManagerTransferTest, ACorruptTagManagerLeavesTheTablesAsTheyWere)
{
    ObjectLog quiet;
    RegisterDefaultTag(20000, "Kept");
    LayoutBytes corrupt;
    // One tag, then a layer name longer than the data that follows.
    corrupt.U32(1).String("Lost").U32(1000).Text("abcd");
    EXPECT_FALSE(ReadObject(*m_Manager, corrupt.Get()));
    EXPECT_EQ(StringToTag("Kept"), 20000);
    EXPECT_EQ(StringToTag("Lost"), -1);
}

TEST_F(CoreClassTransferTest, ReferencesInFileFormGoThroughThePersistentManager)
{
    LocationPersistentManager manager;
    GameObject* owner = MakeGameObject("Owner");
    Transform* transform = owner->GetTransform();
    manager.Map(owner->GetInstanceID(), 0, 7);
    manager.Map(transform->GetInstanceID(), 2, 11);

    // Written as (file ID, path ID); an ID without a location as the null reference.
    TestBehaviour* unmapped = AddTestComponent<TestBehaviour>(*owner);
    const std::vector<uint8_t> bytes = WriteObject(*owner, kReadWriteFromSerializedFile);
    EXPECT_EQ(bytes, LayoutBytes()
                         .U32(2)
                         .U32(Transform::kClassID)
                         .U32(2)
                         .U32(11)
                         .U32(TestClassIDs::kTestBehaviour)
                         .U32(0)
                         .U32(0)
                         .U32(0)
                         .String("Owner")
                         .U16(0)
                         .U8(1)
                         .Get());
    (void)unmapped;

    // Read back through the same mapping; a new location gets a fresh ID, path ID 0 is null.
    GameObject* copy = NewGameObjectCopy();
    std::vector<uint8_t> changed = bytes;
    PutLittleEndian32(changed, 20, 3);
    PutLittleEndian32(changed, 24, 5);
    ASSERT_TRUE(ReadObject(*copy, changed, kReadWriteFromSerializedFile));
    auto& components = copy->GetComponentContainerInternal();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].component.GetInstanceID(), transform->GetInstanceID());
    EXPECT_EQ(components[1].component.GetInstanceID(), 1000);

    PutLittleEndian32(changed, 24, 0);
    ASSERT_TRUE(ReadObject(*copy, changed, kReadWriteFromSerializedFile));
    EXPECT_EQ(copy->GetComponentContainerInternal()[1].component.GetInstanceID(), 0);
}

TEST_F(CoreClassTransferTest, ReferencesInMemoryFormAreTheInstanceIDAndZero)
{
    PPtr<Object> reference(-1234);
    const std::vector<uint8_t> bytes = WriteField(reference);
    EXPECT_EQ(bytes, LayoutBytes().U32(static_cast<uint32_t>(-1234)).U32(0).Get());
    LazyPPtr<Transform> lazy;
    ASSERT_TRUE(ReadField(bytes, lazy));
    EXPECT_FALSE(lazy.IsResolved());
    EXPECT_EQ(lazy.GetInstanceID(), -1234);
    LazyPPtr<Transform> null = LazyPPtr<Transform>::FromInstanceID(88);
    ASSERT_TRUE(ReadField(LayoutBytes().U32(0).U32(0).Get(), null));
    EXPECT_TRUE(null.IsZero());
}

namespace
{
// Replaces every instance ID by a table entry and records what it saw.
class TableFunctor : public GenerateIDFunctor
{
public:
    int GenerateID(int instanceID, uint32_t metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }
    std::map<int, int> table;
    std::vector<std::pair<int, uint32_t>> seen;
};
} // namespace

TEST_F(CoreClassTransferTest, RemappingVisitsEveryReferenceWithItsMetaflags)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* child = MakeGameObject("Child");
    Transform* transform = child->GetTransform();
    transform->SetParent(parent->GetTransform(), 0);

    TableFunctor functor;
    PPtrRemapTransfer collect(kNoTransferFlags, false, &functor);
    transform->SerializeRemap(collect);
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0].first, child->GetInstanceID());
    EXPECT_EQ(functor.seen[0].second, 0x10041u);
    EXPECT_EQ(functor.seen[1].first, parent->GetTransform()->GetInstanceID());
    EXPECT_EQ(functor.seen[1].second, 0x10001u);

    // Write-back stores the new IDs unresolved; with the cloning flag the links are not visited.
    Transform* copy = NewTransformCopy();
    copy->SetFatherInstanceIDInternal(100);
    copy->SetGameObjectInstanceID(102);
    functor.table = {{100, 200}, {102, 202}};
    functor.seen.clear();
    PPtrRemapTransfer cloning(kCopyThroughMemory, true, &functor);
    copy->SerializeRemap(cloning);
    EXPECT_TRUE(functor.seen.empty());
    PPtrRemapTransfer remap(kNoTransferFlags, true, &functor);
    copy->SerializeRemap(remap);
    EXPECT_EQ(copy->GetGameObjectInstanceID(), 202);
    copy->SetFatherInstanceIDInternal(0);

    // A game object's components are strong references; the tag manager has none.
    functor.seen.clear();
    PPtrRemapTransfer gameObjectRemap(kNoTransferFlags, false, &functor);
    parent->SerializeRemap(gameObjectRemap);
    ASSERT_EQ(functor.seen.size(), 1u);
    EXPECT_NE(functor.seen[0].second & kStrongPPtrMetaFlag, 0u);
}

TEST_F(CoreClassTransferTest, GameObjectTypeTree)
{
    GameObject* gameObject = MakeGameObject("Typed");
    TypeTree tree;
    GenerateTypeTreeOf(*gameObject, tree, kNoTransferFlags);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "GameObject");
    EXPECT_EQ(tree.m_Version, 4);
    EXPECT_EQ(tree.m_ByteSize, -1);

    struct Node
    {
        const char* path;
        const char* type;
        int byteSize;
    };
    const Node nodes[] = {
        {"m_Component", "vector", -1},
        {"m_Component.Array", "Array", -1},
        {"m_Component.Array.size", "int", 4},
        {"m_Component.Array.data", "pair", 12},
        {"m_Component.Array.data.first", "int", 4},
        {"m_Component.Array.data.second", "PPtr<Component>", 8},
        {"m_Component.Array.data.second.m_FileID", "int", 4},
        {"m_Component.Array.data.second.m_PathID", "int", 4},
        {"m_Layer", "unsigned int", 4},
        {"m_Name", "string", -1},
        {"m_Name.Array.data", "char", 1},
        {"m_Tag", "UInt16", 2},
        {"m_IsActive", "bool", 1},
    };
    for (const Node& node : nodes)
    {
        const TypeTree* found = tree.FindByPath(node.path);
        ASSERT_NE(found, nullptr) << node.path;
        EXPECT_EQ(found->m_Type, node.type) << node.path;
        EXPECT_EQ(found->m_ByteSize, node.byteSize) << node.path;
    }
    ASSERT_EQ(tree.m_Children.size(), 5u);
    EXPECT_EQ(tree.FindByPath("m_Component")->m_MetaFlag, 0x10041u);
    EXPECT_EQ(tree.FindByPath("m_Component.Array")->m_IsArray, 1);
    EXPECT_NE(tree.FindByPath("m_Name.Array")->m_MetaFlag & kAlignBytesMetaFlag, 0u);
    EXPECT_NE(tree.FindByPath("m_Name")->m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag, 0u);
    EXPECT_NE(tree.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag, 0u) << "passed up from the name";
    // Fields inside the object get their offsets; the element prototypes do not.
    EXPECT_GE(tree.FindByPath("m_Layer")->m_ByteOffset, 0);
    EXPECT_EQ(tree.FindByPath("m_Component.Array.data")->m_ByteOffset, -1);

    // Copying through memory describes no component list.
    TypeTree cloning;
    GenerateTypeTreeOf(*gameObject, cloning, kCopyThroughMemory);
    EXPECT_EQ(cloning.FindByPath("m_Component"), nullptr);
    EXPECT_EQ(cloning.m_Children.size(), 4u);
}

TEST_F(CoreClassTransferTest, TransformAndBehaviourTypeTrees)
{
    GameObject* gameObject = MakeGameObject("Typed");
    TypeTree tree;
    GenerateTypeTreeOf(*gameObject->GetTransform(), tree, kNoTransferFlags);
    ASSERT_EQ(tree.m_Children.size(), 6u);
    const char* const names[] = {"m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children",
                                 "m_Father"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tree.m_Children[i]->m_Name, names[i]);
    const TypeTree* rotation = tree.FindByPath("m_LocalRotation");
    EXPECT_EQ(rotation->m_Type, "Quaternionf");
    EXPECT_EQ(rotation->m_ByteSize, 16);
    EXPECT_EQ(rotation->m_MetaFlag, 0x800u | kValueRecordMetaFlag);
    EXPECT_EQ(tree.FindByPath("m_LocalRotation.w")->m_ByteSize, 4);
    EXPECT_EQ(tree.FindByPath("m_LocalScale")->m_Type, "Vector3f");
    EXPECT_EQ(tree.FindByPath("m_Children.Array.data")->m_Type, "PPtr<Transform>");
    EXPECT_EQ(tree.FindByPath("m_Father")->m_MetaFlag, 0x10001u);
    EXPECT_EQ(tree.FindByPath("m_GameObject")->m_Type, "PPtr<GameObject>");

    TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*gameObject);
    TypeTree behaviourTree;
    GenerateTypeTreeOf(*behaviour, behaviourTree, kNoTransferFlags);
    EXPECT_EQ(behaviourTree.m_ByteSize, 9);
    const TypeTree* enabled = behaviourTree.FindByPath("m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->m_Type, "UInt8");
    EXPECT_EQ(enabled->m_MetaFlag, 0x101u | kAlignBytesMetaFlag);
}
