#include "Runtime/Core/TextureCombiner.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct CombinerCase
{
    const char* what;
    uint32_t word;
    bool allowOperation10;
    int operation;
    int sources[3];
    int modifiers[3];
    int scale;
};

// Words are written out by hand from the bit layout, one field at a time in the comments.
const CombinerCase kCases[] = {
    // scale 1 | src0 texture | op 1 | src1 previous
    {"two-argument multiply", 0x01010100u, false, 1, {1, 0, 0}, {0, 0, 0}, 1},
    // scale 2 | mod0 2, src0 vertex colour | op 3 | mod1 3, src1 constant
    {"two-argument modifiers and scale", 0x020B030Eu, false, 3, {3, 2, 0}, {2, 3, 0}, 2},
    // every field of a two-argument word at its maximum: 7-bit code, 6-bit modifiers, 8-bit scale
    {"two-argument fields at their widths", 0xFFFF7FFFu, false, 127, {3, 3, 0}, {63, 63, 0}, 255},
    // scale 1 | src0 texture | three-argument, index 0, mod2 bits 0, src2 constant
    {"three-argument index 0 is the blend", 0x01018200u, false, 5, {1, 0, 2}, {0, 0, 1}, 1},
    // scale 4 | mod0 1, src0 vertex colour | three-argument, index 1, mod2 bits 1, src2 vertex
    // colour | mod1 3, src1 texture
    {"three-argument index 1 is multiply-add", 0x0407AB0Du, false, 8, {3, 1, 3}, {1, 3, 3}, 4},
    // scale 1 | three-argument, index 3, mod2 bits 3, src2 texture
    {"three-argument index 3 is multiply-subtract", 0x0100F900u, false, 9, {0, 0, 1}, {0, 0, 7}, 1},
    // scale 1 | three-argument, index 2, mod2 bits 2, src2 previous
    {"three-argument index 2 without operation 10", 0x0100D000u, false, 5, {0, 0, 0}, {0, 0, 5}, 1},
    {"three-argument index 2 with operation 10", 0x0100D000u, true, 10, {0, 0, 0}, {0, 0, 5}, 1},
    // bit 10 carries nothing in a three-argument word
    {"three-argument word ignores bit 10", 0x0100D400u, true, 10, {0, 0, 0}, {0, 0, 5}, 1},
    // allowing operation 10 changes nothing for a two-argument word naming code 10
    {"two-argument code 10 is kept either way", 0x01000A00u, false, 10, {0, 0, 0}, {0, 0, 0}, 1},
    {"scale 0 is passed through", 0x00000200u, false, 2, {0, 0, 0}, {0, 0, 0}, 0},
};

TEST(TextureCombinerTests, WordsDecodeToOperationArgumentsAndScale)
{
    for (const CombinerCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        int operation = -1;
        int sources[3] = {-1, -1, -1};
        int modifiers[3] = {-1, -1, -1};
        int scale = -1;
        DecodeTextureCombiner(c.word, operation, sources, modifiers, scale, c.allowOperation10);
        EXPECT_EQ(operation, c.operation);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(sources[i], c.sources[i]) << "argument " << i;
            EXPECT_EQ(modifiers[i], c.modifiers[i]) << "argument " << i;
        }
        EXPECT_EQ(scale, c.scale);
    }
}

TEST(TextureCombinerTests, ThirdArgumentModifierIsAnAlphaSelectionOnlyInThreeArgumentWords)
{
    // Sweep the bits that feed the third argument's modifier and the bits around them.
    for (uint32_t low = 0; low < 0x10000u; low += 0x80u)
    {
        int operation = 0;
        int sources[3];
        int modifiers[3];
        int scale = 0;
        DecodeTextureCombiner(low | 0x01000000u, operation, sources, modifiers, scale, false);
        if (low & 0x8000u)
        {
            EXPECT_EQ(modifiers[2] % 2, 1) << std::hex << low;
            EXPECT_NE(operation, 10) << std::hex << low;
        }
        else
        {
            EXPECT_EQ(modifiers[2], 0) << std::hex << low;
            EXPECT_EQ(sources[2], 0) << std::hex << low;
            EXPECT_EQ(operation, static_cast<int>((low >> 8) & 0x7F)) << std::hex << low;
        }
    }
}
} // namespace
