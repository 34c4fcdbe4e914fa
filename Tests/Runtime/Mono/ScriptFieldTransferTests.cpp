/*
 * Runs the script field walk over managed test objects with the write, read, type tree and remap
 * transfers and checks bytes, nodes and resulting fields. A test usually pins an instance, writes
 * its fields, reads the bytes into a second instance and compares the two. The helpers build a
 * root context from the instance and hand it to TransferScriptFields, so the same walk decides the
 * field order for all of them. Later tests write from named values without an instance, and cover
 * wrapped native records such as GUIStyle. The expected offsets depend on the field order and
 * defaults of the managed test classes.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptFieldWriter.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Runtime/Loading/TypeTree.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Instances stay pinned for the test, as a script component's instance is.
class PinnedInstance
{
public:
    // Mono allocates without running the constructor. The object is pinned first, because the
    // constructor may allocate and start a collection, and m_Object is a raw pointer that must
    // stay valid.
    explicit PinnedInstance(const char* className)
    {
        m_Class = ScriptClass(className);
        m_Object = mono_object_new(mono_domain_get(), m_Class);
        m_Handle = mono_gchandle_new(m_Object, true);
        InvokeDefaultConstructorAndLog(m_Object);
    }
    // Pass instances by reference: a copy would free the same handle a second time.
    ~PinnedInstance() { mono_gchandle_free(m_Handle); }

    MonoObject* Get() const { return m_Object; }
    MonoClass* Class() const { return m_Class; }

    template <typename T>
    T Value(const char* field) const
    {
        // Mono copies as many bytes as the field holds, so T must have the field's size. A managed
        // bool is therefore read as uint8_t.
        T value{};
        mono_field_get_value(m_Object, mono_class_get_field_from_name(m_Class, field), &value);
        return value;
    }
    template <typename T>
    void Set(const char* field, T value)
    {
        // Value types are passed to Mono by address, unlike the references in SetObject.
        mono_field_set_value(m_Object, mono_class_get_field_from_name(m_Class, field), &value);
    }
    void SetObject(const char* field, MonoObject* value)
    {
        // For a reference field Mono expects the object pointer itself, not the address of a
        // variable holding it. Null clears the field.
        mono_field_set_value(m_Object, mono_class_get_field_from_name(m_Class, field), value);
    }
    MonoObject* Object(const char* field) const { return Value<MonoObject*>(field); }

private:
    MonoClass* m_Class;
    MonoObject* m_Object;
    // Keeps the object alive and at its address; m_Object alone would not be enough while the
    // instance is on the heap.
    uint32_t m_Handle;
};

const CommonScriptingClasses& Common()
{
    return TestManager().GetCommonClasses();
}

// Returns the bytes of one complete walk. The sink is opened before the walk, and the bytes are
// copied out after Finish has closed the write.
std::vector<uint8_t> WriteFields(const PinnedInstance& instance, uint32_t flags = kNoTransferFlags)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Open(&sink);
    TransferScriptFields(MakeRootScriptFieldContext(instance.Get(), instance.Class(), Common()), transfer);
    EXPECT_TRUE(transfer.GetWriter().Finish());
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

// True when the read succeeded and took exactly the bytes.
bool ReadFields(const std::vector<uint8_t>& source, const PinnedInstance& instance, uint32_t flags = kNoTransferFlags)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(source.data(), source.data() + source.size());
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetReader().Open(&reader, 0, bytes.size());
    TransferScriptFields(MakeRootScriptFieldContext(instance.Get(), instance.Class(), Common()), transfer);
    bool failed = transfer.HasFailed();
    // The end position is compared as well, because a read that stops early without an error would
    // mean that the reader and the writer disagree on the layout.
    return !failed && transfer.GetReader().End() == bytes.size();
}

TypeTree BuildTypeTree(const PinnedInstance& instance)
{
    TypeTree root;
    TypeTreeTransfer transfer(kNoTransferFlags, root, nullptr, 0);
    // The walk adds nodes to the one that is open, so a root is opened by hand here and the
    // script's fields become its direct children. EndTransfer has to close it again.
    transfer.BeginTransfer("Base", "MonoBehaviour", nullptr, kNoMetaFlags);
    TransferScriptFields(MakeRootScriptFieldContext(instance.Get(), instance.Class(), Common()), transfer);
    transfer.EndTransfer();
    return root;
}

// Searches direct children only and returns null when there is no such name. The result points
// into the tree, so the tree must outlive it.
const TypeTree* Child(const TypeTree& node, const std::string& name)
{
    for (const auto& child : node.m_Children)
        if (child->m_Name == name)
            return child.get();
    return nullptr;
}

// Copies the names, so it can be called on a temporary tree.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const auto& child : node.m_Children)
        names.push_back(child->m_Name);
    return names;
}

// Lays the value out with the low byte first: 300 becomes 2C 01 00 00.
std::vector<uint8_t> U32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

int32_t ReadI32(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    // Copied rather than cast, since the offset comes from the byte layout and the buffer gives no
    // promise of alignment. The four bytes must lie within the vector.
    memcpy(&value, bytes.data() + at, 4);
    return value;
}

MonoArray* ArrayField(const PinnedInstance& instance, const char* field)
{
    return reinterpret_cast<MonoArray*>(instance.Object(field));
}

// Reads the list's private item array. Its length is the list's capacity, which can be more than
// the number of items; ListSize gives the count.
MonoObject* ListItems(MonoObject* list)
{
    MonoClass* klass = mono_object_get_class(list);
    MonoObject* items = nullptr;
    mono_field_get_value(list, mono_class_get_field_from_name(klass, "_items"), &items);
    return items;
}

int32_t ListSize(MonoObject* list)
{
    int32_t size = 0;
    mono_field_get_value(list, mono_class_get_field_from_name(mono_object_get_class(list), "_size"), &size);
    return size;
}

std::string StringField(const PinnedInstance& instance, const char* field)
{
    return ScriptingStringToUTF8(reinterpret_cast<MonoString*>(instance.Object(field)));
}

// Maps instance IDs to (file ID, path ID) for transfers in file form.
class LocationTable : public NoFilesPersistentManager
{
public:
    // Registers itself as the process-wide persistent manager, so a table has to exist before a
    // transfer in file form and just one can be in use at a time.
    LocationTable() { SetPersistentManager(this); }
    // Leaves no manager set, rather than restoring an earlier one.
    ~LocationTable() override { SetPersistentManager(nullptr); }

    // Fills both directions together, so that a location written for an object leads back to the
    // same object when read.
    void Map(int instanceID, int fileID, int pathID)
    {
        m_Locations[instanceID] = {fileID, pathID};
        m_InstanceIDs[{fileID, pathID}] = instanceID;
    }

    bool InstanceIDToLocation(int instanceID, FileIdentifier& out) override
    {
        auto found = m_Locations.find(instanceID);
        // An unmapped object has no location, and the output is left untouched.
        if (found == m_Locations.end())
            return false;
        out = {found->second.first, found->second.second};
        return true;
    }
    bool LocationToInstanceID(const FileIdentifier& location, int& outInstanceID) override
    {
        auto found = m_InstanceIDs.find({location.fileID, location.pathID});
        // An unknown location gives instance ID 0 along with false.
        outInstanceID = found != m_InstanceIDs.end() ? found->second : 0;
        return found != m_InstanceIDs.end();
    }

private:
    std::map<int, std::pair<int, int>> m_Locations;
    std::map<std::pair<int, int>, int> m_InstanceIDs;
};

// Stands in for the ID mapping of a remap: it records each ID it is asked about and returns the
// replacement, or the ID itself when none is set.
class CountingFunctor : public GenerateIDFunctor
{
public:
    int GenerateID(int instanceID, uint32_t metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        auto found = replacements.find(instanceID);
        return found != replacements.end() ? found->second : instanceID;
    }
    // Kept in visiting order with duplicates, so tests can check both the order and the number of
    // visits.
    std::vector<std::pair<int, uint32_t>> seen;
    // A replacement of 0 clears the reference, which differs from having no entry at all.
    std::map<int, int> replacements;
};

class ScriptFieldTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { TestManager(); }
};

TEST_F(ScriptFieldTransferTest, EveryKindReadsBackAndWritesTheSameBytes)
{
    Vorta::GameObject* target = CreateGameObjectWithComponents("Target", {"Transform"});
    PinnedInstance source("AllKinds");
    source.SetObject("target", GetManagedWrapperForObject(target));
    std::vector<uint8_t> written = WriteFields(source);

    PinnedInstance fresh("AllKinds");
    // These fields are set apart from the constructor's defaults, so their expected values below
    // have to come from the read.
    fresh.Set<uint8_t>("flag", 0);
    fresh.Set<int32_t>("number", 0);
    fresh.SetObject("title", nullptr);
    fresh.SetObject("listed", nullptr);
    fresh.SetObject("nested", nullptr);
    fresh.SetObject("numbers", nullptr);
    ASSERT_TRUE(ReadFields(written, fresh)) << "the read takes exactly the written bytes";
    // Comparing the rewritten bytes covers the fields that have no check of their own.
    EXPECT_EQ(written, WriteFields(fresh)) << "writing back gives the same bytes";

    EXPECT_EQ(1, fresh.Value<uint8_t>("flag"));
    EXPECT_EQ(-7, fresh.Value<int32_t>("number"));
    EXPECT_EQ(0.125, fresh.Value<double>("precise"));
    EXPECT_EQ("héllo", StringField(fresh, "title"));
    EXPECT_EQ("", StringField(fresh, "missing")) << "a null string reads back empty";
    EXPECT_EQ(7, fresh.Value<uint8_t>("smallKind"));
    EXPECT_EQ(41, fresh.Value<int32_t>("plainKind"));
    Vector3f position = fresh.Value<Vector3f>("position");
    EXPECT_EQ(Vector3f(1, 2, 3), position);
    MonoArray* numbers = ArrayField(fresh, "numbers");
    ASSERT_NE(nullptr, numbers);
    ASSERT_EQ(3u, mono_array_length(numbers));
    EXPECT_EQ(4, mono_array_get(numbers, int32_t, 2));
    MonoObject* listed = fresh.Object("listed");
    ASSERT_NE(nullptr, listed) << "a null list is present after the read";
    EXPECT_EQ(3, ListSize(listed));
    // The constructor gives this list a capacity of 8, so a length of 3 shows that the read built
    // its own item array.
    EXPECT_EQ(3u, mono_array_length(reinterpret_cast<MonoArray*>(ListItems(listed)))) << "item array of exactly the count";
    MonoObject* nested = fresh.Object("nested");
    ASSERT_NE(nullptr, nested) << "a null nested object is created";
    MonoObject* targetRead = fresh.Object("target");
    // The instance ID is compared, because the read may use another managed object for the same
    // native one.
    EXPECT_EQ(target->GetInstanceID(), GetManagedObjectInstanceID(targetRead));
    DestroyObjectImmediateChecked(target, false);
}

TEST_F(ScriptFieldTransferTest, BinaryLayoutAlignsBytesAndBoolsAndCountsTheListNotItsCapacity)
{
    PinnedInstance source("AllKinds");
    std::vector<uint8_t> bytes = WriteFields(source);
    // flag, three padding bytes, then the double right after.
    ASSERT_GE(bytes.size(), 24u);
    // The offsets used here are: flag at 0, double at 4, byte at 12, number at 16, ratio at 20 and
    // title's length at 24.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));
    double precise = 0;
    // The double starts at offset 4, not at a multiple of 8, so fields are packed to 4 bytes at
    // most and the value has to be copied out.
    memcpy(&precise, bytes.data() + 4, 8);
    EXPECT_EQ(0.125, precise);
    EXPECT_EQ(200, bytes[12]) << "the byte follows the double without padding";
    EXPECT_EQ(0, bytes[13] | bytes[14] | bytes[15]) << "and is padded to 4";
    EXPECT_EQ(-7, ReadI32(bytes, 16));
    // ratio (4), title (4 + 6 bytes + 2 padding), missing (4, length 0).
    EXPECT_EQ(6, ReadI32(bytes, 24)) << "UTF-8 byte length";
    // The title's length sits at 24, its 6 bytes at 28 to 33 and the padding at 34 and 35, so the
    // next string starts at 36.
    EXPECT_EQ(0, ReadI32(bytes, 36)) << "a null string writes a length of 0";

    // The list of capacity 8 holding 3 writes 3 values.
    PinnedInstance lists("AllKinds");
    // A second instance from the same constructor shows the capacity that the first one was
    // written with.
    MonoObject* listed = lists.Object("listed");
    ASSERT_EQ(8u, mono_array_length(reinterpret_cast<MonoArray*>(ListItems(listed))));
    // The pattern is the count 3 followed by 10, 11 and 12, 16 bytes in all. If the capacity were
    // written, the count would be 8.
    std::vector<uint8_t> expected = U32(3);
    for (uint32_t value : {10u, 11u, 12u})
    {
        std::vector<uint8_t> word = U32(value);
        expected.insert(expected.end(), word.begin(), word.end());
    }
    // Searching for the pattern keeps the check independent of how many fields come before the
    // list.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
    // Five bytes, then three padding bytes.
    std::vector<uint8_t> byteArray = U32(5);
    // Bytes in an array are packed one after another and padded once at the end: 5 bytes take 8,
    // and with the count the array takes 12.
    byteArray.insert(byteArray.end(), {1, 2, 3, 4, 5, 0, 0, 0});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), byteArray.begin(), byteArray.end()), bytes.end());
}

TEST_F(ScriptFieldTransferTest, ReadingReplacesValueArraysButKeepsNestedElements)
{
    PinnedInstance source("AllKinds");
    std::vector<uint8_t> bytes = WriteFields(source);
    PinnedInstance target("AllKinds");
    // The array and the first nested element are noted before the read, so the pointers can tell a
    // replaced object from a reused one.
    MonoArray* numbersBefore = ArrayField(target, "numbers");
    MonoObject* nestedList = target.Object("nestedList");
    MonoObject* firstNested = mono_array_get(reinterpret_cast<MonoArray*>(ListItems(nestedList)), MonoObject*, 0);
    ASSERT_TRUE(ReadFields(bytes, target));
    EXPECT_NE(numbersBefore, ArrayField(target, "numbers")) << "a value array is always replaced";
    // The items are fetched from the list again, since the read may have given it a new item array
    // around the same elements.
    EXPECT_EQ(firstNested, mono_array_get(reinterpret_cast<MonoArray*>(ListItems(nestedList)), MonoObject*, 0))
        << "existing nested elements are read into, not replaced";
    MonoArray* nestedArray = ArrayField(target, "nestedArray");
    // The array keeps its length of 1, and its null slot is filled, so a script finds an object
    // there after loading.
    ASSERT_EQ(1u, mono_array_length(nestedArray));
    EXPECT_NE(nullptr, mono_array_get(nestedArray, MonoObject*, 0)) << "a null element is created";
}

TEST_F(ScriptFieldTransferTest, FieldSelectionFollowsAccessAttributesAndBaseClasses)
{
    PinnedInstance instance("Selection");
    TypeTree tree = BuildTypeTree(instance);
    // The order matters as much as the selection, since the binary data has no names and the
    // fields are read back by position.
    EXPECT_EQ((std::vector<std::string>{"x", "y", "a", "privateSerialized", "markedProtected", "internalToo", "b",
                                        "self", "node"}),
              ChildNames(tree))
        << "base fields first; the base's private field stays out although the derived class serializes privates";
    EXPECT_EQ("PPtr<$Selection>", Child(tree, "self")->m_Type) << "a script class is referenced, not nested";
    // Following the field of its own type would nest without end, so just the int is left in the
    // node.
    EXPECT_EQ((std::vector<std::string>{"value"}), ChildNames(*Child(tree, "node")))
        << "a nested class's field of its own type is skipped";

    PinnedInstance strict("Strict");
    // The names are copied before the temporary tree is gone.
    EXPECT_EQ((std::vector<std::string>{"marked"}), ChildNames(BuildTypeTree(strict)));
}

TEST_F(ScriptFieldTransferTest, UnsupportedFieldsTakeNoBytesAndOnlyWideEnumsAreReported)
{
    PinnedInstance instance("Selection");
    LogCapture log;
    std::vector<uint8_t> bytes = WriteFields(instance);
    // That is 28 + 8 + 4 = 40 bytes. The reference takes 8, a file ID and a path ID of 4 bytes
    // each.
    EXPECT_EQ(7u * 4u + 8u + 4u, bytes.size()) << "seven ints, the self reference and the nested node's int: "
                                                  "delegates, dictionaries, nested lists, jagged arrays, object, "
                                                  "double arrays and lists of long take no bytes";
    EXPECT_TRUE(log.Contains("Unsupported enum type 'MonoTests.WideKind' used for field 'wide' in class 'MonoTests.Selection'"));
    // Null fields of supported types are filled by the walk, so a null here shows that the field
    // was skipped altogether.
    EXPECT_EQ(nullptr, instance.Object("map")) << "an unsupported list stays null";
}

TEST_F(ScriptFieldTransferTest, TypeTreeNamesKindsAndReferenceTypes)
{
    PinnedInstance instance("Typed");
    TypeTree tree = BuildTypeTree(instance);
    const TypeTree* anchor = Child(tree, "anchor");
    ASSERT_NE(nullptr, anchor);
    // The dollar sign marks a reference declared by a script; references inside engine records,
    // such as a style's font, are named without it.
    EXPECT_EQ("PPtr<$Transform>", anchor->m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_FileID", "m_PathID"}), ChildNames(*anchor));
    ASSERT_NE(nullptr, Child(tree, "friend"));
    EXPECT_EQ("PPtr<$Fish>", Child(tree, "friend")->m_Type) << "script classes are engine object classes";
    EXPECT_EQ("PPtr<$Object>", Child(tree, "anyObject")->m_Type);
    const TypeTree* early = Child(tree, "early");
    ASSERT_NE(nullptr, early);
    EXPECT_EQ("UInt8", early->m_Type);
    // Comparing with the whole mask requires both bits, where a test for non-zero would accept
    // either one.
    EXPECT_EQ(0x900u, early->m_MetaFlag & 0x900u);
    EXPECT_NE(0u, early->m_MetaFlag & kAlignBytesMetaFlag) << "alignment follows a bool";
    const TypeTree* anchors = Child(tree, "anchors");
    ASSERT_NE(nullptr, anchors);
    EXPECT_EQ("vector", anchors->m_Type);
    // A list is described by three levels: the field, its single Array child, and below that the
    // size followed by one element node.
    ASSERT_EQ(1u, anchors->m_Children.size());
    const TypeTree& array = *anchors->m_Children[0];
    EXPECT_EQ("Array", array.m_Name);
    ASSERT_EQ(2u, array.m_Children.size());
    // Child 0 is the count and child 1 describes an element.
    EXPECT_EQ("PPtr<$Transform>", array.m_Children[1]->m_Type);

    PinnedInstance kinds("AllKinds");
    TypeTree all = BuildTypeTree(kinds);
    EXPECT_EQ("Vector3f", Child(all, "position")->m_Type);
    EXPECT_EQ("Matrix4x4f", Child(all, "frame")->m_Type);
    EXPECT_EQ("string", Child(all, "title")->m_Type);
    const TypeTree* nestedList = Child(all, "nestedList");
    ASSERT_NE(nullptr, nestedList);
    // A list of nested objects carries the element class's name on the field itself, where a list
    // of references says "vector".
    EXPECT_EQ("Inner", nestedList->m_Type);
    // Child 0 of the field is the Array node, and its child 1 is the element.
    EXPECT_EQ("Generic Mono", nestedList->m_Children[0]->m_Children[1]->m_Type);
    EXPECT_EQ((std::vector<std::string>{"count", "label", "weights"}),
              ChildNames(*nestedList->m_Children[0]->m_Children[1]));
}

// Ping and Pong objects nest in each other without end. Each class has its nested field first and
// an int after it, so refusing the nested field at the limit also drops that int.
TEST_F(ScriptFieldTransferTest, CyclesStopAtTheNestingLimitUnderEveryTransfer)
{
    PinnedInstance instance("Cycle");
    TypeTree tree = BuildTypeTree(instance);
    // start (depth 1 object) ... down to the object of depth 8, whose nested field ends its class.
    const TypeTree* node = Child(tree, "start");
    int levels = 0;
    while (node != nullptr)
    {
        ++levels;
        // The classes alternate, so the node's type tells which nested field to follow.
        const TypeTree* next = Child(*node, node->m_Type == "Ping" ? "pong" : "ping");
        if (next == nullptr)
        {
            EXPECT_TRUE(node->m_Children.empty()) << "fields after the refused nested field are not visited";
            break;
        }
        EXPECT_NE(nullptr, Child(*node, node->m_Type == "Ping" ? "afterPong" : "afterPing"));
        node = next;
    }
    // Eight object nodes are found, and the eighth is the empty one.
    EXPECT_EQ(8, levels);
    std::vector<uint8_t> bytes = WriteFields(instance);
    // Levels 1 to 7 each write the int that follows their nested field, and level 8 writes
    // nothing, which gives 28 bytes.
    EXPECT_EQ(7u * 4u, bytes.size()) << "one int per object above the deepest";
    PinnedInstance copy("Cycle");
    // With no object to start from, the read has to create the whole chain itself and stop at the
    // same depth as the write.
    copy.SetObject("start", nullptr);
    EXPECT_TRUE(ReadFields(bytes, copy));
    EXPECT_EQ(bytes, WriteFields(copy));
}

TEST_F(ScriptFieldTransferTest, ReferencesInTheSameAndInOtherFilesUseFileIdentifiers)
{
    Vorta::GameObject* local = CreateGameObjectWithComponents("Local", {"Transform"});
    Vorta::GameObject* external = CreateGameObjectWithComponents("External", {"Transform"});
    // Has to exist before the transfers, which look locations up through the registered manager.
    LocationTable table;
    // File ID 0 stands for the file being written, so this object counts as local, while file ID 2
    // below makes the other one external.
    table.Map(local->GetInstanceID(), 0, 12);
    table.Map(external->GetInstanceID(), 2, 34);
    PinnedInstance source("AllKinds");
    source.SetObject("target", GetManagedWrapperForObject(local));
    MonoObject* others = source.Object("others");
    MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(others), "Add", 1);
    // The argument of a reference type is passed as the object pointer itself.
    void* arguments[1] = {GetManagedWrapperForObject(external)};
    mono_runtime_invoke(add, others, arguments, nullptr);

    // In this form a reference is written as file ID and path ID; without the flag it would be the
    // instance ID followed by 0.
    std::vector<uint8_t> bytes = WriteFields(source, kReadWriteFromSerializedFile);
    // The local reference is expected as 0 and 12, two words next to each other; the external one
    // as 2 and 34.
    std::vector<uint8_t> sameFile = U32(0);
    std::vector<uint8_t> path = U32(12);
    sameFile.insert(sameFile.end(), path.begin(), path.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), sameFile.begin(), sameFile.end()), bytes.end());
    std::vector<uint8_t> otherFile = U32(2);
    path = U32(34);
    otherFile.insert(otherFile.end(), path.begin(), path.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), otherFile.begin(), otherFile.end()), bytes.end());

    PinnedInstance copy("AllKinds");
    ASSERT_TRUE(ReadFields(bytes, copy, kReadWriteFromSerializedFile));
    // The stored pair holds no instance ID, so the table has to lead it back to the object.
    EXPECT_EQ(local->GetInstanceID(), GetManagedObjectInstanceID(copy.Object("target")));
    MonoObject* otherList = copy.Object("others");
    ASSERT_EQ(1, ListSize(otherList));
    EXPECT_EQ(external->GetInstanceID(),
              GetManagedObjectInstanceID(mono_array_get(reinterpret_cast<MonoArray*>(ListItems(otherList)), MonoObject*, 0)));
    EXPECT_EQ(bytes, WriteFields(copy, kReadWriteFromSerializedFile));
    DestroyObjectImmediateChecked(local, false);
    DestroyObjectImmediateChecked(external, false);
}

// A reference whose object has the wrong class is read as null, but the read goes on and succeeds,
// so one bad reference does not cost the other fields.
TEST_F(ScriptFieldTransferTest, AReferenceOfAnIncompatibleClassReadsAsNull)
{
    Vorta::GameObject* gameObject = CreateGameObjectWithComponents("NotATransform", {"Transform"});
    PinnedInstance typed("Typed");
    // anchor (Transform) given a game object's ID, friend (Fish) given a transform's.
    std::vector<uint8_t> bytes;
    // The bytes are built by hand, because a script could not assign such objects to these fields.
    // Each reference is an instance ID and a 0, 8 bytes, in the order anchor, friend, anyObject.
    for (int id : {gameObject->GetInstanceID(), gameObject->GetTransform()->GetInstanceID(), gameObject->GetInstanceID()})
    {
        std::vector<uint8_t> reference = U32(static_cast<uint32_t>(id));
        bytes.insert(bytes.end(), reference.begin(), reference.end());
        std::vector<uint8_t> zero = U32(0);
        bytes.insert(bytes.end(), zero.begin(), zero.end());
    }
    // Four zero words are 16 bytes: 4 for the count, 4 for the padded byte and 8 for the double.
    for (uint32_t word : {0u, 0u, 0u, 0u})
    {
        // anchors (count 0), early with its padding, late (8 bytes).
        std::vector<uint8_t> value = U32(word);
        bytes.insert(bytes.end(), value.begin(), value.end());
    }
    // anchors: empty; early: one byte and padding; late: a double.
    ASSERT_TRUE(ReadFields(bytes, typed));
    EXPECT_EQ(nullptr, typed.Object("anchor")) << "a game object is no transform";
    EXPECT_EQ(nullptr, typed.Object("friend")) << "a transform is no script of that class";
    // The same game object is accepted here, because this field takes any engine object.
    EXPECT_EQ(gameObject->GetInstanceID(), GetManagedObjectInstanceID(typed.Object("anyObject")));
    DestroyObjectImmediateChecked(gameObject, false);
}

TEST_F(ScriptFieldTransferTest, CountsBeyondTheBytesLeftFailTheReadWithoutAllocating)
{
    PinnedInstance typed("Typed");
    // The first 24 bytes are three null references of 8 bytes each, so the next word is read as
    // the count of anchors.
    std::vector<uint8_t> bytes(24, 0);
    std::vector<uint8_t> huge = U32(0x10000000);
    bytes.insert(bytes.end(), huge.begin(), huge.end());
    LogCapture log;
    // No bytes are left after the count, so it has to be refused by comparing it with the
    // remaining data, before memory for 268435456 references is requested.
    EXPECT_FALSE(ReadFields(bytes, typed));
    EXPECT_TRUE(log.Contains("reference array of 268435456 elements"));

    PinnedInstance kinds("AllKinds");
    std::vector<uint8_t> written = WriteFields(kinds);
    // Cutting the data in half ends it somewhere among the fields, so the read runs out of bytes.
    written.resize(written.size() / 2);
    EXPECT_FALSE(ReadFields(written, kinds)) << "a truncated object fails the read";
}

// The remap walk carries no data of its own: it passes the IDs of references to the functor and
// stores the answers in the same object.
TEST_F(ScriptFieldTransferTest, RemapVisitsReferencesOnlyAndRefillsTheirFields)
{
    Vorta::GameObject* first = CreateGameObjectWithComponents("First", {"Transform"});
    Vorta::GameObject* second = CreateGameObjectWithComponents("Second", {"Transform"});
    PinnedInstance instance("AllKinds");
    instance.SetObject("target", GetManagedWrapperForObject(first));
    instance.SetObject("anchors", nullptr);
    CountingFunctor functor;
    // The functor answers the first object's ID with the second's, so a changed field shows that
    // the answer was used.
    functor.replacements[first->GetInstanceID()] = second->GetInstanceID();
    PPtrRemapTransfer transfer(kNoTransferFlags, true, &functor);
    TransferScriptFields(MakeRootScriptFieldContext(instance.Get(), instance.Class(), Common()), transfer);
    // Null references are not passed to the functor, or more than one visit would be seen.
    ASSERT_EQ(1u, functor.seen.size()) << "one reference field holds an object; the lists are empty";
    EXPECT_EQ(first->GetInstanceID(), functor.seen[0].first);
    // The flag tells the functor that the reference comes from a script field.
    EXPECT_NE(0u, functor.seen[0].second & kScriptFieldMetaFlag);
    EXPECT_EQ(second->GetInstanceID(), GetManagedObjectInstanceID(instance.Object("target"))) << "written back";
    MonoArray* anchors = ArrayField(instance, "anchors");
    ASSERT_NE(nullptr, anchors) << "a null reference array becomes an empty one";
    EXPECT_EQ(0u, mono_array_length(anchors));
    DestroyObjectImmediateChecked(first, false);
    DestroyObjectImmediateChecked(second, false);
}
} // namespace

namespace
{
// The counterpart of WriteFields for values given by name. It needs the class but no instance, and
// it returns the bytes even when some values were refused, so tests can look at both results.
std::vector<uint8_t> WriteFromValues(MonoClass* klass, const ScriptFieldValues& values, std::string& errors, bool& accepted)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(kNoTransferFlags);
    transfer.GetWriter().Open(&sink);
    accepted = WriteScriptFieldsFromValues(klass, values, transfer, errors);
    EXPECT_TRUE(transfer.GetWriter().Finish());
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

TEST_F(ScriptFieldTransferTest, ToolsWriteFieldsByNameInTheWalksLayout)
{
    Vorta::GameObject* target = CreateGameObjectWithComponents("ByName", {"Transform"});
    // Fields not named here are still written, with the defaults of the class, so the bytes always
    // form a complete object.
    ScriptFieldValues values;
    values["number"] = ScriptFieldValue::Number(99);
    values["title"] = ScriptFieldValue::String("from a scene");
    values["position"] = ScriptFieldValue::Components({4, 5, 6});
    values["target"] = ScriptFieldValue::Reference(target->GetInstanceID());
    values["listed"] = ScriptFieldValue::Elements({ScriptFieldValue::Number(1), ScriptFieldValue::Number(2)});
    // Gives one property of the nested object and leaves its other fields at their defaults.
    values["nested"] = ScriptFieldValue::Object({{"count", ScriptFieldValue::Number(8)}});
    // The second element names no properties and still counts, so the array has two elements.
    values["nestedArray"] = ScriptFieldValue::Elements(
        {ScriptFieldValue::Object({{"label", ScriptFieldValue::String("first")}}), ScriptFieldValue::Object({})});
    std::string errors;
    bool accepted = false;
    std::vector<uint8_t> bytes = WriteFromValues(ScriptClass("AllKinds"), values, errors, accepted);
    EXPECT_TRUE(accepted) << errors;

    // The same values set by a script give the same bytes.
    PinnedInstance byScript("AllKinds");
    ASSERT_TRUE(ReadFields(bytes, byScript));
    EXPECT_EQ(99, byScript.Value<int32_t>("number"));
    EXPECT_EQ("from a scene", StringField(byScript, "title"));
    EXPECT_EQ(Vector3f(4, 5, 6), byScript.Value<Vector3f>("position"));
    EXPECT_EQ(target->GetInstanceID(), GetManagedObjectInstanceID(byScript.Object("target")));
    EXPECT_EQ(2, ListSize(byScript.Object("listed")));
    MonoArray* nestedArray = ArrayField(byScript, "nestedArray");
    ASSERT_EQ(2u, mono_array_length(nestedArray));
    // Writing the instance that was read gives the same bytes, so the writer by name and the walk
    // agree on order, padding and defaults.
    EXPECT_EQ(bytes, WriteFields(byScript));
    DestroyObjectImmediateChecked(target, false);
}

// One call reports several unfit values together, and a value that fits is still written beside
// them.
TEST_F(ScriptFieldTransferTest, ToolsAreToldWhichValuesDoNotFit)
{
    Vorta::GameObject* gameObject = CreateGameObjectWithComponents("WrongClass", {"Transform"});
    ScriptFieldValues values;
    values["nothingLikeThis"] = ScriptFieldValue::Number(1);
    // 300 is above the byte's maximum of 255; it has to be refused rather than cut down to its low
    // byte, 44.
    values["small"] = ScriptFieldValue::Number(300);
    values["position"] = ScriptFieldValue::Components({1, 2});
    values["title"] = ScriptFieldValue::Number(3);
    values["number"] = ScriptFieldValue::Number(5);
    std::string errors;
    bool accepted = true;
    std::vector<uint8_t> bytes = WriteFromValues(ScriptClass("AllKinds"), values, errors, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_NE(std::string::npos, errors.find("nothingLikeThis: AllKinds has no serialized field of that name")) << errors;
    EXPECT_NE(std::string::npos, errors.find("small: the byte field expects a whole number from 0 to 255")) << errors;
    EXPECT_NE(std::string::npos, errors.find("position: the Vector3 field expects 3 components")) << errors;
    EXPECT_NE(std::string::npos, errors.find("title: the string field expects a string")) << errors;
    PinnedInstance readBack("AllKinds");
    // A refused value must not shift the layout, so the bytes still have to be read to their exact
    // end.
    ASSERT_TRUE(ReadFields(bytes, readBack)) << "the fields are written all the same";
    EXPECT_EQ(5, readBack.Value<int32_t>("number"));
    EXPECT_EQ(200, readBack.Value<uint8_t>("small")) << "a refused value leaves the default";

    ScriptFieldValues typedValues;
    // The ID belongs to a game object, while the field expects a Transform. The ID exists, so it
    // is the class that makes it unfit.
    typedValues["anchor"] = ScriptFieldValue::Reference(gameObject->GetInstanceID());
    errors.clear();
    WriteFromValues(ScriptClass("Typed"), typedValues, errors, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_NE(std::string::npos, errors.find("has no object of class Transform with instance ID")) << errors;
    DestroyObjectImmediateChecked(gameObject, false);
}
} // namespace

namespace
{
using ScriptFieldTransferDetail::GetWrappedNativeRecord;
using ScriptFieldTransferDetail::NewConstructedObject;

// Gives access to the native style behind the managed object. Changes made through the reference
// are what the next transfer writes.
GUIStyle& StyleRecord(MonoObject* wrapper)
{
    return *static_cast<GUIStyle*>(GetWrappedNativeRecord(wrapper));
}

// A style with every stored member set apart from its default.
void FillStyle(GUIStyle& style)
{
    style.m_Name = "Box";
    GUIStyleState* states[] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                               &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    for (int i = 0; i < 8; ++i)
    {
        // The numbers run from 100 to 107 in stored order, so a state that ends up in the wrong
        // place is noticed.
        states[i]->m_Background.instanceID = 100 + i;
        states[i]->m_TextColor = ColorRGBAf(0.1F * static_cast<float>(i), 0.5F, 0.25F, 1.0F);
    }
    style.m_Border = {1, 2, 3, 4};
    style.m_Margin = {5, 6, 7, 8};
    style.m_Padding = {9, 10, 11, 12};
    // Negative values check that offsets are stored with their sign.
    style.m_Overflow = {-1, -2, -3, -4};
    style.m_Font.instanceID = 200;
    style.m_FontSize = 14;
    style.m_FontStyle = 2;
    style.m_Alignment = 4;
    // The two flags differ, so swapping them or storing them as one would show. The stretch flags
    // below differ for the same reason.
    style.m_WordWrap = true;
    style.m_RichText = false;
    style.m_TextClipping = 1;
    style.m_ImagePosition = 3;
    style.m_ContentOffset = Vector2f(1.5F, -2.5F);
    // Set although it is not stored, so that a copy with a default clip offset proves it was left
    // out.
    style.m_ClipOffset = Vector2f(7.0F, 8.0F);
    style.m_FixedWidth = 120.0F;
    style.m_FixedHeight = 30.0F;
    style.m_StretchWidth = false;
    style.m_StretchHeight = true;
}

// Leaves out m_ClipOffset, which is not stored. In each colour and offset the first and last
// components are compared, which is enough to notice values that moved.
void ExpectSameStoredMembers(const GUIStyle& expected, const GUIStyle& actual)
{
    EXPECT_EQ(expected.m_Name, actual.m_Name);
    const GUIStyleState* left[] = {&expected.m_Normal, &expected.m_Hover, &expected.m_Active, &expected.m_Focused,
                                   &expected.m_OnNormal, &expected.m_OnHover, &expected.m_OnActive, &expected.m_OnFocused};
    const GUIStyleState* right[] = {&actual.m_Normal, &actual.m_Hover, &actual.m_Active, &actual.m_Focused,
                                    &actual.m_OnNormal, &actual.m_OnHover, &actual.m_OnActive, &actual.m_OnFocused};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(left[i]->m_Background.instanceID, right[i]->m_Background.instanceID) << "state " << i;
        EXPECT_EQ(left[i]->m_TextColor.r, right[i]->m_TextColor.r) << "state " << i;
        EXPECT_EQ(left[i]->m_TextColor.a, right[i]->m_TextColor.a) << "state " << i;
    }
    const RectOffset* leftOffsets[] = {&expected.m_Border, &expected.m_Margin, &expected.m_Padding, &expected.m_Overflow};
    const RectOffset* rightOffsets[] = {&actual.m_Border, &actual.m_Margin, &actual.m_Padding, &actual.m_Overflow};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(leftOffsets[i]->m_Left, rightOffsets[i]->m_Left) << "offset " << i;
        EXPECT_EQ(leftOffsets[i]->m_Bottom, rightOffsets[i]->m_Bottom) << "offset " << i;
    }
    EXPECT_EQ(expected.m_Font.instanceID, actual.m_Font.instanceID);
    EXPECT_EQ(expected.m_FontSize, actual.m_FontSize);
    EXPECT_EQ(expected.m_FontStyle, actual.m_FontStyle);
    EXPECT_EQ(expected.m_Alignment, actual.m_Alignment);
    EXPECT_EQ(expected.m_WordWrap, actual.m_WordWrap);
    EXPECT_EQ(expected.m_RichText, actual.m_RichText);
    EXPECT_EQ(expected.m_TextClipping, actual.m_TextClipping);
    EXPECT_EQ(expected.m_ImagePosition, actual.m_ImagePosition);
    EXPECT_EQ(expected.m_ContentOffset, actual.m_ContentOffset);
    EXPECT_EQ(expected.m_FixedWidth, actual.m_FixedWidth);
    EXPECT_EQ(expected.m_FixedHeight, actual.m_FixedHeight);
    EXPECT_EQ(expected.m_StretchWidth, actual.m_StretchWidth);
    EXPECT_EQ(expected.m_StretchHeight, actual.m_StretchHeight);
}

// Bytes of the style, the offset, the two empty arrays and the int of a fresh Styled instance
// after the style's name.
constexpr size_t kStyleBodyBytes = 308;

// A style's body after its name is 8 states of 24 bytes (192), 4 offsets of 16 (256), the font
// reference (264), three ints (276), two padded bools (280), two ints (288), three pairs of 4
// bytes (304 after the first two pairs) and two padded bools, 308 in all.
TEST_F(ScriptFieldTransferTest, StyleFieldsAreCreatedAndStoredInTheirFixedLayout)
{
    PinnedInstance empty("Styled");
    empty.SetObject("style", nullptr);
    empty.SetObject("margin", nullptr);
    // The tree is discarded; the walk is run for its effect of creating the missing style and
    // offset objects.
    BuildTypeTree(empty);
    ASSERT_NE(nullptr, empty.Object("style")) << "a null style field is filled by any transfer";
    ASSERT_NE(nullptr, empty.Object("margin"));
    std::vector<uint8_t> bytes = WriteFields(empty);
    // Empty name: a length of 0 and no padding; then the style body, the offset, two counts, the int.
    ASSERT_EQ(4 + kStyleBodyBytes + 16 + 4 + 4 + 4, bytes.size());
    EXPECT_EQ(0, ReadI32(bytes, 0));
    EXPECT_EQ(0, ReadI32(bytes, 4)) << "no background";
    float alpha = 0.0F;
    // Skips the empty name's length (4), the background reference (8) and red, green and blue
    // (12), so alpha is at 24.
    memcpy(&alpha, bytes.data() + 4 + 8 + 12, 4);
    EXPECT_EQ(1.0F, alpha) << "a new state's text is opaque black";
    // The int is the last field, so a correct value there shows that the sizes before it add up.
    EXPECT_EQ(9, ReadI32(bytes, bytes.size() - 4));

    PinnedInstance source("Styled");
    FillStyle(StyleRecord(source.Object("style")));
    *static_cast<RectOffset*>(GetWrappedNativeRecord(source.Object("margin"))) = {-5, 6, 7, 8};
    bytes = WriteFields(source);
    // The name takes 8 bytes here, a length of 4 and "Box" padded to 4, so the offset field starts
    // at 8 + 308 = 316.
    EXPECT_EQ(-5, ReadI32(bytes, 8 + kStyleBodyBytes)) << "the offset field follows the style";
    EXPECT_EQ(8, ReadI32(bytes, 8 + kStyleBodyBytes + 12));
    ASSERT_EQ(8 + kStyleBodyBytes + 16 + 4 + 4 + 4, bytes.size()) << "the name \"Box\" is padded to 4 bytes";
    EXPECT_EQ(3, ReadI32(bytes, 0));
    EXPECT_EQ(100, ReadI32(bytes, 8)) << "m_Normal's background as instance ID";
    EXPECT_EQ(0, ReadI32(bytes, 12)) << "and 0 outside file form";
    // A state takes 24 bytes, 8 for the reference and 16 for the colour, so the eighth starts 7 *
    // 24 = 168 bytes into the body.
    EXPECT_EQ(107, ReadI32(bytes, 8 + 7 * 24)) << "m_OnFocused's background";
    // The eight states end at 8 * 24 = 192, where the first of the four offsets begins.
    EXPECT_EQ(1, ReadI32(bytes, 8 + 192)) << "m_Border.m_Left";
    // Four offsets of 16 bytes follow the states, and 192 + 64 = 256.
    EXPECT_EQ(200, ReadI32(bytes, 8 + 256)) << "m_Font";
    EXPECT_EQ(14, ReadI32(bytes, 8 + 264)) << "m_FontSize comes first after the font";
    EXPECT_EQ(4, ReadI32(bytes, 8 + 272)) << "m_Alignment";
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), std::vector<uint8_t>(bytes.begin() + 8 + 276, bytes.begin() + 8 + 280))
        << "the two bools as bytes, then padding";
    // The stretch flags are the last 4 bytes of the body: false, true and two bytes of padding.
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 0, 0}), std::vector<uint8_t>(bytes.begin() + 8 + 304, bytes.begin() + 8 + 308));

    PinnedInstance copy("Styled");
    ASSERT_TRUE(ReadFields(bytes, copy));
    const GUIStyle& read = StyleRecord(copy.Object("style"));
    ExpectSameStoredMembers(StyleRecord(source.Object("style")), read);
    EXPECT_EQ(Vector2f(), read.m_ClipOffset) << "the clip offset is never stored";
    const RectOffset& margin = *static_cast<RectOffset*>(GetWrappedNativeRecord(copy.Object("margin")));
    EXPECT_EQ(-5, margin.m_Left);
    // The stored order is left, right, top, bottom, so the third number, 7, is the top.
    EXPECT_EQ(7, margin.m_Top);
    EXPECT_EQ(bytes, WriteFields(copy));
}

TEST_F(ScriptFieldTransferTest, StyleTypeTreeListsStatesOffsetsAndReferencesInStoredOrder)
{
    PinnedInstance instance("Styled");
    TypeTree root = BuildTypeTree(instance);
    const TypeTree* style = Child(root, "style");
    ASSERT_NE(nullptr, style);
    EXPECT_EQ("GUIStyle", style->m_Type);
    EXPECT_EQ(kScriptFieldMetaFlag, style->m_MetaFlag & kScriptFieldMetaFlag);
    // This is the order of the bytes as well. m_ClipOffset is absent between m_ContentOffset and
    // m_FixedWidth.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal",
                                        "m_OnHover", "m_OnActive", "m_OnFocused", "m_Border", "m_Margin", "m_Padding",
                                        "m_Overflow", "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment",
                                        "m_WordWrap", "m_RichText", "m_TextClipping", "m_ImagePosition",
                                        "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth",
                                        "m_StretchHeight"}),
              ChildNames(*style));
    const TypeTree* normal = Child(*style, "m_Normal");
    EXPECT_EQ("GUIStyleState", normal->m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Background", "m_TextColor"}), ChildNames(*normal));
    // No dollar sign here: the reference belongs to the engine's record and not to a script field.
    EXPECT_EQ("PPtr<Texture2D>", Child(*normal, "m_Background")->m_Type);
    EXPECT_EQ("ColorRGBA", Child(*normal, "m_TextColor")->m_Type);
    EXPECT_EQ("PPtr<Font>", Child(*style, "m_Font")->m_Type);
    EXPECT_EQ("RectOffset", Child(*style, "m_Border")->m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}), ChildNames(*Child(*style, "m_Border")));
    EXPECT_EQ("bool", Child(*style, "m_WordWrap")->m_Type);
    EXPECT_EQ(1, Child(*style, "m_WordWrap")->m_ByteSize);
    EXPECT_EQ("Vector2f", Child(*style, "m_ContentOffset")->m_Type);
    EXPECT_EQ("string", Child(*style, "m_Name")->m_Type);
    EXPECT_EQ("RectOffset", Child(root, "margin")->m_Type);
    const TypeTree* styles = Child(root, "styles");
    ASSERT_NE(nullptr, styles);
    EXPECT_EQ("vector", styles->m_Type);
    // The path leads through the Array node to the element, which is described like a single
    // style.
    EXPECT_EQ("GUIStyle", styles->FindByPath("Array.data")->m_Type);
    EXPECT_EQ("RectOffset", Child(root, "offsets")->FindByPath("Array.data")->m_Type);
}

TEST_F(ScriptFieldTransferTest, RemapVisitsEveryStyleReferenceInOrderAndWritesThemBack)
{
    PinnedInstance instance("Styled");
    FillStyle(StyleRecord(instance.Object("style")));
    CountingFunctor functor;
    functor.replacements[200] = 300;
    // ID 102 is the background of the third state, m_Active, and the replacement 0 has to clear
    // it.
    functor.replacements[102] = 0;
    PPtrRemapTransfer transfer(kNoTransferFlags, true, &functor);
    TransferScriptFields(MakeRootScriptFieldContext(instance.Get(), instance.Class(), Common()), transfer);
    std::vector<int> seen;
    for (const auto& [id, flags] : functor.seen)
    {
        seen.push_back(id);
        EXPECT_NE(0u, flags & kScriptFieldMetaFlag);
    }
    // The eight backgrounds come first in state order and the font last, as in the stored layout.
    EXPECT_EQ((std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 200}), seen);
    const GUIStyle& style = StyleRecord(instance.Object("style"));
    EXPECT_EQ(300, style.m_Font.instanceID);
    EXPECT_EQ(0, style.m_Active.m_Background.instanceID);
    EXPECT_EQ(14, style.m_FontSize) << "values are left alone";
}

// Arrays of wrapped records don't keep nulls: a null element is written as a default record and
// read back as an object.
TEST_F(ScriptFieldTransferTest, StyleAndOffsetArraysStageNullElementsAsDefaults)
{
    PinnedInstance source("Styled");
    // A new managed array starts with null slots, and just slot 1 is filled below.
    MonoArray* styles = mono_array_new(mono_domain_get(), Common().guiStyle, 2);
    MonoObject* filled = NewConstructedObject(Common().guiStyle);
    FillStyle(StyleRecord(filled));
    // Stores the reference through Mono's write barrier, which the collector needs to learn of
    // references placed in heap objects.
    mono_array_setref(styles, 1, filled);
    source.SetObject("styles", reinterpret_cast<MonoObject*>(styles));
    std::vector<uint8_t> bytes = WriteFields(source);

    PinnedInstance copy("Styled");
    ASSERT_TRUE(ReadFields(bytes, copy));
    MonoArray* read = ArrayField(copy, "styles");
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(2u, mono_array_length(read));
    MonoObject* first = mono_array_get(read, MonoObject*, 0);
    MonoObject* second = mono_array_get(read, MonoObject*, 1);
    ASSERT_NE(nullptr, first) << "every slot gets a style";
    ASSERT_NE(nullptr, second);
    // The null slot was written with the members of a newly made style, so it compares equal to
    // one.
    ExpectSameStoredMembers(GUIStyle(), StyleRecord(first));
    ExpectSameStoredMembers(StyleRecord(filled), StyleRecord(second));
    // The int after the arrays still reads 9, so the elements took exactly the bytes they were
    // given.
    EXPECT_EQ(9, copy.Value<int32_t>("after"));

    // Remapping a list of offsets with a null element leaves no null element behind.
    PinnedInstance offsets("Styled");
    MonoObject* list = offsets.Object("offsets");
    ASSERT_NE(nullptr, list);
    // Four slots with a count of 2 leave one null element below the count, slot 1, and two unused
    // slots above it.
    MonoArray* items = mono_array_new(mono_domain_get(), Common().rectOffset, 4);
    MonoObject* kept = NewConstructedObject(Common().rectOffset);
    static_cast<RectOffset*>(GetWrappedNativeRecord(kept))->m_Top = 6;
    mono_array_setref(items, 0, kept);
    // The item array is a reference and is passed directly, while the count below is a value and
    // is passed by address. Both are set, so that the list is consistent.
    mono_field_set_value(list, mono_class_get_field_from_name(mono_object_get_class(list), "_items"), items);
    int32_t two = 2;
    mono_field_set_value(list, mono_class_get_field_from_name(mono_object_get_class(list), "_size"), &two);
    CountingFunctor functor;
    PPtrRemapTransfer remap(kNoTransferFlags, true, &functor);
    TransferScriptFields(MakeRootScriptFieldContext(offsets.Get(), offsets.Class(), Common()), remap);
    // The item array is fetched again, because the walk may have given the list a new one.
    MonoArray* after = reinterpret_cast<MonoArray*>(ListItems(list));
    ASSERT_NE(nullptr, mono_array_get(after, MonoObject*, 1)) << "the null element below the count is created";
    // The value 6 is checked instead of the pointer, so the element may be another object as long
    // as its content was kept.
    EXPECT_EQ(6, static_cast<RectOffset*>(GetWrappedNativeRecord(mono_array_get(after, MonoObject*, 0)))->m_Top);
    EXPECT_EQ(2, ListSize(list));
}

// Gives the two properties a key must have; the slopes are optional and can be added to its
// fields.
ScriptFieldValue CurveKey(double time, double value)
{
    return ScriptFieldValue::Object({{"time", ScriptFieldValue::Number(time)}, {"value", ScriptFieldValue::Number(value)}});
}

// Wraps the keys in the one property that a curve value accepts.
ScriptFieldValue CurveOf(std::vector<ScriptFieldValue> keys)
{
    return ScriptFieldValue::Object({{"m_Curve", ScriptFieldValue::Elements(std::move(keys))}});
}

TEST_F(ScriptFieldTransferTest, ToolsSetACurvesKeysAndAreToldWhichKeysDoNotFit)
{
    // The slopes differ from each other and from 0, so swapped or dropped slopes would be noticed.
    ScriptFieldValue slopes = CurveKey(0.5, 60);
    slopes.fields["inSlope"] = ScriptFieldValue::Number(-2);
    slopes.fields["outSlope"] = ScriptFieldValue::Number(3);
    ScriptFieldValues values;
    values["rise"] = CurveOf({CurveKey(0, 0), slopes, CurveKey(1, 0)});
    std::string errors;
    bool accepted = false;
    std::vector<uint8_t> bytes = WriteFromValues(ScriptClass("Curved"), values, errors, accepted);
    ASSERT_TRUE(accepted) << errors;
    PinnedInstance read("Curved");
    ASSERT_TRUE(ReadFields(bytes, read));
    AnimationCurve& curve = *static_cast<AnimationCurve*>(GetWrappedNativeRecord(read.Object("rise")));
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(0.5F, curve.GetKey(1).time);
    EXPECT_EQ(60.0F, curve.GetKey(1).value);
    EXPECT_EQ(-2.0F, curve.GetKey(1).inSlope);
    EXPECT_EQ(3.0F, curve.GetKey(1).outSlope);
    EXPECT_EQ(0.0F, curve.GetKey(2).inSlope) << "a slope not given is 0";
    // At a key's own time the curve gives that key's value, here 60 at 0.5.
    EXPECT_EQ(60.0F, curve.Evaluate(0.5F));
    EXPECT_EQ(4, read.Value<int32_t>("after")) << "the field after the curve reads on";

    ScriptFieldValue unknownKeyName = CurveKey(0, 0);
    unknownKeyName.fields["weight"] = ScriptFieldValue::Number(1);
    // A key with a time but no value is refused, unlike one without slopes, which get 0.
    ScriptFieldValue withoutValue = ScriptFieldValue::Object({{"time", ScriptFieldValue::Number(0)}});
    ScriptFieldValue extra = CurveOf({CurveKey(0, 0)});
    // Any property next to m_Curve makes the whole curve unfit, so a setting the tools can't store
    // is not dropped silently.
    extra.fields["m_PreInfinity"] = ScriptFieldValue::Number(2);
    const struct
    {
        // Names the case in failure output.
        const char* what;
        ScriptFieldValue curve;
        // Part of the error expected for the case; the rest of the text is not compared.
        const char* said;
    } refused[] = {
        {"keys out of time order", CurveOf({CurveKey(1, 0), CurveKey(0.5, 1)}), "key 1: its time 0.5 does not follow the time 1"},
        {"two keys at one time", CurveOf({CurveKey(0, 0), CurveKey(0, 1)}), "key 1: its time 0 does not follow"},
        {"a key without a value", CurveOf({withoutValue}), "key 0 expects an object of \"time\", \"value\""},
        {"a key property of no key", CurveOf({unknownKeyName}), "key 0 expects an object"},
        {"a time that is no number", CurveOf({ScriptFieldValue::Object({{"time", ScriptFieldValue::String("0")},
                                                                         {"value", ScriptFieldValue::Number(0)}})}),
         "key 0: \"time\" expects a finite number"},
        {"a property beside the keys", extra, "whose only property \"m_Curve\""},
        {"keys not in a list", ScriptFieldValue::Number(3), "whose only property \"m_Curve\""},
    };
    for (const auto& bad : refused)
    {
        // Replaces the curve of the case before, so each error stems from a single unfit value.
        values["rise"] = bad.curve;
        // The errors are cleared for each case, so that text from an earlier one can't satisfy the
        // search.
        errors.clear();
        WriteFromValues(ScriptClass("Curved"), values, errors, accepted);
        EXPECT_FALSE(accepted) << bad.what;
        EXPECT_NE(std::string::npos, errors.find(bad.said)) << bad.what << ": " << errors;
    }
}
} // namespace
