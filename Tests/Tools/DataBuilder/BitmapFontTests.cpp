// VORTA_OWN_UNIT: it includes FreeType, which no other builder test needs.
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tests/Tools/DataBuilder/ManagedFields.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Holds two-component managed fields such as texelSize when they are read by value, so the members
// must stay plain floats in this order.
struct Vec2
{
    float x, y;
};
// The three-component counterpart, used for the quad and texture corners of a glyph record.
struct Vec3
{
    float x, y, z;
};

// The same file the scenes reach as "system": "truetype/dejavu/DejaVuSans.ttf". Both sides must
// open one face, or metrics and coverage would be compared across different fonts.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Holds the steps the tests share: starting the script runtime, building a scene of fonts, and
// finding a built font by its name.
class BitmapFontTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test reads managed fields
    // without the runtime.
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }

    // The fonts of the scene, each by name, from a build of the described fonts.
    bool Build(TemporaryFolder& folder, const std::string& fonts, DataBuilder& builder, LogCapture& log)
    {
        // The shader the fonts name has to be part of the scene, so it is written first and listed
        // under "shaders" below.
        WriteTextFile(folder / "Plain.shader", "Shader \"Sprites/Plain\" { SubShader { Pass { } } }");
        // fonts is the text of a whole JSON array, brackets included, and is spliced in unparsed.
        WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}], "bitmapFonts": )" + fonts + "}");
        ProjectDescription project;
        if (!ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, R"(["Assembly-CSharp.dll"])",
                                     R"(, {"class": "ScriptMapper"})"))
            return false;
        // A build that went through but logged an error counts as failed. The caller therefore
        // creates the log before calling and can print it afterwards.
        return builder.CreateObjects(project) && !log.AnyMessageContains("error");
    }

    static MonoObject* Font(const DataBuilder& builder, const std::string& name)
    {
        // The font's name is that of its game object, while the script class tells a font from
        // other behaviours. The result is the managed instance, or null when no font has the name.
        for (const BuiltFile& file : builder.GetFiles())
            for (const BuiltFile::Entry& entry : file.objects)
                if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                    if (behaviour->GetScriptClassName() == "qirnBitmapFont" &&
                        behaviour->GetGameObject()->GetName() == name)
                        return behaviour->GetInstance();
        return nullptr;
    }
};

// FreeType's own answer for one glyph of the face at its current size.
struct Expected
{
    // Whole pixels: left and top lead from the pen position on the baseline to the bitmap's top
    // left corner, with top counted upwards.
    int left, top, width, rows;
    double advance;
    // One byte per pixel, top row first, packed at width bytes a row without FreeType's row
    // padding.
    std::vector<uint8_t> coverage;
};

Expected Render(FT_Face face, FT_UInt index)
{
    Expected out{};
    // Loading renders into the face's single glyph slot, which the next load overwrites, so
    // everything needed is copied out before returning.
    EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = face->glyph;
    // The advance is in 26.6 fixed point, 64 units to the pixel: 832 becomes 13.0.
    out = {slot->bitmap_left, slot->bitmap_top, int(slot->bitmap.width), int(slot->bitmap.rows),
           double(slot->advance.x) / 64.0, {}};
    // Rows start pitch bytes apart, which can be more than width. A blank glyph such as the space
    // has no rows, and its coverage stays empty.
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    return out;
}

