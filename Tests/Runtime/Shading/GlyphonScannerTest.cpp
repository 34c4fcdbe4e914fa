/*
 * Runs the scanner alone over short texts and compares the tokens, their values and their line
 * numbers with what is expected. ScanAll drives one Scanner until the end token and copies the
 * results into a Scanned, which also keeps the errors and the final lexical state. Because the
 * state decides which words are keywords, many inputs begin with a command word whose only job is
 * to switch it. The last two tests go through the full parser instead, with a replaced buffer
 * allocator, to see how memory failures are reported.
 */
#include "ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>

using namespace Glyphon;

namespace
{
struct Scanned
{
    // A snapshot taken after one call of Next. The number and the integer mean something only for
    // tokens that carry such a value.
    struct Item
    {
        int token;
        std::string text;
        float number;
        int integer;
        int line;
    };
    std::vector<Item> items;
    ShaderErrors errors;
    LexState finalState = LexInitial;

    std::vector<int> Tokens() const
    {
        std::vector<int> tokens;
        for (const Item& item : items)
            tokens.push_back(item.token);
        return tokens;
    }
};

// Scans to the end; the end token is not listed.
Scanned ScanAll(const std::string& text)
{
    Scanned result;
    // The scanner writes into result.errors through this pointer, so result is declared first and
    // thereby outlives the scanner.
    Scanner scanner(&result.errors);
    // The length is passed explicitly, which lets a text contain a NUL byte.
    scanner.BeginScan(text.data(), text.size());
    // The limit keeps a scanner that never reaches its end token from hanging the test run.
    for (int guard = 0; guard < 10000; ++guard)
    {
        const int token = scanner.Next();
        if (token == kTokenEnd)
            break;
        result.items.push_back({token, scanner.GetText(), scanner.GetNumber(), scanner.GetInteger(), scanner.GetLine()});
    }
    result.finalState = scanner.GetState();
    return result;
}

std::string Messages(const ShaderErrors& errors) { return ShadingTest::Describe(errors); }

TEST(GlyphonScannerTest, KeywordsIgnoreCaseAndLongerWordsAreIdentifiers)
{
    for (const char* text : {"cull off", "CULL OFF", "Cull Off"})
        EXPECT_EQ(ScanAll(text).Tokens(), (std::vector<int>{kTokenCull, kTokenOff})) << text;
    const Scanned culling = ScanAll("Culling Passes #pragma #");
    // The longest match wins: "Culling" begins with the keyword Cull but is read as one
    // identifier. A "#" that starts no known directive is an identifier too.
    EXPECT_EQ(culling.Tokens(), (std::vector<int>{kTokenIdentifier, kTokenIdentifier, kTokenIdentifier, kTokenIdentifier}));
    EXPECT_EQ(culling.items[0].text, "Culling");
    EXPECT_EQ(culling.items[2].text, "#pragma");
}

TEST(GlyphonScannerTest, TheBuiltinDefaultShaderTextScansAsExpected)
{
    const Scanned s = ScanAll("Shader \"Default\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Cull Off "
                              "SetTexture [_Dummy] { constantColor (1,0,1,1) combine constant } } } }");
    // Punctuation arrives as its own character code. The word "constant" is a combiner source here
    // because SetTexture has switched the state.
    const std::vector<int> expected = {
        kTokenShader, kTokenString, '{', kTokenSubShader, '{', kTokenTags, '{', kTokenString, '=', kTokenString, '}',
        kTokenPass, '{', kTokenCull, kTokenOff, kTokenSetTexture, kTokenPropRef, '{', kTokenConstantColor, '(',
        kTokenNumber, ',', kTokenNumber, ',', kTokenNumber, ',', kTokenNumber, ')', kTokenCombine,
        kTokenCombinerSource, '}', '}', '}', '}'};
    EXPECT_EQ(s.Tokens(), expected);
    EXPECT_EQ(s.items[30].integer, 2);
}

TEST(GlyphonScannerTest, PropertyReferences)
{
    const Scanned spaced = ScanAll("[_My Prop (1,2).x]");
    // Spaces, digits, commas, parentheses and dots may all follow inside the brackets, and the
    // text is kept without the brackets.
    ASSERT_EQ(spaced.Tokens(), std::vector<int>{kTokenPropRef});
    EXPECT_EQ(spaced.items[0].text, "_My Prop (1,2).x");
    // A space right after "[", a digit, or a tab make the bracket a character of its own.
    EXPECT_EQ(ScanAll("[ _A]").Tokens(), (std::vector<int>{'[', kTokenIdentifier, ']'}));
    EXPECT_EQ(ScanAll("[1]").Tokens(), (std::vector<int>{'[', kTokenNumber, ']'}));
    EXPECT_EQ(ScanAll("[_A\tB]").Tokens(), (std::vector<int>{'[', kTokenIdentifier, kTokenIdentifier, ']'}));
}

TEST(GlyphonScannerTest, Numbers)
{
    // The grammar of numbers is small. A minus belongs to the number only when it touches it, a
    // plus never does, and there is no exponent, so "1e5" is the number 1 and the identifier "e5".
    // A second dot starts a new number: "1.25.5" gives 1.25 and 0.5.
    struct Case
    {
        const char* text;
        std::vector<int> tokens;
        std::vector<float> numbers;
    } cases[] = {
        {"-.5", {kTokenNumber}, {-0.5f}},
        {"5.", {kTokenNumber}, {5.0f}},
        {"1.25.5", {kTokenNumber, kTokenNumber}, {1.25f, 0.5f}},
        {"1e5", {kTokenNumber, kTokenIdentifier}, {1.0f}},
        {"+1", {'+', kTokenNumber}, {1.0f}},
        {"- 1", {'-', kTokenNumber}, {1.0f}},
        {"0.1", {kTokenNumber}, {0.1f}},
    };
    for (const Case& c : cases)
    {
        const Scanned s = ScanAll(c.text);
        EXPECT_EQ(s.Tokens(), c.tokens) << c.text;
        size_t n = 0;
        for (const auto& item : s.items)
        {
            // Only number tokens are matched with the list. The bound on n keeps an unexpected
            // extra number from reading past its end.
            if (item.token == kTokenNumber && n < c.numbers.size())
            {
                EXPECT_FLOAT_EQ(item.number, c.numbers[n]) << c.text;
                ++n;
            }
        }
        EXPECT_EQ(n, c.numbers.size()) << c.text;
    }
}

TEST(GlyphonScannerTest, StringsCountTheirLineFeeds)
{
    const Scanned s = ScanAll("\"a\nb\nc\" X");
    ASSERT_EQ(s.Tokens(), (std::vector<int>{kTokenString, kTokenIdentifier}));
    EXPECT_EQ(s.items[0].text, "a\nb\nc");
    // The two line feeds inside the string move the counter from 1 to 3 for the token after it.
    EXPECT_EQ(s.items[1].line, 3);
    // An unclosed quote starts no string.
    EXPECT_EQ(ScanAll("\"abc").Tokens(), (std::vector<int>{'"', kTokenIdentifier}));
}

TEST(GlyphonScannerTest, LineBreaksOfEveryKindCountOnce)
{
    const Scanned s = ScanAll("a\r\nb\n\rc\rd\ne");
    ASSERT_EQ(s.items.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.items[i].line, i + 1);
}

TEST(GlyphonScannerTest, Comments)
{
    const Scanned s = ScanAll("a // line comment\nb /* one /* nested */ still */ c /* x\n\r\n*/ d");
    EXPECT_EQ(s.Tokens(), (std::vector<int>{kTokenIdentifier, kTokenIdentifier, kTokenIdentifier, kTokenIdentifier}));
    EXPECT_EQ(s.items[3].text, "d");
    EXPECT_EQ(s.items[3].line, 4);

    const Scanned open = ScanAll("a\n/* never closed");
    EXPECT_EQ(open.Tokens(), std::vector<int>{kTokenIdentifier});
    EXPECT_EQ(Messages(open.errors), "2: Parse error: Block comment not closed (EOF in comment)\n");
}

TEST(GlyphonScannerTest, LineDirectives)
{
    const Scanned s = ScanAll("a\n#line 40\nb\n#LINE\nc\n# line 5\n");
    ASSERT_GE(s.items.size(), 3u);
    // The number applies to the line after the directive. A directive without a number sets the
    // line to 0, as the next check shows.
    EXPECT_EQ(s.items[1].line, 40);
    EXPECT_EQ(s.items[2].line, 0);
    // "#line" followed by a letter is an identifier.
    EXPECT_EQ(ScanAll("#linex").Tokens(), std::vector<int>{kTokenIdentifier});
}

TEST(GlyphonScannerTest, AnOverlongLineDirectiveIsAShaderError)
{
    const Scanned s = ScanAll("a\n#line " + std::string(255, '9') + "\nb");
    // The error ends the scan, so "b" is not delivered.
    EXPECT_EQ(s.Tokens(), std::vector<int>{kTokenIdentifier});
    EXPECT_EQ(Messages(s.errors), "2: Parse error: #line number out of range\n");

    const Scanned largest = ScanAll("#line 2147483647\nb");
    EXPECT_EQ(largest.items.at(0).line, INT_MAX);
}

TEST(GlyphonScannerTest, TheLineCounterHoldsAtItsLargestValue)
{
    // Every kind of line break past the largest line keeps reporting that line.
    const Scanned s = ScanAll("#line 2147483647\na\nb\r\nc /* x\n\r */ d \"s\nt\" e\n#error late\n");
    ASSERT_EQ(s.items.size(), 6u);
    for (const Scanned::Item& item : s.items)
        EXPECT_EQ(item.line, INT_MAX) << item.text;
    EXPECT_EQ(Messages(s.errors), "2147483647: late\n");
}

TEST(GlyphonScannerTest, WarningAndErrorDirectives)
{
    const Scanned s = ScanAll("a\n#warning   careful here\n#error broken\nb\n");
    EXPECT_EQ(s.Tokens(), (std::vector<int>{kTokenIdentifier, kTokenIdentifier}));
    EXPECT_EQ(Messages(s.errors), "2: broken\n2: warning: careful here\n");

    // A directive needs a message and a line feed after it. Otherwise the scan stops with an
    // error, which is why even the "x" is missing.
    for (const char* text : {"#warning\nx", "#warning", "#warning   "})
    {
        const Scanned bad = ScanAll(text);
        EXPECT_TRUE(bad.items.empty()) << text;
        EXPECT_EQ(Messages(bad.errors), "1: Parse error: #warning not terminated\n") << text;
    }
    EXPECT_EQ(Messages(ScanAll("#error no end").errors), "1: Parse error: #error not terminated\n");
}

TEST(GlyphonScannerTest, CombinerSourcesTakeExactlyOneSpaceBeforeAlpha)
{
    const Scanned one = ScanAll("SetTexture previous alpha");
    ASSERT_EQ(one.Tokens(), (std::vector<int>{kTokenSetTexture, kTokenCombinerSource}));
    // The alpha form is the source's number plus 4: previous goes from 0 to 4, and primary from 3
    // to 7. With two spaces "alpha" becomes a separate identifier.
    EXPECT_EQ(one.items[1].integer, 4);
    EXPECT_EQ(ScanAll("SetTexture previous  alpha").Tokens(),
              (std::vector<int>{kTokenSetTexture, kTokenCombinerSource, kTokenIdentifier}));
    EXPECT_EQ(ScanAll("SetTexture primary alpha").items[1].integer, 7);
}

TEST(GlyphonScannerTest, LexicalStates)
{
    // "ZTest Off" stays in the comparison state, where SetTexture is an identifier.
    const Scanned ztest = ScanAll("ZTest Off SetTexture Less SetTexture");
    // Less is a comparison word and ends that state, so the second SetTexture is a keyword again
    // and leaves the scanner in the texture state.
    EXPECT_EQ(ztest.Tokens(), (std::vector<int>{kTokenZTest, kTokenOff, kTokenIdentifier, kTokenCompareFunction,
                                                kTokenSetTexture}));
    EXPECT_EQ(ztest.finalState, LexTextureOptions);

    // Only the last token of each text is checked; the words before it select the state. Numbered
    // targets count up from their first one: texcoord0 is 5, so texcoord7 is 12, and Attr0 is 13,
    // so Attr15 is 28.
    struct Case
    {
        const char* text;
        int token;
        int value;
    } values[] = {
        {"ColorMask 0", kTokenColorMask, 0},     {"ColorMask RGB", kTokenColorMask, 14},
        {"ColorMask rgba", kTokenColorMask, 15}, {"ColorMask A", kTokenColorMask, 1},
        {"Fog { Mode Global", kTokenFogMode, -1}, {"Fog { Mode Exp2", kTokenFogMode, 3},
        {"Bind Color", kTokenBindTarget, 2},      {"Bind texcoord7", kTokenBindTarget, 12},
        {"Bind Attr15", kTokenBindTarget, 28},    {"Stencil { Comp Greater", kTokenCompareFunction, 5},
        {"Stencil { Pass IncrWrap", kTokenStencilOperation, 6},
        {"SetTexture TexGen CubeNormal", kTokenTexGenMode, 5},
        {"Blend OneMinusConstantAlpha", kTokenBlendFactor, 0},
        {"Blend ConstantColor", kTokenBlendFactor, 1}, {"BlendOp LogicalOrInverted", kTokenBlendOperation, 20},
        {"Cull Back", kTokenCullMode, 2},         {"x Rect", kTokenTextureDimension, 2},
        {"x 3D", kTokenTextureDimension, 3},
        {"ColorMaterial junk \n AmbientAndDiffuse", kTokenColorMaterialMode, 2},
    };
    for (const Case& c : values)
    {
        const Scanned s = ScanAll(c.text);
        // Calling back() on an empty vector is undefined, so an empty result has to end the test
        // here.
        ASSERT_FALSE(s.items.empty()) << c.text;
        EXPECT_EQ(s.items.back().token, c.token) << c.text;
        EXPECT_EQ(s.items.back().integer, c.value) << c.text;
    }

    // A mask run followed by another identifier letter is an identifier.
    EXPECT_EQ(ScanAll("ColorMask RGBX").items.back().token, kTokenIdentifier);
    // Colour material skips without counting lines.
    EXPECT_EQ(ScanAll("ColorMaterial\n\nEmission x").items.back().line, 1);
    // Words of one state are identifiers in another.
    EXPECT_EQ(ScanAll("Fog { Pass").items.back().token, kTokenIdentifier);
    // The closing brace ends the stencil state, so the same word is first a stencil operation and
    // then the start of a pass.
    EXPECT_EQ(ScanAll("Stencil { Pass }  Pass").Tokens(),
              (std::vector<int>{kTokenStencil, '{', kTokenStencilPass, '}', kTokenPass}));
    EXPECT_EQ(ScanAll("SetTexture One Pass").Tokens(), (std::vector<int>{kTokenSetTexture, kTokenOne, kTokenIdentifier}));
}

TEST(GlyphonScannerTest, AnEmbeddedNulByteIsNoTokenOfTheLanguage)
{
    // The explicit length is needed because a std::string built from the literal alone would stop
    // at the NUL.
    const std::string text("a\0b", 3);
    const Scanned s = ScanAll(text);
    ASSERT_EQ(s.items.size(), 3u);
    // The byte gets a token number above the character codes, so it cannot be mistaken for
    // punctuation, and the scan goes on to "b".
    EXPECT_GT(s.items[1].token, 255);
    EXPECT_LT(s.items[1].token, kTokenIdentifier);
}

void* FailingAllocate(size_t) { return nullptr; }

TEST(GlyphonScannerTest, AFailedBufferAllocationIsAShaderErrorNotAnExit)
{
    // The replacement is static and affects every later scan. No ASSERT may stand before the
    // reset, since an early return would leave the failing allocator in place for the tests that
    // follow.
    Scanner::SetAllocateFunctionForTesting(FailingAllocate);
    auto parsed = ShadingTest::Parse("Shader \"x\" { }");
    Scanner::SetAllocateFunctionForTesting(nullptr);
    EXPECT_EQ(parsed->tree, nullptr);
    // There is no second syntax error here, unlike after an unclosed comment.
    EXPECT_EQ(parsed->Messages(), "1: Parse error: out of memory for the scan buffer\n");
    // A normal parse afterwards shows that passing nullptr restores the usual allocator and that
    // the failure leaves nothing behind.
    EXPECT_NE(ShadingTest::Parse("Shader \"x\" { }")->tree, nullptr);
}

// Throwing instead of returning null takes a different path: the exception must be caught within
// the parse and not reach the caller.
void* ThrowingAllocate(size_t) { throw std::bad_alloc(); }

TEST(GlyphonScannerTest, RunningOutOfMemoryWhileParsingIsAShaderError)
{
    Scanner::SetAllocateFunctionForTesting(ThrowingAllocate);
    auto parsed = ShadingTest::Parse("Shader \"x\" { }");
    Scanner::SetAllocateFunctionForTesting(nullptr);
    EXPECT_EQ(parsed->tree, nullptr);
    // The outcome is the same code and message as for nesting that is too deep, so callers handle
    // both in one way.
    EXPECT_EQ(parsed->result, kParseStackExhausted);
    EXPECT_EQ(parsed->Messages(), "1: Parse error: memory exhausted\n");
}
} // namespace
