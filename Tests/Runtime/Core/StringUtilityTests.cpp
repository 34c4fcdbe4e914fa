/*
 * Pins down the exact results of the string helpers: comparison, prefix test, number parsing and
 * formatting, bounded formatting, joining, hexadecimal conversion and platform text. The tests are
 * independent and call free functions directly, with a log capture where a refusal must also be
 * reported. Many expectations sit on an edge, such as a terminator, a byte above 127 or the last
 * character that fits a buffer.
 */
#include "Runtime/Core/StringUtility.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(StringUtilityTest, AsciiCaseIsIgnoredAndNothingElse)
{
    EXPECT_EQ(CompareIgnoringAsciiCase("cvs", "CVS"), 0);
    EXPECT_EQ(CompareIgnoringAsciiCase("MixedCase", "mIXEDcASE"), 0);
    // As raw bytes 'a' (97) is above 'B' (66), so this holds only if case is folded before the
    // order is decided.
    EXPECT_LT(CompareIgnoringAsciiCase("a", "B"), 0);
    EXPECT_GT(CompareIgnoringAsciiCase("Zeta", "alpha"), 0);
    EXPECT_LT(CompareIgnoringAsciiCase("abc", "abcd"), 0);
    // Bytes above 127 are compared unchanged, and above every ASCII byte.
    EXPECT_NE(CompareIgnoringAsciiCase("\xc9", "\xe9"), 0);
    EXPECT_EQ(CompareIgnoringAsciiCase("\xc9", "\xc9"), 0);
    EXPECT_GT(CompareIgnoringAsciiCase("\x80", "z"), 0);
    // '[' lies between the two letter ranges; only letters are mapped.
    EXPECT_EQ(CompareIgnoringAsciiCase("[", "{"), '[' - '{');
}

TEST(StringUtilityTest, PlainComparisonIsTheDifferenceOfTheFirstDifferingBytes)
{
    EXPECT_EQ(CompareCStrings("abc", "abc"), 0);
    EXPECT_EQ(CompareCStrings("abc", "abd"), 'c' - 'd');
    // The shorter text supplies its terminator, so the result is 0 - 'c'.
    EXPECT_EQ(CompareCStrings("ab", "abc"), -'c');
    EXPECT_LT(CompareCStrings("A", "a"), 0);
    // Bytes count as unsigned here; as a signed char, 0xff would be -1 and sort below 'a'.
    EXPECT_GT(CompareCStrings("\xff", "a"), 0);
}

TEST(StringUtilityTest, PrefixMatchesOnlyTheLeadingCharacters)
{
    EXPECT_TRUE(StartsWithPrefix("Library/Cache", "Library"));
    EXPECT_TRUE(StartsWithPrefix("anything", ""));
    EXPECT_FALSE(StartsWithPrefix("Lib", "Library"));
    EXPECT_FALSE(StartsWithPrefix("library", "Library"));
}

TEST(StringUtilityTest, SimpleFloatReadsSignDigitsAndFractionOnly)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // Parsing stops at the first character that does not fit: "1e5" gives 1 after one character
    // because exponents are not read. A lone sign or no digits gives 0 with nothing consumed.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"1e5", 1.0f, 1},     {"+3", 3.0f, 2},  {".25;", 0.25f, 3},
        {"7.", 7.0f, 2},       {"0.1", 0.1f, 3},      {"x", 0.0f, 0},   {"-", 0.0f, 0},
        {"", 0.0f, 0},         {"123456.789", 123456.789f, 10},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a count the parser never wrote cannot pass for 0.
        int consumed = -1;
        EXPECT_EQ(ParseSimpleFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_EQ(ParseSimpleFloat("2.5"), 2.5f);
}

TEST(StringUtilityTest, DecimalIntegersRoundTrip)
{
    EXPECT_EQ(ParseDecimalInt("  42xyz"), 42);
    EXPECT_EQ(ParseDecimalInt("-7"), -7);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(FormatDecimalInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatDecimalInt(0), "0");
}

TEST(StringUtilityTest, FormatStringCutsOutputAtTheBuffer)
{
    EXPECT_EQ(FormatString("%s=%d (%llx)", "width", 64, 0x1234567890abcdefULL),
              "width=64 (1234567890abcdef)");

    const std::string longText(20000, 'q');
    const std::string cut = FormatString("<%s>", longText.c_str());
    // The text is cut, not refused: '<' and 10238 of the 'q's make 10239 characters, and the
    // closing '>' is lost.
    EXPECT_EQ(cut.size(), 10239u);
    EXPECT_EQ(cut, "<" + longText.substr(0, 10238));

    // 2 to the 40th needs more than 32 bits, so a size argument read too narrowly would print
    // wrongly.
    const TempString temp = FormatTempString("%s-%zu", "temp", size_t(1) << 40);
    EXPECT_EQ(std::string(temp.c_str()), "temp-1099511627776");
    EXPECT_EQ(FormatTempString("%s", longText.c_str()).size(), 10239u);
}

TEST(StringUtilityTest, ConcatJoinsTwoTexts)
{
    EXPECT_EQ(ConcatCStrings("Temp/", "abc"), "Temp/abc");
    EXPECT_EQ(ConcatCStrings("", ""), "");
}

TEST(StringUtilityTest, HexTextRoundTripsBytes)
{
    // 0x00 and 0x0f check that leading zeros are kept, so each byte always gives two digits.
    const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
    EXPECT_EQ(BytesToHexString(bytes, sizeof(bytes)), "000fa5ff10");
    EXPECT_EQ(BytesToHexString(bytes, 0), "");

    uint8_t back[5] = {};
    ASSERT_TRUE(HexStringToBytes("000fa5ff10", 5, back));
    EXPECT_EQ(0, memcmp(back, bytes, 5));

    // Either case, in either digit of a pair.
    uint8_t mixed[3] = {};
    ASSERT_TRUE(HexStringToBytes("AbcDEf", 3, mixed));
    EXPECT_EQ(mixed[0], 0xab);
    EXPECT_EQ(mixed[1], 0xcd);
    EXPECT_EQ(mixed[2], 0xef);
}

TEST(StringUtilityTest, BadHexTextIsRefusedAndLeavesTheBytes)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Three bytes need six digits. Positions count from zero, so the 'g' in "00fg11" is at 3.
    const Case cases[] = {
        {"00ff1", "hexadecimal text ends after 5 digits (6 expected)"},
        {"00fg11", "'g' at position 3 is not a hexadecimal digit"},
        {"", "hexadecimal text ends after 0 digits"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // The first two texts begin with the valid pair "00", yet even out[0] must keep its old
        // value: a refused text writes nothing.
        uint8_t out[3] = {1, 2, 3};
        EXPECT_FALSE(HexStringToBytes(c.text, 3, out)) << c.text;
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(out[0], 1);
        EXPECT_EQ(out[1], 2);
        EXPECT_EQ(out[2], 3);
    }
}

TEST(StringUtilityTest, PlatformTextIsAlreadyUtf8)
{
    EXPECT_EQ(PlatformStringToUTF8(nullptr), "");
    EXPECT_EQ(PlatformStringToUTF8("gr\xc3\xbc\xc3\x9f"), "gr\xc3\xbc\xc3\x9f");
}
