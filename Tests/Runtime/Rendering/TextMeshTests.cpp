#include "Runtime/Core/GameTime.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextFormat.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/VertexData.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
UTF16String Text(const std::u16string& text)
{
    UTF16String borrowed(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()));
    UTF16String copy;
    copy.CopyFrom(borrowed);
    return copy;
}

std::vector<TextFormatChange> Parse(const std::u16string& text)
{
    std::vector<TextFormatChange> changes;
    ParseTextFormat(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), changes);
    return changes;
}

TEST(RichTextParserTest, TagsNestingColoursSizesAndQuads)
{
    struct Case
    {
        std::u16string text;
        std::vector<std::pair<int, int>> startAndLength;
        std::vector<int> flags;
    };
    const Case cases[] = {
        {u"<b>bold</b>", {{0, 3}, {7, 4}}, {1, 0x8001}},
        {u"<B>x</b>", {{0, 3}, {4, 4}}, {1, 0x8001}},
        {u"<b><i>x</b></i>", {}, {}},  // crossed nesting: shown as written
        {u"<br>", {}, {}},             // not a tag
        {u"a<x>b", {}, {}},            // a closing change without kind: invalid
        {u"a<", {}, {}},               // a "<" at the end is text
        {u"<size=20>a</size>", {{0, 9}, {10, 7}}, {8, 0x8008}},
        {u"<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>", {{0, 54}, {0, 0}}, {56, 0x8038}},
        {u"<quad material=1>x</quad>", {}, {}}, // a closing quad after the implicit one
        {u"<color=red><i>a</i></color>", {{0, 11}, {11, 3}, {15, 4}, {19, 8}}, {4, 2, 0x8002, 0x8004}},
    };
    for (const Case& c : cases)
    {
        const std::vector<TextFormatChange> changes = Parse(c.text);
        ASSERT_EQ(changes.size(), c.flags.size()) << std::string(c.text.begin(), c.text.end());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_EQ(changes[i].start, c.startAndLength[i].first);
            EXPECT_EQ(changes[i].length, c.startAndLength[i].second);
            EXPECT_EQ(changes[i].flags, c.flags[i]);
        }
    }

    struct ColorCase
    {
        std::u16string value;
        ColorRGBA32 expected;
    };
    const ColorCase colors[] = {
        {u"#ff000080", {255, 0, 0, 128}}, {u"'#f00'", {255, 0, 0, 255}},     {u"Lime", {0, 255, 0, 255}},
        {u"chartreuse", {255, 255, 255, 255}}, {u"#f808", {255, 136, 0, 136}}, {u"#12345", {255, 255, 255, 255}},
        {u"#F0A", {255, 0, 170, 255}}, {u"\"blue\"", {0, 0, 255, 255}}, {u"''", {255, 255, 255, 255}},
        {u"'ab'", {255, 255, 255, 255}}, {u"#zz0000", {0, 0, 0, 255}},
        // Each character counts with its low 8 bits: U+0172 reads as "r".
        {u"\u0172ed", {255, 0, 0, 255}},
    };
    for (const ColorCase& c : colors)
    {
        const std::vector<TextFormatChange> changes = Parse(u"<color=" + c.value + u">a</color>");
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].color, c.expected) << std::string(c.value.begin(), c.value.end());
    }

    // Sizes: decimal like strtol; markup is outside input, so negative sizes mean the font's size
    // and sizes past the largest texture are cut to it.
    const int largest = std::min(GetGraphicsCaps().maxTextureSize, 4096);
    const std::pair<std::u16string, int> sizes[] = {
        {u"20", 20}, {u"abc", 0}, {u" +7x", 7}, {u"-5", 0}, {u"99999999999", largest}, {u"\t\n 12", 12},
        {u"+-3", 0}, {u"-99999999999", 0}, {u"'30'", 30}, {u"1\u01002", 1}, {u"\u01302", 2}};
    for (const auto& [value, expected] : sizes)
    {
        const std::vector<TextFormatChange> changes = Parse(u"<size=" + value + u">a</size>");
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].size, expected) << std::string(value.begin(), value.end());
    }
    const std::pair<std::u16string, int> materials[] = {
        {u"3", 3}, {u"-2147483649", INT_MIN}, {u"2147483648", INT_MAX}, {u" -7", -7}};
    for (const auto& [value, expected] : materials)
    {
        const std::vector<TextFormatChange> changes = Parse(u"<material=" + value + u">a</material>");
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].material, expected) << std::string(value.begin(), value.end());
    }
    const std::vector<TextFormatChange> quad = Parse(u"<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>");
    EXPECT_EQ(quad[0].material, 1);
    EXPECT_EQ(quad[0].size, 20);
    EXPECT_FLOAT_EQ(quad[0].x, 0.5f);
    EXPECT_FLOAT_EQ(quad[0].width, 0.5f);
    EXPECT_FLOAT_EQ(quad[0].height, 1.0f);
}

