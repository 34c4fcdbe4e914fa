/*
 * Sends script behaviours and script assets through the engine's transfers and checks what is
 * stored and what comes back. WriteBehaviour and ReadBehaviour make a binary round trip in memory,
 * the type tree transfer shows the stored layout, and the remap transfer replaces references by
 * way of a functor. Copies start detached and without a script, so reading the script reference
 * has to make the managed instance before the script fields can be filled. The fixture remembers
 * objects by ID and destroys those still loaded after a test.
 */
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <map>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> WriteBehaviour(MonoBehaviour& behaviour)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(kNoTransferFlags);
    transfer.GetWriter().Open(&sink);
    behaviour.SerializeWrite(transfer);
    // Finish comes before the bytes are copied out, and its result tells whether the write went
    // through.
    EXPECT_TRUE(transfer.GetWriter().Finish());
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

// True when the read took exactly the bytes.
bool ReadBehaviour(const std::vector<uint8_t>& source, MonoBehaviour& behaviour)
{
    dynamic_array<uint8_t> bytes;
    // The reader works on this local copy, which is declared before the reader and the transfer
    // and so outlives both.
    bytes.assign(source.data(), source.data() + source.size());
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(kNoTransferFlags);
    transfer.GetReader().Open(&reader, 0, bytes.size());
    behaviour.SerializeRead(transfer);
    // A read can succeed and still stop early, for example at 40 of 48 bytes, when the two
    // directions disagree about the fields. Comparing the end position with the size catches that.
    return !transfer.HasFailed() && transfer.GetReader().End() == bytes.size();
}

MonoBehaviour* NewDetachedBehaviour()
{
    // Has no game object and no script yet, and therefore no managed instance, until a read or
    // SetScript supplies one.
    return static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template <typename T>
T FieldOf(MonoBehaviour& behaviour, const char* name)
{
    // T must have the size of the managed field, because Mono writes the raw value into it: early
    // is read as uint8_t, late as double, friend as MonoObject*.
    T value{};
    mono_field_get_value(behaviour.GetInstance(), mono_class_get_field_from_name(behaviour.GetClass(), name), &value);
    return value;
}

template <typename T>
void SetField(MonoBehaviour& behaviour, const char* name, T value)
{
    // Passes the address of the value, which fits value types. A reference field needs the object
    // pointer itself, so the test that sets friend calls Mono directly.
    mono_field_set_value(behaviour.GetInstance(), mono_class_get_field_from_name(behaviour.GetClass(), name), &value);
}

class ReplacingFunctor : public GenerateIDFunctor
{
public:
    int GenerateID(int instanceID, uint32_t) override
    {
        // An ID without an entry maps to itself, so the other references of a behaviour pass
        // through the remap unchanged.
        auto found = replacements.find(instanceID);
        return found != replacements.end() ? found->second : instanceID;
    }
    std::map<int, int> replacements;
};

class MonoBehaviourSerializationTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void TearDown() override
    {
        // IDs are looked up again here, so an object that is already gone is skipped. A game
        // object takes its components with it; a detached behaviour or a script asset has no owner
        // and is destroyed on its own.
        for (int id : m_Made)
            if (Object* object = Object::FindLoaded(id))
            {
                if (auto* gameObject = ObjectCast<Vorta::GameObject>(object))
                    DestroyObjectImmediateChecked(gameObject, true);
                else
                    DestroyObjectNowLocked(object);
            }
    }

    template <typename T>
    T* Keep(T* object)
    {
        // Stores the ID instead of the pointer and gives the pointer back with its type, so the
        // call can wrap a creation.
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

    std::vector<int> m_Made;
};

TEST_F(MonoBehaviourSerializationTest, TheStoredFormIsTheBehaviourPartTheScriptTheNameThenTheScriptFields)
{
    Vorta::GameObject* host = Keep(NewTestGameObject());
    MonoBehaviour* behaviour = AddTestScript(*host, "Typed");
    TypeTree root;
    TypeTreeTransfer transfer(kNoTransferFlags, root, nullptr, 0);
    behaviour->SerializeTypeTree(transfer);
    // The behaviour's own root node.
    const TypeTree& base = root;
    EXPECT_EQ(base.m_Name, "Base");
    EXPECT_EQ(base.m_Type, "MonoBehaviour");
    std::vector<std::string> names;
    for (const auto& child : base.m_Children)
        names.push_back(child->m_Name);
    // Four engine entries come first, then the six script fields from anchor to late. The two
    // index checks below rely on m_Script being at 2 and m_Name at 3.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "anchor", "friend",
                                               "anyObject", "anchors", "early", "late"}));
    EXPECT_EQ(base.m_Children[2]->m_Type, "PPtr<MonoScript>");
    EXPECT_EQ(base.m_Children[3]->m_Type, "string");
}

