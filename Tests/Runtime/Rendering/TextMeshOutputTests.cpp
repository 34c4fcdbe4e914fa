// The text generator's whole output (every vertex, index, sub-mesh range and bound, caret and
// text bound) for a table of texts, against a recording kept in Tests/Fixtures/text-mesh-output.
// Layout work that is meant to change nothing is checked against it bit for bit. To record the
// file again after a deliberate change of the output (or of FreeType's metrics, which the
// dynamic-font cases read), run the test with VORTA_RECORD_TEXT_MESH_OUTPUT=1.
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace TextMeshOutput
{
// ReadFixture reads this path and a recording run overwrites it, so both sides of the comparison
// always use the same file.
const char* const kFixture = TextMeshFixtureFile();
// The dynamic cases take their glyph shapes and metrics from the bytes of this file, so a
// recording holds only for the same build of the font.
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The frame number the engine sees through the game time hook. It moves only when a test changes
// it, which makes a glyph's lastUsedFrame predictable.
int s_Frame = 1;
int FrameCount()
{
    return s_Frame;
}

UTF16String Text(const std::u16string& text)
{
    // The length is passed in 16-bit units, so an empty text works without relying on a
    // terminator, and a character outside the basic plane would count as two.
    UTF16String borrowed(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()));
    UTF16String copy;
    copy.CopyFrom(borrowed);
    return copy;
}

std::string Hex(float value)
{
    // "%a" writes the exact binary value (0.5 becomes 0x1p-1), so floats that differ only in the
    // last bit, or in the sign of zero, give different text. Widening to double loses nothing, and
    // the longest result for a finite float is well under 32 characters.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
    return buffer;
}

std::string Hex(const Vector3f& v)
{
    return Hex(v.x) + " " + Hex(v.y) + " " + Hex(v.z);
}

// Everything a generated entry holds, one item a line.
std::string Describe(const CachedTextMesh& entry)
{
    // The order and spelling of these lines are the format of the recording: vertices, then each
    // sub-mesh with its indices, mesh bounds, carets and text bounds. Changing either one makes
    // every recorded case differ until the file is recorded again.
    std::ostringstream out;
    Mesh& mesh = *entry.mesh;
    const size_t count = mesh.GetVertexCount();
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    mesh.GetVertices(positions.data());
    mesh.GetColors32(colors.data());
    mesh.GetUV(0, uvs.data());
    // Equal vertices in a row (the four of a character that draws nothing) take one line.
    std::string previous;
    // Zero means no vertex line is pending, so the first flush writes nothing, and neither does a
    // mesh without vertices.
    int repeats = 0;
    auto flush = [&] {
        if (repeats > 0)
            out << previous << (repeats > 1 ? " x" + std::to_string(repeats) : std::string()) << "\n";
    };
    for (size_t v = 0; v < count; ++v)
    {
        std::ostringstream line;
        line << "v " << Hex(positions[v]) << " " << int(colors[v].r) << "," << int(colors[v].g) << ","
             << int(colors[v].b) << "," << int(colors[v].a) << " " << Hex(uvs[v].x) << " " << Hex(uvs[v].y);
        // Comparing the formatted text is enough because Hex is exact. Runs are not tied to
        // characters: two undrawn characters in a row with the same position, colour and uv give
        // one line ending in "x8".
        if (line.str() == previous)
        {
            ++repeats;
            continue;
        }
        flush();
        previous = line.str();
        repeats = 1;
    }
    // The last run has no differing vertex after it to trigger a flush, so without this call the
    // final vertices would be left out.
    flush();
    for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        out << "sub " << sub.indexCount << " " << sub.firstVertex << " " << sub.vertexCount << " "
            << Hex(sub.localAABB.GetCenter()) << " " << Hex(sub.localAABB.GetExtent()) << "\n";
        std::vector<uint32_t> triangles;
        mesh.GetTriangles(triangles, s);
        // Written even when the sub-mesh has no triangles, so an empty one shows up as a lone "i"
        // and not as a lost line.
        out << "i";
        for (uint32_t index : triangles)
            out << " " << index;
        out << "\n";
    }
    out << "mesh " << Hex(mesh.GetBounds().GetCenter()) << " " << Hex(mesh.GetBounds().GetExtent()) << "\n";
    for (const Vector2f& caret : entry.cursorPositions)
        out << "c " << Hex(caret.x) << " " << Hex(caret.y) << "\n";
    out << "b " << Hex(entry.bounds.x) << " " << Hex(entry.bounds.y) << " " << Hex(entry.bounds.width) << " "
        << Hex(entry.bounds.height) << "\n";
    return out.str();
}

