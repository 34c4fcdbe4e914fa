/*
 * Pins down how shader property names turn into 32-bit IDs: ordinary names take consecutive
 * non-negative numbers, while built-in names have fixed IDs with a kind in the top bits. The name
 * table is shared by the whole process and constructing a name may add to it, so the tests use
 * names of their own and compare differences between IDs. They also cover lookup by hash, cleanup
 * and concurrent registration, and end with the built-in lookup functions themselves.
 */
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
int32_t IdOf(const char* name)
{
    // Constructing the name registers it when it is new, so a call with an unseen ordinary name
    // advances the counter.
    return FastPropertyName(name).index;
}
} // namespace

// The test program runs its cases in one process too, so IDs are compared with the first one.
TEST(FastPropertyNameTest, OrdinaryNamesCountUpAndKeepTheirNumber)
{
    const int32_t first = IdOf("_OrdinaryMainTex");
    EXPECT_GE(first, 0);
    EXPECT_EQ(IdOf("_OrdinaryColor"), first + 1);
    EXPECT_EQ(IdOf("_OrdinaryMainTex"), first);
    EXPECT_EQ(IdOf("_ordinaryColor"), first + 2) << "names differing only in case are different names";
    EXPECT_EQ(IdOf("vorta_Scale"), first + 3) << "instance names are not a built-in kind";
    EXPECT_EQ(IdOf("glstate_matrix_mvp"), first + 4);
    EXPECT_STREQ(FastPropertyName("_Color").GetName(), "_Color");
}

TEST(FastPropertyNameTest, BuiltinNamesCarryTheirKindAndIndex)
{
    struct Case
    {
        const char* name;
        uint32_t id;
    };
    // The top two bits are the kind and the rest is the index: 0x40000075 is kind 1, index 0x75 =
    // 117. Alternative spellings share one ID, as the first two rows do.
    const Case cases[] = {
        {"vorta_LightColor0", 0x40000000u},      {"glstate_light0_diffuse", 0x40000000u},
        {"glstate_light3_spotDirection", 0x40000013u}, {"white_TexelSize", 0x40000055u},
        {"_glesFogParams", 0x40000075u},         {"_World2Shadow", 0x80000005u},
        {"vorta_World2Shadow", 0x80000005u},     {"vorta_World2Shadow0", 0x80000005u},
        {"vorta_World2Shadow3", 0x80000008u},    {"white", 0xC0000000u},
        {"vorta_RandomRotation16", 0xC000000Du},
    };
    const int32_t before = IdOf("_BeforeBuiltins");
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(IdOf(c.name)), c.id) << c.name;
    // Had one of the built-in names above taken a number, this difference would be 2 or more.
    EXPECT_EQ(IdOf("_AfterBuiltins"), before + 1) << "built-in names do not advance the counter";
}

TEST(FastPropertyNameTest, GetNameGivesMainNamesAndNoninitForUnknownIds)
{
    FastPropertyName name;
    EXPECT_STREQ(name.GetName(), "<noninit>");
    name.index = static_cast<int32_t>(0x80000005u);
    EXPECT_STREQ(name.GetName(), "_World2Shadow");
    EXPECT_STREQ(FastPropertyName("glstate_light0_diffuse").GetName(), "vorta_LightColor0");
    // This relies on number 77 not having been given out yet; the test that registers 400 names
    // comes later.
    name.index = 77;
    EXPECT_STREQ(name.GetName(), "<noninit>");
    name.index = static_cast<int32_t>(0x40000000u | 500u);
    EXPECT_STREQ(name.GetName(), "<noninit>") << "an index past the table is not read";
}