int s_Frame = 0;
int FrameCount()
{
    return s_Frame;
}

// A static font with made-up metrics: every glyph advances 10 (an "o" 11), a space 5, line
// spacing 12, ascent 8, and a kerning pair A V of -3.
class TextMeshGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameTimeHooks(GameTimeHooks{nullptr, FrameCount});
        s_Frame = 1;
        m_Font = CreateObjectFromCode<Font>();
        m_Font->Reset();
        m_Font->SetFontSize(10);
        m_Font->SetLineSpacingValue(12);
        m_Font->SetAscent(8);
        std::vector<CharacterInfo> rects;
        auto add = [&](unsigned int code, float width) {
            CharacterInfo info;
            info.index = code;
            info.width = width;
            info.vert = Rectf{1, -2, 8, -9};
            info.uv = Rectf{0.25f, 0.75f, 0.125f, -0.25f};
            rects.push_back(info);
        };
        for (unsigned int c = 'A'; c <= 'z'; ++c)
            add(c, c == 'o' ? 11.0f : 10.0f);
        add(' ', 5);
        add(0x141, 10);
        m_Font->SetCharacterRects(rects);
        m_Font->GetKerningValues().entries.push_back({{'A', 'V'}, -3.0f});
    }
    void TearDown() override
    {
        ClearTextMeshCache();
        DestroyObjectNow(m_Font);
        SetGameTimeHooks(GameTimeHooks{});
    }

    CachedTextMesh* Generate(const std::u16string& text, int alignment = 0, float wrap = 0, float tab = 16,
                             bool rich = true, bool pixelCorrect = false, ColorRGBA32 color = {255, 255, 255, 255})
    {
        return GetCachedTextMesh(Text(text), m_Font, 0, alignment, wrap, tab, 1.0f, rich, pixelCorrect, color, 0, 0);
    }
    static std::vector<Vector3f> Positions(const CachedTextMesh& entry)
    {
        std::vector<Vector3f> out(entry.mesh->GetVertexCount());
        entry.mesh->GetVertices(out.data());
        return out;
    }
    static size_t Triangles(const CachedTextMesh& entry, size_t subMesh)
    {
        std::vector<uint32_t> triangles;
        entry.mesh->GetTriangles(triangles, subMesh);
        return triangles.size() / 3;
    }

    Font* m_Font = nullptr;
};

