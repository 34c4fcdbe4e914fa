#include "Runtime/Loading/CopySerializedObject.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kScriptLikeClassID = TestClassIDs::kScriptLikeBehaviour;

// A behaviour whose stored layout depends on the instance, as a script behaviour's does on its
// script: it stores fieldCount ints.
class ScriptLikeBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = kScriptLikeClassID;
    ScriptLikeBehaviour(MemLabelId label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    bool HasInstanceDependentLayout() const override { return dependentLayout; }
    void AwakeAfterLoad(int awakeMode) override { awakeModes.push_back(awakeMode); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        for (int i = 0; i < fieldCount; ++i)
        {
            const std::string name = "field" + std::to_string(i);
            transfer.Transfer(fields[i], name.c_str());
        }
    }

    int fieldCount = 0;
    int32_t fields[4] = {};
    bool dependentLayout = true;
    std::vector<int> awakeModes;

protected:
    ~ScriptLikeBehaviour() override = default;
};

class CopySerializedObjectTest : public ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (IsTestClassRegistered(kScriptLikeClassID, "ScriptLikeBehaviour"))
            return;
        Object::RegisterClassType(kScriptLikeClassID, Behaviour::kClassID, "ScriptLikeBehaviour",
                                  sizeof(ScriptLikeBehaviour), ProduceObject<ScriptLikeBehaviour>, false);
        RegisterTransferFunctions<ScriptLikeBehaviour>();
    }
    void TearDown() override
    {
        // Registered after the derivation matrix was built, so the teardown's search misses them.
        for (Object* object : m_Made)
            DestroyObjectNow(object);
        ObjectTest::TearDown();
    }
    ScriptLikeBehaviour* Make(int fieldCount)
    {
        auto* behaviour = static_cast<ScriptLikeBehaviour*>(
            Object::CreateByClassID(kScriptLikeClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->fieldCount = fieldCount;
        m_Made.push_back(behaviour);
        return behaviour;
    }
    std::vector<Object*> m_Made;
};
} // namespace

TEST_F(CopySerializedObjectTest, ObjectsOfDifferentClassesAreNotCopied)
{
    LogCapture log;
    Vorta::GameObject* gameObject = MakeGameObject("Source");
    ScriptLikeBehaviour* destination = Make(1);
    destination->fields[0] = 5;
    EXPECT_FALSE(CopySerializedObject(*gameObject, *destination));
    EXPECT_TRUE(log.AnyMessageContains("Source and Destination Types do not match"));
    EXPECT_EQ(destination->fields[0], 5);
    EXPECT_TRUE(destination->awakeModes.empty());
}

TEST_F(CopySerializedObjectTest, InstanceLayoutsThatDifferAreNotCopied)
{
    LogCapture log;
    ScriptLikeBehaviour* source = Make(2);
    ScriptLikeBehaviour* destination = Make(3);
    source->fields[0] = 11;
    EXPECT_FALSE(CopySerializedObject(*source, *destination));
    EXPECT_TRUE(log.AnyMessageContains("Source and Destination Types do not match"));
    EXPECT_EQ(destination->fields[0], 0);
    EXPECT_TRUE(destination->awakeModes.empty());
}

TEST_F(CopySerializedObjectTest, MatchingLayoutsCopyTheFieldsButNotTheOwnerAndAwakeWithMode4)
{
    Vorta::GameObject* owner = MakeGameObject("Owner");
    ScriptLikeBehaviour* source = Make(3);
    source->SetGameObjectInstanceID(owner->GetInstanceID());
    source->fields[0] = 1;
    source->fields[1] = -2;
    source->fields[2] = 3;
    source->SetEnabled(false);
    ScriptLikeBehaviour* destination = Make(3);
    ASSERT_TRUE(CopySerializedObject(*source, *destination));
    EXPECT_EQ(destination->fields[1], -2);
    EXPECT_EQ(destination->fields[2], 3);
    EXPECT_FALSE(destination->GetEnabled());
    EXPECT_EQ(destination->GetGameObjectInstanceID(), 0) << "the owner link is not copied";
    EXPECT_EQ(destination->awakeModes, std::vector<int>{kAwakeCreatedAtRuntime});
    source->SetGameObjectInstanceID(0);
}

