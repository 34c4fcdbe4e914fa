// How the records of a constant block are stored: references in place, counted arrays, fixed
// tables, bool runs and the name table, against the layouts of an independent Python writer
// (avatar_format_model.py).
#include "Runtime/Animator/NameTable.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/Human.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Animator/AvatarFormatModel.h"
#include "Tests/Runtime/Animator/kinetra/ControllerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
using kinetra::OffsetArray;
using kinetra::OffsetPtr;
using kinetra::memory::ChainedAllocator;
using kinetra::memory::TransferAllocatorScope;

namespace
{
// Shortens the call to the independent writer for the tests below; kind picks the fixture.
std::vector<uint8_t> PythonBytes(const char* kind)
{
    return AvatarFormatModelBytes(kind);
}

// Records of each shape the stored form knows, as an owner record would hold them.
struct Shapes
{
    // The count is held beside the reference and passed together with it to TransferCountedArray;
    // the stream has it once, in front of the elements.
    std::uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_Bools;
    OffsetArray<float> m_Floats;
    OffsetPtr<skeleton::Node> m_Node;
    OffsetArray<OffsetPtr<skeleton::SkeletonPose>> m_Poses;
    // The -1 entries show which places a read left alone when the stored table was shorter than
    // three.
    std::int32_t m_Table[3] = {-1, -1, -1};
    // Comes last so that it acts as a marker: if an earlier field consumed too many or too few
    // bytes, this value comes out wrong.
    std::uint32_t m_Tail = 0;

    static const char* GetTypeString() { return "Shapes"; }
    // The order of the calls is the order of the fields in the stream, which the hand-written
    // streams below follow word for word.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        kinetra::TransferCountedArray(transfer, m_BoolCount, m_Bools, "m_Bools");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Node, "m_Node");
        transfer.Transfer(m_Poses, "m_Poses");
        kinetra::TransferFixedTable(transfer, m_Table, "m_Table");
        transfer.Transfer(m_Tail, "m_Tail");
    }
};

// Reads one record with the given allocator as the current one, so the arrays and referenced
// records come from it. The allocator must therefore outlive the record. Pass consumed to learn
// how many bytes the read used.
template <class T>
bool ReadRecord(const std::vector<uint8_t>& bytes, T& record, ChainedAllocator& allocator, size_t* consumed = nullptr)
{
    TransferAllocatorScope scope(allocator);
    return ReadWith(bytes, [&](BinaryReadTransfer& transfer) { transfer.Transfer(record, "value"); }, 0, consumed);
}

// Writes one record with some fields filled and others null, compares it with a layout spelled out
// by hand, and reads it back.
TEST(ConstantBlockTransfer, ShapesHaveTheirStoredLayouts)
{
    ChainedAllocator allocator(4096);
    Shapes shapes;
    {
        TransferAllocatorScope scope(allocator);
        // Three one-byte values are chosen because they do not fill a word, which forces the
        // padding byte checked below.
        bool* bools = kinetra::memory::ConstructArray<bool>(allocator, 3, 1);
        bools[0] = true;
        bools[1] = false;
        bools[2] = true;
        shapes.m_BoolCount = 3;
        shapes.m_Bools.Set(bools);
    }
    shapes.m_Table[1] = 7;
    shapes.m_Tail = 0xABCD;
    // The node and the array of poses are null: written as a default node and an empty array.
    const std::vector<uint8_t> bytes = WriteField(shapes);
    LayoutBytes expected;
    // The whole record comes to 44 bytes: 8 for the bools with count and padding, 4 for the
    // floats, 8 for the node, 4 for the poses, 16 for the table and 4 for the tail.
    expected.U32(3).U8(1).U8(0).U8(1).Pad(); // three bools and one byte of padding
    expected.U32(0);                         // an empty array is its count alone
    expected.U32(0xFFFFFFFFu).U32(0xFFFFFFFFu); // the default node, in place
    expected.U32(0);
    // A fixed table stores its count in front like any array, even though its capacity is known:
    // 3, then -1, 7, -1.
    expected.U32(3).U32(0xFFFFFFFFu).U32(7).U32(0xFFFFFFFFu);
    expected.U32(0xABCD);
    EXPECT_EQ(bytes, expected.Get());

    Shapes read;
    ASSERT_TRUE(ReadRecord(bytes, read, allocator));
    EXPECT_EQ(read.m_BoolCount, 3u);
    EXPECT_TRUE(read.m_Bools.Get()[0] && !read.m_Bools.Get()[1] && read.m_Bools.Get()[2]);
    EXPECT_TRUE(read.m_Floats.m_Data.IsNull()) << "an empty array reads back as a null reference";
    ASSERT_FALSE(read.m_Node.IsNull()) << "a null reference is written as a default record";
    // The null reference does not survive the trip. It comes back as a real node with the default
    // parent -1, so code after loading cannot use null to tell that the node was absent.
    EXPECT_EQ(read.m_Node.Get()->m_ParentId, -1);
    EXPECT_EQ(read.m_Table[1], 7);
    EXPECT_EQ(read.m_Tail, 0xABCDu);
}

