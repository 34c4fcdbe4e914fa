/*
 * Checks how a program picks one of its variants for a mask of active keywords, and how variants
 * share or separate their parameter sets. The helpers build variants from the same "!!GLES" text,
 * so their masks and their order tell them apart, and a choice is compared by its index. Programs
 * are reference counted and released by hand in the tests.
 */
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Glyphon;

namespace
{
// The 1 is widened before the shift, so bits 32 to 63 work too. Mask({0, 13}) is 0x2001, and an
// empty list gives 0.
uint64_t Mask(std::initializer_list<int> bits)
{
    uint64_t mask = 0;
    for (int bit : bits)
        mask |= uint64_t(1) << bit;
    return mask;
}

// The caller owns the returned program and must call Release. Variant indices follow the order of
// the masks, which the expected indices depend on.
Program* MakeProgram(std::initializer_list<uint64_t> masks)
{
    ShaderErrors errors;
    Program* program = new Program(int(masks.size()));
    for (uint64_t mask : masks)
        program->AddSubProgram(SubProgram::Create("!!GLES", errors), mask);
    return program;
}

int IndexOf(Program& program, SubProgram* chosen)
{
    for (int i = 0; i < program.GetVariantCount(); ++i)
        if (program.GetVariant(i) == chosen)
            return i;
    return -1;
}

TEST(ProgramTest, VariantScoring)
{
    constexpr int A = 20, B = 21, S = 7; // S: SHADOWS_SCREEN
    // An active keyword that the variant has adds 1, and one it needs that is off takes 16 away;
    // active keywords it lacks cost nothing. With A on, {A, B} scores 1 - 16 = -15 and loses to
    // {A} at 1.
    struct Case
    {
        std::initializer_list<uint64_t> variants;
        uint64_t active;
        int expected;
    } cases[] = {
        {{Mask({}), Mask({S})}, Mask({}), 0},         // 0 against -16
        {{Mask({}), Mask({S})}, Mask({S}), 1},        // 0 against 1
        {{Mask({A}), Mask({A, B})}, Mask({A, B}), 1}, // 1 against 2
        {{Mask({A}), Mask({A, B})}, Mask({A}), 0},    // 1 against -15
        {{Mask({A}), Mask({B})}, Mask({A, B}), 0},    // equal scores: the earlier one
        {{Mask({B}), Mask({A}), Mask({A, B})}, Mask({A, B, S}), 2},
        {{Mask({A, B})}, Mask({}), 0},                // the only variant, however badly it fits
    };
    for (const Case& c : cases)
    {
        Program* program = MakeProgram(c.variants);
        EXPECT_EQ(IndexOf(*program, program->GetMatchingSubProgram(c.active)), c.expected)
            << "active " << std::hex << c.active;
        program->Release();
    }
}

TEST(ProgramTest, TheOneEntryCacheFollowsTheActiveKeywords)
{
    Program* program = MakeProgram({Mask({}), Mask({7})});
    // Going from 0 to 1 and back exposes a stale entry: a cache that ignored the mask would answer
    // 0 at the second call.
    EXPECT_EQ(IndexOf(*program, program->GetMatchingSubProgram(Mask({}))), 0);
    EXPECT_EQ(IndexOf(*program, program->GetMatchingSubProgram(Mask({7}))), 1);
    EXPECT_EQ(IndexOf(*program, program->GetMatchingSubProgram(Mask({}))), 0);

    // The overload without an argument reads this global mask, so it is put back for whatever runs
    // next in the process.
    const uint64_t saved = g_ShaderKeywords.GetMask();
    g_ShaderKeywords.SetMask(Mask({7}));
    EXPECT_EQ(IndexOf(*program, program->GetMatchingSubProgram()), 1);
    g_ShaderKeywords.SetMask(saved);
    program->Release();
}

TEST(ProgramTest, AProgramWhoseVariantsAllFailedSelectsNothing)
{
    ShaderErrors errors;
    Program* program = new Program(2);
    auto failed = SubProgram::Create("!!GLES", errors);
    // The mark has to be set before the variant is added: a failed one is dropped on adding, just
    // like null, so the count stays 0.
    failed->GetGpuProgram()->SetNotSupported();
    program->AddSubProgram(std::move(failed), 0);
    program->AddSubProgram(nullptr, 1);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(program->GetVariantCount(), 0);
    EXPECT_EQ(program->GetMatchingSubProgram(0), nullptr);
    program->Release();

    Program* empty = new Program(0);
    EXPECT_FALSE(empty->IsSupported());
    empty->Release();
}

TEST(ProgramTest, ParameterSetsAreSharedUnlessKeptPerFogMode)
{
    ShaderErrors errors;
    auto sub = SubProgram::Create("!!GLES", errors);
    EXPECT_EQ(&sub->GetParameters(0), &sub->GetParameters(3));
    sub->GetParameters(0).AddBufferParam(1, "_Shared");
    EXPECT_EQ(sub->GetParameters(2).GetBufferParams().size(), 1u);
    // Until this call one object serves the indices; afterwards 0 and 1 have their own, and the
    // _Shared entry is gone.
    sub->ResetParameters(true);
    EXPECT_NE(&sub->GetParameters(0), &sub->GetParameters(1));
    EXPECT_TRUE(sub->GetParameters(2).GetBufferParams().empty());
    sub->GetParameters(1).AddBufferParam(1, "_Own");
    EXPECT_TRUE(sub->GetParameters(0).GetBufferParams().empty());
}

TEST(ProgramTest, ShadowKeywordFlag)
{
    Program* plain = MakeProgram({Mask({0}), Mask({13})});
    // The result is ignored: the call is there for the work it does before the flag is read.
    plain->GetChannels();
    EXPECT_FALSE(plain->UsesShadowKeywords());
    plain->Release();
    Program* shadowed = MakeProgram({Mask({0}), Mask({GetShaderKeywordIndex("SHADOWS_CUBE")})});
    shadowed->GetChannels();
    EXPECT_TRUE(shadowed->UsesShadowKeywords());
    shadowed->Release();
}
} // namespace