TEST_F(MonoBehaviourSerializationTest, AWrittenBehaviourReadsBackWithItsScriptInstanceAndFieldsAndWritesTheSameBytes)
{
    Vorta::GameObject* host = Keep(NewTestGameObject("Host"));
    Vorta::GameObject* other = Keep(NewTestGameObject("Other"));
    MonoBehaviour* original = AddTestScript(*host, "Typed");
    MonoBehaviour* fish = AddTestScript(*other, "Fish");
    // Values other than zero, so a field the read leaves out cannot pass by keeping its default.
    SetField<uint8_t>(*original, "early", 1);
    SetField<double>(*original, "late", 2.5);
    // fish sits on another game object. The stored reference has to lead back to that same managed
    // instance, not to a copy of it.
    mono_field_set_value(original->GetInstance(), mono_class_get_field_from_name(original->GetClass(), "friend"),
                         fish->GetInstance());
    const std::vector<uint8_t> bytes = WriteBehaviour(*original);

    MonoBehaviour* copy = Keep(NewDetachedBehaviour());
    ASSERT_TRUE(ReadBehaviour(bytes, *copy));
    EXPECT_EQ(copy->GetScript().GetInstanceID(), original->GetScript().GetInstanceID());
    ASSERT_NE(copy->GetInstance(), nullptr) << "reading the script made the instance before its fields were read";
    EXPECT_EQ(copy->GetClass(), original->GetClass());
    EXPECT_EQ(FieldOf<uint8_t>(*copy, "early"), 1);
    EXPECT_EQ(FieldOf<double>(*copy, "late"), 2.5);
    EXPECT_EQ(FieldOf<MonoObject*>(*copy, "friend"), fish->GetInstance());
    EXPECT_FALSE(copy->DidAwake()) << "reading wakes nothing";
    // Comparing the bytes also covers stored parts that are not checked one by one above, such as
    // the enabled flag and the anchors.
    EXPECT_EQ(WriteBehaviour(*copy), bytes);
}

TEST_F(MonoBehaviourSerializationTest, RemappingWithWriteBackGivesTheBehaviourTheNewScript)
{
    MonoBehaviour* behaviour = Keep(NewDetachedBehaviour());
    behaviour->SetScript(PPtr<MonoScript>(TestScript("Typed")->GetInstanceID()));
    ASSERT_EQ(behaviour->GetScriptClassName(), "Typed");
    ReplacingFunctor functor;
    functor.replacements[TestScript("Typed")->GetInstanceID()] = TestScript("Fish")->GetInstanceID();
    {
        // false means the references are visited but the functor's answers are not stored, even
        // though it has a replacement for this very script.
        PPtrRemapTransfer visit(kNoTransferFlags, false, &functor);
        behaviour->SerializeRemap(visit);
        EXPECT_EQ(behaviour->GetScriptClassName(), "Typed") << "without write-back nothing changes";
    }
    // The same functor with write-back on. Storing the new reference is not enough: the managed
    // instance has to be replaced too, so its class is checked next to the name.
    PPtrRemapTransfer remap(kNoTransferFlags, true, &functor);
    behaviour->SerializeRemap(remap);
    EXPECT_EQ(behaviour->GetScriptClassName(), "Fish");
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(behaviour->GetInstance())), "Fish");
}

TEST_F(MonoBehaviourSerializationTest, ABehaviourStoredWithoutScriptReadsWithoutInstanceAndWarns)
{
    MonoBehaviour* empty = Keep(NewDetachedBehaviour());
    const std::vector<uint8_t> bytes = WriteBehaviour(*empty);
    MonoBehaviour* copy = Keep(NewDetachedBehaviour());
    // Starts after both behaviours are made and the bytes are written, so the warning can come
    // from the read alone. The read itself succeeds, as a missing script is stored like other
    // references.
    LogCapture log;
    ASSERT_TRUE(ReadBehaviour(bytes, *copy));
    EXPECT_EQ(copy->GetInstance(), nullptr);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!")) << log.Text();
}

TEST_F(MonoBehaviourSerializationTest, ScriptAssetsStoreTheirNamesAfterTheNamedObjectPart)
{
    MonoScript* script = TestScript("Typed");
    // The script asset comes from TestScript and may be used by other tests, so the order is
    // changed just for the write and set back to 0 before the copy is read. A negative value also
    // shows that the sign survives.
    script->m_ExecutionOrder = -5;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer write(kNoTransferFlags);
    write.GetWriter().Open(&sink);
    script->SerializeWrite(write);
    ASSERT_TRUE(write.GetWriter().Finish());
    script->m_ExecutionOrder = 0;

    MonoScript* copy = Keep(static_cast<MonoScript*>(
        Object::CreateByClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(kNoTransferFlags);
    read.GetReader().Open(&reader, 0, bytes.size());
    copy->SerializeRead(read);
    EXPECT_FALSE(read.HasFailed());
    EXPECT_EQ(read.GetReader().End(), bytes.size());
    EXPECT_EQ(copy->m_ExecutionOrder, -5);
    EXPECT_EQ(copy->GetScriptClassName(), "Typed");
    EXPECT_EQ(copy->GetNameSpace(), "MonoTests");
    EXPECT_EQ(copy->GetAssemblyName(), script->GetAssemblyName());
    // Reading brings back the names; AwakeAfterLoad is what turns them into a class, so the
    // classes are compared after it.
    copy->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(copy->GetClass(), script->GetClass()) << "the names resolve to the compiled class";
}
} // namespace
