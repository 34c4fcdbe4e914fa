#include "Runtime/Core/PointerPresenceTable.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(PointerPresenceTableTest, RecordsAddressesAcrossTheWhole64BitRange)
{
    const uintptr_t addresses[] = {
        0x10,
        0x7ffffffff000,          // top of the 47-bit user space
        0x0001000000000000,      // above 48 bits
        0xfffffffffffffff0,
        0x00007f0000000020,
        0x00007f0000000030,      // the next granule
        0x00007f0000002000,      // the next leaf
    };
    PointerPresenceTable table;
    for (uintptr_t address : addresses)
        ASSERT_TRUE(table.Insert(reinterpret_cast<void*>(address)));
    for (uintptr_t address : addresses)
    {
        EXPECT_TRUE(table.Contains(reinterpret_cast<void*>(address))) << std::hex << address;
        EXPECT_TRUE(table.Contains(reinterpret_cast<void*>(address + 15))) << std::hex << address;
    }
    EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x00007f0000000040))));
    EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x0000000000000010) + (uintptr_t(1) << 53))));

    table.Erase(reinterpret_cast<void*>(uintptr_t(0x00007f0000000020)));
    EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x00007f0000000020))));
    EXPECT_TRUE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x00007f0000000030))));

    for (uintptr_t address : addresses)
        table.Erase(reinterpret_cast<void*>(address));
    for (uintptr_t address : addresses)
        EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(address)));
    EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
}

TEST(PointerPresenceTableTest, RecordingTwiceOrErasingWhatIsAbsentChangesNothing)
{
    PointerPresenceTable table;
    void* address = reinterpret_cast<void*>(uintptr_t(0x5550));
    ASSERT_TRUE(table.Insert(address));
    ASSERT_TRUE(table.Insert(address));
    table.Erase(reinterpret_cast<void*>(uintptr_t(0x5560)));
    EXPECT_TRUE(table.Contains(address));
    table.Erase(address);
    EXPECT_FALSE(table.Contains(address));
    EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
}

// Nodes go as soon as nothing below them is recorded: after every erasure the table costs what a
// table freshly made from the addresses still recorded costs.
TEST(PointerPresenceTableTest, ErasingFreesExactlyTheNodesNothingIsLeftBelow)
{
    const uintptr_t addresses[] = {
        0x00007f0000000020, 0x00007f0000000030, // one leaf
        0x00007f0000002000,                     // the next leaf, same parent
        0x00007f0000800000,                     // another level-4 node
        0x00007f0200000000,                     // another level-3 node
        0x0001000000000000,                     // another root child
        0x10,
    };
    const int order[] = {1, 3, 0, 6, 5, 2, 4};
    PointerPresenceTable table;
    for (uintptr_t address : addresses)
        ASSERT_TRUE(table.Insert(reinterpret_cast<void*>(address)));
    bool live[7] = {true, true, true, true, true, true, true};
    for (int erased : order)
    {
        table.Erase(reinterpret_cast<void*>(addresses[erased]));
        live[erased] = false;
        PointerPresenceTable fresh;
        for (int i = 0; i < 7; ++i)
        {
            if (live[i])
                ASSERT_TRUE(fresh.Insert(reinterpret_cast<void*>(addresses[i])));
            EXPECT_EQ(table.Contains(reinterpret_cast<void*>(addresses[i])), live[i]) << std::hex << addresses[i];
        }
        EXPECT_EQ(table.GetBookkeepingBytes(), fresh.GetBookkeepingBytes()) << "after erasing " << std::hex
                                                                             << addresses[erased];
        for (int i = 0; i < 7; ++i)
            if (live[i])
                fresh.Erase(reinterpret_cast<void*>(addresses[i]));
    }
    EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
}

