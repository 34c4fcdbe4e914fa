/*
 * Tests fonts against a real GLES device on a headless surface, with FreeType called directly to
 * supply the expected glyphs. The fixture brings up surface, device and font engine, and
 * MakeDynamicFont pairs a font with its own atlas texture. A test then requests characters, which
 * rasterises and packs them into the atlas, and examines the character records, the packing state
 * or the pixels read back through ReadAtlas. Further tests cover the search for a face by name,
 * style and character, and fonts with fixed character tables. Hooks are plain lambdas without
 * captures, so what they touch lives in statics, and TearDown has to unhook them.
 */
#include "Runtime/Core/GameTime.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TextureDrawing.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(VORTA_SANITIZE)
// AddressSanitizer's runtime looks this function up by name at start-up, hence the C linkage and
// the exact spelling. The returned option switches leak detection off for the whole test program.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace
{
// Absolute paths to font packages on Linux. ReadFile gives no error for an absent file, so a
// missing package shows up as failing expectations further on.
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kLiberationSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Returns an empty vector when the file cannot be opened.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Held at file level because FrameCount takes no argument that could carry it. SetUp puts it back
// to 1 for each test.
int s_Frame = 1;
int FrameCount()
{
    return s_Frame;
}

// char16_t and uint16_t are distinct types, so the text is copied unit by unit. A character above
// U+FFFF would become two entries.
std::vector<uint16_t> U16(const std::u16string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

class FontTest : public ::testing::Test
{
protected:
    // Also the largest atlas ReadAtlas can handle, since it draws the atlas at full size into this
    // surface.
    static constexpr int kSurface = 512;

    // The order matters: the device is set up with a pointer to the surface, and the fonts made
    // later need both the device and the font engine.
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(kSurface, kSurface, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        // Lives until the end of SetUp and so captures what the device logs while starting.
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
        // Kept because a test may lower maxTextureSize in the global capabilities. TearDown writes
        // this copy back.
        m_SavedCaps = g_DeviceCaps;
        // The engine outlives the test, as TearDown does not shut it down, so only the first test
        // to get here starts it.
        if (!IsFontEngineInitialized())
            InitializeFontEngine();
        // Starts without system folders, so faces come from a font's own data or its fallbacks
        // until a test names a folder.
        SetSystemFontFolders({});
        SetGameTimeHooks(GameTimeHooks{nullptr, FrameCount});
        s_Frame = 1;
    }
    // Undoes SetUp from the top down: cached text and the hook first, then the fonts and textures,
    // then the device their textures live on, and at the end the surface the device points to.
    void TearDown() override
    {
        ClearTextMeshCache();
        // Has to go before the next test, because the hook can reach a counter that was a local
        // variable of the finished test.
        Font::SetRefreshAllTextMeshesHook(nullptr);
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
        SetGameTimeHooks(GameTimeHooks{});
        g_DeviceCaps = m_SavedCaps;
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

    // A dynamic font of the file's bytes (or of system fonts by name) with its atlas texture.
    Font* MakeDynamicFont(const std::string& file, int size, std::vector<std::string> names = {"Arial"})
    {
        Font* font = CreateObjectFromCode<Font>();
        font->Reset();
        m_Objects.push_back(font);
        Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        atlas->Reset();
        m_Objects.push_back(atlas);
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        // The font refers to its atlas by instance ID, so the texture object must exist before
        // this call.
        font->SetTextureID(atlas->GetInstanceID());
        // An empty path leaves the font without data of its own, so its names must be found in the
        // system folders or the fallback fonts.
        if (!file.empty())
            font->GetFontData() = ReadFile(file);
        font->SetStoredFontNames(names);
        // Comes last so that it finds the size, texture, data and names already set.
        font->AwakeAfterLoad(1);
        return font;
    }
    Texture2D* Atlas(Font& font) { return ObjectCast<Texture2D>(font.GetTexture()); }

    // The atlas as alpha bytes, row 0 first.
    std::vector<uint8_t> ReadAtlas(Font& font)
    {
        Texture2D* atlas = Atlas(font);
        const int w = atlas->GetDataWidth(), h = atlas->GetDataHeight();
        EXPECT_LE(w, kSurface);
        EXPECT_LE(h, kSurface);
        // Bound with a direct GL call, bypassing the device, so that the atlas is drawn into the
        // surface.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        std::vector<uint8_t> rgba = DrawTextureAndRead(TextureIdMap::Find(atlas->GetTextureID()), w, h);
        // The device keeps a record of GL state that the direct calls have made stale. Without
        // this it could skip a change it believes is already in place.
        m_Device->InvalidateState();
        std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = rgba[i * 4 + 3];
        return alpha;
    }

    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    // Borrowed from the global device and invalid once TearDown has destroyed it.
    GfxDeviceGLES20* m_Device = nullptr;
    DeviceCapabilities m_SavedCaps;
    // Fonts and atlases in order of creation. An object created in a test without being added here
    // is not destroyed by TearDown.
    std::vector<Object*> m_Objects;
};

// FreeType called directly, as the rasteriser is expected to call it.
struct ExpectedGlyph
{
    // As in FreeType, left and top are the distances from the pen position to the bitmap's left
    // and upper edges, with top counted upwards from the baseline.
    int width = 0, rows = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<uint8_t> pixels; // tightly packed rows
};

// Renders one glyph with a FreeType library of its own, so nothing set here reaches the font
// engine under test. Returns false if the face does not open or the glyph does not load or render,
// and the contents of out are then not to be used.
bool RenderDirectly(const std::vector<uint8_t>& data, unsigned int code, int size, int style, int mode,
                    ExpectedGlyph& out)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    // FreeType reads the font from this memory without copying it, so data must stay alive until
    // FT_Done_Face.
    bool ok = FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face) == 0;
    if (ok)
    {
        // Entries are 16.16 fixed point, with 0x10000 as 1. Style bit 1 widens by 0x14000 = 1.25
        // and bit 2 slants by 0x4000 = 0.25 of the height, each only if the face is not bold or
        // italic by itself.
        FT_Matrix m{(style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000,
                    (style & 2) && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0, 0, 0x10000};
        // The transform and the size take effect when a glyph is loaded, so both must be set
        // before FT_Load_Glyph.
        FT_Set_Transform(face, &m, nullptr);
        // The size is in 1/64 point, and at 72 dpi a point is a pixel: size 16 is passed as 1024
        // and gives 16 pixels per em.
        FT_Set_Char_Size(face, size * 64, size * 64, 72, 72);
        // Mode 1 uses the default hinting and mode 2 one bit per pixel. Modes 0 and 3 both render
        // without hinting. The render mode is then derived from the same flags, so loading and
        // rendering match.
        const FT_Int32 flags = mode == 1 ? FT_LOAD_DEFAULT : mode == 2 ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_HINTING;
        ok = FT_Load_Glyph(face, FT_Get_Char_Index(face, code), flags) == 0 &&
             FT_Render_Glyph(face->glyph, FT_Render_Mode(FT_LOAD_TARGET_MODE(flags))) == 0;
        if (ok)
        {
            FT_Bitmap converted;
            FT_Bitmap_Init(&converted);
            // Turns every bitmap into one byte per pixel. A monochrome one arrives packed eight
            // pixels to a byte and leaves with values 0 and 1.
            FT_Bitmap_Convert(library, &face->glyph->bitmap, &converted, 1);
            out.width = int(converted.width);
            out.rows = int(converted.rows);
            out.left = face->glyph->bitmap_left;
            out.top = face->glyph->bitmap_top;
            // The advance is in 1/64 pixel and already includes the widening. It is rounded to the
            // nearest whole pixel, halves upwards: 552 / 64 = 8.625 becomes 9.
            out.advance = std::floor(face->glyph->advance.x / 64.0f + 0.5f);
            // A converted monochrome bitmap has two levels, so 1 is stretched to 255. With 256
            // levels the value is taken as it is.
            const int levels = converted.num_grays;
            for (int j = 0; j < out.rows; ++j)
                for (int i = 0; i < out.width; ++i)
                {
                    // Rows are reached through the pitch, which may exceed the width. The copy in
                    // out has no such gaps.
                    const uint8_t v = converted.buffer[j * converted.pitch + i];
                    out.pixels.push_back(levels < 256 ? uint8_t(v * 255 / (levels - 1)) : v);
                }
            // The converted bitmap belongs to the library, so it is released before the face and
            // the library are closed.
            FT_Bitmap_Done(library, &converted);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

// Covers 2 faces, 3 sizes, 4 styles and 4 modes, 96 combinations, each with a new font. Every
// glyph is compared for its metrics and then pixel by pixel.
TEST_F(FontTest, AtlasGlyphsEqualFreeTypeForFacesSizesStylesAndModes)
{
    const char16_t kCharacters[] = u"Ag_@\u2014\u00e9";
    for (const char* file : {kLiberationSans, kDejaVuSans})
        for (int size : {11, 16, 30})
            for (int style : {0, 1, 2, 3})
                for (int mode : {0, 1, 2, 3})
                {
                    SCOPED_TRACE(std::string(file) + " size " + std::to_string(size) + " style " +
                                 std::to_string(style) + " mode " + std::to_string(mode));
                    Font* font = MakeDynamicFont(file, size);
                    font->SetFontRenderingMode(mode);
                    // An ascent other than 0, so that its effect on the vertical position is seen:
                    // a glyph with top 12 must start at 7.
                    font->SetAscent(5);
                    const std::vector<uint16_t> text = U16(kCharacters);
                    // A size of 0 asks for the font's own size, which is why the direct rendering
                    // below uses size.
                    ASSERT_TRUE(font->RequestCharacters(text.data(), int(text.size()), 0, style));
                    const std::vector<uint8_t> atlas = ReadAtlas(*font);
                    const int W = int(font->GetAtlasWidth()), H = int(font->GetAtlasHeight());
                    const std::vector<uint8_t> data = ReadFile(file);
                    bool sawFlipped = false;
                    for (uint16_t code : text)
                    {
                        ExpectedGlyph expected;
                        ASSERT_TRUE(RenderDirectly(data, code, size, style, mode, expected));
                        Rectf vert, uv;
                        bool flipped = false;
                        ASSERT_TRUE(font->HasCharacterInfo(code, 0, style));
                        font->GetCharacterRenderInfo(code, 0, style, vert, uv, flipped);
                        EXPECT_EQ(vert.x, expected.left);
                        EXPECT_EQ(vert.y, expected.top - 5.0f);
                        EXPECT_EQ(vert.width, expected.width);
                        // The rectangle starts at the glyph's upper edge and runs downwards, which
                        // makes its height negative.
                        EXPECT_EQ(vert.height, -expected.rows);
                        EXPECT_EQ(font->GetCharacterWidth(code, 0, style), expected.advance);
                        // A glyph wider than tall is stored turned, so a dash 9 wide and 1 high
                        // takes up 1 by 9 texels.
                        EXPECT_EQ(flipped, expected.width > expected.rows);
                        sawFlipped |= flipped;
                        const int storedW = flipped ? expected.rows : expected.width;
                        const int storedH = flipped ? expected.width : expected.rows;
                        EXPECT_FLOAT_EQ(uv.width * W, float(storedW));
                        EXPECT_FLOAT_EQ(-uv.height * H, float(storedH));
                        // Since the height in uv is negative, uv.y + uv.height is the smaller row.
                        // Rounding, instead of cutting off, keeps a product such as 6.9999 from
                        // landing one texel short.
                        const int ax = int(std::lround(uv.x * W));
                        const int ay = int(std::lround((uv.y + uv.height) * H));
                        // Counted and reported once per glyph, so a wrong glyph gives one failure
                        // instead of hundreds.
                        int mismatches = 0;
                        for (int j = 0; j < expected.rows; ++j)
                            for (int i = 0; i < expected.width; ++i)
                            {
                                // A turned glyph swaps its axes and reverses both. In a glyph 3
                                // wide and 2 high, pixel (0, 0) is stored at column 1, row 2, and
                                // pixel (2, 1) at column 0, row 0.
                                const int sx = flipped ? expected.rows - 1 - j : i;
                                const int sy = flipped ? expected.width - 1 - i : j;
                                if (atlas[size_t(ay + sy) * W + ax + sx] != expected.pixels[size_t(j) * expected.width + i])
                                    ++mismatches;
                            }
                        EXPECT_EQ(mismatches, 0) << "code " << code;
                    }
                    EXPECT_TRUE(sawFlipped); // the dash is wider than tall
                }
}

TEST_F(FontTest, PackingOpensCellsAndTheAtlasGrowsWidthOrHeightUpToTheLimit)
{
    Font* font = MakeDynamicFont(kLiberationSans, 16);
    // A 256 x 256 atlas for size 16: cells of 128.
    EXPECT_EQ(font->GetCellSize(), 128u);
    EXPECT_EQ(font->GetAtlasWidth(), 256u);
    int refreshes = 0;
    // The hook captures nothing, so it reaches the local counter through this static pointer,
    // which is good only while the test runs.
    static int* s_Refreshes;
    s_Refreshes = &refreshes;
    Font::SetRefreshAllTextMeshesHook([] { ++*s_Refreshes; });

    std::vector<uint16_t> text;
    // Together the two loops give 94 + 192 = 286 characters, requested at three times the font's
    // own size.
    for (uint16_t c = 0x21; c < 0x7F; ++c)
        text.push_back(c);
    for (uint16_t c = 0xC0; c < 0x180; ++c)
        text.push_back(c);
    ASSERT_TRUE(font->RequestCharacters(text.data(), int(text.size()), 48, 0));
    // Larger glyphs than fit: rebuilt, then grown height first for a square atlas.
    EXPECT_GT(font->GetAtlasHeight(), 256u);
    // Growth doubles the width if it is the smaller side and the height otherwise: 256 x 256, 256
    // x 512, 512 x 512, 512 x 1024. Any number of steps therefore ends square or twice as high as
    // wide.
    EXPECT_TRUE(font->GetAtlasWidth() == font->GetAtlasHeight() || font->GetAtlasHeight() == 2 * font->GetAtlasWidth());
    EXPECT_GE(font->GetCellSize(), 256u); // raised by the growth for size 48
    // One request tells the text meshes once, however many times the atlas had to grow for it.
    EXPECT_EQ(refreshes, 1);
    Texture2D* atlas = Atlas(*font);
    EXPECT_EQ(atlas->GetDataWidth(), int(font->GetAtlasWidth()));
    EXPECT_EQ(atlas->GetDataHeight(), int(font->GetAtlasHeight()));
    for (uint16_t c : text)
    {
        ASSERT_TRUE(font->HasCharacterInfo(c, 48, 0)) << c;
        Rectf vert, uv;
        bool flipped;
        font->GetCharacterRenderInfo(c, 48, 0, vert, uv, flipped);
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x + uv.width, 1.0f);
        // With a negative height, the sum is the lower bound in v and uv.y the upper one.
        EXPECT_GE(uv.y + uv.height, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
    // Placed cells never overlap.
    const auto& placed = font->GetPlacedRects();
    // Two rectangles overlap only if they do so in both directions. The comparisons are strict, so
    // rectangles that share an edge are allowed.
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b)
            EXPECT_FALSE(placed[a].x < placed[b].x + placed[b].width && placed[b].x < placed[a].x + placed[a].width &&
                         placed[a].y < placed[b].y + placed[b].height && placed[b].y < placed[a].y + placed[a].height);

    // The growth examples: width doubles when narrower, else height; the cell follows the size.
    Font* other = MakeDynamicFont(kLiberationSans, 16);
    // From 256 x 256 the width is not the smaller side, so the height doubles. The next call finds
    // 256 < 512 and doubles the width.
    other->GrowTexture(16);
    EXPECT_EQ(other->GetAtlasWidth(), 256u);
    EXPECT_EQ(other->GetAtlasHeight(), 512u);
    other->GrowTexture(64);
    EXPECT_EQ(other->GetAtlasWidth(), 512u);
    EXPECT_EQ(other->GetAtlasHeight(), 512u);
    EXPECT_EQ(other->GetCellSize(), 256u);
}

TEST_F(FontTest, AFullCellOpensTheNextEvenWithGapsBehind)
{
    Font* font = MakeDynamicFont(kLiberationSans, 16);
    std::vector<uint16_t> text;
    // Runs through 0x17E, enough glyphs at size 16 to fill the first cell of 128 x 128 but not the
    // whole atlas.
    for (uint16_t c = 0x21; c < 0x17F; ++c)
        text.push_back(c);
    ASSERT_TRUE(font->RequestCharacters(text.data(), int(text.size()), 0, 0));
    EXPECT_GE(font->GetCellIndex(), 1u);
    EXPECT_EQ(font->GetAtlasWidth(), 256u); // no rebuild was needed
    ASSERT_TRUE(font->HasCharacterInfo(0x17E, 0, 0));
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo(0x17E, 0, 0, vert, uv, flipped);
    // The last glyph lies in the current cell, not in a gap of cell 0.
    const unsigned int cell = font->GetCellSize();
    // Cells are numbered along a row of the atlas and then by rows. With cells of 128 in a width
    // of 256, cell 1 starts at (128, 0), and cell 2 has offset 256 and starts at (0, 128).
    const unsigned int offset = cell * font->GetCellIndex();
    const float cellX = float(offset % font->GetAtlasWidth()), cellY = float(cell * (offset / font->GetAtlasWidth()));
    EXPECT_GE(uv.x * 256, cellX);
    EXPECT_GE((uv.y + uv.height) * 256, cellY - 0.01f);
}

// The free test answers from copies of the placed rectangles kept for its block scan: every
// answer equals the plain overlap test against the cell's placed rectangles, whether they are
// fewer than a block, many blocks, or those of a new cell after the last one filled. A free
// rectangle slid left or up ends where the free test, a pixel at a time, stops it.
TEST_F(FontTest, TheFreeTestAndTheSlidesAgreeWithThePlacedRectanglesOfTheCurrentCell)
{
    std::vector<uint16_t> many;
    for (uint16_t c = 0x21; c < 0x17F; ++c)
        many.push_back(c);
    const struct
    {
        std::vector<uint16_t> text;
        // Asserted below, so a change in packing that keeps the long text within one cell cannot
        // quietly drop that situation from the test.
        bool laterCell; // whether the packing ends in a cell after the first
    } cases[] = {{U16(u"Hello"), false}, {{many.begin(), many.begin() + 60}, false}, {many, true}};
    for (const auto& c : cases)
    {
        Font* font = MakeDynamicFont(kLiberationSans, 16);
        ASSERT_TRUE(font->RequestCharacters(c.text.data(), int(c.text.size()), 0, 0));
        ASSERT_EQ(font->GetCellIndex() > 0, c.laterCell);
        const auto& placed = font->GetPlacedRects();
        ASSERT_FALSE(placed.empty());
        const int cell = int(font->GetCellSize());
        int free = 0, blocked = 0;
        // One probe of a single pixel, one tall and one wide. Steps of 3 keep the scan of the cell
        // short.
        for (const auto [w, h] : {std::pair{1, 1}, std::pair{7, 13}, std::pair{20, 9}})
            for (int y = 0; y + h <= cell; y += 3)
                for (int x = 0; x + w <= cell; x += 3)
                {
                    bool overlaps = false;
                    // Positions are relative to the current cell and the far edges are exclusive,
                    // so a probe that merely touches a placed rectangle is free.
                    for (const Font::IntRect& p : placed)
                        overlaps = overlaps || (x < p.x + p.width && y < p.y + p.height && p.x < x + w && p.y < y + h);
                    ASSERT_EQ(font->IsRectFree(x, y, w, h), !overlaps)
                        << c.text.size() << " glyphs, " << w << " x " << h << " at " << x << ", " << y;
                    ++(overlaps ? blocked : free);
                    // The slides are compared only from a free position, the condition their
                    // description sets.
                    if (overlaps)
                        continue;
                    int left = x, up = y;
                    // The slide ends at 1, not 0. From x = 3 with nothing in the way it reaches 1,
                    // and a probe that starts at 0 stays there.
                    while (left - 1 >= 1 && font->IsRectFree(left - 1, y, w, h))
                        --left;
                    while (up - 1 >= 1 && font->IsRectFree(x, up - 1, w, h))
                        --up;
                    // The width is not passed: moving left from a free position, only the column
                    // before the left edge is new ground. SlideUp leaves out the height for the
                    // same reason.
                    ASSERT_EQ(font->SlideLeft(x, y, h), left) << w << " x " << h << " at " << x << ", " << y;
                    ASSERT_EQ(font->SlideUp(x, y, w), up) << w << " x " << h << " at " << x << ", " << y;
                }
        // Both answers must have occurred, otherwise a test that always said the same could pass.
        EXPECT_GT(free, 0);
        EXPECT_GT(blocked, 0);
    }
}
TEST_F(FontTest, GrowthPastTheDeviceLimitFailsAndTheNextRequestStartsAtTheLimit)
{
    // Lowered before the font is created, so both its set-up and its growth see the limit.
    // TearDown restores the capabilities.
    g_DeviceCaps.maxTextureSize = 512;
    Font* font = MakeDynamicFont(kLiberationSans, 16);
    std::vector<uint16_t> text;
    for (uint16_t c = 0x21; c < 0x7F; ++c)
        text.push_back(c);
    LogCapture log;
    // 94 glyphs at size 120 cannot fit into 512 x 512 texels, and the atlas may not grow beyond
    // that.
    EXPECT_FALSE(font->RequestCharacters(text.data(), int(text.size()), 120, 0));
    EXPECT_EQ(log.Count("Failed to generate dynamic font texture, because all the needed characters do not fit onto "
                          "a single texture. Try using less text or a smaller font size."),
              1);
    // After the failure the atlas keeps the limit as its size and holds no character records, the
    // state from which the next request starts.
    EXPECT_EQ(font->GetAtlasWidth(), 512u);
    EXPECT_EQ(font->GetAtlasHeight(), 512u);
    EXPECT_TRUE(font->GetCharacterRects().empty());

    // The next request sets the atlas up at the limit before packing: every glyph inside.
    const std::vector<uint16_t> small = U16(u"Hello");
    ASSERT_TRUE(font->RequestCharacters(small.data(), int(small.size()), 0, 0));
    EXPECT_EQ(Atlas(*font)->GetDataWidth(), 512);
    EXPECT_EQ(Atlas(*font)->GetDataHeight(), 512);
    const std::vector<uint8_t> atlas = ReadAtlas(*font);
    for (const CharacterInfo& info : font->GetCharacterRects())
    {
        EXPECT_GE(info.uv.x, 0.0f);
        EXPECT_LE(info.uv.x + info.uv.width, 1.0f);
        EXPECT_LE(info.uv.y, 1.0f);
    }
    // Records alone would not show that anything was drawn, so at least one texel must be other
    // than 0.
    EXPECT_NE(std::count_if(atlas.begin(), atlas.end(), [](uint8_t v) { return v != 0; }), 0);
}

// A rebuild calls the refresh hook, and the hook may cause a rebuild of another font before it
// returns. The nesting count tells the levels apart and has to be 0 again afterwards.
TEST_F(FontTest, RebuildNotificationsNestAndControlCodesNeverReachTheRasteriser)
{
    Font* outer = MakeDynamicFont(kLiberationSans, 16);
    static Font* s_Inner;
    static std::vector<int> s_Nesting;
    // Being static, the list would keep the entries of an earlier run in the same process.
    s_Nesting.clear();
    s_Inner = MakeDynamicFont(kDejaVuSans, 16);
    Font::SetRefreshAllTextMeshesHook([] {
        s_Nesting.push_back(Font::GetRebuildNesting());
        // A text mesh refreshed here asks another font for glyphs that do not fit either.
        std::vector<uint16_t> text;
        for (uint16_t c = 0x21; c < 0x7F; ++c)
            text.push_back(c);
        // Only the first call makes a request, as the inner font's rebuild enters this hook again.
        // The entry is pushed before the check, so the second call sees a size of 2 and stops the
        // chain.
        if (s_Nesting.size() == 1)
            s_Inner->RequestCharacters(text.data(), int(text.size()), 60, 0);
    });
    std::vector<uint16_t> text;
    for (uint16_t c = 0x21; c < 0x7F; ++c)
        text.push_back(c);
    ASSERT_TRUE(outer->RequestCharacters(text.data(), int(text.size()), 60, 0));
    // One entry from the outer font's rebuild and one from the inner font's, made while the first
    // call was still running.
    ASSERT_EQ(s_Nesting.size(), 2u);
    EXPECT_EQ(s_Nesting[0], 1);
    EXPECT_EQ(s_Nesting[1], 2);
    EXPECT_EQ(Font::GetRebuildNesting(), 0);

    const std::vector<uint16_t> controls = U16(u"\t\n\x1f");
    const size_t before = outer->GetCharacterRects().size();
    // Control codes are skipped and do not make the request fail, so the number of records stays
    // as it was.
    ASSERT_TRUE(outer->RequestCharacters(controls.data(), int(controls.size()), 0, 0));
    EXPECT_EQ(outer->GetCharacterRects().size(), before);
    // The limit lies between 31 and 32: the space is the first code that counts as a character.
    EXPECT_TRUE(outer->HasCharacter(32));
    EXPECT_FALSE(outer->HasCharacter(31));
}

TEST_F(FontTest, BoldUsesABoldFaceUnwidenedAndWidensARegularOnlyFace)
{
    TemporaryFolder folder;
    std::filesystem::copy_file(kDejaVuSans, folder.Path() + "/DejaVuSans.ttf");
    std::filesystem::copy_file(kDejaVuSansBold, folder.Path() + "/DejaVuSans-Bold.ttf");
    // The extension is in capitals, so the face is found only if the search ignores its case.
    std::filesystem::copy_file(kLiberationSans, folder.Path() + "/LiberationSans.TTF");
    SetSystemFontFolders({folder.Path()});
    Font* font = MakeDynamicFont("", 20, {"DejaVu Sans", "Liberation Sans"});
    const std::vector<uint16_t> m = U16(u"m");
    ASSERT_TRUE(font->RequestCharacters(m.data(), 1, 0, kStyleBold));
    ExpectedGlyph viaBoldFace;
    // Style 0 renders the bold file as it is. An advance of the same size means the font chose
    // that file and did not widen it as well.
    ASSERT_TRUE(RenderDirectly(ReadFile(kDejaVuSansBold), 'm', 20, 0, 0, viaBoldFace));
    EXPECT_EQ(font->GetCharacterWidth('m', 0, kStyleBold), viaBoldFace.advance);

    Font* liberation = MakeDynamicFont("", 20, {"Liberation Sans"});
    ASSERT_TRUE(liberation->RequestCharacters(m.data(), 1, 0, kStyleBold));
    ExpectedGlyph widened;
    // Here the regular file is rendered with the bold bit, which makes RenderDirectly widen it by
    // 1.25.
    ASSERT_TRUE(RenderDirectly(ReadFile(kLiberationSans), 'm', 20, kStyleBold, 0, widened));
    EXPECT_EQ(liberation->GetCharacterWidth('m', 0, kStyleBold), widened.advance);
    ExpectedGlyph plain;
    ASSERT_TRUE(RenderDirectly(ReadFile(kLiberationSans), 'm', 20, 0, 0, plain));
    // Makes sure widening changes the rounded advance of this glyph, since otherwise the
    // comparison above would also hold for the plain one.
    EXPECT_GT(widened.advance, plain.advance);
}

// Lists the folder first, then looks fonts up by family and style, and then resolves faces through
// fonts with several names, fallbacks and data of their own.
TEST_F(FontTest, FacesResolveInTheOrderOfNamesDerivedKeysFallbacksAndTheFolder)
{
    TemporaryFolder folder;
    const std::string f = folder.Path();
    std::filesystem::copy_file(kDejaVuSans, f + "/a-dejavu.ttf");
    std::filesystem::copy_file(kDejaVuSans, f + "/b-dejavu.ttf");
    std::filesystem::copy_file(kLiberationSans, f + "/a-liberation.ttf");
    std::filesystem::copy_file(kLiberationSans, f + "/b-liberation.ttf");
    // The file name says nothing about the family, so the lookup of bold DejaVu Sans succeeds only
    // if it reads the names inside the font.
    std::filesystem::copy_file(kDejaVuSansBold, f + "/Bold.OTF");
    std::filesystem::create_directory(f + "/sub");
    std::filesystem::copy_file(kLiberationSansBold, f + "/sub/LiberationSans-Bold.ttf");
    std::ofstream(f + "/notes.txt") << "not a font";
    SetSystemFontFolders({f});

    const std::vector<std::string> listed = ListSystemFontFiles();
    // Sorted by byte value, which puts the capital B before the small letters. The text file and
    // the sub-folder's font are left out.
    EXPECT_EQ(listed, (std::vector<std::string>{f + "/Bold.OTF", f + "/a-dejavu.ttf", f + "/a-liberation.ttf",
                                                f + "/b-dejavu.ttf", f + "/b-liberation.ttf"}));
    std::string path;
    int index = -1;
    // Same family and style twice: the first file stays, unless a later one carries the
    // canonical style name ("Book" is DejaVu's, "Regular" Liberation's).
    ASSERT_TRUE(LookupSystemFont("DejaVu Sans", 0, path, index));
    EXPECT_EQ(path, f + "/a-dejavu.ttf");
    ASSERT_TRUE(LookupSystemFont("Liberation Sans", 0, path, index));
    EXPECT_EQ(path, f + "/b-liberation.ttf");
    ASSERT_TRUE(LookupSystemFont("DejaVu Sans", kStyleBold, path, index));
    EXPECT_EQ(path, f + "/Bold.OTF");
    EXPECT_FALSE(LookupSystemFont("Liberation Sans", kStyleBold, path, index)); // only in a sub-folder

    // A request for a character in a style, with the face expected to serve it.
    struct Case
    {
        std::vector<std::string> names;
        int style;
        unsigned int code;
        const char* family; // null: no face
        bool boldFace;
    };
    const Case cases[] = {
        {{"DejaVu Sans Bold"}, 0, 'a', "DejaVu Sans", true},       // derived key: family plus bold
        {{"Liberation Sans Bold"}, 0, 'a', "Liberation Sans", false}, // no bold face: plain retry
        {{"Nothing", "Liberation Sans"}, kStyleItalic, 'a', "Liberation Sans", false},
        {{"Liberation Sans", "DejaVu Sans"}, 0, 0x2603, "DejaVu Sans", false}, // only the next name has it
        {{"Liberation Sans"}, 0, 0x4E00, nullptr, false},                  // no listed face has it
    };
    for (const Case& c : cases)
    {
        Font* font = MakeDynamicFont("", 16, c.names);
        // The character takes part in the choice: a face that matches by name but has no glyph for
        // the code is passed over for the next name.
        FontFace face = font->ResolveFace(c.code, c.style);
        if (c.family == nullptr)
        {
            EXPECT_EQ(face, nullptr) << c.names[0];
            continue;
        }
        ASSERT_NE(face, nullptr) << c.names[0];
        EXPECT_STREQ(face->family_name, c.family) << c.names[0];
        EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0, c.boldFace) << c.names[0];
    }

    // A fallback font's opened faces serve; an embedded bold face registers under both styles.
    Font* embedded = MakeDynamicFont(kDejaVuSansBold, 16, {"Whatever"});
    // The family read from the embedded data goes ahead of the name the font was given.
    EXPECT_EQ(embedded->GetFontNames().front(), "DejaVu Sans");
    EXPECT_EQ(embedded->GetFaceCache().count({"DejaVu Sans", kStyleBold}), 1u);
    EXPECT_EQ(embedded->GetFaceCache().count({"DejaVu Sans", 0}), 1u);
    // With the folders gone, the name can be served only by faces the fallback font already holds
    // in its cache.
    SetSystemFontFolders({});
    Font* user = MakeDynamicFont("", 16, {"DejaVu Sans"});
    user->GetFallbackFonts().push_back(PPtr<Font>(embedded));
    EXPECT_NE(user->ResolveFace('a', 0), nullptr);

    // Data FreeType refuses: the error, and the font relies on the other faces.
    LogCapture log;
    // Begins as a working font. Its data is then replaced by bytes that are no font format, and
    // LoadFontData is called again by hand to meet them.
    Font* broken = MakeDynamicFont(kLiberationSans, 16, {"Broken"});
    broken->GetFontData() = std::vector<uint8_t>(100, 0x42);
    broken->LoadFontData();
    EXPECT_EQ(log.Count("Failed to load font from memory"), 1);
}

TEST_F(FontTest, StaticFontLookupsFollowTheTableAndTheOverrideList)
{
    Font* font = CreateObjectFromCode<Font>();
    font->Reset();
    m_Objects.push_back(font);
    font->SetFontSize(16);
    // With this setting the font looks up lower case letters as capitals, so a request for 'a'
    // finds the record for 65.
    font->SetConvertCase(1);
    font->SetLineSpacingValue(10);
    std::vector<CharacterInfo> rects(4);
    rects[0].index = 65;
    rects[0].width = 7;
    rects[1].index = 66; // width 0: absent for presence, still has rectangles
    rects[1].uv = Rectf{0.5f, 0.5f, 0.1f, 0.1f};
    rects[2].index = 300;
    rects[2].width = 9;
    rects[3].index = 65;
    rects[3].width = 8; // the table keeps the last record of a key
    font->SetCharacterRects(rects);
    LogCapture log;
    EXPECT_TRUE(font->HasCharacterInfo('a', 0, 0)); // lower case looked up as upper case
    // Size 16 is the font's own size and so no override, which is why the log must still be empty
    // here.
    EXPECT_EQ(font->GetCharacterWidth('A', 16, 0), 8.0f);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(font->HasCharacterInfo('B', 0, 0));
    Rectf vert, uv;
    bool flipped;
    // Presence and rectangles are separate questions: the record of 'B' is reported absent for its
    // width of 0, yet its uv can be read.
    font->GetCharacterRenderInfo('B', 0, 0, vert, uv, flipped);
    EXPECT_EQ(uv.x, 0.5f);
    EXPECT_TRUE(font->HasCharacterInfo(300, 0, 0));
    // The foreign size is refused with a message and the stored width comes back unscaled, 8 and
    // not 10.
    EXPECT_EQ(font->GetCharacterWidth('A', 20, 0), 8.0f);
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1);
    EXPECT_EQ(font->GetLineSpacing(0), 10.0f);
    // Spacing, unlike widths, does scale with the size: 10 * 32 / 16 = 20. A size of 0 returns the
    // value as set.
    EXPECT_EQ(font->GetLineSpacing(32), 20.0f);

    // Override-list records: the first of a key stays.
    Font* dynamic = CreateObjectFromCode<Font>();
    dynamic->Reset();
    m_Objects.push_back(dynamic);
    dynamic->SetConvertCase(Font::kDynamicFont);
    std::vector<CharacterInfo> sized(2);
    // Both records have the same character, size and style. The first one's width of 3 must win,
    // the opposite of the static font's table above, where the last one does.
    sized[0].index = sized[1].index = 70;
    sized[0].size = sized[1].size = 30;
    sized[0].width = 3;
    sized[1].width = 4;
    dynamic->SetCharacterRects(sized);
    EXPECT_EQ(dynamic->GetCharacterWidth('F', 30, 0), 3.0f);
    // No record has size 31, and the width is 0 instead of that of the nearest size.
    EXPECT_EQ(dynamic->GetCharacterWidth('F', 31, 0), 0.0f);
}
} // namespace