// The recording: "case NAME" lines, each followed by its description.
std::vector<std::pair<std::string, std::string>> ReadFixture()
{
    std::vector<std::pair<std::string, std::string>> cases;
    std::ifstream in(kFixture);
    std::string line;
    while (std::getline(in, line))
    {
        // Tests for a prefix: rfind from position 0 can match only at the start. Caret lines begin
        // with "c " and so are not taken for a new case. getline strips the newline and it is put
        // back below, which makes the stored text equal to what Describe returned.
        if (line.rfind("case ", 0) == 0)
            cases.emplace_back(line.substr(5), std::string());
        else if (!cases.empty())
            cases.back().second += line + "\n";
    }
    return cases;
}

// The first line where two descriptions differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line)
    {
        // Both streams are read in every round, even after one has ended, so a description that is
        // only a prefix of the other is reported with "<end>". Lines count from 1 within the
        // description, without its "case" line.
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB)
            return "no difference";
        if (!moreA || !moreB || la != lb)
            return "line " + std::to_string(line) + ": expected \"" + (moreA ? la : "<end>") + "\", got \"" +
                   (moreB ? lb : "<end>") + "\"";
    }
}

// Filled by position in the tables below, so a new field belongs at the end. The defaults give
// white, left-aligned rich text on unwrapped lines.
struct Case
{
    const char* name;
    bool dynamic;
    std::u16string text;
    // 0 is left, 1 centred and 2 right.
    int alignment = 0;
    // Line width at which text wraps; 0 turns wrapping off.
    float wrap = 0;
    float tab = 16;
    bool pixelCorrect = false;
    bool rich = true;
    // 0 keeps the font's own size.
    int fontSize = 0;
    int fontStyle = 0;
    float lineSpacing = 1.0f;
    ColorRGBA32 color{255, 255, 255, 255};
};

std::u16string Repeat(const std::u16string& phrase, size_t length)
{
    // The phrase must not be empty, or the loop would never end. The result has exactly the asked
    // length: a phrase of 76 units and a length of 300 give four copies, 304 units, and the last
    // four are cut off. A length that ends inside a tag would leave that tag broken.
    std::u16string text;
    while (text.size() < length)
        text += phrase;
    text.resize(length);
    return text;
}