// Blocks of one allocator come and go in neighbouring granules and leaves, the pattern the table
// serves from its last leaf and its last lowest interior node: whatever the interleaving, it
// answers and costs what a table freshly made from the addresses still recorded does, and a node
// that goes is never written again. Leaves lie side by side, or 4 MB apart so that the third one
// hangs under another lowest interior node.
// A lowest interior node that went with its last leaf is made anew when a block comes back under
// it, though it was the one a leaf was last found under.
TEST(PointerPresenceTableTest, ANodeThatWentIsMadeAnewWhenABlockComesBackUnderIt)
{
    auto* const kept = reinterpret_cast<void*>(uintptr_t(0x00007f0000000040));
    // Under the next lowest interior node (8 MB on): the same granule, and one in another leaf.
    auto* const leaving = reinterpret_cast<void*>(uintptr_t(0x00007f0000800040));
    auto* const otherLeaf = reinterpret_cast<void*>(uintptr_t(0x00007f0000802000));
    for (void* returning : {leaving, otherLeaf})
    {
        PointerPresenceTable table;
        ASSERT_TRUE(table.Insert(kept));
        ASSERT_TRUE(table.Insert(leaving));
        table.Erase(leaving);
        ASSERT_TRUE(table.Insert(returning));
        PointerPresenceTable fresh;
        ASSERT_TRUE(fresh.Insert(kept));
        ASSERT_TRUE(fresh.Insert(returning));
        EXPECT_EQ(table.GetBookkeepingBytes(), fresh.GetBookkeepingBytes());
        EXPECT_TRUE(table.Contains(returning));
        EXPECT_FALSE(table.Contains(returning == leaving ? otherLeaf : leaving));
        for (PointerPresenceTable* each : {&table, &fresh})
        {
            each->Erase(returning);
            each->Erase(kept);
        }
        EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
    }
}

static void InterleaveRecordsAndErasures(uintptr_t leafStride);

TEST(PointerPresenceTableTest, InterleavedRecordsAndErasuresInNeighbouringLeavesMatchAFreshTable)
{
    for (uintptr_t leafStride : {uintptr_t(0x2000), uintptr_t(0x400000)})
    {
        SCOPED_TRACE(leafStride);
        InterleaveRecordsAndErasures(leafStride);
    }
}

static void InterleaveRecordsAndErasures(uintptr_t leafStride)
{
    constexpr uintptr_t kBase = 0x00007f0000000000;
    constexpr int kSlots = 48; // 16 granules in each of three leaves
    auto addressOf = [leafStride](int slot) {
        return reinterpret_cast<void*>(kBase + uintptr_t(slot / 16) * leafStride + uintptr_t(slot % 16) * 0x10);
    };
    bool live[kSlots] = {};
    PointerPresenceTable table;
    uint32_t state = 12345;
    for (int step = 0; step < 2000; ++step)
    {
        state = state * 1103515245u + 12345u;
        // Runs of steps stay in one leaf, then move on, so leaves empty and are made again.
        const int slot = static_cast<int>((state >> 16) % 16) + 16 * ((step / 7) % 3);
        if ((state >> 8) % 2 == 0)
        {
            ASSERT_TRUE(table.Insert(addressOf(slot)));
            live[slot] = true;
        }
        else
        {
            table.Erase(addressOf(slot));
            live[slot] = false;
        }
        if (step % 50 != 0)
            continue;
        PointerPresenceTable fresh;
        for (int i = 0; i < kSlots; ++i)
        {
            if (live[i])
                ASSERT_TRUE(fresh.Insert(addressOf(i)));
            ASSERT_EQ(table.Contains(addressOf(i)), live[i]) << "slot " << i << " at step " << step;
        }
        ASSERT_EQ(table.GetBookkeepingBytes(), fresh.GetBookkeepingBytes()) << "at step " << step;
        for (int i = 0; i < kSlots; ++i)
            fresh.Erase(addressOf(i));
    }
    for (int i = 0; i < kSlots; ++i)
        table.Erase(addressOf(i));
    for (int i = 0; i < kSlots; ++i)
        EXPECT_FALSE(table.Contains(addressOf(i)));
    EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
}