// The record against FreeType's metrics, and its quad's texels against FreeType's coverage.
void ExpectGlyph(MonoObject* record, const Expected& glyph, double s, double descent, const Texture2D& texture)
{
    // s is the size of one pixel in the font's units. quadStart is the top left corner and quadEnd
    // the bottom right, hence the swapped order in the y differences below.
    const Vec3 start = ManagedValueField<Vec3>(record, "quadStart"), end = ManagedValueField<Vec3>(record, "quadEnd");
    EXPECT_NEAR(start.x, glyph.left * s, 1e-5);
    // Heights count from the bottom of the line, so the baseline lies at descent. With a descent
    // of 6, a top of 18 and s at 0.02 the quad starts at (6 + 18) * 0.02 = 0.48.
    EXPECT_NEAR(start.y, (descent + glyph.top) * s, 1e-5);
    EXPECT_NEAR(end.x - start.x, glyph.width * s, 1e-5);
    EXPECT_NEAR(start.y - end.y, glyph.rows * s, 1e-5);
    EXPECT_NEAR(ManagedValueField<float>(record, "penAdvance"), glyph.advance * s, 1e-5);
    EXPECT_EQ(ManagedArrayLength(ManagedObjectField(record, "gradientTexCoords")), 4u);
    const Vec3 texStart = ManagedValueField<Vec3>(record, "texStart"), texEnd = ManagedValueField<Vec3>(record, "texEnd");
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    // The texture rectangle must be exactly the bitmap's size in texels; padding counted into it
    // would shrink the glyph on its quad.
    EXPECT_NEAR((texEnd.x - texStart.x) * width, glyph.width, 1e-3);
    EXPECT_NEAR((texStart.y - texEnd.y) * height, glyph.rows, 1e-3);
    const uint8_t* pixels = texture.GetRawImageData();
    // Mismatches are counted and checked once, so a misplaced glyph gives one failure and not one
    // for every texel.
    int wrong = 0;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
        {
            // Adding half a texel before the floor absorbs float error: a left edge that comes out
            // as 9.9999 or 10.0001 gives column 10 either way.
            const int tx = int(std::floor(texStart.x * width + x + 0.5F));
            // Coverage runs downwards while texture rows run upwards. With the top edge at 40, row
            // 0 reads floor(39.5) = 39, the row just below the edge, and row 1 reads 38.
            const int ty = int(std::floor(texStart.y * height - y - 0.5F));
            // Four bytes a texel with the coverage in the last, alpha; this holds only for an
            // RGBA32 texture.
            wrong += pixels[(size_t(ty) * width + tx) * 4 + 3] != glyph.coverage[size_t(y) * glyph.width + x];
        }
    EXPECT_EQ(wrong, 0);
}