// Builds the stream by hand to show that an array of references holds its records one after
// another, with no offsets or markers between them.
TEST(ConstantBlockTransfer, ArraysOfReferencesStoreEachRecordInPlace)
{
    ChainedAllocator allocator(4096);
    LayoutBytes stream;
    stream.U32(0).U32(0).U32(0).U32(0); // bools, floats, node (0, 0)
    stream.U32(2);                             // two poses: one of one xform, one empty
    // The pose's count of 1 is followed by twelve floats: t = (1, 2, 3, 0), q = (0, 0, 0, 1) and s
    // = (2, 2, 2, 2).
    stream.U32(1).F32(1).F32(2).F32(3).F32(0).F32(0).F32(0).F32(0).F32(1).F32(2).F32(2).F32(2).F32(2);
    // The empty pose is nothing but its count, yet it still takes a place in the array.
    stream.U32(0);
    // The table 1, 2, 3 with its count, then the tail 9.
    stream.U32(3).U32(1).U32(2).U32(3).U32(9);
    Shapes read;
    ASSERT_TRUE(ReadRecord(stream.Get(), read, allocator));
    ASSERT_EQ(read.m_Poses.size(), 2u);
    const skeleton::SkeletonPose* first = read.m_Poses[0].Get();
    ASSERT_EQ(first->m_Count, 1u);
    EXPECT_EQ(first->m_X.Get()[0].t.y, 2.0f);
    EXPECT_EQ(first->m_X.Get()[0].s.z, 2.0f);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first->m_X.Get()) % 16, 0u) << "xforms are 16-aligned";
    EXPECT_EQ(read.m_Poses[1].Get()->m_Count, 0u);
    EXPECT_EQ(read.m_Tail, 9u);
    // Writing the record back gives the same bytes, so neither the node (0, 0) nor the empty pose
    // was replaced by a default.
    EXPECT_EQ(WriteField(read), stream.Get());
}