TEST_F(TextMeshGenerationTest, LayoutCases)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        int alignment;
        float wrap;
        float tab;
        bool pixelCorrect;
        std::vector<std::pair<int, Vector2f>> carets;
        Rectf bounds;
    };
    const Case cases[] = {
        {"empty text", u"", 0, 0, 16, false, {{0, {0, 0}}}, {0, 0, 0, 12}},
        {"line break", u"a\nb", 0, 0, 16, false, {{2, {0, 12}}, {3, {10, 12}}}, {0, 0, 10, 24}},
        {"wrapped words", u"aaa bbb", 0, 50, 16, false, {{4, {0, 12}}, {6, {20, 12}}}, {0, 0, 45, 24}},
        {"centred wrapped words", u"aaa bbb", 1, 50, 16, false, {{0, {-15, 0}}, {4, {-15, 12}}}, {-22.5f, 0, 45, 24}},
        {"one word wider than the line", u"aaaaaa", 0, 50, 16, false, {{5, {0, 12}}, {6, {10, 12}}}, {0, 0, 50, 24}},
        {"tabs", u"aa\t\tb", 0, 0, 16, false, {{3, {32, 0}}, {4, {48, 0}}}, {0, 0, 58, 12}},
        {"tab size 0", u"a\tb", 0, 0, 0, false, {{2, {10, 0}}}, {0, 0, 20, 12}},
        {"tab size below 0", u"a\tb", 0, 0, -4, false, {{2, {10, 0}}}, {0, 0, 20, 12}},
        {"centred odd width, pixel correct", u"o", 1, 0, 16, true, {{0, {-5, 0}}}, {-5, 0, 11, 12}},
        {"centred odd width", u"o", 1, 0, 16, false, {{0, {-5.5f, 0}}}, {-5.5f, 0, 11, 12}},
        {"right", u"ab", 2, 0, 16, false, {{0, {-20, 0}}, {2, {0, 0}}}, {-20, 0, 20, 12}},
        {"kerning", u"AV", 0, 0, 16, false, {{1, {10, 0}}}, {0, 0, 20, 12}},
        {"kerning on full codes", u"\u0141V", 0, 0, 16, false, {{1, {10, 0}}}, {0, 0, 20, 12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearTextMeshCache();
        CachedTextMesh* entry = Generate(c.text, c.alignment, c.wrap, c.tab, true, c.pixelCorrect);
        ASSERT_EQ(entry->cursorPositions.size(), c.text.size() + 1);
        for (const auto& [index, expected] : c.carets)
        {
            EXPECT_FLOAT_EQ(entry->cursorPositions[index].x, expected.x) << index;
            EXPECT_FLOAT_EQ(entry->cursorPositions[index].y, expected.y) << index;
        }
        EXPECT_FLOAT_EQ(entry->bounds.x, c.bounds.x);
        EXPECT_FLOAT_EQ(entry->bounds.width, c.bounds.width);
        EXPECT_FLOAT_EQ(entry->bounds.height, c.bounds.height);
        EXPECT_EQ(entry->mesh->GetVertexCount(), (c.text.size() + 1) * 4);
        for (const Vector3f& p : Positions(*entry))
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }

    // Kerning moves the glyph (not its caret), matched on the full 16-bit codes.
    ClearTextMeshCache();
    EXPECT_EQ(Positions(*Generate(u"AV"))[4].x, 8.0f);
    EXPECT_EQ(Positions(*Generate(u"\u0141V"))[4].x, 11.0f);

    // Quads of a glyph: corners from the pen and the glyph rectangle, y downwards.
    ClearTextMeshCache();
    CachedTextMesh* entry = Generate(u"ab");
    const std::vector<Vector3f> p = Positions(*entry);
    EXPECT_EQ(p[4], Vector3f(11, 2, 0));
    EXPECT_EQ(p[5], Vector3f(19, 2, 0));
    EXPECT_EQ(p[6], Vector3f(19, 11, 0));
    EXPECT_EQ(p[7], Vector3f(11, 11, 0));
    std::vector<Vector2f> uv(entry->mesh->GetVertexCount());
    entry->mesh->GetUV(0, uv.data());
    EXPECT_EQ(uv[4], Vector2f(0.25f, 0.5f));
    EXPECT_EQ(uv[6], Vector2f(0.375f, 0.75f));
    EXPECT_EQ(Triangles(*entry, 0), 4u);
    // The empty text: four vertices at the origin and no triangles.
    ClearTextMeshCache();
    EXPECT_EQ(Triangles(*Generate(u""), 0), 0u);
}

// The GUI lays its text out pixel correct and wrapped, a text mesh unrounded on one line: a centred
// line of either width, odd or even, starts in the GUI where the text mesh's start rounds to
// (floor of value + 0.5), and so does every caret after it.
TEST_F(TextMeshGenerationTest, CentredPixelCorrectLinesStartWhereTheUnroundedLinesRoundTo)
{
    // Letters are 10 wide, "o" 11 and a space 5: "abc" is 30 wide, "obc" 31, "oo" 22, "ob" 21.
    struct Case
    {
        std::u16string text;
        float wrap;
        std::vector<std::pair<int, std::u16string>> lines; // first index and text of each line
    };
    const Case cases[] = {
        {u"abc obc", 35, {{0, u"abc"}, {4, u"obc"}}},
        {u"obc abc", 35, {{0, u"obc"}, {4, u"abc"}}},
        {u"oo ob ab", 25, {{0, u"oo"}, {3, u"ob"}, {6, u"ab"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ClearTextMeshCache();
        const std::vector<Vector2f> wrapped = Generate(c.text, 1, c.wrap, 16, true, true)->cursorPositions;
        for (size_t line = 0; line < c.lines.size(); ++line)
        {
            const auto& [first, text] = c.lines[line];
            const std::vector<Vector2f> alone = Generate(text, 1, 0, 16, true, false)->cursorPositions;
            for (size_t k = 0; k < text.size(); ++k)
                EXPECT_FLOAT_EQ(wrapped[first + k].x, std::floor(alone[k].x + 0.5f))
                    << "line " << line << ", caret " << k;
        }
    }
}

TEST_F(TextMeshGenerationTest, MarkupColoursMaterialsAndImages)
{
    CachedTextMesh* coloured = Generate(u"x<color=red>a</color>b");
    std::vector<ColorRGBA32> colors(coloured->mesh->GetVertexCount());
    coloured->mesh->GetColors32(colors.data());
    EXPECT_EQ(colors[4 * 12], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(colors[4 * 21], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(Triangles(*coloured, 0), 6u); // tag characters draw nothing
    EXPECT_FLOAT_EQ(coloured->cursorPositions[21].x, 20); // b follows a

    LogCapture log;
    for (const char16_t* text : {u"<material=9>a</material>", u"<material=-1>a</material>"})
    {
        CachedTextMesh* entry = Generate(text);
        EXPECT_EQ(entry->mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(Triangles(*entry, 0), 2u);
    }
    EXPECT_EQ(log.Count("Only 8 materials are allowed per TextMesh."), 2);
    CachedTextMesh* second = Generate(u"b<material=2>a</material>");
    EXPECT_EQ(second->mesh->GetSubMeshCount(), 3u);
    EXPECT_EQ(Triangles(*second, 2), 2u);
    EXPECT_EQ(Triangles(*second, 0), 2u);

    // An image: h = size / font size x ascent = 16, w = h x 0.5 = 8, on the tag's last character.
    const std::u16string quad = u"a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>b";
    CachedTextMesh* image = Generate(quad);
    const int last = 1 + 54 - 1;
    const std::vector<Vector3f> p = Positions(*image);
    // The size 20 of the image lowers the first line by (20 / 10 - 1) x ascent = 8.
    EXPECT_EQ(p[4 * last + 0], Vector3f(10, 8 + 8 - 16, 0));
    EXPECT_EQ(p[4 * last + 2], Vector3f(18, 8 + 8, 0));
    EXPECT_EQ(Triangles(*image, 1), 2u);
    EXPECT_FLOAT_EQ(image->cursorPositions[last + 1].x, 18);
    CachedTextMesh* flat = Generate(u"<quad height=0>b");
    for (const Vector3f& v : Positions(*flat))
        EXPECT_TRUE(std::isfinite(v.x));
    // Without rich text the tags are text.
    EXPECT_EQ(Triangles(*Generate(u"<b>a</b>", 0, 0, 16, false), 0), 16u);
}

TEST_F(TextMeshGenerationTest, CacheKeysPurgeAndCarets)
{
    CachedTextMesh* white = Generate(u"ab");
    EXPECT_EQ(Generate(u"ab"), white);
    EXPECT_NE(Generate(u"ab", 0, 0, 16, true, false, ColorRGBA32(1, 2, 3, 4)), white);
    EXPECT_EQ(GetTextMeshCacheSize(), 2u);
    // Anchor 9 takes an entry of any anchor; a new one made by it has anchor 0.
    EXPECT_EQ(GetCachedTextMesh(Text(u"ab"), m_Font, kAnyAnchor, 2, 0, 16, 1, true, false, {255, 255, 255, 255}, 0, 0),
              white);
    CachedTextMesh* made = GetCachedTextMesh(Text(u"new"), m_Font, kAnyAnchor, 0, 0, 16, 1, true, false,
                                             {255, 255, 255, 255}, 0, 0);
    EXPECT_EQ(made->anchor, 0);
    // A static font takes no size override: the same entry, the warning when it is made.
    LogCapture log;
    CachedTextMesh* sized = GetCachedTextMesh(Text(u"zz"), m_Font, 0, 0, 0, 16, 1, true, false,
                                              {255, 255, 255, 255}, 20, 0);
    EXPECT_EQ(GetCachedTextMesh(Text(u"zz"), m_Font, 0, 0, 0, 16, 1, true, false, {255, 255, 255, 255}, 0, 0), sized);
    EXPECT_EQ(GetCachedTextMesh(Text(u"zz"), m_Font, 0, 0, 0, 16, 1, true, false, {255, 255, 255, 255}, 20, 0), sized);
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1) << log.Text();

    // Used in frame 10: still there in frame 15, gone after the purge of frame 16.
    ClearTextMeshCache();
    s_Frame = 10;
    Generate(u"kept");
    Generate(u"kept"); // a new entry counts as unused until it is asked for again or drawn
    for (s_Frame = 11; s_Frame <= 15; ++s_Frame)
        PurgeStaleTextMeshes();
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    s_Frame = 16;
    PurgeStaleTextMeshes();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);

    // Carets and origins.
    CachedTextMesh* lines = Generate(u"ab\ncd");
    const Rectf rect{100, 50, 0, 0};
    EXPECT_EQ(lines->GetCursorIndex(rect, Vector2f(90, 55)), 0);
    EXPECT_EQ(lines->GetCursorIndex(rect, Vector2f(400, 65)), 5);
    EXPECT_EQ(lines->GetCursorIndex(rect, Vector2f(112, 55)), 1);
    EXPECT_EQ(lines->GetCursorPosition(rect, 4).x, 110.0f);
    EXPECT_EQ(lines->GetCursorPosition(rect, -3).x, 100.0f);
    EXPECT_EQ(lines->GetCursorPosition(rect, 99).y, 62.0f);
    lines->anchor = 8;
    const Vector2f origin = lines->GetAlignedOrigin(Rectf{0, 0, 200, 100});
    EXPECT_EQ(origin, Vector2f(200, 100 - 24));
    lines->anchor = 4;
    EXPECT_EQ(lines->GetAlignedOrigin(Rectf{0, 0, 200, 100}), Vector2f(100, 38));
}

TEST(UTF16StringTest, ConvertsStrictUTF8)
{
    struct Case
    {
        const char* utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"", u""},
        {"Zo\xc3\xab \xce\xa9\xd0\x96", u"Zo\u00eb \u03a9\u0416"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"ab\xe2\x82", u"ab"},        // cut off at the end: dropped
        {"a\xc0\xafz", u""},          // overlong: ill-formed
        {"a\xed\xa0\x80z", u""},      // a surrogate: ill-formed
        {"a\x80z", u""},
    };
    for (const Case& c : cases)
    {
        UTF16String text(c.utf8);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.GetText()), size_t(text.GetLength())),
                  c.expected);
    }
}
} // namespace
