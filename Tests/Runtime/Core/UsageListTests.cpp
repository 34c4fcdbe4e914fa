/*
 * Checks usage lists whose entries and nodes record each other's position, a writer that lays
 * structures and relative pointers into one growing buffer, and a cursor cache with a fallback
 * default. Each test builds its own objects and runs as one sequence, so later expectations depend
 * on the state left by earlier calls.
 */
#include "Runtime/Core/BlobWriter.h"
#include "Runtime/Core/UsageList.h"

#include "Runtime/Core/CursorState.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(UsageListTest, RemovingTheMiddleNodeMovesTheLastIntoItsPlace)
{
    UsageList list(nullptr);
    UsageNode a(nullptr), b(nullptr), c(nullptr);
    list.AddNode(a);
    list.AddNode(b);
    list.AddNode(c);
    // The gap at slot 1 is filled by c, whose stored index must go from 2 to 1 along with its
    // entry.
    b.Detach();
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.GetEntry(1).other, &c);
    EXPECT_EQ(c.GetIndex(), 1);
    EXPECT_EQ(b.GetList(), nullptr);
    EXPECT_EQ(b.GetIndex(), -1);
    UsageList other(nullptr);
    // Adding a to a second list takes it out of the first without a Detach call, so c ends up in
    // slot 0.
    other.AddNode(a);
    EXPECT_EQ(list.Size(), 1u) << "a node belongs to one list at a time";
    EXPECT_EQ(list.GetEntry(0).other, &c);
    EXPECT_EQ(c.GetIndex(), 0);
}

TEST(UsageListTest, LinkedListsPointAtEachOtherAndClearBothSides)
{
    UsageList a(nullptr), b(nullptr);
    UsageList::Link(a, b);
    // A repeated link is not merged: each call adds one entry to both lists.
    UsageList::Link(a, b);
    ASSERT_EQ(a.Size(), 2u);
    ASSERT_EQ(b.Size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(a.GetEntry(i).other, &b);
        // Round trip: entry i of a holds its partner's slot in b, and that partner's index must
        // lead back to i.
        EXPECT_EQ(b.GetEntry(static_cast<size_t>(a.GetEntry(i).index)).index, static_cast<int>(i));
    }
    UsageNode node(nullptr);
    a.AddNode(node);
    a.Clear();
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(node.GetList(), nullptr);
}

class UsageListMessageTest : public ObjectTest
{
};

TEST_F(UsageListMessageTest, MessagesGoToUsersLastFirstAndSurviveRemovals)
{
    auto* first = CreateObjectFromCode<HandlerComponent>();
    auto* second = CreateObjectFromCode<HandlerComponent>();
    UsageList used(nullptr);
    UsageNode firstNode(first), secondNode(second);
    used.AddNode(firstNode);
    used.AddNode(secondNode);
    // second is called first because it was added last, and it detaches both nodes while
    // SendMessage is still running. first must then get nothing, so only one event is recorded.
    second->onMessage = [&](const char*) {
        firstNode.Detach();
        secondNode.Detach();
    };
    TestEvents().clear();
    MessageData none;
    used.SendMessage(kOnLayersChanged, none);
    EXPECT_EQ(TestEvents(), std::vector<std::string>{"message OnLayersChanged " + std::to_string(second->GetInstanceID())});
}

TEST(BlobWriterTest, NullOffsetPointerWritesZeroAndReportsNoLocation)
{
    BlobWriter::Buffer buffer;
    BlobWriter writer(buffer, BlobWriter::kInMemoryTarget);
    EXPECT_TRUE(writer.IsInMemoryTarget());
    writer.Push(8, nullptr, 4);
    // Without a non-zero byte here, a call that wrote nothing could pass the all-zero check.
    buffer[0] = 0xAA;
    BlobWriter::OffsetPtrLocation location{};
    writer.WriteOffsetPtr(false, location, 4);
    EXPECT_EQ(location.pointerOffset, 0xfffffu);
    EXPECT_EQ(location.targetOffset, 0xfffffu);
    EXPECT_EQ(location.sizeBeforeTarget, 0xfffffu);
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(writer.PointedNext());
}

TEST(BlobWriterTest, PushAlignsTheStructureAndOffsetsPointAtTheNextPush)
{
    BlobWriter::Buffer buffer(5, 0x11);
    BlobWriter writer(buffer, BlobWriter::kInMemoryTarget);
    // With 5 bytes present, alignment 4 starts the structure at 8, and 8 + 12 gives 20.
    writer.Push(12, nullptr, 4);
    EXPECT_EQ(buffer.size(), 20u);
    EXPECT_EQ(buffer.capacity(), 20u);
    EXPECT_EQ(buffer[5], 0);
    BlobWriter::OffsetPtrLocation location{};
    // The target is the buffer's end, 20, rounded up to a multiple of 16, which is 32. The stored
    // value is relative to the pointer's own position: 32 - 8 = 24. The next Push uses the same
    // alignment and so lands on 32.
    writer.WriteOffsetPtr(true, location, 16);
    EXPECT_TRUE(writer.PointedNext());
    EXPECT_EQ(location.pointerOffset, 8u);
    EXPECT_EQ(location.targetOffset, 32u);
    EXPECT_EQ(location.sizeBeforeTarget, 20u);
    int32_t distance = 0;
    memcpy(&distance, buffer.data() + 8, 4);
    EXPECT_EQ(distance, 24);
    writer.Push(4, nullptr, 16);
    EXPECT_EQ(buffer.size(), 36u);
    EXPECT_FALSE(writer.PointedNext());
}

TEST(CursorStateTest, CachedEntriesAreReusedUntilTheHotspotChanges)
{
    CursorState cursor;
    cursor.SetCursor(0, 0, 0, 0, 0);
    EXPECT_EQ(cursor.GetCurrentCursor().textureInstanceID, 0) << "no default set: all zero";
    cursor.SetDefaultCursor(0, 1, 1);
    EXPECT_FALSE(cursor.HasDefault());
    cursor.SetDefaultCursor(-20, 2, 3);
    EXPECT_TRUE(cursor.HasDefault());
    cursor.SetCursor(-40, 7, 1.0f, 2.0f, 1);
    EXPECT_EQ(cursor.GetCurrentCursor().textureInstanceID, -40);
    cursor.SetCursor(-40, 7, 1.0f, 2.0f, 0);
    EXPECT_EQ(cursor.CacheSize(), 1u);
    // The second argument is still 7 but hotspotX differs, so the cached entry is replaced and the
    // size stays 1.
    cursor.SetCursor(-42, 7, 1.5f, 2.0f, 0);
    EXPECT_EQ(cursor.CacheSize(), 1u);
    EXPECT_EQ(cursor.GetCurrentCursor().textureInstanceID, -42);
    EXPECT_FLOAT_EQ(cursor.GetCurrentCursor().hotspotX, 1.5f);
    // Texture 0 selects the default together with its hotspot: 3 is expected, not the 9 passed
    // here.
    cursor.SetCursor(0, 0, 9, 9, 0);
    EXPECT_EQ(cursor.GetCurrentCursor().textureInstanceID, -20);
    EXPECT_FLOAT_EQ(cursor.GetCurrentCursor().hotspotY, 3.0f);
}
