/*
 * Checks the text form of a GUID held as four 32-bit words, and the fixed bits of generated ones.
 */
#include "Runtime/Core/GUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(GUIDTest, TextPutsEachWordLowestNibbleFirst)
{
    const uint32_t first[4] = {0x12345678, 0, 0, 0};
    EXPECT_EQ(GUIDToString(first), "87654321" + std::string(24, '0'));

    // Digits are reversed within a word while the words keep their order, so 0xf gives f0000000.
    const uint32_t all[4] = {0, 0xabcdef01, 0xf, 0xf0000000};
    EXPECT_EQ(GUIDToString(all), "00000000" "10fedcba" "f0000000" "0000000f");
}

TEST(GUIDTest, GeneratedGuidsAreVersionFourAndDistinct)
{
    unsigned char a[16];
    unsigned char b[16];
    ASSERT_TRUE(GenerateGUID(a));
    ASSERT_TRUE(GenerateGUID(b));
    EXPECT_NE(memcmp(a, b, 16), 0);
    for (const unsigned char* guid : {a, b})
    {
        // The high nibble of byte 6 is the version, and the top two bits of byte 8 are the
        // variant, binary 10.
        EXPECT_EQ(guid[6] >> 4, 4);
        EXPECT_EQ(guid[8] >> 6, 2);
    }
}
