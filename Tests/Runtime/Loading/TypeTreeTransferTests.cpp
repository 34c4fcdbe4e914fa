#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct IntStringInt
{
    int32_t first = 0;
    std::string text;
    int32_t last = 0;
    int32_t outside = 0;
};

// Describes the record as a root node of type "Record".
TypeTree Describe(IntStringInt& record, uint32_t flags = kNoTransferFlags, uint32_t lastMetaFlags = kNoMetaFlags,
                  const void* outsideAddress = nullptr)
{
    TypeTree root;
    TypeTreeTransfer transfer(flags, root, &record, offsetof(IntStringInt, outside));
    transfer.BeginTransfer("Base", "Record", &record, kNoMetaFlags);
    transfer.Transfer(record.first, "first");
    transfer.Transfer(record.text, "text");
    transfer.Transfer(record.last, "last", lastMetaFlags);
    transfer.Transfer(record.outside, "outside");
    transfer.EndTransfer();
    return root;
}
} // namespace

TEST(TypeTreeTransfer, FixedAndVariableSizedFieldsGiveTheirSizesAndTheRootVaries)
{
    IntStringInt record;
    const TypeTree root = Describe(record);
    ASSERT_EQ(root.m_Children.size(), 4u);
    EXPECT_EQ(root.m_Children[0]->m_ByteSize, 4);
    EXPECT_EQ(root.m_Children[1]->m_ByteSize, -1);
    EXPECT_EQ(root.m_Children[2]->m_ByteSize, 4);
    EXPECT_EQ(root.m_ByteSize, -1);
    // Indices run in visiting order: Base, first, text, Array, size, data, last, outside.
    EXPECT_EQ(root.m_Index, 0);
    EXPECT_EQ(root.m_Children[2]->m_Index, 6);
    EXPECT_EQ(root.FindByPath("text.Array.size")->m_Index, 4);
    // A field whose address lies outside the object's range keeps offset -1.
    EXPECT_EQ(root.m_Children[0]->m_ByteOffset, static_cast<int>(offsetof(IntStringInt, first)));
    EXPECT_EQ(root.m_Children[2]->m_ByteOffset, static_cast<int>(offsetof(IntStringInt, last)));
    EXPECT_EQ(root.m_Children[3]->m_ByteOffset, -1);
    EXPECT_EQ(root.m_Children[3]->m_DirectPtr, &record.outside);
}

TEST(TypeTreeTransfer, AlignmentPassesUpButIsNeverInheritedDownward)
{
    IntStringInt record;
    const TypeTree root = Describe(record);
    const TypeTree* text = root.FindByPath("text");
    EXPECT_NE(text->m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag, 0u);
    EXPECT_NE(root.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag, 0u);
    // The children of a node with 0x8000 start without it; other metaflags are inherited.
    EXPECT_EQ(root.FindByPath("text.Array.size")->m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag, 0u);
    EXPECT_EQ(root.FindByPath("last")->m_MetaFlag, 0u);
    EXPECT_EQ(root.FindByPath("text.Array.data")->m_MetaFlag, 1u) << "the string's own metaflag reaches its chars";
}

TEST(TypeTreeTransfer, FlaggedFieldsTakeNoIndexUnderFlag0x20)
{
    IntStringInt record;
    const TypeTree withoutFlag = Describe(record, kNoTransferFlags, kIgnoreInIndexMetaFlag);
    EXPECT_EQ(withoutFlag.FindByPath("last")->m_Index, 6);
    const TypeTree withFlag = Describe(record, kSkipFlaggedFieldsInIndex, kIgnoreInIndexMetaFlag);
    EXPECT_EQ(withFlag.FindByPath("last")->m_Index, -1);
    EXPECT_EQ(withFlag.FindByPath("outside")->m_Index, 6) << "the next node takes the skipped number";
}

TEST(TypeTreeTransfer, TypelessDataIsAnAlignedArrayOfBytes)
{
    TypeTree root;
    TypeTreeTransfer transfer(kNoTransferFlags, root, nullptr, 0);
    transfer.BeginTransfer("Base", "Texture", nullptr, kNoMetaFlags);
    uint32_t size = 0;
    transfer.TransferTypeless(size, "image data");
    transfer.TransferTypelessData(size, nullptr);
    transfer.EndTransfer();
    const TypeTree* data = root.FindByPath("image data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "TypelessData");
    EXPECT_EQ(data->m_IsArray, 1);
    EXPECT_EQ(data->m_ByteSize, -1);
    EXPECT_NE(data->m_MetaFlag & kAlignBytesMetaFlag, 0u);
    EXPECT_EQ(root.FindByPath("image data.size")->m_Type, "int");
    EXPECT_EQ(root.FindByPath("image data.data")->m_Type, "UInt8");
    EXPECT_EQ(root.FindByPath("image data.data")->m_ByteSize, 1);
}

TEST(TypeTree, EqualityIgnoresOffsetsAndIndicesButNotTheAlignBit)
{
    IntStringInt record;
    const TypeTree a = Describe(record);
    TypeTree b = a;
    b.m_Children[0]->m_ByteOffset = 99;
    b.m_Children[0]->m_Index = 42;
    b.m_Children[0]->m_MetaFlag |= 0x40;
    EXPECT_TRUE(TypeTree::IsEqual(a, b));
    b.m_Children[0]->m_MetaFlag |= kAlignBytesMetaFlag;
    EXPECT_FALSE(TypeTree::IsEqual(a, b));
    TypeTree c = a;
    c.m_Children[2]->m_Name = "renamed";
    EXPECT_FALSE(TypeTree::IsEqual(a, c));
}

TEST(TypeTree, CopiesAreDeepAndFindByPathFollowsFieldNames)
{
    IntStringInt record;
    TypeTree copy;
    {
        const TypeTree original = Describe(record);
        copy = original;
    }
    const TypeTree* size = copy.FindByPath("text.Array.size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->m_Father, copy.FindByPath("text.Array"));
    EXPECT_EQ(copy.FindByPath("text")->m_Father, &copy);
    EXPECT_EQ(copy.FindByPath(""), &copy);
    EXPECT_EQ(copy.FindByPath("text.missing"), nullptr);
    EXPECT_EQ(copy.FindByPath("nothing"), nullptr);
}

TEST(PPtrRemapTransfer, MetaflagsStackOnEachOther)
{
    PPtrRemapTransfer transfer(kNoTransferFlags, false);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    transfer.PushMetaFlag(0x40);
    transfer.PushMetaFlag(0x4000);
    EXPECT_EQ(transfer.GetMetaFlags(), 0x4040u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetMetaFlags(), 0x40u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}