// Owns a library and one face opened from it, so it must not be copied: both copies would release
// the same handles.
struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeFace(const char* path, int size)
    {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, path, 0, &face), 0);
        // A width of 0 means the same as the height.
        EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
    }
    ~FreeTypeFace()
    {
        // The face goes first, because closing the library also frees the faces that belong to it
        // and would leave this handle stale.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

TEST_F(BitmapFontTest, GlyphQuadsTexelsAndKerningAgreeWithFreeTypesMetricsReadDirectly)
{
    TemporaryFolder folder;
    DataBuilder builder;
    LogCapture log;
    // Two fonts from one face at one size, set apart by lookup, kerning and scale. "Score" leaves
    // lookup and kerning at their defaults; "Names" leaves out the two sizes that set the scale.
    ASSERT_TRUE(Build(folder, R"([
        {"name": "Score", "system": "truetype/dejavu/DejaVuSans.ttf", "size": 24, "characters": "AV0 \u00e9",
         "shader": "Sprites/Plain", "orthoSize": 2, "targetHeight": 200},
        {"name": "Names", "system": "truetype/dejavu/DejaVuSans.ttf", "size": 24, "characters": "VA",
         "lookup": "map", "kerning": false, "shader": "Sprites/Plain"}])",
                      builder, log))
        << log.Text();
    FreeTypeFace ft(kDejaVu, 24);
    // Units per pixel are twice orthoSize over targetHeight: 2 * 2 / 200 = 0.02. FreeType's
    // descender is negative below the baseline, so the sign is turned to get a distance.
    const double s = 0.02, descent = -double(ft.face->size->metrics.descender) / 64.0;

    MonoObject* score = Font(builder, "Score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(ManagedValueField<int>(score, "version"), 2);
    EXPECT_FALSE(ManagedValueField<bool>(score, "lookupByMap"));
    EXPECT_NEAR(ManagedValueField<float>(score, "lineHeight"), double(ft.face->size->metrics.height) / 64.0 * s, 1e-5);
    EXPECT_FLOAT_EQ(ManagedValueField<Vec2>(score, "texelSize").x, float(s));
    // One over the orthoSize of 2; the next line expects half of the targetHeight of 200.
    EXPECT_FLOAT_EQ(ManagedValueField<float>(score, "orthoSizeReciprocal"), 0.5F);
    EXPECT_FLOAT_EQ(ManagedValueField<float>(score, "targetHalfHeight"), 100.0F);
    // The managed field is only a reference, resolved to the native material through its instance
    // ID.
    auto* material = dynamic_cast<Material*>(Object::FindLoaded(ManagedInstanceID(ManagedObjectField(score, "material"))));
    ASSERT_NE(material, nullptr);
    auto* texture = dynamic_cast<Texture2D*>(material->GetTexture(FastPropertyName("_MainTex")));
    ASSERT_NE(texture, nullptr);
    // Fatal because ExpectGlyph steps through the pixels four bytes at a time.
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);

    // Indexed by code up to the largest; glyph 0 is the missing-character glyph, and every code
    // the font does not bake draws it.
    MonoObject* glyphs = ManagedObjectField(score, "glyphs");
    // The largest character asked for is U+00E9, 233, so the array has 234 entries with index 0
    // included.
    ASSERT_EQ(ManagedArrayLength(glyphs), 0xE9u + 1);
    {
        SCOPED_TRACE("glyph 0");
        ExpectGlyph(ManagedArrayObject(glyphs, 0), Render(ft.face, 0), s, descent, *texture);
    }
    // The space has an empty bitmap: its quad has no size and no texels are compared, but its
    // advance still is.
    for (uint32_t code : {uint32_t('A'), uint32_t('V'), uint32_t('0'), uint32_t(' '), 0xE9u})
    {
        SCOPED_TRACE(code);
        ExpectGlyph(ManagedArrayObject(glyphs, code), Render(ft.face, FT_Get_Char_Index(ft.face, code)), s, descent,
                    *texture);
    }
    {
        SCOPED_TRACE("a code the font does not bake");
        // 'B' is 66, inside the array's range but not among the characters asked for, so its entry
        // must match glyph 0.
        ExpectGlyph(ManagedArrayObject(glyphs, 'B'), Render(ft.face, 0), s, descent, *texture);
    }
    // Every pair with an amount, and only those: A-V is one of them.
    MonoObject* pairs = ManagedObjectField(score, "kerningPairs");
    // Kerning depends on the order, A before V being another pair than V before A, so all 25
    // ordered pairs are tried.
    const uint32_t baked[] = {' ', '0', 'A', 'V', 0xE9};
    size_t expectedPairs = 0;
    bool sawAV = false;
    for (uint32_t first : baked)
        for (uint32_t second : baked)
        {
            FT_Vector kerning{};
            // The default mode gives the amount scaled to the face's pixel size and rounded to the
            // pixel grid, in 64ths: -64 is one pixel closer, -0.02 at this scale.
            FT_Get_Kerning(ft.face, FT_Get_Char_Index(ft.face, first), FT_Get_Char_Index(ft.face, second),
                           FT_KERNING_DEFAULT, &kerning);
            if (kerning.x == 0)
                continue;
            ++expectedPairs;
            // A pair missing from the font passes through this search unnoticed; the count after
            // the loops is what catches it.
            for (size_t i = 0; i < ManagedArrayLength(pairs); ++i)
            {
                MonoObject* pair = ManagedArrayObject(pairs, i);
                if (uint32_t(ManagedValueField<int>(pair, "first")) == first &&
                    uint32_t(ManagedValueField<int>(pair, "second")) == second)
                {
                    EXPECT_NEAR(ManagedValueField<float>(pair, "amount"), double(kerning.x) / 64.0 * s, 1e-6);
                    sawAV = sawAV || (first == 'A' && second == 'V');
                }
            }
        }
    EXPECT_EQ(ManagedArrayLength(pairs), expectedPairs);
    // Without this, a face that gave no kerning at all would pass with zero pairs on both sides.
    EXPECT_TRUE(sawAV);

    // Map mode: the codes in order from glyph 0, the glyphs parallel; no kerning when not asked.
    MonoObject* names = Font(builder, "Names");
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(ManagedValueField<bool>(names, "lookupByMap"));
    MonoObject* keys = ManagedObjectField(names, "dictionaryKeys");
    MonoObject* values = ManagedObjectField(names, "dictionaryValues");
    // The fields are managed lists, whose backing array may be longer than the list, so the count
    // is taken from _size. The three are glyph 0, 'A' and 'V'.
    ASSERT_EQ(ManagedValueField<int>(keys, "_size"), 3);
    ASSERT_EQ(ManagedValueField<int>(values, "_size"), 3);
    MonoObject* keyItems = ManagedObjectField(keys, "_items");
    // The characters were given as "VA" and the keys come out ascending: 0, 65, 86.
    EXPECT_EQ(ManagedArrayValue<int>(keyItems, 0), 0);
    EXPECT_EQ(ManagedArrayValue<int>(keyItems, 1), 'A');
    EXPECT_EQ(ManagedArrayValue<int>(keyItems, 2), 'V');
    auto* namesMaterial =
        dynamic_cast<Material*>(Object::FindLoaded(ManagedInstanceID(ManagedObjectField(names, "material"))));
    ASSERT_NE(namesMaterial, nullptr);
    const Texture2D& namesTexture = *dynamic_cast<Texture2D*>(namesMaterial->GetTexture(FastPropertyName("_MainTex")));
    // The scale when the description gives no sizes: 2 * 3.2 / 640 = 0.01, half that of "Score".
    const double defaultS = 2.0 * 3.2F / 640.0F;
    // Index 2 is where the key 'V' stands, so this also shows that keys and values run parallel.
    ExpectGlyph(ManagedArrayObject(ManagedObjectField(values, "_items"), 2), Render(ft.face, FT_Get_Char_Index(ft.face, 'V')),
                defaultS, descent, namesTexture);
    EXPECT_EQ(ManagedArrayLength(ManagedObjectField(names, "kerningPairs")), 0u);
    // A font looked up by map leaves the array of the other mode null, not empty.
    EXPECT_EQ(ManagedObjectField(names, "glyphs"), nullptr);
}

