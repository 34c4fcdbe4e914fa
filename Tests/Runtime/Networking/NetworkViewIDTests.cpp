/*
 * Checks the bit encoding, the text form and the pooled allocation of network view identifiers.
 * The encoding tests write a value to a NetBitStream, compare it with a row of a reference text
 * file and read it back through a second stream over the same bytes. The pool tests call Reset
 * first, because the batch size and owner numbers it takes decide what later calls answer, and
 * then add batches before drawing identifiers from them.
 */
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/ViewIDPool.h"
#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Gives "-" for an empty stream, because a whitespace-separated field to compare with cannot be
// empty.
std::string HexOf(const NetBitStream& stream)
{
    std::string text;
    char pair[3];
    for (uint8_t byte : stream.GetData())
    {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text.empty() ? "-" : text;
}
}

TEST(NetworkViewID, CompactFormsMatchTheLayoutModelAndReadBack)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NetworkingReference/ViewIDCases.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int cases = 0;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string word, expectedBits;
        NetworkViewID value;
        // A row holds a word, the three value fields and the expected bit count, followed by the
        // hex bytes unless the count is "none".
        fields >> word >> value.levelPrefix >> value.id >> value.type >> expectedBits;
        NetBitStream stream;
        // "none" marks a value without an encoding: Write must refuse it before putting out a
        // single bit. These rows do not add to the case count.
        if (expectedBits == "none")
        {
            EXPECT_FALSE(value.Write(stream)) << line;
            EXPECT_EQ(stream.GetBitCount(), 0u) << line;
            continue;
        }
        std::string expectedHex;
        fields >> expectedHex;
        ASSERT_TRUE(value.Write(stream)) << line;
        EXPECT_EQ(stream.GetBitCount(), std::stoul(expectedBits)) << line;
        EXPECT_EQ(HexOf(stream), expectedHex) << line;
        // The exact bit count is passed along with the bytes; otherwise padding in the last byte
        // would show up as unread bits below.
        NetBitStream reader(stream.GetData().data(), stream.GetData().size(), stream.GetBitCount());
        NetworkViewID back;
        EXPECT_TRUE(back.Read(reader)) << line;
        EXPECT_EQ(back, value) << line;
        EXPECT_EQ(reader.GetBitsRemaining(), 0u) << line;
        ++cases;
    }
    // Guards against an empty or shortened reference file, with which the loop would pass without
    // checking much.
    EXPECT_GT(cases, 50);
}

TEST(NetworkViewID, ReadingFailsOnShortStreamsAndSkipsTheReservedLayoutWhole)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t bits;
        bool ok;
        size_t consumed;
    };
    // The last column is the read position afterwards, also on failure. With 31 bits, the two lead
    // bits are taken and 29 remain, too few, so the position stays at 2. The reserved layout needs
    // 2 + 62 = 64 bits and is then skipped whole.
    const Case cases[] = {
        {"15 bits left", {0x40, 0x00}, 15, false, 0},
        {"a large layout with 29 bits after its lead", {0xA0, 0x00, 0x00, 0x00}, 31, false, 2},
        {"reserved with 62 bits after 1 1", std::vector<uint8_t>(8, 0xFF), 64, true, 64},
        {"reserved with 61 bits after 1 1", std::vector<uint8_t>(8, 0xFF), 63, false, 2},
    };
    for (const Case& c : cases)
    {
        NetBitStream reader(c.bytes.data(), c.bytes.size(), c.bits);
        // Starts away from the default so that the comparison below proves Read resets the value,
        // both on failure and for the reserved layout.
        NetworkViewID value{9, 9, 9};
        EXPECT_EQ(value.Read(reader), c.ok) << c.name;
        EXPECT_EQ(value, NetworkViewID()) << c.name;
        EXPECT_EQ(reader.GetReadPosition(), c.consumed) << c.name;
    }
}