TEST_F(CopySerializedObjectTest, ACopyWhoseReadFailsReportsAndSkipsTheAwake)
{
    LogCapture log;
    ScriptLikeBehaviour* source = Make(1);
    ScriptLikeBehaviour* destination = Make(4);
    // Without the layout check the destination reads four fields from a buffer holding one.
    source->dependentLayout = false;
    EXPECT_FALSE(CopySerializedObject(*source, *destination));
    EXPECT_TRUE(log.AnyMessageContains("Error while reading serialized data.")) << log.AllMessages();
    EXPECT_TRUE(destination->awakeModes.empty());
}

TEST_F(CopySerializedObjectTest, TransformCopyKeepsTheDestinationsHierarchy)
{
    Vorta::GameObject* parent = MakeGameObject("Parent");
    Vorta::GameObject* a = MakeGameObject("A");
    Vorta::GameObject* b = MakeGameObject("B");
    a->GetTransform()->SetLocalPosition(Vector3f(4, 5, 6));
    a->GetTransform()->SetLocalScale(Vector3f(1, 2, 3));
    b->GetTransform()->SetParent(parent->GetTransform(), 0);
    ASSERT_TRUE(CopySerializedObject(*a->GetTransform(), *b->GetTransform()));
    EXPECT_EQ(b->GetTransform()->GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(b->GetTransform()->GetLocalScaleKind(), Transform::kNonUniformScale);
    EXPECT_EQ(b->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_EQ(b->GetTransform()->GetGameObject(), b);
}

TEST_F(CopySerializedObjectTest, MemoryRoundTripStepsReportOverruns)
{
    LogCapture log;
    ScriptLikeBehaviour* behaviour = Make(2);
    behaviour->fields[1] = 99;
    dynamic_array<uint8_t> bytes;
    bytes.push_back(0xFF);
    ASSERT_TRUE(WriteObjectToMemory(*behaviour, bytes, kCopyThroughMemory));
    EXPECT_EQ(bytes.size(), 4u + 8u) << "enabled byte, padding and two ints; the old byte is gone";

    ScriptLikeBehaviour* reader = Make(2);
    ASSERT_TRUE(ReadObjectFromMemory(*reader, bytes, kCopyThroughMemory));
    EXPECT_EQ(reader->fields[1], 99);
    EXPECT_FALSE(log.AnyMessageContains("Error while"));

    bytes.resize_uninitialized(10);
    EXPECT_FALSE(ReadObjectFromMemory(*reader, bytes, kCopyThroughMemory));
    EXPECT_TRUE(log.AnyMessageContains("Error while reading serialized data."));
}

TEST_F(CopySerializedObjectTest, StrongReferencesAreCollectedOnceAndWeakOnesNotFollowed)
{
    Vorta::GameObject* parent = MakeGameObject("Parent");
    Vorta::GameObject* child = MakeGameObject("Child");
    child->GetTransform()->SetParent(parent->GetTransform(), 0);
    TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*child);

    // The components point back at their game object: the walk stops at the collected ID.
    std::set<int> collected;
    CollectStronglyReferencedObjects(*child, collected);
    EXPECT_EQ(collected, (std::set<int>{child->GetInstanceID(), child->GetTransform()->GetInstanceID(),
                                        behaviour->GetInstanceID()}))
        << "the father link carries no strong metaflag";

    // From the parent the strong children array leads down into the child's objects.
    std::set<int> fromParent;
    CollectStronglyReferencedObjects(*parent, fromParent);
    EXPECT_EQ(fromParent.size(), 5u);
    EXPECT_EQ(fromParent.count(behaviour->GetInstanceID()), 1u);

    // An ID that does not resolve is not collected.
    IDCollectorFunctor collector(collected);
    EXPECT_EQ(collector.GenerateID(-999998, kStrongPPtrMetaFlag), -999998);
    EXPECT_EQ(collected.count(-999998), 0u);
}
