// VORTA_OWN_UNIT: it includes FreeType, which no other builder test needs.
#include "Tools/DataBuilder/FontAssetBuilder.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DerivedCache.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLiberationMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

// FreeType's kerning of a pair of the file's face, in pixels at the size (0: none).
double FreeTypeKerning(const std::string& path, char16_t first, char16_t second, int size)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    FT_Vector kerning{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second), FT_KERNING_UNSCALED,
                   &kerning);
    const double pixels = static_cast<double>(kerning.x) * size / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return pixels;
}

class FontAssetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
    }
    // The dynamic font the builder makes of the file at the size (null when it refuses).
    Font* Build(const std::string& path, int size, DerivedCache* cache = nullptr)
    {
        std::vector<uint8_t> data;
        EXPECT_TRUE(ReadFontFile(path, data)) << path;
        Font* font = CreateObjectFromCode<Font>();
        Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        m_Objects.push_back(font);
        m_Objects.push_back(atlas);
        font->Reset();
        atlas->Reset();
        // What the font held before is replaced.
        font->GetKerningValues().entries = {{{'A', 'V'}, -9.0f}};
        return BuildDynamicFontAsset(data, size, {}, *font, *atlas, nullptr, nullptr, path, cache) ? font : nullptr;
    }
    std::vector<Object*> m_Objects;
};

// Faces and sizes against FreeType, pair by pair: found exactly where FreeType kerns, with its
// offset scaled to the size and not rounded; the list ascending by pair.
TEST_F(FontAssetTest, KerningPairsEqualFreeTypesAtTheFontsSize)
{
    const char16_t pairs[][2] = {{'A', 'V'}, {'T', 'o'}, {'L', 'T'}, {'Y', 'o'}, {'F', ','}, {'A', 'A'},
                                 {'a', 'b'}, {'V', 'A'}, {0x0141, 'V'}, {'r', '.'}, {0x00C5, 'T'}, {'P', 'A'}};
    for (const char* path : {kBuiltinFontFile, kDejaVuSans})
        for (int size : {16, 23})
        {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(size));
            Font* font = Build(path, size);
            ASSERT_NE(font, nullptr);
            const std::vector<KerningValues::Entry>& entries = font->GetKerningValues().entries;
            ASSERT_FALSE(entries.empty());
            for (size_t i = 1; i < entries.size(); ++i)
                ASSERT_LT(entries[i - 1].first, entries[i].first) << "pair " << i << " is out of order";
            for (const auto& pair : pairs)
            {
                SCOPED_TRACE(std::to_string(int(pair[0])) + " " + std::to_string(int(pair[1])));
                const double expected = FreeTypeKerning(path, pair[0], pair[1], size);
                float found = 0;
                EXPECT_EQ(font->GetKerningValues().Find(pair[0], pair[1], found), expected != 0);
                EXPECT_EQ(found, static_cast<float>(expected));
            }
        }
    float av = 0;
    ASSERT_TRUE(Build(kBuiltinFontFile, 16)->GetKerningValues().Find('A', 'V', av));
    EXPECT_EQ(av, -1.1875f); // -152 units of 2048 at 16 pixels
}

// With a cache the pairs are kept once per file and size and taken back as read; a kept artefact
// that was damaged, or cut short, is read from the face again.
TEST_F(FontAssetTest, KerningPairsKeptInTheCacheAreThePairsRead)
{
    TemporaryFolder folder;
    DerivedCache cache;
    cache.SetFolder(folder.Path());
    const auto pairsOf = [&](int size, DerivedCache* from) {
        Font* font = Build(kBuiltinFontFile, size, from);
        return font != nullptr ? font->GetKerningValues().entries : std::vector<KerningValues::Entry>();
    };
    const std::vector<KerningValues::Entry> read = pairsOf(16, nullptr);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(pairsOf(16, &cache), read) << "made and kept";
    const auto kept = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().find("kerning") != std::string::npos)
                files.push_back(entry.path());
        return files;
    };
    ASSERT_FALSE(kept().empty()) << "the pairs are kept in the cache";
    const size_t artefacts = kept().size();
    EXPECT_EQ(pairsOf(16, &cache), read) << "taken from the cache";
    EXPECT_EQ(kept().size(), artefacts) << "nothing more kept for the same file and size";
    EXPECT_EQ(pairsOf(23, &cache), pairsOf(23, nullptr)) << "another size, kept apart";
    for (const std::filesystem::path& file : kept())
    {
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(12);
        bytes.put('\x7f');
    }
    EXPECT_EQ(pairsOf(16, &cache), read) << "a damaged artefact is read again";
    for (const std::filesystem::path& file : kept())
        std::filesystem::resize_file(file, 10);
    EXPECT_EQ(pairsOf(16, &cache), read) << "a cut-short artefact is read again";
}

TEST_F(FontAssetTest, AFaceWithoutKerningGivesNoPairs)
{
    Font* font = Build(kLiberationMono, 16);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->GetKerningValues().entries.empty());
}
} // namespace
