/*
 * Checks the table that turns shader keyword names into bit indices, and the 64-bit mask type
 * addressed by those indices. Built-in names hold the indices below 19, and new names are numbered
 * upwards from there until the mask is full. The table is shared by the whole process, so the
 * fixture empties it around each test; the exact numbers expected here depend on that.
 */
#include "Runtime/Shading/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
class ShaderKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override { CleanupShaderKeywords(); }
    void TearDown() override { CleanupShaderKeywords(); }
};

TEST_F(ShaderKeywordsTest, BuiltinsHaveFixedIndicesWhateverIsAskedFirst)
{
    // Asked before any built-in, so a table numbering names purely on demand would answer 0.
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("POINT"), 3);
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("OTHER"), 20);
}

TEST_F(ShaderKeywordsTest, NamesAreCaseSensitive)
{
    EXPECT_EQ(GetShaderKeywordIndex("POINT"), 3);
    EXPECT_EQ(GetShaderKeywordIndex("point"), 19);
}

TEST_F(ShaderKeywordsTest, TheSixtyFifthNameGetsNoBitAndIsNotStored)
{
    // 19 built-ins and 45 new names make 64: K0 gets 19 and K44 gets 63.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), 19 + i);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    // A full table still finds the names it holds.
    EXPECT_EQ(GetShaderKeywordIndex("K44"), 63);

    ShaderKeywordSet set(0x5);
    // 64 means no bit, so the set must ignore it; shifting a 64-bit value by 64 is undefined in
    // C++.
    set.Enable(GetShaderKeywordIndex("ONE_TOO_MANY"));
    set.Disable(64);
    EXPECT_EQ(set.GetMask(), 0x5u);
    EXPECT_FALSE(set.IsEnabled(64));
}

TEST_F(ShaderKeywordsTest, CleanupStartsAgainFromTheBuiltins)
{
    EXPECT_EQ(GetShaderKeywordIndex("FIRST"), 19);
    CleanupShaderKeywords();
    EXPECT_EQ(GetShaderKeywordIndex("SECOND"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("FIRST"), 20);
}

TEST_F(ShaderKeywordsTest, SetOperations)
{
    ShaderKeywordSet set;
    set.Enable(40);
    // Bit 40 is bit 40 - 32 = 8 of the upper half, which a 32-bit shift would miss.
    EXPECT_EQ(uint32_t(set.GetMask() >> 32), 1u << 8);
    EXPECT_TRUE(set.IsEnabled(40));
    set.Disable(40);
    EXPECT_EQ(set.GetMask(), 0u);
    ShaderKeywordSet other(0x3);
    set.Enable(5);
    set.Union(other);
    EXPECT_EQ(set.GetMask(), 0x23u);
}

// Materials loading on the preload thread name keywords while the main thread parses.
TEST_F(ShaderKeywordsTest, ConcurrentRegistrationHandsOutEachIndexOnce)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread grows only its own inner vector.
    std::vector<std::vector<int>> seen(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 40; ++i)
                seen[t].push_back(GetShaderKeywordIndex(("SHARED_" + std::to_string(i)).c_str()));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    std::vector<int> sorted = seen[0];
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(sorted[i], 19 + i);
}
} // namespace