// Gives each test a fresh static and dynamic font. The time hooks, the texture limit and the text
// mesh cache are shared with other tests in the process, so TearDown has to put them back or empty
// them.
class TextMeshOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameTimeHooks(GameTimeHooks{nullptr, FrameCount});
        s_Frame = 1;
        if (!IsFontEngineInitialized())
            InitializeFontEngine();
        SetSystemFontFolders({});
        // Saved because other tests read this limit too, for example when they work out the
        // largest size a size tag may ask for. The fixed value keeps the output independent of the
        // limit found at the start.
        m_SavedMaxTexture = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 2048;

        // A static font whose glyphs differ in advance, box and uv, some flipped; '~' is missing.
        m_Static = CreateObjectFromCode<Font>();
        m_Static->Reset();
        m_Static->SetFontSize(10);
        m_Static->SetLineSpacingValue(12.5f);
        m_Static->SetAscent(8);
        m_Static->SetKerning(1.1f);
        std::vector<CharacterInfo> rects;
        auto add = [&](unsigned int code) {
            CharacterInfo info;
            info.index = code;
            // Metrics follow from the code alone and are exact in binary. 'A' is 65: 65 % 7 is 2,
            // so it advances 7.5; its box starts at x 1, is 6 wide and has height -8.5; its uv
            // cell starts at 1/16, 4/16.
            info.width = code == ' ' ? 4.5f : 6.0f + static_cast<float>(code % 7) * 0.75f;
            info.vert = Rectf{static_cast<float>(code % 3) * 0.5f, -static_cast<float>(code % 5),
                              5.0f + static_cast<float>(code % 4), -(8.0f + static_cast<float>(code % 3) * 0.25f)};
            info.uv = Rectf{static_cast<float>(code % 16) / 16.0f, static_cast<float>(code / 16 % 16) / 16.0f,
                            1.0f / 16.0f, -1.0f / 16.0f};
            info.flipped = code % 4 == 0;
            rects.push_back(info);
        };
        // The range includes the signs between 'Z' and 'a', but no digits, '<', '/', '=' or '>'.
        // Tags shown as plain text in the static cases therefore also exercise missing glyphs.
        for (unsigned int c = 'A'; c <= 'z'; ++c)
            add(c);
        add(' ');
        add(0x141);
        m_Static->SetCharacterRects(rects);
        // Pairs are ordered, so AV and VA need an entry each. 0x141 has the same low byte as 'A'
        // (0x41); its offset of -1.5 against -3 would expose a lookup that used only 8 bits of the
        // code.
        m_Static->GetKerningValues().entries = {{{'A', 'V'}, -3.0f}, {{'V', 'A'}, -2.25f}, {{0x141, 'V'}, -1.5f}};

        // A dynamic font over Liberation Sans with a kerning table of its own.
        m_Dynamic = CreateObjectFromCode<Font>();
        m_Dynamic->Reset();
        m_Atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        m_Atlas->Reset();
        m_Dynamic->SetConvertCase(Font::kDynamicFont);
        m_Dynamic->SetFontSize(16);
        m_Dynamic->SetAscent(14);
        m_Dynamic->SetLineSpacingValue(18);
        // The font refers to its atlas by instance ID, so the texture has to be created first.
        m_Dynamic->SetTextureID(m_Atlas->GetInstanceID());
        std::ifstream in(kLiberationSans, std::ios::binary);
        m_Dynamic->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_Dynamic->SetStoredFontNames({"Arial"});
        m_Dynamic->AwakeAfterLoad(1);
        // Assigned after AwakeAfterLoad, so that these two pairs replace whatever the table holds
        // by then.
        m_Dynamic->GetKerningValues().entries = {{{'A', 'V'}, -1.5f}, {{'T', 'o'}, -1.25f}};
    }
    void TearDown() override
    {
        // The cached entries were made with these fonts, so they go while the fonts still exist.
        ClearTextMeshCache();
        DestroyObjectNow(m_Static);
        DestroyObjectNow(m_Dynamic);
        DestroyObjectNow(m_Atlas);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTexture;
        SetGameTimeHooks(GameTimeHooks{});
    }

    CachedTextMesh* Generate(const Case& c)
    {
        // The cache owns the returned entry, and ClearTextMeshCache ends its life. Rich comes
        // before pixelCorrect here but after it in Case; both are bool, so a swap would compile
        // without complaint. The 0 after the font is the anchor.
        return GetCachedTextMesh(Text(c.text), c.dynamic ? m_Dynamic : m_Static, 0, c.alignment, c.wrap, c.tab,
                                 c.lineSpacing, c.rich, c.pixelCorrect, c.color, c.fontSize, c.fontStyle);
    }

    Font* m_Static = nullptr;
    Font* m_Dynamic = nullptr;
    Texture2D* m_Atlas = nullptr;
    int m_SavedMaxTexture = 0;
};