TEST(NetworkViewID, TextFormsNameSceneAndAllocatedIdentifiers)
{
    NetworkViewID scene = NetworkViewID::MakeSceneID(12);
    scene.SetLevelPrefix(3);
    EXPECT_EQ(scene.ToString(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID::MakeAllocatedID(4000).ToString(), "AllocatedID: 4000");
    EXPECT_EQ(NetworkViewID().ToString(), "AllocatedID: 0");
    // Both have identifier 12 and differ in the level prefix, so the prefix takes part in
    // equality.
    EXPECT_NE(scene, NetworkViewID::MakeSceneID(12));
}

TEST(ViewIDPool, AServerHandsOutItsOwnBatchesFromOneAndRunsDry)
{
    ViewIDPool pool;
    pool.Reset(50, 100, 0, -1);
    EXPECT_EQ(pool.BatchesNeeded(), 2);
    EXPECT_EQ(pool.AllocateBatch(0), 0);
    EXPECT_EQ(pool.AllocateBatch(0), 1);
    EXPECT_TRUE(pool.AddOwnBatch(0));
    EXPECT_TRUE(pool.AddOwnBatch(1));
    EXPECT_EQ(pool.AllocateViewID(), NetworkViewID::MakeAllocatedID(1));
    EXPECT_EQ(pool.AllocateViewID(), NetworkViewID::MakeAllocatedID(2));
    // Batches 0 and 1 cover 0 to 99, but 0 is not handed out. Two draws above and 97 here use up 1
    // to 99, so the next draw gives the default identifier.
    for (int i = 2; i < 99; ++i)
        EXPECT_NE(pool.AllocateViewID(), NetworkViewID());
    EXPECT_EQ(pool.AllocateViewID(), NetworkViewID());
    // Batch 2 covers 100 to 149: 120 belongs to 7, while 150 falls in a batch nobody holds.
    EXPECT_EQ(pool.AllocateBatch(7), 2);
    EXPECT_EQ(pool.FindOwner(120, 0), 7);
    EXPECT_EQ(pool.FindOwner(49, 0), 0);
    EXPECT_EQ(pool.FindOwner(150, 0), -1);
    EXPECT_EQ(pool.FindOwner(5000, 1), 0);
}

TEST(ViewIDPool, AClientOwnsItsReceivedBatchesAndTheServerTheRest)
{
    ViewIDPool pool;
    pool.Reset(50, 100, 0, 3);
    // Batch 4 starts at 4 * 50 = 200, which makes 200 the first identifier drawn and puts 210
    // inside it.
    EXPECT_TRUE(pool.AddReceivedBatch(4));
    EXPECT_EQ(pool.FindOwner(210, 0), 3);
    EXPECT_EQ(pool.FindOwner(10, 0), 0);
    EXPECT_EQ(pool.FindOwner(210, 1), 0);
    EXPECT_EQ(pool.AllocateViewID(), NetworkViewID::MakeAllocatedID(200));
}

TEST(ViewIDPool, BatchesNeededCountsFreeAndRequestedIdentifiers)
{
    struct Case
    {
        int freeIdentifiers, requested, batchSize, minimum, needed;
    };
    // The shortfall is rounded up to whole batches: 100 - 30 = 70 needs two of 50, and with one
    // already requested 100 - 80 = 20 needs one. A batch size of 0 asks for none.
    const Case cases[] = {{30, 0, 50, 100, 2}, {30, 1, 50, 100, 1}, {50, 0, 50, 50, 0}, {49, 0, 50, 50, 1}, {0, 0, 1, 1, 1}, {0, 0, 0, 100, 0}};
    for (const Case& c : cases)
    {
        ViewIDPool pool;
        pool.Reset(c.batchSize, c.minimum, 0, 1);
        if (c.freeIdentifiers > 0)
        {
            ASSERT_TRUE(pool.AddReceivedBatch(0));
            // Draws the batch down to the wanted count, 50 - 30 = 20 draws for the first row.
            for (int i = 0; i < c.batchSize - c.freeIdentifiers; ++i)
                pool.AllocateViewID();
        }
        pool.SetRequestedBatches(c.requested);
        EXPECT_EQ(pool.CountFree(), c.freeIdentifiers + int64_t(c.requested) * c.batchSize);
        EXPECT_EQ(pool.BatchesNeeded(), c.needed) << c.freeIdentifiers << " " << c.requested << " " << c.batchSize;
    }
}

TEST(ViewIDPool, BatchesOutsideTheCompactFormAndBatchSizesBelowOneAreRefused)
{
    ViewIDPool pool;
    pool.Reset(50, 100, 0, 1);
    // 536870911 / 50 is 10737418. One batch lower ends at 536870899, within the limit; one batch
    // higher starts at 536870950, beyond it.
    EXPECT_TRUE(pool.AddReceivedBatch(536870911 / 50 - 1));
    EXPECT_FALSE(pool.AddReceivedBatch(536870911 / 50 + 1));
    EXPECT_FALSE(pool.AddReceivedBatch(-1));
    // A batch number times the size would overflow 32 bits.
    EXPECT_FALSE(pool.AddReceivedBatch(0x7FFFFFFF));
    EXPECT_EQ(pool.GetReceivedBatches().size(), 1u);
    pool.Reset(0, 100, 0, 1);
    EXPECT_FALSE(pool.AddReceivedBatch(0));
    EXPECT_EQ(pool.FindOwner(10, 0), -1);
    EXPECT_EQ(pool.AllocateViewID(), NetworkViewID());
}