TEST(FastPropertyNameTest, HashLookupFindsTheLastMatchInNameOrder)
{
    EXPECT_EQ(GetPropertyNameHash(""), 0u);
    // The hash keeps the low 28 bits of the CRC, so this value is 0x0BF43926.
    EXPECT_EQ(GetPropertyNameHash("123456789"), 0xCBF43926u & 0x0FFFFFFFu); // the check value of CRC-32
    FastPropertyName found;
    // Looking up a hash does not register anything: an unmatched hash leaves the index at -1.
    found.InitFromHash(GetPropertyNameHash("_Glow"));
    EXPECT_EQ(found.index, -1) << "no table yet";
    const int32_t glow = IdOf("_Glow");
    IdOf("_Other");
    found.InitFromHash(GetPropertyNameHash("_Glow"));
    EXPECT_EQ(found.index, glow);
    found.InitFromHash(0x0FFFFFFFu);
    EXPECT_EQ(found.index, -1);
}

// The engine's shutdown cleans the names up and a second start in the same process (the test
// programs do it) reads the same names again, while functions' statics still hold the IDs they
// made before: each name keeps its ID, and no ID passes to another name.
TEST(FastPropertyNameTest, ANameKeepsItsIdAcrossACleanupAndNoIdPassesToAnotherName)
{
    const FastPropertyName held("_HeldAcrossCleanup");
    const int32_t other = IdOf("_OtherBeforeCleanup");
    CleanupFastPropertyNames();
    // A new name is registered before the old ones are read again. If the cleanup restarted the
    // counter, this name would receive a number that an earlier name still holds.
    const int32_t fresh = IdOf("_FirstAfterCleanup");
    EXPECT_NE(fresh, held.index);
    EXPECT_NE(fresh, other);
    EXPECT_STREQ(held.GetName(), "_HeldAcrossCleanup");
    EXPECT_EQ(IdOf("_HeldAcrossCleanup"), held.index);
    EXPECT_EQ(IdOf("_OtherBeforeCleanup"), other);
    EXPECT_EQ(static_cast<uint32_t>(IdOf("white")), 0xC0000000u);
    EXPECT_STREQ(FastPropertyName("white").GetName(), "white");
}

TEST(FastPropertyNameTest, ThreadsMakingNamesAtOnceAgreeOnEveryId)
{
    constexpr int kNames = 400;
    std::vector<std::vector<int32_t>> seen(4, std::vector<int32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kNames; ++i)
            {
                // Even threads count up and odd ones down, so they race for new names from both
                // ends. Each thread writes only its own row of `seen`, which therefore needs no
                // lock.
                const int n = (t % 2 == 0) ? i : kNames - 1 - i;
                seen[t][n] = IdOf(("_Shared" + std::to_string(n)).c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32_t> ids;
    for (int n = 0; n < kNames; ++n)
    {
        for (int t = 1; t < 4; ++t)
            ASSERT_EQ(seen[t][n], seen[0][n]) << n;
        ASSERT_GE(seen[0][n], 0);
        ids.insert(seen[0][n]);
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kNames)) << "two names got one ID";
    // 400 distinct IDs whose largest and smallest differ by 399 must be consecutive.
    EXPECT_EQ(*ids.rbegin() - *ids.begin(), kNames - 1) << "the counter skipped or repeated numbers";
}

TEST(BuiltinShaderParamNamesTest, LookupsAreExactAndLeaveTheIndexAloneOnAMiss)
{
    int index = 99;
    EXPECT_TRUE(IsBuiltinInstanceMatrixParam("_glesNormalMatrix", index));
    EXPECT_EQ(index, 14);
    EXPECT_TRUE(IsBuiltinInstanceVectorParam("vorta_Scale", index));
    EXPECT_EQ(index, 0);
    // 99 is a marker that shows whether a failed lookup wrote to the index.
    index = 99;
    EXPECT_FALSE(IsBuiltinVectorParam("Vorta_LightColor0", index));
    EXPECT_FALSE(IsBuiltinMatrixParam("glstate_matrix_mvp", index));
    EXPECT_EQ(index, 99);
    EXPECT_STREQ(GetBuiltinInstanceMatrixParamName(7), "glstate_matrix_texture1");
    EXPECT_STREQ(GetBuiltinVectorParamName(117), "_glesFogParams");
    // 117 is the last vector index, so 118 gives null.
    EXPECT_EQ(GetBuiltinVectorParamName(118), nullptr);
}