TEST_F(TextMeshOutputTest, GeneratedMeshesMatchTheRecording)
{
    const std::u16string words = u"The quick brown fox jumps over the lazy dog AVA";
    const std::u16string phrase = u"Player <b>Zo\u00eb</b> scored <color=#ffcc00>1234</color> points in round seven. ";
    // Names and order are part of the recording: adding, renaming or moving a case means recording
    // again.
    const Case cases[] = {
        {"plain", false, u"Hello World"},
        {"empty", false, u""},
        {"missing glyph and line breaks", false, u"~a\n\nb~\n"},
        {"markup", false, u"x<color=red>a</color>b<b>c</b><i>d</i><color=#12345678>e<color=blue>f</color></color>"},
        {"crossed tags shown as text", false, u"<b>a<i>b</b></i>"},
        {"tags without rich text", false, u"<b>a</b>", 0, 0, 16, false, false},
        {"wrap inside a word", false, u"aaaaaaaaaaaaaa bbb", 0, 50},
        {"wrapped words left", false, words, 0, 60},
        {"wrapped words centred", false, words, 1, 60},
        {"wrapped words right", false, words, 2, 60},
        {"wrapped words centred pixel correct", false, words, 1, 60, 16, true},
        {"spaces at a wrap", false, u"aaaa    bbbb     cccc", 0, 40},
        {"tabs", false, u"a\tbb\t\tc", 0, 0, 16},
        {"tabs wrapping", false, u"aaaa\tbbbb\tcc\tdddddd", 1, 40, 12},
        {"tab size 0", false, u"a\tb", 0, 0, 0},
        {"kerning", false, u"AVAV\u0141V VA", 0, 0, 16},
        {"kerning pixel correct right", false, u"AVAV\u0141V VA", 2, 0, 16, true},
        {"materials", false, u"a<material=1>b</material><material=2>c<material=3>d</material></material>e"},
        {"material out of range", false, u"a<material=12>b</material>"},
        {"images", false, u"a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>b<quad width=2 height=1>c"},
        {"image in a wrapped line", false, u"aaa<quad material=2 width=1 height=1> bbb<quad height=0>ccc", 1, 40},
        {"line spacing and colour", false, u"ab\ncd", 1, 0, 16, false, true, 0, 0, 1.5f, ColorRGBA32(10, 20, 30, 40)},
        {"dynamic plain", true, u"Hello World AVATo"},
        {"dynamic styles and sizes", true,
         u"a<b>b<i>c</i></b><size=24>d<size=8>e</size></size><size=-5>f</size><color=lime>g</color>"},
        {"dynamic font size and style", true, u"AVATo wrapped here and there", 1, 80, 16, false, true, 24, kStyleBold},
        {"dynamic pixel correct", true, u"AVATo <size=20>wrapped</size> here", 2, 70, 16, true, true, 21},
        {"dynamic images and materials", true,
         u"x<quad material=3 size=30 width=1 height=2>y<material=1>z</material>", 0, 0},
        {"dynamic accents, Greek and Cyrillic", true, u"Zo\u00eb \u03a9\u03bb\u03c6 \u0416\u0443\u043a", 0, 60},
        {"dynamic long wrapped rich text", true, Repeat(phrase, 300), 1, 200},
    };

    LogCapture quiet; // the static font refuses sizes and styles; out-of-range materials warn
    // Only the presence of the variable counts, so setting it to 0 records as well.
    const bool record = std::getenv("VORTA_RECORD_TEXT_MESH_OUTPUT") != nullptr;
    std::vector<std::pair<std::string, std::string>> produced;
    for (const Case& c : cases)
    {
        // Makes each case build a new entry instead of finding one. The dynamic font is not reset,
        // so glyphs added by earlier cases may still be in it, and the order of the dynamic cases
        // can matter.
        ClearTextMeshCache();
        CachedTextMesh* entry = Generate(c);
        // Kept as text because the second layout overwrites the same entry in place.
        const std::string first = Describe(*entry);
        // Laying the same entry out again, as a rebuild does, gives the same output.
        TextMeshGenerator::Generate(*entry);
        EXPECT_EQ(Describe(*entry), first) << c.name << ": " << FirstDifference(first, Describe(*entry));
        produced.emplace_back(c.name, first);
    }
    // Checked after the loop, so a recording run still compares each layout with its repeat. It
    // then ends as skipped, because nothing was compared with an earlier recording.
    if (record)
    {
        std::ofstream out(kFixture);
        for (const auto& [name, description] : produced)
            out << "case " << name << "\n" << description;
        GTEST_SKIP() << "recorded " << kFixture;
    }

    const auto recorded = ReadFixture();
    // Has to stop the test, since the loop indexes both lists with the same k. An absent recording
    // reads as zero cases and ends here too.
    ASSERT_EQ(recorded.size(), produced.size()) << "the recording in " << kFixture << " has other cases";
    for (size_t k = 0; k < produced.size(); ++k)
    {
        EXPECT_EQ(recorded[k].first, produced[k].first);
        // A plain comparison inside EXPECT_TRUE keeps the failure message to the first differing
        // line; EXPECT_EQ would print both descriptions, which can be very long.
        EXPECT_TRUE(recorded[k].second == produced[k].second)
            << produced[k].first << ": " << FirstDifference(recorded[k].second, produced[k].second);
    }
}
// A generation marks the glyphs its text uses as used in this frame (what an atlas rebuild keeps),
// whether all of them were in the atlas already or some had to be added; other glyphs keep
// their frame.
TEST_F(TextMeshOutputTest, GenerationMarksTheGlyphsItUsesInTheFrame)
{
    struct Step
    {
        const char* what;
        std::u16string text;
        std::u16string used; // regular glyphs at the font's size
        std::u16string bold;
    };
    const Step steps[] = {
        {"all glyphs in the atlas", u"ab <b>c</b>", u"ab ", u"c"},
        {"one glyph added", u"a<b>cq</b>", u"a", u"cq"},
    };
    // Puts the regular and bold glyphs in the font during frame 1, so the steps have glyphs with
    // an older frame to compare against.
    Generate(Case{"first", true, u"abcdq <b>abcdq</b>"});
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Has to be a copy, taken before the generation updates the frames in the font's own list.
        std::vector<CharacterInfo> before = m_Dynamic->GetCharacterRects();
        // A new frame per step separates fresh marks from old ones. After the second step, in
        // frame 3, regular 'a' should hold 3, regular 'b' 2 from the first step, and regular 'd'
        // still 1.
        ++s_Frame;
        Generate(Case{step.what, true, step.text});
        for (const CharacterInfo& info : m_Dynamic->GetCharacterRects())
        {
            const std::u16string& set = info.style == kStyleBold ? step.bold : step.used;
            // Size 0 marks glyphs at the font's own size, the only size these texts use; an entry
            // of another size must keep its frame.
            const bool used = info.size == 0 && set.find(static_cast<char16_t>(info.index)) != std::u16string::npos;
            // Index, size and style together identify a glyph. One that was not in the font before
            // and is not used by the text is expected to hold -1.
            int previous = -1;
            for (const CharacterInfo& old : before)
                if (old.index == info.index && old.size == info.size && old.style == info.style)
                    previous = old.lastUsedFrame;
            EXPECT_EQ(info.lastUsedFrame, used ? s_Frame : previous)
                << static_cast<char>(info.index) << " style " << info.style;
        }
    }
}