// A stored table may be shorter or longer than the one in memory. Surplus entries have to be read
// and dropped, since stopping at the capacity would leave the next field to start in the middle of
// the table.
TEST(ConstantBlockTransfer, FixedTablesKeepTheirCapacityAndSkipTheSurplus)
{
    ChainedAllocator allocator(4096);
    const struct
    {
        const char* what;
        // The words as stored: the count first, then the entries. For example {5, 5, 6, 7, 8, 9}
        // is a count of 5 whose last two entries, 8 and 9, do not fit.
        std::vector<std::uint32_t> table;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"fewer entries leave the rest", {2, 5, 6}, {5, 6, -1}},
        {"the capacity", {3, 5, 6, 7}, {5, 6, 7}},
        {"a surplus is read past", {5, 5, 6, 7, 8, 9}, {5, 6, 7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LayoutBytes stream;
        // Five zero words stand for the fields before the table: the bool count, the float count,
        // the node's two numbers and the pose count.
        stream.U32(0).U32(0).U32(0).U32(0).U32(0);
        for (std::uint32_t word : c.table)
            stream.U32(word);
        // The tail follows the last stored entry directly, so 42 is found only if the surplus was
        // passed over exactly.
        stream.U32(42);
        Shapes read;
        ASSERT_TRUE(ReadRecord(stream.Get(), read, allocator));
        EXPECT_EQ(std::vector<std::int32_t>(read.m_Table, read.m_Table + 3), c.expected);
        EXPECT_EQ(read.m_Tail, 42u) << "the fields after the table stay in step";
    }
}

// A count is compared with what is left of the stream before it is believed, so a damaged one ends
// in a failed read and a logged error.
TEST(ConstantBlockTransfer, CountsBeyondTheStreamAreRefused)
{
    const struct
    {
        const char* what;
        // 0x40000000 floats of 4 bytes make 2^32 bytes, which is 0 in 32 bits, so a narrow
        // multiplication would let it through. Three poses need at least 3 x 4 = 12 bytes for
        // their counts, but 8 remain.
        std::vector<std::uint32_t> words;
        const char* message;
    } cases[] = {
        {"bools", {0x7FFFFFFF}, "constant block array"},
        {"floats", {0, 0x40000000}, "constant block array"},
        {"poses counted by their smallest stored form", {0, 0, 0, 0, 3, 0, 0}, "constant block array"},
        {"a table", {0, 0, 0, 0, 0, 0x10000}, "fixed table"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LayoutBytes stream;
        for (std::uint32_t word : c.words)
            stream.U32(word);
        // The allocator, the log and the record are made anew for each case, so a message from one
        // case cannot satisfy the next.
        ChainedAllocator allocator(4096);
        LogCapture log;
        Shapes read;
        EXPECT_FALSE(ReadRecord(stream.Get(), read, allocator));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
}

// Covers adding, looking up, the stored form, and reading over a table that already has content.
TEST(ConstantBlockTransfer, NameTableIsOrderedAndKeepsTheFirstNameOfAnIdentifier)
{
    // These tests use no fixture, so the table behind ComputeCRC32 is set up here.
    InitializeCRC32Table();
    NameTable table;
    EXPECT_EQ(AddToTOS(table, "Spine"), ComputeCRC32("Spine"));
    // The second call adds no entry, as the size of 1 shows, because the identifier is derived
    // from the name.
    AddToTOS(table, "Spine");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(StringFromID(table, ComputeCRC32("Spine")), "Spine");
    EXPECT_EQ(StringFromID(table, 12345), "") << "an absent identifier has the empty name";
    EXPECT_EQ(StringFromID(NameTable{}, 0), "");

    // One entry of a five-character name: the count, the identifier, then 4 + 5 + 3 bytes.
    NameTable one{{7, "Hello"}};
    // The string is padded to a multiple of four, so five characters take eight bytes after their
    // length and the entry with its count comes to 20.
    EXPECT_EQ(WriteField(one), LayoutBytes().U32(1).U32(7).String("Hello").Get());
    EXPECT_EQ(WriteField(one).size(), 4u + 4u + 4u + 5u + 3u);

    // Starts with an entry that is not in the stream. It must be gone after the read, which
    // replaces the table instead of merging into it.
    NameTable duplicates{{99, "stale"}};
    ASSERT_TRUE(ReadField(PythonBytes("duplicate-names"), duplicates));
    // The stream names an identifier twice and the first name stays.
    EXPECT_EQ(duplicates, (NameTable{{5, "Spine"}, {ComputeCRC32("Hips"), "Hips"}}));
}

// Reads a full human and a name table from one stream of the independent writer, checks samples of
// the nested records, and writes both back for a byte comparison.
TEST(ConstantBlockTransfer, HumanFromTheIndependentWriterReadsAndWritesBackTheSameBytes)
{
    InitializeCRC32Table();
    const std::vector<uint8_t> bytes = PythonBytes("human");
    ASSERT_FALSE(bytes.empty());
    ChainedAllocator allocator(4096);
    // Reserving before the first record is constructed puts the human and what it refers to into
    // one chunk, which the check on GetFirstChunk relies on.
    ASSERT_TRUE(allocator.Reserve(2048));
    human::Human* h = kinetra::memory::Construct<human::Human>(allocator, 16);
    NameTable names;
    size_t consumed = 0;
    {
        // The scope covers both transfers, so the arrays made during the read land in the same
        // allocator as the human itself.
        TransferAllocatorScope scope(allocator);
        ReadWith(
            bytes,
            [&](BinaryReadTransfer& transfer) {
                // The two fields follow each other in one stream without a wrapper, so the second
                // starts where the first ended.
                transfer.Transfer(*h, "m_Human");
                transfer.Transfer(names, "m_TOS");
            },
            0, &consumed);
    }
    // Reading up to exactly the last byte rules out a field that was missed at the end, which the
    // sample checks below could not show.
    ASSERT_EQ(consumed, bytes.size());
    EXPECT_EQ(h->m_RootX.t.x, 7.5f);
    const skeleton::Skeleton& sk = *h->m_Skeleton.Get();
    ASSERT_EQ(sk.m_NodeCount, 4u);
    // Node 3 hangs on node 1, not on node 2 before it, so the skeleton branches and a parent
    // guessed as "index minus one" would fail.
    EXPECT_EQ(sk.m_Node.Get()[3].m_ParentId, 1);
    EXPECT_EQ(sk.m_Node.Get()[3].m_AxesId, 1);
    EXPECT_EQ(sk.m_ID.Get()[2], ComputeCRC32("Hips/Spine"));
    ASSERT_EQ(sk.m_AxesCount, 2u);
    EXPECT_EQ(sk.m_AxesArray.Get()[1].m_Limit.m_Max.x, 1.0f);
    EXPECT_EQ(sk.m_AxesArray.Get()[1].m_Type, 2u);
    EXPECT_EQ(h->m_SkeletonPose.Get()->m_X.Get()[2].s.y, 3.0f);
    // The last mapped entry and the first unmapped one are checked together, which catches a table
    // shifted by one.
    EXPECT_EQ(h->m_LeftHand.Get()->m_HandBoneIndex[3], 3);
    EXPECT_EQ(h->m_LeftHand.Get()->m_HandBoneIndex[4], -1);
    EXPECT_EQ(h->m_RightHand.Get()->m_HandBoneIndex[0], -1);
    ASSERT_EQ(h->m_HandlesCount, 1u);
    EXPECT_EQ(h->m_Handles.Get()[0].m_ID, 77u);
    ASSERT_EQ(h->m_ColliderCount, 2u);
    EXPECT_EQ(h->m_ColliderArray.Get()[1].m_MaxLimitY, 31.0f);
    EXPECT_EQ(h->m_HumanBoneIndex[3], 3);
    EXPECT_EQ(h->m_HumanBoneIndex[4], -1);
    EXPECT_FLOAT_EQ(h->m_HumanBoneMass[23], 0.24f);
    EXPECT_EQ(h->m_ColliderIndex[1], 1);
    EXPECT_EQ(h->m_Scale, 1.75f);
    EXPECT_EQ(h->m_FeetSpacing, 0.1f);
    // The two flags differ, so reading them in the wrong order would be noticed.
    EXPECT_TRUE(h->m_HasLeftHand);
    EXPECT_FALSE(h->m_HasRightHand);
    EXPECT_EQ(StringFromID(names, ComputeCRC32("Hips/LeftLeg")), "Hips/LeftLeg");
    EXPECT_EQ(allocator.GetFirstChunk()->next, nullptr) << "a block of its stored size fits its one chunk";

    // Writes in the same order as the read; swapping the two calls would change the bytes.
    const std::vector<uint8_t> written = WriteWith([&](BinaryWriteTransfer& transfer) {
        transfer.Transfer(*h, "m_Human");
        transfer.Transfer(names, "m_TOS");
    });
    EXPECT_EQ(written, bytes);
}

// The stream is complete and its counts fit, so the length checks have nothing to object to. It is
// refused because nodes and identifiers are parallel arrays and must have the same count.
TEST(ConstantBlockTransfer, ASkeletonWhoseIdentifiersDisagreeWithItsNodesIsRefused)
{
    LayoutBytes stream;
    // Two nodes as pairs of parent and axes number: (-1, -1) for the root and (0, -1) for its
    // child.
    stream.U32(2).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).U32(0).U32(0xFFFFFFFFu); // two nodes
    stream.U32(1).U32(5);                                                   // one identifier
    stream.U32(0);
    ChainedAllocator allocator(4096);
    LogCapture log;
    skeleton::Skeleton sk;
    EXPECT_FALSE(ReadRecord(stream.Get(), sk, allocator));
    EXPECT_TRUE(log.Contains("A skeleton of 2 nodes holds 1 node identifiers")) << log.Text();
}

// Checks how the stored form is described: the type names of references, arrays and fixed tables,
// and where padding follows a field.
TEST(ConstantBlockTransfer, TypeTreeNamesReferencesArraysTablesAndAlignment)
{
    human::Human h;
    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, &h, sizeof(h));
    transfer.Transfer(h, "m_Human");
    const struct
    {
        const char* path;
        const char* type;
        // Of the listed nodes, m_HasRightHand alone carries the flag. The two bools lie next to
        // each other and the padding comes after the second, so flagging the first would describe
        // another layout.
        bool aligned;
    } nodes[] = {
        {"m_Skeleton", "OffsetPtr", false},
        {"m_Skeleton.data", "Skeleton", false},
        {"m_Skeleton.data.m_Node", "vector", false},
        {"m_Skeleton.data.m_Node.Array.data.m_AxesId", "int", false},
        {"m_Skeleton.data.m_ID.Array.data", "unsigned int", false},
        {"m_Skeleton.data.m_AxesArray.Array.data.m_Limit.m_Max", "float4", false},
        {"m_SkeletonPose.data.m_X.Array.data.q", "float4", false},
        {"m_LeftHand.data.m_HandBoneIndex", "staticvector", false},
        {"m_HumanBoneIndex.Array.size", "int", false},
        {"m_ColliderArray.Array.data", "Collider", false},
        {"m_HasLeftHand", "bool", false},
        {"m_HasRightHand", "bool", true},
    };
    EXPECT_EQ(tree.m_Type, "Human");
    // The root carries a flag of its own saying that some field below it is padded, so this can be
    // known without walking the tree.
    EXPECT_NE(tree.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag, 0u);
    for (const auto& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = tree.FindByPath(node.path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_Type, node.type);
        // Compared as a truth value in both directions, so a node that is flagged without need
        // fails as well as one that lacks the flag.
        EXPECT_EQ((found->m_MetaFlag & kAlignBytesMetaFlag) != 0, node.aligned);
    }
}

namespace controller = kinetra::controller;
namespace statemachine = kinetra::statemachine;

// A controller of two layers over one state machine of two states and an any-state transition,
// the upper layer synced to the lower's machine with a skeleton mask of two transforms.
struct StoredController
{
    // Holds the constant together with the allocator its records live in, so the constant is valid
    // as long as this object.
    controller_rig::ControllerRig rig;

    // Static, because the result is needed in the initialiser list, while the rig is still being
    // built.
    static std::vector<controller_rig::MachineDescription> Machines()
    {
        controller_rig::MachineDescription machine;
        machine.states.resize(2);
        // The transition has one condition with the threshold 0.75, the offset 0.25 and the atomic
        // flag set; the test reads these three back.
        machine.states[0].transitions.push_back(
            {1, 0.5f, 0.25f, true, {{statemachine::kConditionGreater, 0, 0.75f, 0.0f}}});
        machine.states[1].speed = 2.0f;
        machine.anyState.push_back({0, 0.1f, 0.0f, false, {{statemachine::kConditionIf, 3, 0.0f, 0.0f}}});
        // State 1 and not 0, so a default state lost on the way would not go unnoticed as a zero.
        machine.defaultState = 1;
        return {machine};
    }
    // A flat list of 34 floats: three groups of four, three quaternions of four, two scales of
    // four, and two single values.
    static std::vector<float> Defaults()
    {
        std::vector<float> d;
        for (int i = 0; i < 3; ++i)
            d.insert(d.end(), {0.5f, 0.5f, 0.5f, 0.0f});
        // (0, 0, 0, 1) is the identity rotation.
        for (int i = 0; i < 3; ++i)
            d.insert(d.end(), {0.0f, 0.0f, 0.0f, 1.0f});
        for (int i = 0; i < 2; ++i)
            d.insert(d.end(), {1.0f, 1.0f, 1.0f, 1.0f});
        d.insert(d.end(), {-3.0f, -4.0f});
        return d;
    }

    // Both layers use machine 0; the upper one takes motion set 1. Its weight, mask words and
    // flags differ from the lower layer's, so a mix-up of the two layers shows.
    StoredController()
        : rig(Machines(), {{0, 0, false, 1.0f, false, {}, {}}, {0, 1, true, 0.5f, true, {}, {}, {0x5u, 0x80000000u}}},
              Defaults())
    {
        // Built in the rig's own allocator, so the mask lives as long as the layer that refers to
        // it.
        auto* mask = kinetra::memory::Construct<controller::SkeletonMask>(rig.allocator, 16);
        auto* elements = rig.Array<controller::SkeletonMaskElement>(2);
        elements[0] = {77, 1.0f};
        elements[1] = {78, 0.25f};
        // The count and the reference are separate fields and have to be set together; the
        // transfer takes the length from the count.
        mask->m_Count = 2;
        mask->m_Data.Set(elements);
        rig.layers[1]->m_SkeletonMask.Set(mask);
        // Set away from zero so that the defaults read back cannot be mistaken for cleared memory.
        rig.parameterDefaults->m_BoolValues.Get()[0] = true;
        rig.parameterDefaults->m_FloatValues.Get()[0] = 1.5f;
    }
};

// Writes a whole controller, reads it into a separate allocator, and checks it in three ways:
// equal bytes when written again, the validator, and samples at each level of nesting.
TEST(ConstantBlockTransfer, ControllerConstantReadsBackIntoTheConstantItWasWrittenFrom)
{
    StoredController stored;
    const std::vector<uint8_t> bytes = WriteField(*stored.rig.constant);
    // A separate allocator keeps the copy apart from the original.
    ChainedAllocator allocator(4096);
    controller::ControllerConstant read;
    size_t consumed = 0;
    ASSERT_TRUE(ReadRecord(bytes, read, allocator, &consumed));
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(WriteField(read), bytes) << "the constant read back writes the same bytes";
    std::string error;
    // Equal bytes alone would not show that the indices and counts in the constant fit together;
    // the validator checks the copy as a whole.
    EXPECT_TRUE(controller::ValidateControllerConstant(read, error)) << error;

    ASSERT_EQ(read.m_LayerCount, 2u);
    const controller::LayerConstant& upper = *read.m_LayerArray.Get()[1].Get();
    // The synced layer shares the machine but picks its own motion set, which is why the machine
    // below holds two sets.
    EXPECT_EQ(upper.m_StateMachineMotionSetIndex, 1u);
    EXPECT_EQ(upper.m_LayerBlendingMode, 1);
    EXPECT_EQ(upper.m_DefaultWeight, 0.5f);
    EXPECT_TRUE(upper.m_SyncedLayerAffectsTiming);
    // The highest bit is set in this word, so a signed or shortened transfer would be noticed.
    EXPECT_EQ(upper.m_BodyMask.word1, 0x80000000u);
    ASSERT_EQ(upper.m_SkeletonMask.Get()->m_Count, 2u);
    EXPECT_EQ(upper.m_SkeletonMask.Get()->m_Data.Get()[1].m_PathHash, 78u);
    EXPECT_EQ(upper.m_SkeletonMask.Get()->m_Data.Get()[1].m_Weight, 0.25f);

    ASSERT_EQ(read.m_StateMachineCount, 1u);
    const statemachine::StateMachineConstant& machine = *read.m_StateMachineArray.Get()[0].Get();
    EXPECT_EQ(machine.m_DefaultState, 1u);
    // One motion set for each of the two layers on this machine. The states have as many blend
    // trees and leaf records, two each in the state checked below.
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    ASSERT_EQ(machine.m_StateConstantArray.size(), 2u);
    const statemachine::StateConstant& first = *machine.m_StateConstantArray[0].Get();
    ASSERT_EQ(first.m_TransitionConstantArray.size(), 1u);
    const statemachine::TransitionConstant& transition = *first.m_TransitionConstantArray[0].Get();
    EXPECT_TRUE(transition.m_Atomic);
    EXPECT_EQ(transition.m_TransitionOffset, 0.25f);
    ASSERT_EQ(transition.m_ConditionConstantArray.size(), 1u);
    EXPECT_EQ(transition.m_ConditionConstantArray[0].Get()->m_ConditionMode, statemachine::kConditionGreater);
    EXPECT_EQ(transition.m_ConditionConstantArray[0].Get()->m_EventThreshold, 0.75f);
    EXPECT_EQ(machine.m_StateConstantArray[1].Get()->m_Speed, 2.0f);
    ASSERT_EQ(first.m_BlendTreeConstantArray.size(), 2u);
    // Entry 1 belongs to the second motion set, the one the upper layer plays.
    const kinetra::animation::BlendTreeConstant& tree = *first.m_BlendTreeConstantArray[1].Get();
    ASSERT_EQ(tree.m_NodeArray.size(), 1u);
    EXPECT_EQ(tree.m_NodeArray[0].Get()->m_ClipID, 1u + 100u);
    ASSERT_EQ(first.m_LeafInfoArray.size(), 2u);
    EXPECT_EQ(machine.m_AnyStateTransitionConstantArray.size(), 1u);

    // The five values are the float, the int, the bool and the two triggers; the default arrays
    // below split them as 1, 1 and 3.
    EXPECT_EQ(read.m_Values.Get()->m_ValueArray.size(), 5u);
    EXPECT_EQ(read.m_Values.Get()->m_ValueArray[4].m_ID, controller_rig::kParameterBase + 4);
    const kinetra::animation::ValueArray& defaults = *read.m_DefaultValues.Get();
    ASSERT_EQ(defaults.m_BoolCount, 3u) << "a bool and two triggers";
    EXPECT_TRUE(defaults.m_BoolValues.Get()[0]);
    ASSERT_EQ(defaults.m_FloatCount, 1u);
    EXPECT_EQ(defaults.m_FloatValues.Get()[0], 1.5f);
    EXPECT_EQ(defaults.m_IntCount, 1u);
}

// Two kinds of broken stream are tried: one with an absurd first count and full data after it, and
// one cut off at each word.
TEST(ConstantBlockTransfer, ControllerConstantStreamsThatCannotHoldTheirCountsAreRefused)
{
    StoredController stored;
    const std::vector<uint8_t> bytes = WriteField(*stored.rig.constant);

    // A layer count no stream of this size holds is refused before memory is asked for its layers
    // (the referenced records after it are still made, each of its own small size).
    struct LargestRequest : TestAllocator
    {
        // The size of the biggest single request, which shows whether memory was asked for on the
        // strength of the false count.
        std::uint32_t largest = 0;
        // Notes the size and passes the request on unchanged, so the read behaves as it would with
        // the plain allocator.
        void* Allocate(std::uint32_t size, std::uint32_t alignment) override
        {
            largest = std::max(largest, size);
            return TestAllocator::Allocate(size, alignment);
        }
    };
    std::vector<uint8_t> huge = bytes;
    // The layer count is the first word of the stream. In little-endian order these four bytes
    // make 0x7FFFFFFF, the largest positive 32-bit value.
    huge[0] = huge[1] = huge[2] = 0xFF;
    huge[3] = 0x7F;
    {
        LargestRequest allocator;
        LogCapture log;
        controller::ControllerConstant read;
        {
            // The scope is opened by hand because ReadRecord takes a ChainedAllocator, and this
            // allocator is of another type.
            TransferAllocatorScope scope(allocator);
            EXPECT_FALSE(ReadField(huge, read));
        }
        EXPECT_TRUE(log.Contains("constant block array")) << log.Text();
        // The read goes on after the refused count and still builds small records, so the bound is
        // the size of one such record and not zero.
        EXPECT_LE(allocator.largest, sizeof(kinetra::animation::ValueArray));
    }

    // Every stream cut short fails: no count inside it reaches past its end.
    for (size_t size = 0; size < bytes.size(); size += 4)
    {
        SCOPED_TRACE(size);
        ChainedAllocator allocator(4096);
        LogCapture log;
        controller::ControllerConstant read;
        // ReadRecord has to report the failure for every length, also where the cut falls exactly
        // between two fields and no count is damaged.
        EXPECT_FALSE(ReadRecord(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size), read, allocator));
    }
}
} // namespace
