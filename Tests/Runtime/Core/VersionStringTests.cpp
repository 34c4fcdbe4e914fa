/*
 * Checks that version texts pack into integers whose numeric order is release order, first value
 * by value and then along an ascending chain.
 */
#include "Runtime/Core/VersionString.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(VersionStringTest, TextsPackIntoComparableIntegers)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // Decimal digits are stored one per hex digit: two for major, one each for minor and patch,
    // one for the letter (d 2, a 4, b 6, f or r 8), three for the number. So 4.3.1b12 gives 04 3 1
    // 6 012. A fourth number digit is dropped: f1234 keeps 123.
    const Case cases[] = {
        {"4.3.1f1", 0x04318001},  {"4.3.1", 0x04318000},     {"4.3.1a2", 0x04314002},
        {"4.3.1b12", 0x04316012}, {"4.3.1p3", 0x04310003},   {"10.0.0f1", 0x10008001},
        {"19.4.2f1", 0x19428001}, {"99.9.9f999", 0x99998999}, {"4.3.1F7", 0x04318007},
        {"4.3.1r2", 0x04318002},  {"4.3.1R2", 0x04318002},   {"4.3.1B3", 0x04316003},
        {"4.3.1A3", 0x04314003},  {"4.3.1d4", 0x04312004},   {"4.3.1D4", 0x04312004},
        {"4.3.1f1234", 0x04318123}, {"4.3.1f", 0x04318000},  {"4.3.", 0x04308000},
        {"4.", 0x04008000},       {"4", 0x04008000},         {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersionString(c.text), c.packed) << '"' << c.text << '"' << std::hex
                                                        << " gave 0x" << ParseVersionString(c.text);
}

TEST(VersionStringTest, PackedVersionsOrderAsReleases)
{
    // Text order would put 10.0.0a1 before 9.9.9f9; the packed values must not.
    const char* ascending[] = {"3.5.7f6", "4.2.2f1", "4.3.0d1", "4.3.0a1", "4.3.0b9",
                               "4.3.0f1", "4.3.0f2", "4.3.1f1", "9.9.9f9", "10.0.0a1", "19.0.0f1"};
    for (size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(ParseVersionString(ascending[i - 1]), ParseVersionString(ascending[i]))
            << ascending[i - 1] << " < " << ascending[i];
}