TEST_F(BitmapFontTest, FontsTheToolkitWouldMisreadOrThatCannotBeBakedAreRefused)
{
    // Each entry is a fragment of a font's JSON and the message it must bring. Fragments without
    // "lookup" get the array form, which is why a range from 70000 is refused there.
    const struct
    {
        const char* font;
        const char* expected;
    } cases[] = {
        {R"("characters": "ABA", "lookup": "map")",
         "bitmapFonts[0]: the character 65 is given twice; a font looked up by map holds each code once"},
        {R"("ranges": [[0, 40]])", "bitmapFonts[0]: character 0 is the font's missing-character glyph"},
        {R"("ranges": [[70000, 70001]])", "the character 70000 lies past 65535; a font that large is looked up by map"},
        {R"("ranges": [[50, 40]])", "bitmapFonts[0].ranges[0]: expected [first, last] character codes"},
        {R"("characters": "A", "lookup": "tree")", "bitmapFonts[0].lookup: expected \"array\""},
        {R"("characters": "\u4e00")", "S.json: bitmapFonts[0]: the font file /usr/share/fonts/truetype/dejavu/"
                                      "DejaVuSans.ttf has no glyph for U+4E00"},
        {R"("size": 200, "maxPageSize": 64)", "S.json: bitmapFonts[0]: the glyphs at 200 pixels need more than one page of "
                                              "64 pixels"},
        // The last "shader" given stands; its page material would draw nothing of the page.
        {R"("characters": "A", "shader": "Sprites/Missing")", "S.json: bitmapFonts[0]: no shader is named \"Sprites/Missing\""},
    };
    for (const auto& c : cases)
    {
        TemporaryFolder folder;
        DataBuilder builder;
        LogCapture log;
        // The fragment comes after the common keys, so a key it repeats, as the last case does
        // with "shader", replaces the one before.
        const std::string font =
            std::string(R"([{"name": "F", "system": "truetype/dejavu/DejaVuSans.ttf", "shader": "Sprites/Plain", )") +
            c.font + "}]";
        WriteTextFile(folder / "Plain.shader", "Shader \"Sprites/Plain\" { SubShader { Pass { } } }");
        WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}], "bitmapFonts": )" + font + "}");
        std::string error;
        ProjectDescription project;
        // The project is put together here and not through Build, because Build does not hand back
        // the parser's error and a refusal may come from there.
        std::string text = R"({"globalManagers": [)";
        text += kBuilderTestManagers;
        text += R"(, {"class": "ScriptMapper"}], "scriptAssemblies": ["Assembly-CSharp.dll"], "levels": ["S.json"]})";
        // A font may be refused while the project is read or while objects are created. error ends
        // up with the text of whichever stage spoke, so one check serves both.
        const bool read = ParseProjectDescription(text, "Project.json", folder.Path(), project, error);
        if (read)
        {
            EXPECT_FALSE(builder.CreateObjects(project)) << c.font;
            error = log.Text();
        }
        // Where a font was built after all, error holds that build's log, and the search for the
        // message fails as well.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }
}
} // namespace