// A kerning pair moves the glyph after it by its offset, scaled to the entry's size; pixel-correct
// text rounds the offset to a whole pixel, at the font's own size too, so the glyph stays on one.
TEST_F(TextMeshOutputTest, AKerningPairMovesTheNextGlyphByItsOffsetRoundedWhenPixelCorrect)
{
    // The pair the data builder gives Liberation Sans at 16 pixels: -152 units of 2048.
    m_Dynamic->GetKerningValues().entries = {{{'A', 'V'}, -1.1875f}};
    struct Row
    {
        bool pixelCorrect;
        int fontSize;
        float offset;
    };
    // The font's size is 16, so at 32 the offset doubles from -1.1875 to -2.375. Pixel-correct
    // rows expect the nearest whole numbers, -1 and -2.
    const Row rows[] = {{false, 0, -1.1875f}, {true, 0, -1.0f}, {false, 32, -2.375f}, {true, 32, -2.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.pixelCorrect ? "pixel correct" : "free") + " at size " +
                     std::to_string(row.fontSize));
        ClearTextMeshCache();
        Mesh& single = *Generate(Case{"V", true, u"V", 0, 0, 16, row.pixelCorrect, true, row.fontSize})->mesh;
        std::vector<Vector3f> vertices(single.GetVertexCount());
        ASSERT_GE(vertices.size(), 4u);
        single.GetVertices(vertices.data());
        // A lone V has its pen at 0, so this corner is the glyph's own offset from the pen. It is
        // copied because the vector is reused for the pair.
        const Vector3f alone = vertices[0];
        CachedTextMesh* pair = Generate(Case{"AV", true, u"AV", 0, 0, 16, row.pixelCorrect, true, row.fontSize});
        vertices.resize(pair->mesh->GetVertexCount());
        ASSERT_GE(vertices.size(), 8u);
        pair->mesh->GetVertices(vertices.data());
        // Each character owns four vertices in text order, so V, the second one, starts at vertex
        // 4.
        const Vector3f kerned = vertices[4];
        // The caret after A includes A's advance but not the kerning, which shifts only the glyph.
        // The offset therefore has to be added separately below.
        const float penAfterA = pair->cursorPositions[1].x;
        EXPECT_NEAR(kerned.x - alone.x, penAfterA + row.offset, 1e-4f);
        // Subtracting the lone V's corner leaves only the distance the pen moved, so the check
        // holds even if the glyph's own box starts at a fraction.
        if (row.pixelCorrect)
            EXPECT_EQ(kerned.x - alone.x, std::round(kerned.x - alone.x)) << "V's pen is on a whole pixel";
    }
}
} // namespace TextMeshOutput
