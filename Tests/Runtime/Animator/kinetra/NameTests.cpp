/*
 * Holds the two name tables and the CRC32 that identifies their entries against zlib, so a mistake
 * shared by a table and the hash cannot hide. The first three tests settle the hash itself: its
 * lookup table, whole strings, and a register fed piece by piece. The later ones pin chosen
 * positions, then walk the full index range, comparing each stored identifier with zlib's value
 * for the stored name and gathering values in a set to expose repeats.
 */
#include "Runtime/Animator/kinetra/HumanoidCurveNames.h"
#include "Runtime/Animator/kinetra/PlugNames.h"
#include "Runtime/Core/CRC32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

namespace
{
uint32_t ZlibCRC32(const std::string& text)
{
    // The inner call with Z_NULL yields zlib's required starting value, which the outer call then
    // carries over the bytes.
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}
} // namespace

TEST(NameIdentifierTest, TheRebuiltTableIsTheStandardReflectedTable)
{
    // The second call checks that initialising again leaves the same table behind.
    InitializeCRC32Table();
    InitializeCRC32Table();
    const z_crc_t* standard = get_crc_table();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(GetCRC32Table()[i], static_cast<uint32_t>(standard[i])) << "entry " << i;
}

TEST(NameIdentifierTest, IdentifiersAreTheCRC32OfTheBytesWithoutFolding)
{
    InitializeCRC32Table();
    EXPECT_EQ(ComputeCRC32(""), 0u);
    EXPECT_EQ(ComputeCRC32(nullptr), 0u);
    const char* const kNames[] = {"Speed", "speed", "SPEED", "Speed ", " Speed", "Base Layer.Run", "\xC3\xA9t\xC3\xA9"};
    std::set<uint32_t> seen;
    for (const char* name : kNames)
    {
        EXPECT_EQ(ComputeCRC32(name), ZlibCRC32(name)) << name;
        seen.insert(ComputeCRC32(name));
    }
    EXPECT_EQ(seen.size(), std::size(kNames)) << "names differing in case or blanks share an identifier";

    std::mt19937 random(109);
    std::uniform_int_distribution<int> length(0, 40);
    // Zero is left out, so no name holds a terminator inside it, while values above 127 catch a
    // char that is sign-extended before it indexes the table. A length of 0 is also drawn and
    // covers the empty name.
    std::uniform_int_distribution<int> byte(1, 255);
    for (int i = 0; i < 200; ++i)
    {
        std::string name(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : name)
            c = static_cast<char>(byte(random));
        ASSERT_EQ(ComputeCRC32(name.data(), name.size()), ZlibCRC32(name)) << "seeded name " << i;
    }
}

TEST(NameIdentifierTest, TheRegisterCarriesOverAConcatenation)
{
    // The running register is not yet an identifier: CRC32End is applied once, after the last
    // piece. Ending after "m_Color" and feeding "." into that result would give another value.
    const uint32_t running = CRC32UpdateText(CRC32Begin(), "m_Color");
    EXPECT_EQ(CRC32End(CRC32UpdateText(CRC32UpdateText(running, "."), "a")), ZlibCRC32("m_Color.a"));
}

TEST(PlugNameTableTest, EntriesHoldTheirNamesIdentifiersAtOneAddress)
{
    const kinetra::PlugName* table = kinetra::GetPlugNameTable();
    EXPECT_EQ(table, kinetra::GetPlugNameTable());
    struct Case
    {
        std::uint32_t index;
        const char* name;
    };
    // These rows fix which name sits at which index. The loop below only compares a name with its
    // own identifier, so two swapped entries would pass it.
    for (const Case& row : {Case{0, "T"}, Case{kinetra::kPlugGravityWeight, "GravityWeight"}, Case{52, "Condition"},
                            Case{67, "LeftFoot.WeightT"}, Case{102, "DynamicCurve"}})
    {
        EXPECT_STREQ(table[row.index].m_Name, row.name);
        EXPECT_EQ(kinetra::GetPlugId(row.index), ZlibCRC32(row.name)) << row.name;
    }
    std::set<uint32_t> identifiers;
    for (std::uint32_t i = 0; i < kinetra::kPlugNameCount; ++i)
    {
        ASSERT_NE(table[i].m_Name, nullptr) << i;
        EXPECT_EQ(table[i].m_ID, ZlibCRC32(table[i].m_Name)) << i;
        identifiers.insert(table[i].m_ID);
    }
    EXPECT_EQ(identifiers.size(), kinetra::kPlugNameCount) << "a name is listed twice";
}

TEST(HumanoidCurveNamesTest, PositionsHoldTheirNamesAndPairsAscendOnce)
{
    using namespace kinetra::animation;
    InitializeHumanoidCurveNames();
    struct Case
    {
        std::uint32_t position;
        const char* name;
    };
    // The rows sit on the edges of blocks: 14 to 41 for feet and hands, 42 to 93 for the body,
    // then twenty finger curves a hand, 94 to 113 and 114 to 133. A name inserted or lost shifts a
    // later edge.
    for (const Case& row : {Case{0, "MotionT.x"}, Case{13, "RootQ.w"}, Case{14, "LeftFootT.x"}, Case{41, "RightHandQ.w"},
                            Case{42, "Spine Front-Back"}, Case{93, "Right Hand In-Out"},
                            Case{94, "LeftHand.Thumb.1 Stretched"}, Case{113, "LeftHand.Little.3 Stretched"},
                            Case{114, "RightHand.Thumb.1 Stretched"}, Case{133, "RightHand.Little.3 Stretched"}})
        EXPECT_STREQ(GetHumanoidCurveName(row.position), row.name) << row.position;
    EXPECT_EQ(GetHumanoidCurveName(kHumanoidCurveCount), nullptr);

    const HumanoidCurvePair* pairs = GetHumanoidCurvePairs();
    std::set<std::int32_t> positions;
    for (std::uint32_t i = 0; i < kHumanoidCurveCount; ++i)
    {
        // Strictly less, so equal identifiers fail as well as unsorted ones.
        if (i > 0)
            EXPECT_LT(pairs[i - 1].m_ID, pairs[i].m_ID) << "pair " << i;
        ASSERT_GE(pairs[i].m_Position, 0);
        ASSERT_LT(pairs[i].m_Position, static_cast<std::int32_t>(kHumanoidCurveCount));
        EXPECT_EQ(pairs[i].m_ID, ZlibCRC32(GetHumanoidCurveName(static_cast<std::uint32_t>(pairs[i].m_Position))));
        positions.insert(pairs[i].m_Position);
    }
    // With each position in range, as many distinct positions as pairs means that none is missing
    // or repeated.
    EXPECT_EQ(positions.size(), kHumanoidCurveCount);
    EXPECT_EQ(FindHumanoidCurvePosition(ZlibCRC32("Left Foot Up-Down")), 42 + 23);
    EXPECT_EQ(FindHumanoidCurvePosition(ZlibCRC32("Hips")), -1);
}
